/*
 * Builds and drives the album screen's command bar, a child dialog made from a template that holds
 * a rounded album chooser and nine skin buttons for commands 551 to 559. Every resize runs Layout,
 * which creates the chooser the first time, moves it afterwards, places the buttons, sets the
 * tooltips once and updates the enabled states from the browse host. The refresh message refills
 * the chooser from the document's albums and covers. Picking an entry makes that album current and
 * redraws the host's view. Button commands go on to the parent frame.
 */
#include "browse/AlbumBar.h"

#include "browse/AlbumBarLayout.h"
#include "browse/BrowseHost.h"
#include "controls/BarButtons.h"
#include "controls/FrameMessages.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "library/PictureSets.h"
#include "library/VelloraDoc.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QWidget>

namespace {
// Each cover in the chooser is a 50 by 50 picture in 24-bit colour.
constexpr int kChooserImageSize = 50;
// The order in which the tips are made.
constexpr UINT kTipOrder[] = {551, 552, 553, 556, 554, 555, 557, 558, 559};
} // namespace

CAlbumBar::CAlbumBar() : CDialog(kTemplateId, nullptr) {
    MapMessage(WM_ALBUMBAR_REFRESH, &CAlbumBar::OnAlbumBarRefresh);
    MapNotify(kChooserId, CBN_SELCHANGE, &CAlbumBar::OnChooserChanged);
}

CAlbumBar::~CAlbumBar() {
    DestroyWindow();
}

BOOL CAlbumBar::Create(CWnd* frame) {
    m_pParentWnd = frame;
    return CreateFromTemplate(frame, WS_CHILD | WS_VISIBLE);
}

// The slot is the command minus kFirstCommand, so 553 gives slot 2.
CSkinButton* CAlbumBar::Button(UINT command) {
    return MadeButton(m_buttons, int(command) - int(kFirstCommand));
}

void CAlbumBar::OnSize(UINT, int, int) {
    Layout();
}

void CAlbumBar::Layout() {
    const CStyle* style = SkinStyle();
    // With no style, or before the window exists, nothing is laid out.
    if (!style || !IsWindow())
        return;
    CRect client;
    GetClientRect(&client);
    const AlbumBarLayout layout = LayoutAlbumBar(client, style->m_nButtonMiddleWidth,
                                                 style->m_nButtonBigWidth, style->m_nButtonHeight);
    // The chooser is created at the first layout and only moved after that.
    if (m_wndAlbumList.IsWindow()) {
        m_wndAlbumList.MoveWindow(&layout.chooser, TRUE);
    } else {
        m_wndAlbumList.SetRound(kChooserRound);
        m_wndAlbumList.Create(WS_CHILD | WS_VISIBLE, layout.chooser, this, kChooserId);
    }
    // The tips come afterwards, in their own order.
    for (UINT command = kFirstCommand; command <= kLastCommand; ++command)
        PlaceBarButton(m_buttons[command - kFirstCommand], this, command,
                       layout.Button(int(command)),
                       Ids::kAlbumBarNew + int(command - kFirstCommand), 0);
    // The tips are set once, and only on buttons whose widget exists at that moment. The tip
    // string's id is offset like the slot, so command 556 uses kAlbumBarNewTip + 5.
    if (!m_bTipsMade) {
        m_bTipsMade = true;
        for (UINT command : kTipOrder)
            if (QWidget* w = m_buttons[command - kFirstCommand].GetSafeHwnd())
                w->setToolTip(Res::LoadString(Ids::kAlbumBarNewTip + int(command - kFirstCommand)));
    }
    RefreshButtonStates();
}

// Buttons not yet created are skipped. With no host every button is disabled, and a button is
// changed and repainted only when its state differs.
void CAlbumBar::RefreshButtonStates() {
    IBrowseHost* host = GetBrowseHost();
    for (UINT command = kFirstCommand; command <= kLastCommand; ++command) {
        CSkinButton& button = m_buttons[command - kFirstCommand];
        if (!button.IsWindow())
            continue;
        const bool enable = host && host->IsCommandEnabled(command);
        if (bool(button.IsWindowEnabled()) != enable) {
            button.EnableWindow(enable);
            button.Invalidate();
        }
    }
}

LRESULT CAlbumBar::OnAlbumBarRefresh(WPARAM, LPARAM) {
    IBrowseHost* host = GetBrowseHost();
    CVelloraDoc* doc = host ? host->Document() : nullptr;
    const CoverSet* covers = host ? host->Covers() : nullptr;
    const int count = doc ? doc->GetAlbumCount() : 0;

    m_wndAlbumList.RemoveAllItems();
    // The chooser lets go of the image list before the list is deleted and made again.
    m_wndAlbumList.SetImageList(nullptr);
    m_imageList.DeleteImageList();
    m_imageList.Create(kChooserImageSize, kChooserImageSize, ILC_COLOR24, 0, count);
    for (int i = 0; i < count; ++i) {
        const CAlbum* album = doc->GetAlbum(i);
        const int cover = album ? album->GetCover() : -1;
        // Each album shows its own small cover, or none when it has none.
        int image = -1;
        // An album whose cover index is outside the preview list gets image -1, meaning no
        // picture.
        if (covers && cover >= 0 && cover < int(covers->preview.size()))
            image = m_imageList.Add(covers->preview[size_t(cover)]);
        // A missing album still gets an item with an empty name, so item indexes stay equal to
        // album indexes.
        m_wndAlbumList.AddItem(album ? album->GetName() : QString(), image, image);
    }
    m_wndAlbumList.SetImageList(&m_imageList);
    // -1 selects nothing when there is no document.
    m_wndAlbumList.SetCurSel(doc ? doc->GetCurrentAlbum() : -1);
    m_wndAlbumList.Invalidate();
    Invalidate();
    RefreshButtonStates();
    return 0;
}

void CAlbumBar::OnChooserChanged() {
    IBrowseHost* host = GetBrowseHost();
    CVelloraDoc* doc = host ? host->Document() : nullptr;
    if (!doc)
        return;
    // The chooser index goes straight to the document as an album index, which depends on the
    // one-to-one order the refresh builds.
    doc->SetCurrentAlbum(m_wndAlbumList.GetCurSel());
    host->RedrawCurrentView();
    RefreshButtonStates();
}

BOOL CAlbumBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    // Ids 551 to 559 are sent to the parent at once and count as handled even when there is no
    // parent; other ids go to the base class.
    if (id >= kFirstCommand && id <= kLastCommand) {
        if (CWnd* frame = GetParent())
            frame->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAlbumBar::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Returns TRUE without erasing, because PaintBar covers the whole client area.
BOOL CAlbumBar::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CAlbumBar::OnPaint() {
    CPaintDC dc(this);
    PaintBar(&dc);
}

void CAlbumBar::PaintBar(CDC* dc) {
    CStyle* style = SkinStyle();
    CRect client;
    GetClientRect(&client);
    // Uses the style's command-bar picture stretched over the client area, or light grey when
    // there is no style or picture.
    if (style && style->m_bmpToolBar.GetSafeHandle())
        SkinPaint::StretchWhole(dc, style->m_bmpToolBar, client);
    else
        dc->FillSolidRect(&client, RGB(240, 240, 240));
}
