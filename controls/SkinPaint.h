#pragma once
// Copying skin bitmaps onto a device context.
#include "platform/DC.h"

#include <QString>

class CStyle;

namespace SkinPaint {

// Stretches the whole bitmap over dest (colour-on-colour, plain copy). Nothing is drawn for an
// empty bitmap.
void StretchWhole(CDC* dc, CBitmap& bitmap, const CRect& dest);
// The style's ground picture stretched over area; white when the style has none.
void DrawGround(CDC* dc, const CRect& area);
// Copies the bitmap at its own size with its top-left corner at (x, y).
void CopyWhole(CDC* dc, CBitmap& bitmap, int x, int y);
// The caption band, the bottom band and the side borders of a skinned window w × h pixels, in
// window coordinates; the main frame and the skinned dialogs share this rule.
void DrawFrameBands(CDC* dc, CStyle& style, int w, int h);
// The program's icon at the left of the caption band, in window coordinates.
void DrawCaptionIcon(CDC* dc, const CStyle& style);
// The title centred in the caption band of a window `windowWidth` pixels wide, in the caption
// face of the language in force.
void DrawCaptionTitle(CDC* dc, const CStyle& style, int windowWidth, const QString& title);

} // namespace SkinPaint
