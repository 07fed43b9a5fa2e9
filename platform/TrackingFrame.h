#pragma once
// The drag outline of moving and resizing windows. Drawing a rectangle shows its outline on top
// of every window; drawing the same rectangle again removes it, as an inverted outline would.
#include "platform/Geometry.h"
#include "platform/Types.h"

// `rect` in screen coordinates; the outline lies inside it.
void DrawTrackingFrame(const RECT& rect, int width = 4, COLORREF color = 0x007A7A7A);
// Outlines shown now (for tests and for removing them all when a drag is abandoned).
int TrackingFrameCount();
bool IsTrackingFrameShown(const RECT& rect);
