// The progress window: hidden for short work, the count and the bar, Cancel by button, Escape
// and the close request, and what it looks like in two styles and both languages.
#include "controls/ProgressWnd.h"
#include "controls/DialogResources.h"
#include "res/Resources.h"
#include "res/StringIds.h"
#include "tests/controls_a/GuiHelpers.h"
#include "tests/controls_a/SkinFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace guitest;

namespace {
// The code-made skin has no slider colours; the bar takes them from there.
void GiveBarColours(CStyle& style, int variant) {
    // Variant 2 gets one border and track pair and any other variant gets the other, while the
    // back colour is shared. The bar pixel checks tell fill, empty bar and border apart only
    // because these three fields differ.
    style.m_crSliderBorder = variant == 2 ? RGB(24, 72, 128) : RGB(128, 44, 98);
    style.m_crSliderBack = RGB(250, 250, 246);
    style.m_crSliderTrack = variant == 2 ? RGB(86, 160, 214) : RGB(226, 128, 182);
}

class ProgressWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Dialog templates are switched to the resource ones before any CProgressWnd in a test is
        // built, and the bar colours are filled in for style 1.
        UseResourceDialogTemplates();
        GiveBarColours(*style, 1);
    }
    std::unique_ptr<CStyle> style = skinfixture::MakeStyle(1);
    skinfixture::RecordingHost host{style.get()};
};

// Shot grabs the whole window, frame included, while the bar and count rectangles are in client
// coordinates, so the client area's offset in the window is added. For example, with the client at
// (3, 25) in the window, client point (10, 20) becomes image point (13, 45).
QPoint WidgetPoint(CWnd& wnd, CPoint client) {
    const CPoint origin = wnd.GetClientRectInWindow().TopLeft();
    return QPoint(client.x + origin.x, client.y + origin.y);
}
} // namespace

// Done is held to 0..total before both the text and the fill, so 9/4 reads "4 / 4" and fills all,
// and -2/4 reads "0 / 4". The fill is 100 * done / total, cut down, so 2/3 gives 66. A total of 0
// gives an empty bar.
TEST(ProgressParts, CountAndBarFill) {
    struct Case {
        int done, total;
        const char* text;
        int fillWidth; // of a 102-pixel bar: 100 inside
    } cases[] = {
        {0, 4, "0 / 4", 0},   {1, 4, "1 / 4", 25},   {4, 4, "4 / 4", 100},
        {9, 4, "4 / 4", 100}, {-2, 4, "0 / 4", 0},   {2, 3, "2 / 3", 66},
        {0, 0, "0 / 0", 0},   {99, 100, "99 / 100", 99},
    };
    // The bar is 102 wide and 14 high, and the fill sits one pixel inside its border. That gives x
    // from 11 to at most 111 and y from 21 to 33.
    const CRect bar(10, 20, 112, 34);
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressCountText(c.done, c.total), QString::fromLatin1(c.text));
        const CRect fill = ProgressBarFill(bar, c.done, c.total);
        EXPECT_EQ(fill, CRect(11, 21, 11 + c.fillWidth, 33)) << c.done << "/" << c.total;
    }
}

TEST_F(ProgressWndTest, ShortWorkShowsNothing) {
    // All four steps come long before the show delay, so no window is ever made, and Step keeps
    // returning true while nothing is cancelled.
    CProgressWnd progress(QStringLiteral("Import"), QStringLiteral("Copying"), 3);
    for (int i = 0; i <= 3; ++i)
        EXPECT_TRUE(progress.Step(i));
    EXPECT_FALSE(progress.IsWindow());
}

