// The edit box: digits only, byte limits with Chinese input, Return, and its look.
#include "Fixture.h"
#include "controls/SkinEdit.h"
#include "outside/utilo/Utilo.h"

#include <QInputMethodEvent>
#include <gtest/gtest.h>

using namespace ctlb;

namespace {

// Each test gets a fresh style and a Host that hands it out, then an active top-level frame and a
// child panel that records what the edits send. The members are declared style, host, then
// windows, so they are destroyed in reverse: the windows go first, then the host (which puts the
// previous skin host back), then the style the host points to.
class Edit : public ::testing::Test {
protected:
    // The host is created after the style because it keeps a pointer to it. The frame must really
    // be active before the child is made, so that SetFocus in the tests lands on the edit.
    void SetUp() override {
        style = MakeStyle(1);
        host = std::make_unique<Host>(style.get());
        ASSERT_TRUE(frame.MakeTop(CRect(100, 40, 500, 400)));
        QApplication::setActiveWindow(frame.GetSafeHwnd());
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.GetSafeHwnd()));
        ASSERT_TRUE(panel.MakeChild(&frame, CRect(20, 20, 380, 300)));
    }
    // Counts EN_CHANGE notifications the panel recorded from the control with this ID.
    int Changes(UINT id) const { return panel.Count(WM_COMMAND, id, EN_CHANGE); }
    // An input method event with no preedit and a commit string, as a finished composition
    // delivers it, sent straight to the inner editor widget.
    static void Commit(CSkinEdit& edit, const QString& text) {
        QInputMethodEvent e(QString(), {});
        e.setCommitString(text);
        QApplication::sendEvent(edit.GetEditor(), &e);
    }
    // Only a preedit and no commit string, so the text is still being composed.
    static void Compose(CSkinEdit& edit, const QString& preedit) {
        QInputMethodEvent e(preedit, {});
        QApplication::sendEvent(edit.GetEditor(), &e);
    }
    std::unique_ptr<CStyle> style;
    std::unique_ptr<Host> host;
    RecordingWnd frame, panel;
};

} // namespace

TEST_F(Edit, DigitsOnlyTakesDigitsAndBackspace) {
    CSkinEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER, CRect(10, 10, 70, 35),
                            &panel, 644));
    edit.SetDigitsOnly(TRUE);
    edit.LimitText(3);
    edit.SetFocus();
    // Of "1a -2" only '1' and '2' pass, and each accepted key gives one EN_CHANGE, hence 2.
    QTest::keyClicks(edit.GetEditor(), QStringLiteral("1a -2"));
    EXPECT_EQ(edit.GetWindowText(), "12");
    EXPECT_EQ(Changes(644), 2); // letters, spaces and the minus sign say nothing
    QTest::keyClick(edit.GetEditor(), Qt::Key_Backspace);
    EXPECT_EQ(edit.GetWindowText(), "1");
    EXPECT_EQ(Changes(644), 3);
    // The 'x' is dropped, leaving "987". With "1" already in and a limit of 3, only "98" fits, and
    // the cut raises one EN_MAXTEXT.
    Commit(edit, QStringLiteral("9x87"));
    EXPECT_EQ(edit.GetWindowText(), "198"); // the limit of 3
    EXPECT_EQ(panel.Count(WM_COMMAND, 644, EN_MAXTEXT), 1);
    // The right button does nothing.
    QTest::mouseClick(edit.GetEditor(), Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    // The right click leaves the text alone. The last message the panel got carries this edit as
    // its sender.
    EXPECT_EQ(edit.GetWindowText(), "198");
    ASSERT_FALSE(panel.got.empty());
    EXPECT_EQ(panel.got.back().from, edit.AsLParam());
}

