// The skinned dialog base: frame pixels, buttons for each pair of flags, keys, the close button,
// dragging the caption; and the message dialog built on it.
#include "controls/SkinDialog.h"
#include "controls/DialogResources.h"
#include "controls/MessageDialog.h"
#include "controls/SkinLayout.h"
#include "outside/utilo/Utilo.h"
#include "platform/TrackingFrame.h"
#include "res/Resources.h"
#include "tests/controls_a/GuiHelpers.h"
#include "tests/controls_a/SkinFixture.h"
#include "tests/support/ModalDriving.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace guitest;

namespace {

using screentest::RunModal;

// A plain skinned dialog with a 200 x 120 dialog-unit template.
class PlainDialog : public CSkinDialog {
public:
    // The two flags are kept for OnInitDialog. The template's size and font decide the dialog's
    // size once it is made.
    PlainDialog(int ok, int cancel) : CSkinDialog(0, nullptr), m_ok(ok), m_cancel(cancel) {
        DialogTemplate t;
        t.rect = CRect(0, 0, 200, 120);
        t.faceName = QStringLiteral("宋体");
        t.pointSize = 10;
        SetTemplate(t);
    }
    int okCalls = 0;
    int cancelCalls = 0;

protected:
    BOOL OnInitDialog() override {
        // The flags go to SetDialogCaption before the base OnInitDialog runs.
        // ButtonsForEachPairOfFlags shows their effect: ok 0 with cancel 1 still shows both
        // buttons, 1 and 0 shows only OK, and 0 and 0 shows none.
        SetDialogCaption(QStringLiteral("标题 Title"), m_ok, m_cancel);
        return CSkinDialog::OnInitDialog();
    }
    void OnDialogOK() override {
        // Counting before calling the base lets tests check that each way of ending went through
        // this override once.
        ++okCalls;
        CSkinDialog::OnDialogOK();
    }
    void OnDialogCancel() override {
        ++cancelCalls;
        CSkinDialog::OnDialogCancel();
    }

private:
    int m_ok, m_cancel;
};

// Sends the key to the focused widget when it belongs to this dialog, and otherwise to the dialog
// itself. This way a dialog with no buttons, or with focus elsewhere, still gets the key.
void Key(CWnd& dialog, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    if (!target || CWnd::FromWidget(target)->GetTopLevelParent() != &dialog)
        target = dialog.GetSafeHwnd();
    QTest::keyClick(target, key);
}

// A button's rectangle in its dialog's client coordinates.
CRect ClientRectOf(CWnd& dialog, CWnd* child) {
    // Turns the screen rectangle into dialog client coordinates, the same frame
    // LayoutDialogButtons works in, so the two can be compared directly.
    CRect r;
    child->GetWindowRect(&r);
    dialog.ScreenToClient(&r);
    return r;
}

// Built from the whole window's width, so the result is in window coordinates, as are Shot and the
// window-relative mouse points. FramePixels pins the result down: with W 400, R 4 and C 30 it is
// (367, 2, 392, 27).
CRect CloseRect(CWnd& dialog, const CStyle& s) {
    CRect w;
    dialog.GetWindowRect(&w);
    return DialogCloseButtonRect(w.Width(), s.m_nBorderRight, s.m_nCaptionHeight,
                                 s.m_nCaptionButtonWidth, s.m_nCaptionButtonHeight);
}

// Packs ShadeColor's three out-parameters into one COLORREF so it can be compared with a screen
// pixel.
COLORREF Shaded(COLORREF c, int step) {
    int r, g, b;
    ShadeColor(c, r, g, b, step, 5, 255);
    return RGB(r, g, b);
}

class SkinDialogTest : public ::testing::Test {
protected:
    void SetUp() override { UseResourceDialogTemplates(); }
    std::unique_ptr<CStyle> style = skinfixture::MakeStyle(1);
    skinfixture::RecordingHost host{style.get()};
};

} // namespace

