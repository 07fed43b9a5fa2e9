#pragma once
// Drawing of an album's front cover as the album list and the book view show it: the cover
// picture, the name, date, creator and description, and the binding rings.
#include "browse/RingGeometry.h"
#include "platform/DC.h"

#include <QImage>
#include <vector>

class CAlbum;

// Stretches the picture over dest (colour-on-colour, plain copy).
void DrawPictureStretched(CDC* dc, const QImage& picture, const CRect& dest);

// Where the cover texts go: centred on `cover`, the name from cover.top + 50, the description
// bottom-anchored at descriptionBottom (a single line lifted by singleLift instead).
struct CoverTextFrame {
    CRect cover;
    int descriptionBottom = 0;
    int singleLift = 22;
};
// Draws the album's name (bold, its height fitted to the cover's width less 20), creation date,
// creator and description (wrapped to the cover's width less 100, justified but for its last
// line) in the album's faces and colours; the date follows the interface language.
void DrawCoverTexts(CDC* dc, const CAlbum& album, const CoverTextFrame& frame, int language);

// Draws ring pieces with 1-pixel pens of `base` shaded by each piece's amount.
void DrawRingArcs(CDC* dc, const std::vector<RingArc>& arcs, COLORREF base);
