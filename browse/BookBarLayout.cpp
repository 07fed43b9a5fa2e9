#include "browse/BookBarLayout.h"

#include <algorithm>

BookBarLayout LayoutBookBar(const CRect& client, int middleWidth, int bigWidth,
                            int buttonHeight) {
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    const int mw = middleWidth, bw = bigWidth, bh = buttonHeight;
    BookBarLayout out;
    const int a = std::min(10, (r - l - 2 * bw - 8 * mw - BookBarLayout::kSelectorWidth) / 15);
    out.gap = a;
    const int selectorY = (b - t - BookBarLayout::kSelectorHeight) / 2;
    out.selector = CRect(a, selectorY, a + BookBarLayout::kSelectorWidth,
                         selectorY + BookBarLayout::kSelectorHeight);

    const int y = (b - bh - t) / 2;
    auto put = [&](int command, int x, int width) {
        out.buttons[size_t(BookBarLayout::IndexOf(command))] = CRect(x, y, x + width, y + bh);
    };
    int x = 2 * a + BookBarLayout::kSelectorWidth;
    put(571, x, bw); // Add page
    x += a + bw;
    put(572, x, bw); // Delete page
    x += bw + 3 * a;
    put(573, x, mw); // Delete
    for (int command = 574; command <= 579; ++command) {
        x += a + mw; // Cut, Paste, Send mail, Export photo, Import photo, Edit
        put(command, x, mw);
    }
    put(BookBarLayout::kSaveCommand, r - a - mw, mw);
    return out;
}
