// Painting of the edit panel: its background and bands, the title, the hint, and what each
// operation shows besides its controls.
#include "controls/BackBuffer.h"
#include "controls/SkinHost.h"
#include "controls/SkinPaint.h"
#include "controls/SkinShade.h"
#include "controls/TextLayout.h"
#include "photoedit/PhotoEditPanel.h"
#include "photoedit/PhotoView.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <QPainter>

namespace {

// Copies the panel's dialog font description when one with a handle exists, then forces only the
// height and weight, so the title (18, weight 500) and the contents (15, weight 400) keep the
// dialog's face.
LOGFONT BarFont(CDialog* panel, int height, int weight) {
    LOGFONT lf;
    if (CFont* font = panel->GetDialogFont(); font && font->GetSafeHandle())
        font->GetLogFont(&lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    return lf;
}

// Leaves the context's current position at (x1, y1), which PaintHistory relies on when it
// continues a line with LineTo.
void Line(CDC* dc, int x0, int y0, int x1, int y1) {
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
}

} // namespace

// WM_PAINT goes through the same PaintNow as RedrawNow, so both draw the same picture.
void CPhotoEditPanel::OnPaint() {
    CPaintDC paint(this);
    PaintNow(&paint);
}

// Paints at once through a client context instead of waiting for WM_PAINT; does nothing while the
// panel has no window.
void CPhotoEditPanel::RedrawNow() {
    if (!IsWindow())
        return;
    CClientDC dc(this);
    PaintNow(&dc);
}

// Draws the whole panel into an off-screen buffer and copies it in a single blit, so a half-drawn
// panel never shows. It then re-shows the current operation's controls, which is also how a newly
// chosen operation's controls appear after OnEditOperation, and counts the paint for
// GetPaintCount.
void CPhotoEditPanel::PaintNow(CDC* target) {
    CRect window;
    GetWindowRect(&window);
    // The window's size with its origin at 0,0, so all painting below uses panel-local
    // coordinates.
    const CRect rect(0, 0, window.Width(), window.Height());
    BackBuffer buffer(rect.Width(), rect.Height());
    Paint(&buffer.dc, rect);
    target->BitBlt(0, 0, rect.Width(), rect.Height(), &buffer.dc, 0, 0, SRCCOPY);
    // The blit painted over the hint static's area; invalidating it makes the static repaint after
    // the blit.
    if (CWnd* hint = GetDlgItem(PhotoPanel::kHintStatic))
        hint->Invalidate();
    ShowControls(m_nOperation, true);
    ++m_nPaints;
}

void CPhotoEditPanel::Paint(CDC* dc, const CRect& rect) {
    PaintBackground(dc, rect);
    // Without a skin style only the grey fill is drawn, because the title, the hint and the
    // contents all take their colours from the style.
    if (!SkinStyle())
        return;
    PaintTitleAndHint(dc, rect);
    PaintContents(dc, rect);
}

void CPhotoEditPanel::PaintBackground(CDC* dc, const CRect& rect) {
    CStyle* style = SkinStyle();
    if (!style) {
        dc->FillSolidRect(&rect, RGB(240, 240, 240));
        return;
    }
    // The style's picture is stretched over the whole panel whatever its size; without the picture
    // the panel gets the same grey as with no style.
    if (style->m_bmpPhotoEditBar.GetSafeHandle()) {
        // The style keeps the picture selected in a context of its own.
        const CSize size = style->m_bmpPhotoEditBar.GetSize();
        const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
        dc->StretchBlt(rect.left, rect.top, rect.Width(), rect.Height(), &style->m_dcPhotoEditBar,
                       0, 0, size.cx, size.cy, SRCCOPY);
        dc->SetStretchBltMode(oldMode);
    } else {
        dc->FillSolidRect(&rect, RGB(240, 240, 240));
    }
    Line(dc, rect.left, rect.top + 1, rect.left, rect.bottom - 1);
    // Two 20-pixel bands, one at the top and one at the bottom, each filled as nested one-pixel
    // rings.
    CRect top(rect.left, rect.top, rect.right, rect.top + 20);
    CRect bottom(rect.left, rect.bottom - 20, rect.right, rect.bottom);
    // n takes the values 0, -10, ..., -90. On step k (1 to 10) each band shrinks to rows k .. 19-k
    // and is filled with shade n = -10(k-1), so every pixel row keeps the shade of the last step
    // that reached it. The outermost rows keep the background, row 9 gets -80, and step 10 leaves
    // an empty rectangle, so -90 never shows.
    for (int n = 0; n >= -90; n -= 10) {
        top.DeflateRect(0, 1);
        bottom.DeflateRect(0, 1);
        const COLORREF band = ShadeBy(style->m_crPhotoEditBand, n);
        dc->FillSolidRect(&top, band);
        dc->FillSolidRect(&bottom, band);
    }
}

// Draws the title centred at y 25 with a double rule under it, a double rule 200 and 198 pixels
// above the bottom, the hint heading below that rule, and the hint wrapped to the width less 20
// under the heading. For example, a 300-pixel panel and a 120-pixel title give x = (300 - 120) / 2
// = 90.
void CPhotoEditPanel::PaintTitleAndHint(CDC* dc, const CRect& rect) {
    const CStyle* style = SkinStyle();
    const int W = rect.Width();
    CFont big;
    const LOGFONT lfBig = BarFont(this, 18, 500);
    big.CreateFontIndirect(&lfBig);
    CFont* oldFont = dc->SelectObject(&big);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(style->m_crPhotoEditText);
    const CSize title = dc->GetTextExtent(m_strTitle);
    dc->TextOut((W - title.cx) / 2, 25, m_strTitle);
    CPen line(PS_SOLID, 1, style->m_crPhotoEditLine);
    CPen* oldPen = dc->SelectObject(&line);
    // The rules follow the title's height: a 22-pixel title puts them at y 52 and 54.
    Line(dc, 10, title.cy + 30, W - 10, title.cy + 30);
    Line(dc, 10, title.cy + 32, W - 10, title.cy + 32);
    Line(dc, 10, rect.bottom - 200, W - 10, rect.bottom - 200);
    Line(dc, 10, rect.bottom - 198, W - 10, rect.bottom - 198);
    dc->SelectObject(oldPen);
    // Measured while the big font is still selected, so its height matches the heading drawn with
    // it.
    const CSize heading = dc->GetTextExtent(m_strHeading);
    dc->TextOut(10, rect.bottom - 190, m_strHeading);

    // The hint is wrapped and measured in the dialog font, the same font it is drawn in, so the
    // line breaks match the drawn widths.
    dc->SelectObject(GetDialogFont());
    QStringList tokens, lines;
    TokenizeText(m_strHint, &tokens, 0);
    WrapTextLines(&tokens, dc, W - 20, &lines, 1);
    int y = rect.bottom - 185 + heading.cy;
    for (int i = 0; i < lines.size(); ++i) {
        DrawTextLine(dc, 10, y, W - 20, lines[i], i + 1 == lines.size() ? 1 : 0);
        // An empty line is measured as a single space so that it still moves y down one line
        // height plus 2.
        y += dc->GetTextExtent(lines[i].isEmpty() ? QStringLiteral(" ") : lines[i]).cy + 2;
    }
    dc->SelectObject(oldFont);
}

// Draws the formatted size and, under it, the pixel unit, both starting at the x that centres the
// size line, so the unit is left-aligned with it. The unit's bottom sits bottomGap above the
// panel's bottom. With a gap of 205 and 16-pixel text lines, the unit starts at bottom - 221 and
// the size at bottom - 239, just above the double rule at bottom - 200.
void CPhotoEditPanel::PaintSizeLines(CDC* dc, const CRect& rect, int w, int h, int bottomGap) {
    const QString size =
        Res::LoadFormattedString(Ids::kPanelPhotoSize, {QString::number(w), QString::number(h)});
    const QString unit = Res::LoadString(Ids::kPanelPixelUnit);
    const CSize sizeExtent = dc->GetTextExtent(size);
    const CSize unitExtent = dc->GetTextExtent(unit);
    const int x = (rect.Width() - sizeExtent.cx) / 2;
    const int unitY = rect.bottom - unitExtent.cy - bottomGap;
    dc->TextOut(x, unitY - sizeExtent.cy - 2, size);
    dc->TextOut(x, unitY, unit);
}

// Outlines the cut box with a null brush so the background shows through it. Only when the view
// has a clipboard image does it draw that picture inside the box, placed by ClipboardPicture, and
// the picture's size above the box.
void CPhotoEditPanel::PaintClipboard(CDC* dc, const CRect& rect) {
    const CStyle* style = SkinStyle();
    const CRect box = PhotoPanel::ClipboardBox(rect.Width(), rect.Height());
    CPen line(PS_SOLID, 1, style->m_crPhotoEditLine);
    CPen* oldPen = dc->SelectObject(&line);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&box);
    dc->SelectObject(oldPen);
    // The stock brush selection can return null, so the old brush is put back only when one was
    // returned.
    if (oldBrush)
        dc->SelectObject(oldBrush);
    ImageHandle clip = m_pView ? m_pView->GetClipboardImage() : nullptr;
    if (!clip)
        return;
    const int w = GetImageWidth(clip), h = GetImageHeight(clip);
    const CRect picture = PhotoPanel::ClipboardPicture(box, w, h);
    const QImage pixels = WrapImage(clip);
    // The image is drawn through a QPainter callback given the picture rectangle, so the scaling
    // comes from drawImage's target rectangle.
    dc->PaintWith([&](QPainter& p) { p.drawImage(picture.ToQRect(), pixels); }, picture.ToQRect());
    // The size above the box, its unit above that line's neighbour.
    const QString size =
        Res::LoadFormattedString(Ids::kPanelPhotoSize, {QString::number(w), QString::number(h)});
    const QString unit = Res::LoadString(Ids::kPanelPixelUnit);
    const CSize unitExtent = dc->GetTextExtent(unit), sizeExtent = dc->GetTextExtent(size);
    const int x = (rect.Width() - sizeExtent.cx) / 2;
    // The unit goes 4 pixels above the box and the size 2 pixels above the unit. For a box top of
    // 300 and 16-pixel lines, the unit starts at y 280 and the size at y 262: the reverse of
    // PaintSizeLines' order.
    dc->TextOut(x, box.top - unitExtent.cy - 4, unit);
    dc->TextOut(x, box.top - unitExtent.cy - sizeExtent.cy - 6, size);
}

