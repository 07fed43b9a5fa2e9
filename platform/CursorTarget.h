#pragma once
// Inside the layer: the windows tell the cursor code where the pointer is and which widget the
// pointer shape belongs to.
#include "platform/Geometry.h"

class QWidget;

namespace platform_detail {
void NotePointer(const CPoint& screen, QWidget* cursorWidget);
}