TEST_F(SkinDialogTest, ButtonsForEachPairOfFlags) {
    struct Case {
        int ok, cancel;
        bool okShown, cancelShown;
    };
    // Cases are (ok, cancel, OK shown, Cancel shown). OK shows whenever either flag is set, and
    // Cancel only with its own flag.
    const Case cases[] = {
        {1, 1, true, true}, {0, 1, true, true}, {1, 0, true, false}, {0, 0, false, false}};
    for (const Case& c : cases) {
        PlainDialog d(c.ok, c.cancel);
        RunModal(d, [&] {
            EXPECT_EQ(d.OkButton() != nullptr, c.okShown) << c.ok << c.cancel;
            EXPECT_EQ(d.CancelButton() != nullptr, c.cancelShown) << c.ok << c.cancel;
            CRect client, ok, cancel;
            d.GetClientRect(&client);
            // The expected places come from the shared layout with a 60 by 30 button. That is also
            // why OK is a middle-size button.
            LayoutDialogButtons(client, 60, 30, ResolveDialogButtons(c.ok, c.cancel), &ok, &cancel);
            if (d.OkButton()) {
                EXPECT_EQ(ClientRectOf(d, d.OkButton()), ok);
                EXPECT_EQ(d.OkButton()->GetSizeClass(), CSkinButton::kMiddle);
                EXPECT_EQ(d.OkButton()->GetWindowText(), Res::LoadString(1700));
            }
            if (d.CancelButton()) {
                EXPECT_EQ(ClientRectOf(d, d.CancelButton()), cancel);
                EXPECT_EQ(d.CancelButton()->GetWindowText(), Res::LoadString(1701));
            }
            // The close button shows exactly when Cancel does.
            const CRect close = CloseRect(d, *style);
            const QImage shot = Shot(d);
            // The close button is 25 wide, so its centre is 12 in, and 8 to its left lands 4 in
            // from its left edge. That is the pixel (4, 12) of the first exit picture.
            const COLORREF centre = PixelAt(shot, close.CenterPoint().x - 8, close.CenterPoint().y);
            const COLORREF exitFace = FromQRgb(style->m_bmpExit[0].Image().pixel(4, 12));
            EXPECT_EQ(centre == exitFace, c.cancelShown) << c.ok << c.cancel;
        });
    }
    // One dialog sound for each of the four dialogs shown.
    EXPECT_EQ(host.dialogSounds, 4);
}

TEST_F(SkinDialogTest, EnterEscapeAndCloseRequest) {
    struct Case {
        int ok, cancel;
        Qt::Key key; // 0: a close request (WM_CLOSE)
        int result;  // -99: the dialog stayed open
    };
    // Return ends with IDOK only where OK exists, and Escape and the close request end with
    // IDCANCEL only where Cancel exists. With ok 0 and cancel 1, Escape still cancels.
    const Case cases[] = {
        {1, 1, Qt::Key_Escape, IDCANCEL}, {1, 1, Qt::Key_Return, IDOK},
        {1, 1, Qt::Key(0), IDCANCEL},     {1, 0, Qt::Key_Escape, -99},
        {1, 0, Qt::Key(0), -99},          {1, 0, Qt::Key_Return, IDOK},
        {0, 0, Qt::Key_Escape, -99},      {0, 0, Qt::Key_Return, -99},
        {0, 1, Qt::Key_Escape, IDCANCEL},
    };
    for (const Case& c : cases) {
        PlainDialog d(c.ok, c.cancel);
        const int result = RunModal(d, [&] {
            if (c.key == Qt::Key(0))
                d.SendMessage(WM_CLOSE);
            else
                Key(d, c.key);
        });
        EXPECT_EQ(result, c.result) << c.ok << c.cancel << " key " << int(c.key);
    }
}

TEST_F(SkinDialogTest, ButtonsAndTabOrder) {
    {
        PlainDialog d(1, 1);
        // (30, 15) is the middle of a 60 by 30 button.
        EXPECT_EQ(RunModal(d, [&] { Click(d.OkButton()->GetSafeHwnd(), QPoint(30, 15)); }), IDOK);
        EXPECT_EQ(d.okCalls, 1);
    }
    {
        PlainDialog d(1, 1);
        EXPECT_EQ(RunModal(d, [&] { Click(d.CancelButton()->GetSafeHwnd(), QPoint(30, 15)); }),
                  IDCANCEL);
        EXPECT_EQ(d.cancelCalls, 1);
    }
    {
        // Focus starts on OK; Tab moves it to Cancel, where Enter cancels.
        PlainDialog d(1, 1);
        // Enter presses the focused button rather than always OK, so after Tab it cancels.
        EXPECT_EQ(RunModal(d,
                           [&] {
                               EXPECT_EQ(CWnd::GetFocus(), d.OkButton());
                               Key(d, Qt::Key_Tab);
                               EXPECT_EQ(CWnd::GetFocus(), d.CancelButton());
                               Key(d, Qt::Key_Return);
                           }),
                  IDCANCEL);
    }
}

