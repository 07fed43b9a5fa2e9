// Dialog templates in dialog units, the modal loop and its keys, control colours.
#include "platform/Dialog.h"
#include "platform/Static.h"

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Rectangles are in dialog units. Item 101 takes the default style without SS_NOTIFY. Item 102
// spells its class in lower case and asks for click notifications.
DialogTemplate SampleTemplate() {
    DialogTemplate t;
    t.rect = CRect(0, 0, 200, 100);
    t.style = WS_POPUP | WS_BORDER;
    t.faceName = QStringLiteral("宋体");
    t.pointSize = 9;
    t.items.push_back(
        {QStringLiteral("STATIC"), 101, QStringLiteral("相册名称:"), CRect(10, 10, 60, 20)});
    t.items.push_back({QStringLiteral("static"), 102, QStringLiteral("note"),
                       CRect(10, 30, 190, 90), WS_CHILD | WS_VISIBLE | SS_NOTIFY});
    return t;
}

class SampleDialog : public CDialog {
public:
    std::function<void(SampleDialog&)> onInit;
    QString name;
    COLORREF back = RGB(255, 230, 255);
    CBrush backBrush{RGB(255, 230, 255)};
    int labelClicks = 0;
    // Routes STN_CLICKED from control 102 to OnNoteClicked.
    SampleDialog() { MapNotify(102, STN_CLICKED, &SampleDialog::OnNoteClicked); }
    void OnNoteClicked() { ++labelClicks; }

protected:
    BOOL OnInitDialog() override {
        // The base initialisation runs first and exchanges name into control 101, so onInit sees
        // the controls already filled.
        CDialog::OnInitDialog();
        if (onInit)
            onInit(*this);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 101, name); }
    // The returned brush paints control backgrounds. The transparent text mode leaves that
    // background visible behind the text.
    CBrush* OnCtlColor(CDC* dc, CWnd*, UINT) override {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(113, 59, 108));
        return &backBrush;
    }
};

} // namespace

