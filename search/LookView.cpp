/*
 * Shows the document's current search result. WM_SHOW_RESULT drops the previous image, loads the
 * result's photo file and repaints at once; WM_LOOKVIEW_CLOSING only frees the image. Painting
 * draws the background, then the outline, the scaled photo, an optional frame and the caption. All
 * of these are placed by PlaceResultPhoto, so they scale together. Clicks end help mode and take
 * the focus, and navigation keys become commands sent to the top-level frame. FreeImage clears
 * m_image and m_pItem together, but OnShowResult can set the item without an image.
 */
#include "search/LookView.h"

#include "controls/BackBuffer.h"
#include "controls/FrameMessages.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "controls/ViewBorder.h"
#include "library/VelloraDoc.h"
#include "photoedit/sets/FrameSet.h"
#include "platform/Dialog.h"
#include "search/LookLayout.h"
#include "style/Style.h"

#include <QFileInfo>
#include <QPainter>

CLookView::CLookView(CVelloraDoc* doc, const FrameSet* frames) : m_pDoc(doc), m_pFrames(frames) {
    MapMessage(WM_SHOW_RESULT, &CLookView::OnShowResult);
    MapMessage(WM_LOOKVIEW_CLOSING, &CLookView::OnLookViewClosing);
}

CLookView::~CLookView() {
    // The image is released before the window goes away.
    FreeImage();
    DestroyWindow();
}

BOOL CLookView::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id, const QString& text) {
    // The keys of the screen need the focus.
    return CWnd::Create(style | WS_TABSTOP, rect, parent, id, text);
}

void CLookView::FreeImage() {
    ::FreeImage(m_image);
    m_image = nullptr;
    // The item is cleared along with the image, so Paint never draws a caption or frame for an
    // earlier result.
    m_pItem = nullptr;
}

LRESULT CLookView::OnShowResult(WPARAM, LPARAM) {
    FreeImage();
    const SearchResult* result =
        m_pDoc && m_pDoc->GetResultCount() > 0 ? m_pDoc->GetResult(m_pDoc->GetCurrentResult())
                                               : nullptr;
    if (result && result->item) {
        m_pItem = result->item;
        const QString path = m_pItem->GetImagePath();
        // An empty or missing path leaves m_image null while the item stays set. GetShownItem
        // still reports the item, but Paint draws only the background.
        if (!path.isEmpty() && QFileInfo::exists(path))
            m_image = LoadImageFile(path);
    }
    RedrawNow();
    return 0;
}

LRESULT CLookView::OnLookViewClosing(WPARAM, LPARAM) {
    FreeImage();
    return 0;
}

void CLookView::RedrawNow() {
    if (!IsWindow())
        return;
    CClientDC dc(this);
    OnDraw(&dc);
}

void CLookView::OnDraw(CDC* dc) {
    PaintThroughBuffer(*this, dc,
                       [this](CDC* buffer, const CRect& client) { Paint(buffer, client); });
}

void CLookView::Paint(CDC* dc, const CRect& client) {
    SkinPaint::DrawGround(dc, client);
    // The background is drawn first, so a result without an image still wipes the previous photo.
    if (!m_image || !m_pItem)
        return;
    const ResultPlacement placement =
        PlaceResultPhoto(client, GetImageWidth(m_image), GetImageHeight(m_image));
    if (placement.width <= 0 || placement.height <= 0)
        return;

    // A hollow brush makes the rectangle draw only its one-pixel outline, which is two pixels
    // larger than the photo in each direction.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    const CRect outline = placement.Outline();
    dc->Rectangle(&outline);
    if (oldBrush)
        dc->SelectObject(oldBrush);

    const CRect photo = placement.Photo();
    const ImageHandle image = m_image;
    const int imageWidth = GetImageWidth(image), imageHeight = GetImageHeight(image);
    // The whole source image is scaled into the photo rectangle with smooth filtering.
    dc->PaintWith(
        [&](QPainter& painter) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            DrawImageToDC(painter, photo.left, photo.top, photo.Width(), photo.Height(), image, 0,
                          0, imageWidth, imageHeight);
        },
        photo.ToQRect());

    const int frame = m_pItem->GetFrame();
    // A frame index of -1 means no frame. Indexes at or beyond the set's count are skipped.
    if (m_pFrames && frame != -1 && frame < m_pFrames->GetCount())
        m_pFrames->DrawFrame(dc, photo, frame);
    if (!m_pItem->GetCaption().isEmpty())
        DrawCaption(dc, *m_pItem, placement);
}

void CLookView::DrawCaption(CDC* dc, const CPhotoItem& item, const ResultPlacement& placement) {
    LOGFONT lf = item.GetCaptionFont();
    // The caption font scales with the photo; for example, height 40 on a photo shown at 0.5
    // becomes 20. The int conversion truncates toward zero.
    lf.lfHeight = int(lf.lfHeight * placement.scale);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetTextColor(item.GetCaptionColor());
    dc->SetBkMode(TRANSPARENT);
    CPoint at = CaptionOrigin(placement, item.GetCaptionX(), item.GetCaptionY());
    // The caption is split on CRLF, and each line is drawn below the previous one by its measured
    // height. Empty lines are measured as a space, so they still move down.
    for (const QString& line : item.GetCaption().split(QStringLiteral("\r\n"))) {
        dc->TextOut(at.x, at.y, line);
        at.y += dc->GetTextExtent(line.isEmpty() ? QStringLiteral(" ") : line).cy;
    }
    if (oldFont)
        dc->SelectObject(oldFont);
}

void CLookView::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params) {
    InsetViewBorder(params);
}

void CLookView::OnNcPaint() {
    PaintViewBorder(*this);
}

BOOL CLookView::OnSetCursor(CWnd*, UINT, UINT) {
    SetCursor(SkinIsHelpMode() ? LoadAppCursor(kHelpCursor) : LoadStandardCursor(IDC_ARROW));
    return TRUE;
}

void CLookView::OnLButtonDown(UINT, CPoint) {
    if (SkinIsHelpMode())
        SkinEndHelpMode();
    // Taking the focus lets the navigation keys reach OnKeyDown.
    SetFocus();
}

void CLookView::OnRButtonDown(UINT, CPoint) {
    if (SkinIsHelpMode())
        SkinEndHelpMode();
}

void CLookView::OnLButtonDblClk(UINT, CPoint) {
    // A double-click asks the top-level window to toggle full screen.
    if (CWnd* frame = GetTopLevelParent())
        frame->SendMessage(WM_TOGGLE_FULLSCREEN);
}

UINT CLookView::OnGetDlgCode() {
    // Asks the dialog manager to pass arrow keys to the view instead of using them to move between
    // controls.
    return DLGC_WANTARROWS;
}

void CLookView::OnKeyDown(UINT key, UINT, UINT) {
    const unsigned command = ResultCommandForKey(key);
    if (!command)
        return;
    // Through the frame, so that its enable rules and help mode apply as for the buttons.
    if (CWnd* frame = GetTopLevelParent(); frame && frame != this)
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
}
