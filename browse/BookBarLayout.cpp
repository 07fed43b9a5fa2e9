/*
 * Computes the book bar's layout in one pass. Each button gets a width from its size class or its
 * label, whichever is wider, and a single gap comes from the width left over. The selector and the
 * nine book buttons are then placed left to right, and Save is placed from the right edge.
 */
#include "browse/BookBarLayout.h"

#include <algorithm>

BookBarLayout LayoutBookBar(const CRect& client, int middleWidth, int bigWidth, int buttonHeight,
                            const std::array<int, BookBarLayout::kButtonCount>& labelWidths) {
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    const int bh = buttonHeight;
    // Add page and Delete page are big, the rest middle-sized.
    std::array<int, BookBarLayout::kButtonCount> w{};
    int all = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        // For example, a middle button whose label measures 70 pixels gets max(middle width, 70 +
        // 12).
        w[i] = std::max(i < 2 ? bigWidth : middleWidth,
                        labelWidths[i] + 2 * BookBarLayout::kLabelMargin);
        all += w[i];
    }
    const auto width = [&](int command) { return w[size_t(BookBarLayout::IndexOf(command))]; };
    BookBarLayout out;
    // The positions below use 13 gaps: left of the selector, after it, after Add page, three
    // before Delete, and six between the photo buttons, plus one right of Save. For example, a
    // width of 860, buttons of 700 and the 130 selector give 30 / 15 = 2.
    const int a = std::min(10, (r - l - all - BookBarLayout::kSelectorWidth) / 15);
    out.gap = a;
    const int selectorY = (b - t - BookBarLayout::kSelectorHeight) / 2;
    out.selector = CRect(a, selectorY, a + BookBarLayout::kSelectorWidth,
                         selectorY + BookBarLayout::kSelectorHeight);

    const int y = (b - bh - t) / 2;
    auto put = [&](int command, int x) {
        out.buttons[size_t(BookBarLayout::IndexOf(command))] =
            CRect(x, y, x + width(command), y + bh);
    };
    int x = 2 * a + BookBarLayout::kSelectorWidth;
    put(571, x); // Add page
    x += a + width(571);
    put(572, x); // Delete page
    x += width(572) + 3 * a;
    put(573, x); // Delete
    for (int command = 574; command <= 579; ++command) {
        // width(command - 1) is the previous button's width, so each button starts one gap after
        // its neighbour's right edge.
        x += a + width(command - 1); // Cut, Paste, Send mail, Export photo, Import photo, Edit
        put(command, x);
    }
    put(BookBarLayout::kSaveCommand, r - a - width(BookBarLayout::kSaveCommand));
    return out;
}