TEST(DialogUnits, ConvertWithTheFontsBaseUnits) {
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.lfFaceName = QStringLiteral("宋体");
    const QFont font = CFont::MakeQFont(lf);
    const QFontMetrics fm(font);
    const CSize base = DialogBaseUnits(font);
    const int letters = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // cx is the average width of the 52 letters, halved and rounded. A total of 312 pixels gives
    // 312 / 26 = 12, and (12 + 1) / 2 = 6.
    EXPECT_EQ(base.cx, (letters / 26 + 1) / 2);
    EXPECT_EQ(base.cy, fm.ascent() + fm.descent());

    // With base units 6 x 12: x * 6 / 4 and y * 12 / 8, rounded.
    struct Case {
        CRect du, px;
    } cases[] = {
        {CRect(0, 0, 200, 100), CRect(0, 0, 300, 150)},
        {CRect(7, 5, 9, 11), CRect(11, 8, 14, 17)}, // 10.5 -> 11, 7.5 -> 8, 13.5 -> 14, 16.5 -> 17
        {CRect(-3, -3, 1, 1), CRect(-5, -5, 2, 2)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(MapDialogRect(k.du, CSize(6, 12)), k.px);
    EXPECT_EQ(MulDiv(5, 3, 2), 8);
    // MulDiv rounds negative halves away from zero too: -7.5 becomes -8.
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    // A zero divisor yields -1.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Dialog, TemplateSizesTheWindowAndPlacesItsControls) {
    SampleDialog d;
    d.SetTemplate(SampleTemplate());
    d.name = QStringLiteral("相册名称:"); // initialisation exchanges it into the label
    // Creates the dialog without a modal loop, so the test can inspect it directly.
    ASSERT_TRUE(d.CreateFromTemplate(nullptr, WS_VISIBLE));
    EXPECT_EQ(d.GetDlgItem(101)->GetWindowText(), d.name);
    const CSize base = d.GetBaseUnits();
    CRect w;
    d.GetWindowRect(&w);
    // The extra 2 pixels allow for the WS_BORDER frame on both sides around the mapped client
    // size.
    EXPECT_EQ(w.Width(), MulDiv(200, base.cx, 4) + 2);
    EXPECT_EQ(w.Height(), MulDiv(100, base.cy, 8) + 2);
    CWnd* label = d.GetDlgItem(101);
    ASSERT_NE(label, nullptr);
    CRect lr;
    label->GetWindowRect(&lr);
    // Control positions are compared in the dialog's client coordinates.
    d.ScreenToClient(&lr);
    EXPECT_EQ(lr, MapDialogRect(CRect(10, 10, 60, 20), base));
    EXPECT_EQ(lr, d.GetTemplateItemRect(101));
    EXPECT_EQ(label->GetFont(), d.GetDialogFont());

    // The label paints in the dialog's control colours.
    QApplication::processEvents();
    label->UpdateWindow();
    d.UpdateWindow();
    const QImage shot = d.GetSafeHwnd()->grab().toImage();
    // The pixel just inside the label's corner shows the OnCtlColor brush colour.
    EXPECT_EQ(FromQRgb(shot.pixel(lr.left + 1, lr.top + 1)), RGB(255, 230, 255));
    int textPixels = 0;
    for (int y = lr.top; y < lr.bottom; ++y)
        for (int x = lr.left; x < lr.right; ++x)
            textPixels += FromQRgb(shot.pixel(x, y)) != RGB(255, 230, 255);
    // More than 10 pixels off the brush colour means the label's text was drawn.
    EXPECT_GT(textPixels, 10);

    // Labels let clicks through unless they notify.
    QTest::mouseClick(label->GetSafeHwnd(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(d.GetDlgItem(102)->GetSafeHwnd(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(d.labelClicks, 1);
}

TEST(Dialog, ModalLoopEndsWithTheKeysAndEndDialog) {
    struct Case {
        const char* what;
        std::function<void(SampleDialog&)> act;
        int want;
        QString name;
    } cases[] = {
        {"escape",
         [](SampleDialog& d) {
             d.GetDlgItem(101)->SetWindowText(QStringLiteral("新相册"));
             QTest::keyClick(d.GetSafeHwnd(), Qt::Key_Escape);
         },
         IDCANCEL, QStringLiteral("old")},
        {"enter exchanges the data",
         [](SampleDialog& d) {
             d.GetDlgItem(101)->SetWindowText(QStringLiteral("新相册"));
             QTest::keyClick(d.GetSafeHwnd(), Qt::Key_Return);
         },
         IDOK, QStringLiteral("新相册")},
        {"close request", [](SampleDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL,
         QStringLiteral("old")},
        {"end code", [](SampleDialog& d) { d.EndDialog(42); }, 42, QStringLiteral("old")},
    };
    for (const Case& k : cases) {
        SampleDialog d;
        d.SetTemplate(SampleTemplate());
        d.name = QStringLiteral("old");
        d.onInit = [&](SampleDialog& self) {
            // The zero-delay timer fires only once the modal loop processes events, after
            // initialisation. Capturing self and k by reference holds because DoModal returns
            // within this iteration.
            QTimer::singleShot(0, [&self, &k] {
                EXPECT_TRUE(self.IsWindowVisible()) << k.what;
                k.act(self);
            });
        };
        EXPECT_EQ(d.DoModal(), k.want) << k.what;
        EXPECT_EQ(d.name, k.name) << k.what;
        // Once DoModal returns, the window has been destroyed.
        EXPECT_FALSE(d.IsWindow()) << k.what;
    }
    // Ending during initialisation returns at once, without a loop.
    SampleDialog quick;
    quick.SetTemplate(SampleTemplate());
    // Ending from OnInitDialog makes DoModal return at once with the code, before any loop runs.
    quick.onInit = [](SampleDialog& self) { self.EndDialog(IDOK); };
    EXPECT_EQ(quick.DoModal(), IDOK);
}

TEST(Dialog, MissingTemplateOrControlClassFails) {
    SampleDialog none; // identifier 0 and no source
    // With no template available, DoModal returns -1.
    EXPECT_EQ(none.DoModal(), -1);
    DialogTemplate t = SampleTemplate();
    // One unknown control class fails the whole creation, and no window is left behind.
    t.items.push_back({QStringLiteral("NoSuchClass"), 200, QString(), CRect(0, 0, 10, 10)});
    SampleDialog bad;
    bad.SetTemplate(t);
    EXPECT_EQ(bad.DoModal(), -1);
    EXPECT_FALSE(bad.IsWindow());

    // Templates come from the registered source.
    SetDialogTemplateSource([](UINT id, DialogTemplate* out) {
        if (id != 56)
            return false;
        *out = SampleTemplate();
        return true;
    });
    CDialog byId(56);
    ASSERT_TRUE(byId.CreateFromTemplate(nullptr));
    EXPECT_NE(byId.GetDlgItem(102), nullptr);
    // Clears the hook so later tests do not see it.
    SetDialogTemplateSource(nullptr);
}
