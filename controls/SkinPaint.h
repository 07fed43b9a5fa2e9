#pragma once
// Copying skin bitmaps onto a device context.
#include "platform/DC.h"

namespace SkinPaint {

// Stretches the whole bitmap over dest (colour-on-colour, plain copy). Nothing is drawn for an
// empty bitmap.
void StretchWhole(CDC* dc, CBitmap& bitmap, const CRect& dest);
// Copies the bitmap at its own size with its top-left corner at (x, y).
void CopyWhole(CDC* dc, CBitmap& bitmap, int x, int y);

} // namespace SkinPaint