TEST_F(SkinDialogTest, CloseButtonClosesOnlyWhenReleasedOnIt) {
    PlainDialog d(1, 1);
    const int result = RunModal(d, [&] {
        QWidget* w = d.GetSafeHwnd();
        const CPoint c = CloseRect(d, *style).CenterPoint();
        Hover(w, QPoint(c.x, c.y));
        // As seen here, the close state is 1 with the pointer away, 2 over the button (or held off
        // it), and 3 while held on it.
        EXPECT_EQ(d.GetCloseState(), 2);
        Hover(w, QPoint(c.x - 60, c.y));
        EXPECT_EQ(d.GetCloseState(), 1);

        // Pressed, dragged off and released outside: still open, normal look.
        Hover(w, QPoint(c.x, c.y));
        Press(w, QPoint(c.x, c.y));
        EXPECT_EQ(d.GetCloseState(), 3);
        // 60 pixels left of centre is well off a 25-pixel button. Moving back while still held
        // shows it pressed again.
        Drag(w, QPoint(c.x - 60, c.y + 20));
        EXPECT_EQ(d.GetCloseState(), 2);
        Drag(w, QPoint(c.x, c.y));
        EXPECT_EQ(d.GetCloseState(), 3);
        Drag(w, QPoint(c.x - 60, c.y + 20));
        Release(w, QPoint(c.x - 60, c.y + 20));
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetCloseState(), 1);
        const QImage shot = Shot(d);
        // After a release elsewhere the button draws its first, normal picture again.
        EXPECT_EQ(PixelAt(shot, c.x - 8, c.y), FromQRgb(style->m_bmpExit[0].Image().pixel(4, 12)));

        // Released on it: Cancel.
        Hover(w, QPoint(c.x, c.y));
        Press(w, QPoint(c.x, c.y));
        Release(w, QPoint(c.x, c.y));
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(d.cancelCalls, 1);
}

TEST_F(SkinDialogTest, WithoutCancelTheCloseButtonPlaceDoesNothing) {
    PlainDialog d(1, 0);
    // Without Cancel, neither the close button's place nor the client background ends the dialog,
    // so RunModal reports -99.
    const int result = RunModal(d, [&] {
        QWidget* w = d.GetSafeHwnd();
        const CPoint c = CloseRect(d, *style).CenterPoint();
        Hover(w, QPoint(c.x, c.y));
        Press(w, QPoint(c.x, c.y));
        Release(w, QPoint(c.x, c.y));
        EXPECT_FALSE(d.IsEnded());
        // Nor do clicks on the client background.
        const CRect client = d.GetClientRectInWindow();
        Click(w, QPoint(client.left + 5, client.top + 5));
        EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(result, -99);
}

TEST_F(SkinDialogTest, DraggingTheCaptionMovesAnOutlineThenTheDialog) {
    PlainDialog d(1, 1);
    RunModal(d, [&] {
        QWidget* w = d.GetSafeHwnd();
        CRect before;
        d.GetWindowRect(&before);
        Hover(w, QPoint(40, 10));
        // A press on the caption starts a drag and shows an outline over the window at its current
        // place.
        Press(w, QPoint(40, 10));
        EXPECT_TRUE(d.IsDragging());
        EXPECT_TRUE(IsTrackingFrameShown(before));
        Drag(w, QPoint(70, 30)); // 30 right, 20 down
        Drag(w, QPoint(90, 50)); // 50 right, 40 down in all
        CRect moved = before;
        moved.OffsetRect(50, 40);
        // The outline follows the total offset from the press point, so its earlier place must be
        // gone. The window itself moves only on release.
        EXPECT_TRUE(IsTrackingFrameShown(moved));
        EXPECT_FALSE(IsTrackingFrameShown(before));
        CRect now;
        d.GetWindowRect(&now);
        EXPECT_EQ(now, before); // only the outline moved
        Release(w, QPoint(90, 50));
        d.GetWindowRect(&now);
        EXPECT_EQ(now, moved);
        // The release moves the window to where the outline was, and it removes every outline.
        EXPECT_EQ(TrackingFrameCount(), 0);
        EXPECT_FALSE(d.IsDragging());
    });
}

TEST_F(SkinDialogTest, FramePixels) {
    for (int variant : {1, 2}) {
        auto s = skinfixture::MakeStyle(variant);
        host.SetStyle(s.get());
        PlainDialog d(1, 1);
        RunModal(d, [&] {
            const QImage shot = Shot(d);
            // The client area is the window less the caption band at the top and the three
            // borders.
            const int W = shot.width(), H = shot.height();
            const int C = s->m_nCaptionHeight, L = s->m_nBorderLeft, R = s->m_nBorderRight;
            const int B = s->m_nBorderBottom;
            const CRect client = d.GetClientRectInWindow();
            EXPECT_EQ(client, CRect(L, C, W - R, H - B));

            // Caption and bottom bands are the stretched bars.
            const QImage& title = s->m_bmpTitleBar.Image();
            // The title bar is stretched over the whole window width and caption height, so a
            // screen pixel maps back by ratio. With W 400 and a 200-wide picture, x 50 samples
            // column 25.
            for (int y : {0, 5, 20, C - 1})
                EXPECT_EQ(PixelAt(shot, 50, y),
                          FromQRgb(title.pixel(50 * title.width() / W, y * title.height() / C)))
                    << y;
            const QImage& bottom = s->m_bmpBottomBar.Image();
            // The bottom bar is stretched over the last B rows, so row H - B samples the picture's
            // first row.
            for (int y : {H - B, H - 1})
                EXPECT_EQ(PixelAt(shot, W / 2, y),
                          FromQRgb(bottom.pixel((W / 2) * bottom.width() / W,
                                                (y - (H - B)) * bottom.height() / B)));
            // The close button's picture at its place.
            const CRect close = CloseRect(d, *s);
            // The close button is 25 square, ends 2R from the right edge, and is centred in the
            // caption's height.
            EXPECT_EQ(close, CRect(W - 2 * R - 25, (C - 25) / 2, W - 2 * R, (C - 25) / 2 + 25));
            EXPECT_EQ(PixelAt(shot, close.left + 12, close.top + 12),
                      FromQRgb(s->m_bmpExit[0].Image().pixel(12, 12)));

            const int y = H / 2;
            if (variant == 2) {
                // Shaded lines, darker towards the inside, on both sides.
                for (int i = 0; i < L; ++i) {
                    // Border column i, counted from the outside, is the border colour shaded by
                    // -20 * i. The right side mirrors the left.
                    EXPECT_EQ(PixelAt(shot, i, y), Shaded(s->m_crBorder, -20 * i)) << i;
                    EXPECT_EQ(PixelAt(shot, W - 1 - i, y), Shaded(s->m_crBorder, -20 * i)) << i;
                }
            } else {
                // Filled, with black outer lines and black rows every second pixel.
                const int row = C + ((y - C) / 2) * 2; // a hatched row
                // The outermost columns are black on both rows, while the inner border columns
                // alternate between black and the border colour.
                EXPECT_EQ(PixelAt(shot, 0, row + 1), RGB(0, 0, 0));
                EXPECT_EQ(PixelAt(shot, W - 1, row + 1), RGB(0, 0, 0));
                for (int x = 1; x < L; ++x) {
                    EXPECT_EQ(PixelAt(shot, x, row), RGB(0, 0, 0)) << x;
                    EXPECT_EQ(PixelAt(shot, x, row + 1), s->m_crBorder) << x;
                }
                for (int x = W - R; x < W - 1; ++x) {
                    EXPECT_EQ(PixelAt(shot, x, row), RGB(0, 0, 0)) << x;
                    EXPECT_EQ(PixelAt(shot, x, row + 1), s->m_crBorder) << x;
                }
                // The right band is one pixel wider than the border; the client covers it.
                EXPECT_EQ(PixelAt(shot, W - R - 1, row + 1), s->m_crDialogBack);
            }
            // The client background.
            EXPECT_EQ(PixelAt(shot, client.left + 3, client.top + 3), s->m_crDialogBack);
        });
    }
    // Each loop's style is destroyed when its iteration ends, so the host is pointed back at the
    // fixture's style.
    host.SetStyle(style.get());
}

// ---- The message dialog ----

namespace {

// The bounding box of the text's pixels (far from the background colour) inside an area.
CRect InkBox(const QImage& shot, const CRect& area, COLORREF back) {
    // The box starts inverted, so when no pixel qualifies it stays with left above right. Callers
    // test left < right for found ink and left >= right for none.
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = PixelAt(shot, x, y);
            // The distance is the sum of the three channel differences, and only above 120 does a
            // pixel count as ink. For example, (200, 200, 200) against (250, 250, 246) gives 146,
            // which counts. Right and bottom are one past the last ink pixel.
            const int distance = std::abs(GetRValue(c) - GetRValue(back)) +
                                 std::abs(GetGValue(c) - GetGValue(back)) +
                                 std::abs(GetBValue(c) - GetBValue(back));
            if (distance > 120) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    return box;
}

} // namespace

TEST_F(SkinDialogTest, MessageOfOneLineIsCentredNearTheTop) {
    // This message fits one line and has OK only.
    CMessageDialog d(Res::LoadString(2352), Res::LoadString(2601), 1, 0);
    const int result = RunModal(d, [&] {
        EXPECT_EQ(d.LayoutLines().size(), 1);
        EXPECT_FALSE(d.GetDlgItem(CMessageDialog::kHiddenStaticId)->IsWindowVisible());
        EXPECT_EQ(d.CancelButton(), nullptr);
        const CRect client = d.GetClientRectInWindow();
        // Only the area above the buttons.
        CRect text = client;
        // The top 60 client rows hold only the text, so the buttons stay out of the ink search.
        text.bottom = client.top + 60;
        const CRect ink = InkBox(Shot(d), text, style->m_crDialogBack);
        ASSERT_LT(ink.left, ink.right);
        EXPECT_GE(ink.top, client.top + 20);
        EXPECT_LE(ink.top, client.top + 26);
        // Centred by its advance width (the full-width "！" leaves blank room at its right).
        CClientDC dc(&d);
        dc.SelectObject(d.GetFont());
        const int width = dc.GetTextExtent(Res::LoadString(2601)).cx;
        // The expected left edge is the client width minus the advance width, halved. For example,
        // 300 wide with 120 of text gives 90. Ink may start up to 3 pixels later.
        const int left = client.left + (client.Width() - width) / 2;
        EXPECT_GE(ink.left, left);
        EXPECT_LE(ink.left, left + 3);
        Key(d, Qt::Key_Return);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(SkinDialogTest, LongMessageWrapsIntoJustifiedLines) {
    const QString path = QStringLiteral("/home/someone/Documents/Vellora/photos of a day at the "
                                        "sea with all of us and the dog/Vellora.vl");
    CMessageDialog d(Res::LoadString(2350), Res::LoadFormattedString(2364, {path}), 1, 1);
    RunModal(d, [&] {
        QList<int> plain;
        // Each line gets a flag in plain: 0 for a line spread to both margins, 1 for one left as
        // is. The last line must be plain.
        const QStringList lines = d.LayoutLines(&plain);
        EXPECT_GE(lines.size(), 4);
        const CRect client = d.GetClientRectInWindow();
        const QImage shot = Shot(d);
        // Lines start at the margin; a full line of words is spread to the other margin, the
        // last one is not.
        const int spread = int(plain.indexOf(0));
        ASSERT_GE(spread, 0) << lines.join("|").toStdString();
        ASSERT_LT(spread, lines.size() - 1);
        EXPECT_EQ(plain.last(), 1);
        CClientDC dc(&d);
        dc.SelectObject(d.GetFont());
        // The lines start 20 below the client top and follow one another at each line's height
        // plus 2. This finds the top of the first spread line.
        int top = client.top + 20;
        for (int k = 0; k < spread; ++k)
            top += dc.GetTextExtent(lines.at(k)).cy + 2;
        const CRect ink = InkBox(
            shot,
            CRect(client.left, top, client.right, top + dc.GetTextExtent(lines.at(spread)).cy),
            style->m_crDialogBack);
        // A spread line's ink starts 20 to 22 pixels in and ends within 3 of the right margin at
        // width - 20.
        EXPECT_GE(ink.left - client.left, 20);
        EXPECT_LE(ink.left - client.left, 22);
        EXPECT_GE(ink.right - client.left, client.Width() - 20 - 3);
        EXPECT_LE(ink.right - client.left, client.Width() - 20);
        // The dialog grew so that the text ends above the buttons.
        const CRect ok = ClientRectOf(d, d.OkButton());
        // The 8 rows above the OK button must hold no ink, so the dialog has grown to fit the
        // text.
        const CRect gap = InkBox(
            shot, CRect(client.left, client.top + ok.top - 8, client.right, client.top + ok.top),
            style->m_crDialogBack);
        EXPECT_GE(gap.left, gap.right) << "text runs into the buttons";
        Key(d, Qt::Key_Escape);
    });
}

TEST_F(SkinDialogTest, MessageAnswers) {
    struct Case {
        int ok, cancel;
        Qt::Key key;
        int result;
    };
    // Escape gives IDCANCEL wherever Cancel exists, and Return gives IDOK wherever OK exists.
    const Case cases[] = {{1, 1, Qt::Key_Escape, IDCANCEL},
                          {1, 1, Qt::Key_Return, IDOK},
                          {0, 1, Qt::Key_Escape, IDCANCEL},
                          {1, 0, Qt::Key_Return, IDOK}};
    for (const Case& c : cases) {
        CMessageDialog d(Res::LoadString(2351), QStringLiteral("?"), c.ok, c.cancel);
        EXPECT_EQ(RunModal(d,
                           [&] {
                               // In the message dialog, a Cancel button exists exactly when cancel
                               // is 1.
                               EXPECT_EQ(d.CancelButton() != nullptr, c.cancel == 1);
                               Key(d, c.key);
                           }),
                  c.result);
    }
}
