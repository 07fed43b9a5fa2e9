#pragma once
// Window-free rules of the search-result screen: where the photo, its outline and its caption
// go, where the bar's buttons sit, and what the four navigation commands do.
#include "platform/Geometry.h"

// The photo inside the view's client rectangle.
struct ResultPlacement {
    int x0 = 0, y0 = 0;              // the outline's top-left corner
    int width = 0, height = 0;       // the drawn size of the photo
    double scale = 1;                // drawn size over the photo's own size
    CRect Outline() const { return CRect(x0, y0, x0 + width + 2, y0 + height + 2); }
    CRect Photo() const { return CRect(x0 + 1, y0 + 1, x0 + 1 + width, y0 + 1 + height); }
};

// Photos smaller than the client rectangle deflated by 10 keep their size; larger ones shrink
// to fit, keeping their proportions. The photo is centred.
ResultPlacement PlaceResultPhoto(const CRect& client, int imageWidth, int imageHeight);

// Where a caption's first line starts: its fractional position over the drawn photo plus its
// outline pixel.
CPoint CaptionOrigin(const ResultPlacement& placement, float captionX, float captionY);

// The bar's button `index` (0 first .. 3 last) for a client area of the given size.
CRect LookBarButtonRect(int clientWidth, int clientHeight, int buttonWidth, int buttonHeight,
                        int index);

namespace ResultCommand {
inline constexpr unsigned kFirst = 590;
inline constexpr unsigned kPrevious = 591;
inline constexpr unsigned kNext = 592;
inline constexpr unsigned kLast = 593;
} // namespace ResultCommand

inline bool IsResultCommand(unsigned command) {
    return command >= ResultCommand::kFirst && command <= ResultCommand::kLast;
}
// 590 and 591 need a result before the current one, 592 and 593 one after it.
bool IsResultCommandEnabled(unsigned command, int count, int current);
// The index the command asks for, before the document clamps it.
int ResultCommandTarget(unsigned command, int count, int current);
// The command a key on the result screen stands for (Home, Page Up, Left, Page Down, Right,
// End); 0 for any other key.
unsigned ResultCommandForKey(unsigned virtualKey);