TEST_F(ProgressWndTest, LongWorkShowsAModalWindowAfterTheDelay) {
    CProgressWnd progress(QStringLiteral("Import"), QStringLiteral("Copying"), 10);
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    // Steps until the window appears, giving up after 10 s. The count wraps at 10 so it never
    // passes the total. Since the window may only appear once the delay has run, the elapsed time
    // must reach kShowDelayMs, less 50 ms of slack.
    while (!progress.IsWindow() && clock.elapsed() < 10000)
        progress.Step(++done % 10);
    ASSERT_TRUE(progress.IsWindow());
    EXPECT_GE(clock.elapsed(), CProgressWnd::kShowDelayMs - 50);
    EXPECT_TRUE(progress.IsWindowVisible());
    EXPECT_EQ(progress.GetSafeHwnd()->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(progress.GetTitle(), QStringLiteral("Import"));
}

TEST_F(ProgressWndTest, TheBarAndTheCountFollowTheSteps) {
    CProgressWnd progress(QStringLiteral("Import"), QStringLiteral("Copying"), 4);
    // With no delay the very first Step makes the window, so the bar can be checked at once.
    progress.SetShowDelay(0);
    ASSERT_TRUE(progress.Step(1));
    ASSERT_TRUE(progress.IsWindow());
    const CRect bar = progress.BarRect();
    const CRect fill = ProgressBarFill(bar, 1, 4);
    // Each call takes a new picture, so after Step(3) it shows the new fill. It samples the bar's
    // middle row.
    auto at = [&](int x) {
        const QImage shot = Shot(progress);
        const QPoint p = WidgetPoint(progress, CPoint(x, bar.top + bar.Height() / 2));
        return PixelAt(shot, p.x(), p.y());
    };
    // Two pixels right of the 1/4 fill's end lies in the empty part. After Step(3) the fill
    // reaches 3/4 and covers that same spot.
    EXPECT_EQ(at(fill.left + 2), style->m_crSliderTrack);
    EXPECT_EQ(at(fill.right + 2), style->m_crSliderBack);
    EXPECT_EQ(at(bar.left), style->m_crSliderBorder);
    ASSERT_TRUE(progress.Step(3));
    EXPECT_EQ(at(fill.right + 2), style->m_crSliderTrack);
    EXPECT_EQ(progress.GetDone(), 3);
    // The parts lie above the Cancel button, which sits centred at the bottom.
    CSkinButton* cancel = progress.GetCancelButton();
    ASSERT_NE(cancel, nullptr);
    CRect button;
    cancel->GetWindowRect(&button);
    progress.ScreenToClient(&button);
    CRect client;
    progress.GetClientRect(&client);
    // The Cancel button must lie below the count, 10 pixels above the client bottom, and be
    // centred within 1 pixel to allow for halving odd widths.
    EXPECT_GE(button.top, progress.CountRect().bottom);
    EXPECT_EQ(button.bottom, client.bottom - 10);
    EXPECT_NEAR(button.left + button.Width() / 2, client.Width() / 2, 1);
}

TEST_F(ProgressWndTest, CancelEscapeAndCloseStopTheWork) {
    enum { kButton, kEscape, kClose };
    // Each way of cancelling must leave Step returning false and Cancel disabled. The window stays
    // until Close, and a later Step does not make it again.
    for (int how : {kButton, kEscape, kClose}) {
        CProgressWnd progress(QStringLiteral("Import"), QStringLiteral("Copying"), 5);
        progress.SetShowDelay(0);
        ASSERT_TRUE(progress.Step(1));
        CSkinButton* cancel = progress.GetCancelButton();
        ASSERT_NE(cancel, nullptr);
        if (how == kButton) {
            const QPoint middle(cancel->GetSafeHwnd()->width() / 2,
                                cancel->GetSafeHwnd()->height() / 2);
            Click(cancel->GetSafeHwnd(), middle);
        } else if (how == kEscape) {
            cancel->SetFocus();
            // Escape goes to whatever widget has focus, so the Cancel button is focused first.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            progress.SendMessage(WM_CLOSE);
        }
        EXPECT_FALSE(progress.Step(2)) << how;
        EXPECT_TRUE(progress.IsCancelled()) << how;
        EXPECT_FALSE(cancel->IsWindowEnabled()) << how;
        EXPECT_TRUE(progress.IsWindow()) << how; // the caller closes it when it has stopped
        progress.Close();
        EXPECT_FALSE(progress.IsWindow());
        EXPECT_FALSE(progress.Step(3)) << how;
        EXPECT_FALSE(progress.IsWindow()) << how; // closed stays closed
    }
}

// Writes one picture per style and language to a gallery folder beside the executable. The English
// pass runs only when the language module loads, and the Chinese pass goes back to the built-in
// strings first.
TEST(ProgressWndPictures, TwoStylesBothLanguages) {
    UseResourceDialogTemplates();
    // Beside the gallery's pictures, for people to look at.
    const QString out =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath("../gallery"));
    QDir().mkpath(out);
    for (int n : {1, 2}) {
        std::unique_ptr<CStyle> style = skinfixture::MakeStyle(n);
        GiveBarColours(*style, n);
        skinfixture::RecordingHost host(style.get());
        for (bool english : {false, true}) {
            if (english &&
                Res::UseLanguageModule(QCoreApplication::applicationDirPath()) !=
                    Res::ModuleStatus::Loaded)
                continue;
            if (!english)
                Res::UseBuiltinResources();
            CProgressWnd progress(Res::LoadString(Ids::kImportProgressTitle),
                                  Res::LoadString(Ids::kImportProgressText), 12);
            progress.SetShowDelay(0);
            ASSERT_TRUE(progress.Step(5));
            EXPECT_FALSE(Res::LoadString(Ids::kImportProgressTitle).isEmpty());
            const QString name = QStringLiteral("%1/progress_style%2_%3.png")
                                     .arg(out)
                                     .arg(n)
                                     .arg(english ? "en" : "zh");
            EXPECT_TRUE(Shot(progress).save(name));
        }
    }
    // Later tests in the same run expect the built-in strings, so they are put back here.
    Res::UseBuiltinResources();
}
