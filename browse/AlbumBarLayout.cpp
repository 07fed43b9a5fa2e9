/*
 * Lays out the album bar from its client rectangle. It takes one gap from the width left after two
 * big buttons, seven middle buttons and the chooser. It then centres the chooser and buttons
 * vertically, runs six buttons rightward after the chooser and runs three leftward from the right
 * edge.
 */
#include "browse/AlbumBarLayout.h"

#include <algorithm>

AlbumBarLayout LayoutAlbumBar(const CRect& client, int middleWidth, int bigWidth,
                              int buttonHeight) {
    const int l = client.left, t = client.top, r = client.right, b = client.bottom;
    const int mw = middleWidth, bw = bigWidth, bh = buttonHeight;
    AlbumBarLayout out;
    // Eleven gaps share the spare width. For example, width 1000, bw 90 and mw 60 give
    // (1000-180-420-210)/11 = 17, which is capped to 10.
    const int a = std::min(10, (r - l - 2 * bw - 7 * mw - AlbumBarLayout::kChooserWidth) / 11);
    out.gap = a;
    const int height = b - t;
    const int chooserY = (height - AlbumBarLayout::kChooserHeight) / 2;
    out.chooser = CRect(a, chooserY, a + AlbumBarLayout::kChooserWidth,
                        chooserY + AlbumBarLayout::kChooserHeight);

    const int y = (b - bh - t) / 2;
    auto put = [&](int command, int x, int width) {
        out.buttons[size_t(command - AlbumBarLayout::kFirstButton)] =
            CRect(x, y, x + width, y + bh);
    };
    int x = 2 * a + AlbumBarLayout::kChooserWidth;
    put(551, x, mw); // New
    for (int command = 552; command <= 554; ++command) {
        x += a + mw; // Update, Delete, Export
        put(command, x, mw);
    }
    x += a + mw;
    put(555, x, bw); // Search
    x += a + bw;
    put(556, x, bw); // Edit/Browse

    x = r - a - mw;
    put(559, x, mw); // About
    x -= a + mw;
    put(558, x, mw); // Save
    x -= a + mw;
    put(557, x, mw); // Settings
    return out;
}
