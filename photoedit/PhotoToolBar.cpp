/*
 * A dialog that holds one skinned button per command from PhotoBar::kFirstCommand to kLastCommand,
 * laid out by PhotoBar::ButtonRects. The layout uses the style's button sizes and the label widths
 * measured in the bar's font. Each button is created on the first layout that finds a style and a
 * window, and later layouts only move it. Clicks in the command range go on to the parent frame.
 * Key messages go to the photo view set as shortcut target. The bar paints the style's toolbar
 * bitmap stretched over its client area, or a light gray fill when there is none.
 */
#include "photoedit/PhotoToolBar.h"

#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "photoedit/PhotoView.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QWidget>

namespace {

// 603 is labelled "brightness" (1574) and 604 "contrast" (1573).
int LabelOf(unsigned command) {
    // Other commands take label ids in command order from kPhotoBarRotate, so kFirstCommand + 2
    // gets kPhotoBarRotate + 2.
    const int offset = int(command - PhotoBar::kFirstCommand);
    if (command == 603)
        return 1574;
    if (command == 604)
        return 1573;
    return Ids::kPhotoBarRotate + offset;
}
} // namespace

CPhotoToolBar::CPhotoToolBar() : CDialog(kTemplateId, nullptr) {}

CPhotoToolBar::~CPhotoToolBar() {
    // Destroying the window here closes it and its child buttons before m_buttons is destroyed
    // after this body.
    DestroyWindow();
}

BOOL CPhotoToolBar::Create(CWnd* frame) {
    m_pParentWnd = frame;
    return CreateFromTemplate(frame, WS_CHILD);
}

CSkinButton* CPhotoToolBar::Button(UINT command) {
    // Yields null both for a command out of range and for a button that Layout has not created
    // yet.
    if (command < PhotoBar::kFirstCommand || command > PhotoBar::kLastCommand)
        return nullptr;
    CSkinButton& button = m_buttons[command - PhotoBar::kFirstCommand];
    return button.IsWindow() ? &button : nullptr;
}

std::array<int, PhotoBar::kButtonCount> CPhotoToolBar::LabelWidths() {
    std::array<int, PhotoBar::kButtonCount> widths{};
    CDC dc;
    // When no memory context can be made, every width stays zero.
    if (!dc.CreateCompatibleDC(nullptr))
        return widths;
    CFont* font = GetFont();
    // Measuring in the bar's own font keeps the widths in step with the drawn labels; the previous
    // font is put back afterwards.
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    for (unsigned command = PhotoBar::kFirstCommand; command <= PhotoBar::kLastCommand; ++command)
        widths[command - PhotoBar::kFirstCommand] =
            dc.GetTextExtent(Res::LoadString(LabelOf(command))).cx;
    if (old)
        dc.SelectObject(old);
    return widths;
}

void CPhotoToolBar::OnSize(UINT, int, int) {
    Layout();
}

void CPhotoToolBar::Layout() {
    const CStyle* style = SkinStyle();
    // Buttons come into being on the first call that gets past this check, which OnSize triggers.
    if (!style || !IsWindow())
        return;
    CRect client;
    GetClientRect(&client);
    const ButtonSizes sizes{style->m_nButtonSmallWidth, style->m_nButtonMiddleWidth,
                            style->m_nButtonBigWidth, style->m_nButtonHeight};
    const auto rects = PhotoBar::ButtonRects(client.Width(), client.Height(), sizes, LabelWidths());
    for (unsigned command = PhotoBar::kFirstCommand; command <= PhotoBar::kLastCommand; ++command) {
        const size_t i = command - PhotoBar::kFirstCommand;
        CSkinButton& button = m_buttons[i];
        // A button that already exists is only moved; each button is created once.
        if (button.IsWindow()) {
            button.MoveWindow(&rects[i], TRUE);
            continue;
        }
        // The art and fun operations are not offered.
        const bool hidden = command == 611 || command == 612;
        button.Create(Res::LoadString(LabelOf(command)), WS_CHILD | (hidden ? 0 : WS_VISIBLE),
                      rects[i], this, command);
        if (hidden)
            button.ShowWindow(SW_HIDE); // else it would show with the bar
        // Tooltips follow the index from kPhotoBarRotateTip with no special cases, unlike the
        // labels.
        if (QWidget* w = button.GetSafeHwnd())
            w->setToolTip(Res::LoadString(Ids::kPhotoBarRotateTip + int(i)));
    }
}

void CPhotoToolBar::OnPaint() {
    CPaintDC dc(this);
    CStyle* style = SkinStyle();
    CRect client;
    GetClientRect(&client);
    if (style && style->m_bmpToolBar.GetSafeHandle())
        SkinPaint::StretchWhole(&dc, style->m_bmpToolBar, client);
    else
        dc.FillSolidRect(&client, RGB(240, 240, 240));
}

BOOL CPhotoToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (id >= PhotoBar::kFirstCommand && id <= PhotoBar::kLastCommand) {
        // SendMessage passes the original wParam and lParam on at once; returning TRUE keeps
        // CDialog from handling the id too.
        if (CWnd* frame = GetParent())
            frame->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPhotoToolBar::PreTranslateMessage(MSG* msg) {
    // Without a target, or with one that is not a CPhotoView, FALSE lets normal dispatch go on.
    if (auto* view = dynamic_cast<CPhotoView*>(m_pShortcutTarget))
        return view->HandleShortcut(msg) ? TRUE : FALSE;
    return FALSE;
}
