// Geometry and look rules of the skinned dialogs, buttons and the help window.
#include "controls/SkinLayout.h"

#include <gtest/gtest.h>

TEST(SkinLayout, DialogButtonsForEachPairOfFlags) {
    // Client 300 x 200; buttons 60 x 30 (the default middle width and height).
    const CRect client(0, 0, 300, 200);
    struct Case {
        int ok, cancel;
        DialogButtons resolved;
        CRect okRect, cancelRect;
    };
    // With client 300 x 200, two buttons of 60 with a 10-pixel gap span 130, so the left one
    // starts at (300-130)/2=85 and the top is 200-30-10=160. A lone button starts at
    // (300-60)/2=120. A cancel flag without ok still resolves to both buttons.
    const Case cases[] = {
        {1, 1, {1, 1}, CRect(85, 160, 145, 190), CRect(155, 160, 215, 190)},
        {0, 1, {1, 1}, CRect(85, 160, 145, 190), CRect(155, 160, 215, 190)},
        {1, 0, {1, 0}, CRect(120, 160, 180, 190), CRect()},
        {0, 0, {0, 0}, CRect(), CRect()},
    };
    for (const Case& c : cases) {
        const DialogButtons b = ResolveDialogButtons(c.ok, c.cancel);
        EXPECT_EQ(b, c.resolved) << c.ok << c.cancel;
        // Both rects start non-empty, so the cases that expect CRect() show the layout clears the
        // rect of an absent button.
        CRect ok(1, 1, 1, 1), cancel(1, 1, 1, 1);
        LayoutDialogButtons(client, 60, 30, b, &ok, &cancel);
        EXPECT_EQ(ok, c.okRect) << c.ok << c.cancel;
        EXPECT_EQ(cancel, c.cancelRect) << c.ok << c.cancel;
    }
}

TEST(SkinLayout, CloseButtonAndItsLooks) {
    // Window 400 wide, right border 5, caption 40, button 25 x 25.
    EXPECT_EQ(DialogCloseButtonRect(400, 5, 40, 25, 25), CRect(365, 7, 390, 32));
    EXPECT_EQ(DialogCloseButtonRect(400, 5, 41, 25, 26), CRect(365, 7, 390, 33));

    EXPECT_EQ(CloseLookOnHover(true, false), 2);
    EXPECT_EQ(CloseLookOnHover(true, true), 3);
    EXPECT_EQ(CloseLookOnHover(false, true), 2);
    EXPECT_EQ(CloseLookOnHover(false, false), 1);
    EXPECT_EQ(CloseLookWhilePressed(true), 3);
    EXPECT_EQ(CloseLookWhilePressed(false), 2);
}

TEST(SkinLayout, ButtonSizeClassByWidth) {
    // The limits are inclusive: a width equal to 40 is class 1 and one equal to 60 is class 2.
    const int cases[][2] = {{1, 1}, {40, 1}, {41, 2}, {60, 2}, {61, 3}, {200, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ButtonSizeClass(c[0], 40, 60), c[1]) << c[0];
}

TEST(SkinLayout, HelpWindowStaysInsideScreenAndFrame) {
    const CRect frame(0, 0, 1024, 768);
    struct Case {
        CPoint mouse;
        CRect parent;
        int screen, height;
        CPoint expected;
    };
    // The expected points fit a window 320 wide centred on the mouse, 30 below it, and kept 10
    // inside the screen and the parent. For example, 500-160 gives 340, 1024-10-320 gives 694,
    // 800-10-320 gives 470, and 768-10-100 gives 658.
    const Case cases[] = {
        {CPoint(500, 300), frame, 1024, 100, CPoint(340, 330)},
        {CPoint(50, 300), frame, 1024, 100, CPoint(10, 330)},                      // left edge
        {CPoint(300, 300), CRect(200, 0, 1024, 768), 1024, 100, CPoint(210, 330)}, // frame's left
        {CPoint(1000, 300), frame, 1024, 100, CPoint(694, 330)},                   // right edge
        {CPoint(700, 300), CRect(0, 0, 800, 768), 1024, 100, CPoint(470, 330)},    // frame's right
        {CPoint(500, 700), frame, 1024, 100, CPoint(340, 658)},                    // bottom
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpWindowPosition(c.mouse, c.parent, c.screen, c.height), c.expected)
            << c.mouse.x << "," << c.mouse.y;
}
