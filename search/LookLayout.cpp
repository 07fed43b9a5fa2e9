/*
 * Holds the result screen's window-free rules: fitting and centring the photo, the caption's
 * origin, the bar's button rectangles, and how the navigation commands and keys behave. The bar
 * and the view call these functions directly with their client sizes and the document's count and
 * index.
 */
#include "search/LookLayout.h"

#include "platform/Messages.h"

ResultPlacement PlaceResultPhoto(const CRect& client, int w, int h) {
    ResultPlacement p;
    CRect area = client;
    area.DeflateRect(10, 10);
    const int W = area.Width(), H = area.Height();
    // Any size that is zero or negative gives an empty placement at the margin corner, and Paint
    // then skips the photo.
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0) {
        p.x0 = area.left;
        p.y0 = area.top;
        p.width = p.height = 0;
        return p;
    }
    if (w < W && h < H) {
        p.width = w;
        p.height = h;
        p.scale = 1;
    } else if (double(w) / W > double(h) / H) {
        p.width = W;
        p.height = int(double(h) * W / w + 0.5);
        p.scale = double(W) / w;
    } else {
        p.width = int(double(w) * H / h + 0.5);
        p.height = H;
        p.scale = double(H) / h;
    }
    p.x0 = area.left + (W - p.width) / 2;
    p.y0 = area.top + (H - p.height) / 2;
    return p;
}

CPoint CaptionOrigin(const ResultPlacement& p, float captionX, float captionY) {
    // Adding 1 covers the outline pixel. For example, captionX 0.5 with a width of 199 gives x0 +
    // 100.
    return CPoint(int(captionX * (p.width + 1) + p.x0), int(captionY * (p.height + 1) + p.y0));
}

CRect LookBarButtonRect(int clientWidth, int clientHeight, int b, int h, int index) {
    // Four buttons b wide with 10-pixel gaps. The last button's right edge falls at clientWidth -
    // b - 10; with a width of 600 and b = 60, the buttons run from 260 to 530.
    const int left = clientWidth - (5 * b + 40) + index * (b + 10);
    const int top = (clientHeight - h) / 2;
    return CRect(left, top, left + b, top + h);
}

bool IsResultCommandEnabled(unsigned command, int count, int current) {
    if (count <= 0)
        return false;
    switch (command) {
    case ResultCommand::kFirst:
    case ResultCommand::kPrevious:
        return current != 0;
    case ResultCommand::kNext:
    case ResultCommand::kLast:
        // With one result and current 0, every command is disabled.
        return current != count - 1;
    default:
        return false;
    }
}

int ResultCommandTarget(unsigned command, int count, int current) {
    switch (command) {
    case ResultCommand::kFirst:
        return 0;
    case ResultCommand::kPrevious:
        // Previous from 0 gives -1, and Next from the last result gives count.
        return current - 1;
    case ResultCommand::kNext:
        return current + 1;
    case ResultCommand::kLast:
        return count - 1;
    default:
        return current;
    }
}

unsigned ResultCommandForKey(unsigned key) {
    switch (key) {
    case VK_HOME:
        return ResultCommand::kFirst;
    case VK_PRIOR:
    case VK_LEFT:
        return ResultCommand::kPrevious;
    case VK_NEXT:
    case VK_RIGHT:
        return ResultCommand::kNext;
    case VK_END:
        return ResultCommand::kLast;
    default:
        return 0;
    }
}