// Draws the history list as a tree: the title at (30, 60), then one row per complete record, each
// joined by an elbow line from x 31 to x 45. Each row's rectangle is written back into its record,
// and HistoryRowAt hit-tests those rectangles, so hovering and clicking match only rows that have
// been painted.
void CPhotoEditPanel::PaintHistory(CDC* dc) {
    const CStyle* style = SkinStyle();
    const QString title = Res::LoadString(Ids::kPanelHistoryList);
    const CSize titleExtent = dc->GetTextExtent(title);
    dc->TextOut(30, 60, title);
    if (!m_pView)
        return;
    CEditHistory& history = m_pView->History();
    const int count = history.CompleteCount();
    int u = 60 + titleExtent.cy;
    CPen line(PS_SOLID, 1, style->m_crPhotoEditLine);
    CPen* oldPen = dc->SelectObject(&line);
    for (int i = 0; i < count; ++i) {
        HistoryRecord* record = history.Get(i);
        const CSize label = dc->GetTextExtent(record->label.isEmpty() ? QStringLiteral(" ")
                                                                      : record->label);
        const int L = label.cy;
        // With a 16-pixel title and 16-pixel labels, the first row has u = 76, a row rectangle
        // from y 80 to 100 and its elbow at y 90; the next row starts at u = 98.
        record->rowRect = CRect(45, u + 4, 49 + label.cx, u + L + 8);
        // Each row redraws the vertical line from below the title down to its own elbow, so the
        // last row's line covers all the rows above it; LineTo then continues from that end point
        // to x 45.
        Line(dc, 31, 60 + titleExtent.cy, 31, u + 6 + L / 2);
        dc->LineTo(45, u + 6 + L / 2);
        // The hot row is the one OnMouseMove found under the pointer.
        dc->SetTextColor(i == m_nHotRow ? style->m_crPhotoEditHot : style->m_crPhotoEditText);
        dc->TextOut(47, u + 6, record->label);
        // A 4 x 4 square left of the label, at its middle height, marks the history position.
        if (i == history.GetPosition()) {
            // The state on the screen.
            const CRect mark(40, u + 4 + L / 2, 44, u + 8 + L / 2);
            dc->FillSolidRect(&mark, style->m_crPhotoEditText);
        }
        u += 6 + L;
    }
    dc->SelectObject(oldPen);
    // Puts the normal text colour back, because the loop may have left the hot colour selected.
    dc->SetTextColor(style->m_crPhotoEditText);
}