TEST_F(Edit, ByteLimitCountsTheFileEncodingAndKeepsWholeCharacters) {
    CSkinEdit name;
    ASSERT_TRUE(name.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 300, 75), &panel, 755));
    name.LimitText(20);
    name.SetFocus();
    // Three bytes used. The composition that follows adds nothing until it is committed.
    QTest::keyClicks(name.GetEditor(), QStringLiteral("abc"));
    Compose(name, QStringLiteral("xiangce")); // being composed: not text yet
    EXPECT_EQ(name.GetWindowText(), "abc");
    // Twelve characters are committed, but 17 bytes are left. At two bytes each in the file
    // encoding, eight fit: 3 + 16 = 19.
    Commit(name, QStringLiteral("相册名称相册名称相册名称"));
    EXPECT_EQ(name.GetWindowText(), QStringLiteral("abc相册名称相册名称"));
    EXPECT_EQ(FileTextLength(name.GetWindowText()), 19);
    Commit(name, QStringLiteral("啊")); // one byte left: half a character never goes in
    EXPECT_EQ(FileTextLength(name.GetWindowText()), 19);
    QTest::keyClicks(name.GetEditor(), QStringLiteral("xy"));
    EXPECT_EQ(name.GetWindowText(), QStringLiteral("abc相册名称相册名称x"));
    // Changes: three from "abc", one from the cut commit, and one from "x". EN_MAXTEXT comes three
    // times: the cut commit, the rejected character, and the rejected 'y'.
    EXPECT_EQ(Changes(755), 3 + 1 + 1);
    EXPECT_EQ(panel.Count(WM_COMMAND, 755, EN_MAXTEXT), 3);
    // Replacing a selection frees its bytes.
    name.SetSel(3, 5);
    // The selection holds two characters (4 bytes), so two new ones fit even though the text was
    // at the full 20 bytes.
    Commit(name, QStringLiteral("照片"));
    EXPECT_EQ(name.GetWindowText(), QStringLiteral("abc照片名称相册名称x"));
    // Texts the program sets are not cut.
    name.SetWindowText(QStringLiteral("相册名称相册名称相册名称"));
    // Twelve characters make 24 bytes, over the limit of 20, because only typed or committed input
    // is cut.
    EXPECT_EQ(FileTextLength(name.GetWindowText()), 24);
}

TEST_F(Edit, ReturnGoesToTheDialogUnlessTheBoxWantsIt) {
    CSkinEdit line, text;
    ASSERT_TRUE(line.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 35), &panel, 761));
    ASSERT_TRUE(text.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN,
                            CRect(10, 50, 200, 110), &panel, 773));
    text.LimitText(100);
    line.SetFocus();
    // A single-line edit lets Return through to the panel's PreTranslateMessage, which counts it
    // as a dialog key.
    QTest::keyClick(line.GetEditor(), Qt::Key_Return);
    EXPECT_EQ(panel.dialogKeys, 1);
    text.SetFocus();
    QTest::keyClicks(text.GetEditor(), QStringLiteral("a"));
    // With ES_MULTILINE | ES_WANTRETURN the box keeps Return as a line break, so the count stays
    // at 1.
    QTest::keyClick(text.GetEditor(), Qt::Key_Return);
    QTest::keyClicks(text.GetEditor(), QStringLiteral("b"));
    EXPECT_EQ(panel.dialogKeys, 1);
    EXPECT_EQ(text.GetWindowText(), "a\r\nb");
    text.SetWindowText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(text.GetWindowText(), "x\r\ny");
    // Escape still reaches the dialog, even from a box that wants Return.
    QTest::keyClick(text.GetEditor(), Qt::Key_Escape);
    EXPECT_EQ(panel.dialogKeys, 2);
}

TEST_F(Edit, DrawsBorderBodyAndText) {
    CSkinEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 35), &panel, 755));
    LOGFONT lf;
    ASSERT_NE(edit.GetFont(), nullptr);
    edit.GetFont()->GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 16);
    CRect client;
    edit.GetClientRect(&client);
    // The window is 200 x 25, and the frame takes 5 pixels in each direction from the client area.
    EXPECT_EQ(client, CRect(0, 0, 195, 20));
    edit.SetWindowText(QStringLiteral("相册 Album"));
    QApplication::processEvents();
    // The shot includes the frame, so the coordinates below are window coordinates in the 200 x 25
    // window.
    const QImage shot = Shot(edit);
    const int w = 200, h = 25;
    // One pixel on each of the four edges: top, left, right, bottom.
    EXPECT_EQ(At(shot, 50, 0), style->m_crEditBorder);
    EXPECT_EQ(At(shot, 1, 12), style->m_crEditBorder);
    EXPECT_EQ(At(shot, w - 2, 12), style->m_crEditBorder);
    EXPECT_EQ(At(shot, 50, h - 2), style->m_crEditBorder);
    // Point 180 is to the right of the text, where only the body colour shows.
    EXPECT_EQ(At(shot, 180, 12), style->m_crEditBody);
    EXPECT_GT(CountColour(shot, CRect(4, 3, 120, 22), style->m_crEditText), 0);
}
