/*
 * Paints skin bitmaps and the frame parts of skinned windows onto a device context. WithBitmap
 * selects a bitmap into a temporary memory context for one drawing callback and then restores the
 * context. StretchWhole and CopyWhole build on it, and DrawGround uses it unless the style already
 * holds its ground bitmap in its own context. The frame, icon and title helpers place the style's
 * bars, border colour and caption text using its caption height and border widths.
 */
#include "controls/SkinPaint.h"

#include "controls/SkinHost.h"
#include "controls/SkinShade.h"
#include "platform/Cursor.h"
#include "res/FontFaces.h"
#include "res/StringIds.h"
#include "style/Style.h"

#include <cstdint>

namespace SkinPaint {

namespace {
constexpr int kAppIcon = 31; // the icon resource
constexpr int kIconSize = 32;
constexpr std::uint8_t kProofQuality = 2;

// Runs draw with the bitmap selected into a memory context.
template <class F> void WithBitmap(CDC* dc, CBitmap& bitmap, F draw) {
    // When the context is null, the bitmap is empty or no memory context can be made, draw never
    // runs.
    if (!dc || !bitmap.GetSafeHandle())
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(dc))
        return;
    CBitmap* old = mem.SelectObject(&bitmap);
    if (!old)
        return; // selected into another context
    draw(mem);
    mem.SelectObject(old);
}
} // namespace

void StretchWhole(CDC* dc, CBitmap& bitmap, const CRect& dest) {
    WithBitmap(dc, bitmap, [&](CDC& mem) {
        const CSize size = bitmap.GetSize();
        // The stretch mode is set only for this copy and restored afterwards, so the caller's
        // context keeps its mode.
        const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
        dc->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), &mem, 0, 0, size.cx,
                       size.cy, SRCCOPY);
        dc->SetStretchBltMode(oldMode);
    });
}

void DrawGround(CDC* dc, const CRect& area) {
    CStyle* style = SkinStyle();
    if (!style || !style->m_bmpGround.GetSafeHandle()) {
        dc->FillSolidRect(&area, RGB(255, 255, 255));
    } else if (style->m_dcGround.GetCurrentBitmap() == &style->m_bmpGround) {
        // The style keeps its ground selected in its own context.
        const CSize size = style->m_bmpGround.GetSize();
        const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
        dc->StretchBlt(area.left, area.top, area.Width(), area.Height(), &style->m_dcGround, 0, 0,
                       size.cx, size.cy, SRCCOPY);
        dc->SetStretchBltMode(oldMode);
    } else {
        StretchWhole(dc, style->m_bmpGround, area);
    }
}

void CopyWhole(CDC* dc, CBitmap& bitmap, int x, int y) {
    WithBitmap(dc, bitmap, [&](CDC& mem) {
        const CSize size = bitmap.GetSize();
        dc->BitBlt(x, y, size.cx, size.cy, &mem, 0, 0, SRCCOPY);
    });
}

void DrawFrameBands(CDC* dc, CStyle& style, int w, int h) {
    const int caption = style.m_nCaptionHeight;
    const int left = style.m_nBorderLeft, right = style.m_nBorderRight;
    // The title bar is stretched over the top caption-height rows, and the bottom bar over the
    // last m_nBorderBottom rows.
    StretchWhole(dc, style.m_bmpTitleBar, CRect(0, 0, w, caption));
    StretchWhole(dc, style.m_bmpBottomBar, CRect(0, h - style.m_nBorderBottom, w, h));
    if (style.GetStyleIndex() == 2) {
        // Shaded lines, darker towards the inside; both sides count the left border.
        for (int i = 0; i < left; ++i) {
            // With a left border of 4, each side gets 4 pixel columns, shaded 0, -20, -40 and -60
            // from the outer edge inwards.
            CPen pen(PS_SOLID, 1, ShadeBy(style.m_crBorder, -20 * i));
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(i, caption);
            dc->LineTo(i, h);
            dc->MoveTo(w - 1 - i, caption);
            dc->LineTo(w - 1 - i, h);
            dc->SelectObject(old);
        }
        return;
    }
    dc->FillSolidRect(0, caption, left, h - caption, style.m_crBorder);
    // The right fill starts one pixel further left and is one pixel wider than the border width.
    dc->FillSolidRect(w - right - 1, caption, right + 1, h - caption, style.m_crBorder);
    CGdiObject* old = dc->SelectStockObject(BLACK_PEN);
    dc->MoveTo(0, caption);
    dc->LineTo(0, h);
    dc->MoveTo(w - 1, caption);
    dc->LineTo(w - 1, h);
    // Black lines on every second row give the borders a striped look: with a caption of 30 and h
    // of 100, they fall on rows 30, 32, … 98.
    for (int y = caption; y < h; y += 2) {
        dc->MoveTo(0, y);
        dc->LineTo(left, y);
        dc->MoveTo(w - 1, y);
        dc->LineTo(w - 1 - right, y);
    }
    if (old)
        dc->SelectObject(old);
}

void DrawCaptionIcon(CDC* dc, const CStyle& style) {
    // The icon sits two left-border widths in and is centred vertically: a caption of 40 gives y =
    // (40 − 32) / 2 = 4.
    DrawIcon(dc, 2 * style.m_nBorderLeft, (style.m_nCaptionHeight - kIconSize) / 2,
             LoadAppIcon(kAppIcon));
}

void DrawCaptionTitle(CDC* dc, const CStyle& style, int windowWidth, const QString& title) {
    // A bold font at the style's caption text height is made on each call and freed on return.
    CFont font;
    font.CreateFont(style.m_nCaptionTextHeight, 0, 0, 0, FW_BOLD, 0, 0, 0,
                    std::uint8_t(Res::ResourceCharSet()), 0, 0, kProofQuality, 0,
                    Res::ResourceFaceName(Ids::kCaptionTitleFace));
    CFont* old = dc->SelectObject(&font);
    const CSize extent = dc->GetTextExtent(title);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(style.m_crCaptionText);
    // The title is centred, then lowered by 5 pixels: a caption of 40 and text 20 high give y = 10
    // + 5 = 15.
    dc->TextOut((windowWidth - extent.cx) / 2, (style.m_nCaptionHeight - extent.cy) / 2 + 5, title);
    if (old)
        dc->SelectObject(old);
}

} // namespace SkinPaint