// Computes the same ControlRects as Layout does, from the style's button sizes, so each label
// lands relative to its control. Each operation draws only its own extras, and any operation not
// listed draws nothing here. The map's at() throws std::out_of_range when an id is missing from
// the result.
void CPhotoEditPanel::PaintContents(CDC* dc, const CRect& rect) {
    const CStyle* style = SkinStyle();
    CFont font;
    const LOGFONT lf = BarFont(this, 15, 400);
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(style->m_crPhotoEditText);
    const auto rects = PhotoPanel::ControlRects(rect.Width(), 
        {style->m_nButtonSmallWidth, style->m_nButtonMiddleWidth, style->m_nButtonBigWidth,
         style->m_nButtonHeight}, IsEnglish());
    // The height of one text line in this font; most labels sit that height plus 10 pixels above
    // their control.
    const int th = dc->GetTextExtent(QStringLiteral("M")).cy;
    CPen line(PS_SOLID, 1, style->m_crPhotoEditLine);
    CPen* oldPen = dc->SelectObject(&line);
    ImageHandle image = m_pView ? m_pView->GetImage() : nullptr;
    switch (m_nOperation) {
    case 1: {
        const CRect& b640 = rects.at(640);
        const CRect& b642 = rects.at(642);
        dc->TextOut(b640.left - 20, b640.top - th - 10, Res::LoadString(Ids::kPanelRotateLabel));
        // The angle label is placed from button 642's top, 45 pixels plus a line height above it.
        dc->TextOut(b640.left - 20, b642.top - th - 45, Res::LoadString(Ids::kPanelAngleLabel));
        break;
    }
    case 2: {
        const CRect& b650 = rects.at(650);
        const CRect& b652 = rects.at(652);
        dc->TextOut(b650.left, b650.top - th - 20, Res::LoadString(Ids::kPanelFlipHorizontalLabel));
        // Two vertical lines, 4 and 6 pixels right of button 650, each reaching 10 pixels past the
        // button's top and bottom.
        for (int dx : {4, 6})
            Line(dc, b650.right + dx, b650.top - 10, b650.right + dx, b650.bottom + 10);
        dc->TextOut(b652.left, b652.top - th - 10, Res::LoadString(Ids::kPanelFlipVerticalLabel));
        // Two horizontal lines, 4 and 6 pixels below button 652, each reaching 10 pixels past its
        // sides.
        for (int dy : {4, 6})
            Line(dc, b652.left - 10, b652.bottom + dy, b652.right + 10, b652.bottom + dy);
        break;
    }
    case 3:
        if (image)
            PaintSizeLines(dc, rect, GetImageWidth(image), GetImageHeight(image), 205);
        break;
    case 8:
        PaintClipboard(dc, rect);
        break;
    case 9:
        // The selection size recorded by OnSelectionSize, kept as absolute values.
        PaintSizeLines(dc, rect, m_selection.cx, m_selection.cy, 205);
        break;
    case 10: {
        const CRect& swatch = rects.at(PhotoPanel::kColorSwatch);
        const CRect& size = rects.at(PhotoPanel::kSizeBox);
        const CRect& face = rects.at(PhotoPanel::kFaceBox);
        dc->TextOut(swatch.left, swatch.top - th - 10, Res::LoadString(Ids::kPanelColourLabel));
        dc->TextOut(size.left, size.top - th - 10, Res::LoadString(Ids::kPanelSizeLabel));
        dc->TextOut(face.left, face.top - th - 10, Res::LoadString(Ids::kPanelFontLabel));
        break;
    }
    case 14:
        PaintHistory(dc);
        break;
    default:
        break;
    }
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
}
