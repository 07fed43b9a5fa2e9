/*
 * Draws an album's front cover onto a device context: the picture stretched over a rectangle, the
 * cover texts and the binding rings. DrawCoverTexts first fits the name's height to the cover by
 * building fonts one trial height at a time. It then places the name, date and creator rows with
 * CoverTextRowsFor, and DrawDescription wraps the description and stacks it upwards from the
 * frame's bottom line. Each function puts back the fonts, pens, bitmaps, colours and modes it
 * changed before returning.
 */
#include "browse/CoverDrawing.h"

#include "browse/AlbumFields.h"
#include "browse/ClosedBookGeometry.h"
#include "controls/SkinShade.h"
#include "controls/TextLayout.h"
#include "library/Album.h"
#include "res/FontFaces.h"

#include <cstdint>

namespace {

constexpr std::uint8_t kProofQuality = 2;
constexpr int kSmallTextHeight = 16;

// Deletes any earlier font first, so one CFont can be rebuilt at every trial height; the character
// set comes from the resources.
void MakeFont(CFont& font, int height, int weight, const QString& face) {
    font.DeleteObject();
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, std::uint8_t(Res::ResourceCharSet()), 0, 0,
                    kProofQuality, 0, face);
}

// The text wraps to the cover's width less 100 and starts 50 in from its left. For a 400-pixel
// cover that is a 300-pixel column starting at cover.left + 50; DescriptionLineTops gives each
// line's top from the measured heights.
void DrawDescription(CDC* dc, const CAlbum& album, const CoverTextFrame& frame) {
    const QString text = album.GetDescription();
    if (text.isEmpty())
        return;
    const CRect& cover = frame.cover;
    const int width = cover.Width() - 100;
    // A cover 100 pixels wide or less has no room for a description.
    if (width <= 0)
        return;
    CFont font;
    MakeFont(font, kSmallTextHeight, FW_NORMAL, album.GetDescriptionFont());
    CFont* old = dc->SelectObject(&font);
    dc->SetTextColor(album.GetDescriptionColor());
    QStringList tokens, lines;
    QList<int> plain;
    TokenizeText(text, &tokens, 0);
    WrapTextLines(&tokens, dc, width, &lines, 0, &plain);
    std::vector<int> heights;
    for (const QString& line : lines)
        heights.push_back(dc->GetTextExtent(line).cy);
    const std::vector<int> tops =
        DescriptionLineTops(heights, frame.descriptionBottom, frame.singleLift);
    // A single line is centred by its own width; longer text goes line by line through
    // DrawTextLine, with 1 for any line that WrapTextLines reported nothing for.
    if (lines.size() == 1) {
        const int x = CentredX(cover.left, cover.Width(), dc->GetTextExtent(lines.front()).cx);
        dc->TextOut(x, tops.front(), lines.front());
    } else {
        for (int i = 0; i < lines.size(); ++i)
            DrawTextLine(dc, cover.left + 50, tops[size_t(i)], width, lines[i],
                         plain.value(i, 1));
    }
    dc->SelectObject(old);
}

} // namespace

// Nothing is drawn without a DC, a picture or a non-empty destination, or when the bitmap cannot
// be made. The whole picture is scaled to dest, and the stretch mode and the memory DC's bitmap
// are put back afterwards.
void DrawPictureStretched(CDC* dc, const QImage& picture, const CRect& dest) {
    if (!dc || picture.isNull() || dest.IsRectEmpty())
        return;
    CBitmap bitmap;
    if (!bitmap.CreateFromImage(picture))
        return;
    CDC mem;
    mem.CreateCompatibleDC(dc);
    CBitmap* old = mem.SelectObject(&bitmap);
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), &mem, 0, 0, picture.width(),
                   picture.height(), SRCCOPY);
    dc->SetStretchBltMode(oldMode);
    mem.SelectObject(old);
}

void DrawCoverTexts(CDC* dc, const CAlbum& album, const CoverTextFrame& frame, int language) {
    if (!dc)
        return;
    const CRect& cover = frame.cover;
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = dc->GetTextColor();

    CFont nameFont;
    const QString name = album.GetName();
    // FitTextHeight calls the lambda for each trial height. Each call rebuilds nameFont and
    // selects it only to measure. For a 300-pixel cover the name must fit in 280.
    const int nameHeight = FitTextHeight(
        [&](int height) {
            MakeFont(nameFont, height, FW_BOLD, album.GetNameFont());
            CFont* old = dc->SelectObject(&nameFont);
            const int width = dc->GetTextExtent(name).cx;
            dc->SelectObject(old);
            return width;
        },
        cover.Width() - 20);
    // Rebuilt at the chosen height, so the font drawn does not depend on which height
    // FitTextHeight tried last.
    MakeFont(nameFont, nameHeight, FW_BOLD, album.GetNameFont());
    const CoverTextRows rows = CoverTextRowsFor(cover.top, nameHeight);
    // `old` is the DC's font from before any cover text. Selecting creatorFont later needs no
    // saving of its own, because this one is restored once the creator is drawn.
    CFont* old = dc->SelectObject(&nameFont);
    dc->SetTextColor(album.GetNameColor());
    dc->TextOut(CentredX(cover.left, cover.Width(), dc->GetTextExtent(name).cx), rows.name, name);

    CFont creatorFont;
    MakeFont(creatorFont, kSmallTextHeight, FW_NORMAL, album.GetCreatorFont());
    dc->SelectObject(&creatorFont);
    dc->SetTextColor(album.GetCreatorColor());
    const QString date = AlbumDateText(language, album.GetYear(), album.GetMonth(), album.GetDay());
    dc->TextOut(CentredX(cover.left, cover.Width(), dc->GetTextExtent(date).cx), rows.date, date);
    const QString creator = album.GetCreator();
    dc->TextOut(CentredX(cover.left, cover.Width(), dc->GetTextExtent(creator).cx), rows.creator,
                creator);
    dc->SelectObject(old);

    // DrawDescription selects and restores its own font, so the text colour and background mode
    // are put back only after it.
    DrawDescription(dc, album, frame);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

// Each arc gets its own pen, shaded from `base`, and the pen is deselected before it is destroyed
// at the end of the iteration.
void DrawRingArcs(CDC* dc, const std::vector<RingArc>& arcs, COLORREF base) {
    if (!dc)
        return;
    for (const RingArc& arc : arcs) {
        CPen pen(PS_SOLID, 1, ShadeBy(base, arc.shade));
        CPen* old = dc->SelectObject(&pen);
        dc->Arc(arc.box.left, arc.box.top, arc.box.right, arc.box.bottom, arc.start.x, arc.start.y,
                arc.end.x, arc.end.y);
        dc->SelectObject(old);
    }
}
