// Renders every control of the skinned dialog set in each of its looks, and each dialog, in
// the Chinese and the English interface and in two styles, into
// <build>/gallery/gallery_controls_a_<style>_<language>.png for people to look at. The shipped
// styles are used when the build has made them, else two styles made in code.
#include "browse/LoginDialog.h"
#include "controls/ColorStatic.h"
#include "controls/DialogResources.h"
#include "controls/HelpWnd.h"
#include "controls/MessageDialog.h"
#include "controls/SkinButton.h"
#include "controls/SkinDialog.h"
#include "controls/SkinLayout.h"
#include "library/LibraryFormat.h"
#include "res/Resources.h"
#include "tests/controls_a/GuiHelpers.h"
#include "tests/controls_a/SkinFixture.h"
#include "tests/support/ModalDriving.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace guitest;

namespace {

struct Tile {
    QString label;
    QImage image;
};

// Lays tiles out in rows with their labels above them.
class Sheet {
public:
    explicit Sheet(const QString& title) : m_title(title) {}
    // A section entry carries no image; Render ends the current row there and draws its name as a
    // heading.
    void Section(const QString& name) { m_items.push_back({name, QImage(), true}); }
    void Add(const QString& label, const QImage& image) {
        m_items.push_back({label, image, false});
    }

    // Both passes run the same layout code: the first only advances x and y to find the total
    // height and then allocates the sheet, and the second paints the background, title, headings,
    // labels and images at the same positions, so the two must stay identical or tiles would fall
    // outside the allocated height.
    QImage Render() const {
        const int width = 1500, gap = 14, labelHeight = 18;
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(12);
        QFont head = font;
        head.setBold(true);
        head.setPixelSize(15);
        // First pass measures, second draws.
        QImage sheet;
        for (int pass = 0; pass < 2; ++pass) {
            QPainter p;
            if (pass == 1) {
                p.begin(&sheet);
                p.fillRect(sheet.rect(), QColor(238, 238, 238));
                p.setFont(head);
                p.setPen(Qt::black);
                p.drawText(gap, 24, m_title);
            }
            int x = gap, y = 40, rowHeight = 0;
            for (const Item& item : m_items) {
                if (item.section) {
                    // The gap is added only after a row that held tiles, so a section right after
                    // the title or another section leaves no empty gap.
                    y += rowHeight + (rowHeight ? gap : 0);
                    x = gap;
                    rowHeight = 0;
                    if (pass == 1) {
                        p.setFont(head);
                        p.drawText(x, y + 16, item.label);
                    }
                    y += 24;
                    continue;
                }
                // Each tile takes at least 90 pixels so a narrow image still leaves room for its
                // label; with 90-pixel tiles a row holds 14, since the fourteenth starts at 14 +
                // 13 × 104 = 1366 and ends at 1456, within 1500 − 14, while a fifteenth at 1470
                // would end past it.
                const int w = std::max(item.image.width(), 90);
                if (x + w > width - gap) {
                    x = gap;
                    y += rowHeight + gap;
                    rowHeight = 0;
                }
                if (pass == 1) {
                    p.setFont(font);
                    p.drawText(x, y + 12, item.label);
                    p.drawImage(x, y + labelHeight, item.image);
                }
                x += w + gap;
                // The row height is the tallest image plus its label line, and it moves y when the
                // next row or section begins.
                rowHeight = std::max(rowHeight, item.image.height() + labelHeight);
            }
            // After the first pass y and rowHeight still describe the last row, so the height
            // covers that row plus a bottom gap.
            if (pass == 0)
                sheet = QImage(width, y + rowHeight + gap, QImage::Format_RGB32);
        }
        return sheet;
    }

private:
    struct Item {
        QString label;
        QImage image;
        bool section;
    };
    QString m_title;
    std::vector<Item> m_items;
};

// The window as the screen shows it: outside its outline the sheet's background shows.
QImage Visible(CWnd& wnd) {
    // A window with a region is repainted onto a fill of the sheet's own grey (238, 238, 238) with
    // the region as clip, so whatever lies outside its outline matches the sheet.
    QImage shot = Shot(wnd);
    if (wnd.HasWindowRgn()) {
        QImage out(shot.size(), QImage::Format_RGB32);
        out.fill(QColor(238, 238, 238));
        QPainter p(&out);
        p.setClipRegion(wnd.WindowRgn());
        p.drawImage(0, 0, shot);
        return out;
    }
    return shot;
}

int RunModal(CDialog& dialog, const std::function<void()>& drive) {
    // Every dialog in the gallery goes through this, and the screenshots are taken inside the
    // drive callback.
    return screentest::RunModal(dialog, drive, IDCANCEL);
}

class PlainDialog : public CSkinDialog {
public:
    // The dialog has no resource id and gets an in-code 170 × 70 template whose face follows the
    // language current at construction, so it must be built after the language is switched.
    PlainDialog(const QString& title, int ok, int cancel)
        : CSkinDialog(0, nullptr), m_title(title), m_ok(ok), m_cancel(cancel) {
        DialogTemplate t;
        t.rect = CRect(0, 0, 170, 70);
        t.faceName = Res::CurrentLanguage() == Res::kEnglish ? QStringLiteral("Arial")
                                                             : QStringLiteral("宋体");
        t.pointSize = 10;
        SetTemplate(t);
    }

protected:
    BOOL OnInitDialog() override {
        // The title and the ok and cancel flags are set before the base OnInitDialog runs.
        SetDialogCaption(m_title, m_ok, m_cancel);
        return CSkinDialog::OnInitDialog();
    }

private:
    QString m_title;
    int m_ok, m_cancel;
};

// look must be 1 to 4, the empty name at 0 being unused; the numbers are the looks Buttons sets
// up: 1 disabled, 2 normal, 3 hover, 4 pressed.
QString LookName(int look) {
    static const char* names[] = {"", "disabled", "normal", "hover", "pressed"};
    return QString::fromLatin1(names[look]);
}

void Buttons(Sheet& sheet, CommandWindow& canvas) {
    sheet.Section(QStringLiteral("Push buttons: small, middle, big, in each look"));
    const int widths[] = {40, 60, 80};
    for (int width : widths) {
        // For each width the looks are shown in the order normal, hover, pressed, disabled.
        for (int look : {2, 3, 4, 1}) {
            CSkinButton b;
            b.Create(Res::LoadString(1700), WS_CHILD | WS_VISIBLE, CRect(20, 20, 20 + width, 50),
                     &canvas, 500);
            QWidget* w = b.GetSafeHwnd();
            if (look == 3)
                Hover(w, QPoint(width / 2, 15));
            if (look == 4) {
                // The pressed look needs the pointer over the button first, then a press at the
                // same centre point.
                Hover(w, QPoint(width / 2, 15));
                Press(w, QPoint(width / 2, 15));
            }
            if (look == 1)
                b.EnableWindow(FALSE);
            b.Invalidate();
            b.UpdateWindow();
            sheet.Add(QStringLiteral("%1 %2").arg(width).arg(LookName(look)), Visible(b));
            // The press is released far outside the button, at (-50, -50), and capture is released
            // after every look, so the next button does not start under a held mouse.
            if (look == 4)
                Release(w, QPoint(-50, -50));
            ReleaseCapture();
        }
    }
}

void ColourLabels(Sheet& sheet, CommandWindow& canvas) {
    sheet.Section(QStringLiteral("Colour labels"));
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(200, 30, 40),
                                RGB(40, 160, 60)};
    for (COLORREF c : colours) {
        CColorStatic label;
        label.Create(QString(), WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 70, 35), &canvas,
                     600);
        label.SetColor(c);
        label.Invalidate();
        label.UpdateWindow();
        // COLORREF keeps red in the low byte, so the label shows the hex digits in blue, green,
        // red order: RGB(200, 30, 40) prints as #281ec8.
        sheet.Add(QStringLiteral("#%1").arg(c, 6, 16, QLatin1Char('0')), Visible(label));
    }
}

void HelpWindow(Sheet& sheet, CommandWindow& canvas) {
    sheet.Section(QStringLiteral("Help window"));
    CHelpWnd help;
    help.Create(&canvas);
    CRect frame;
    canvas.GetWindowRect(&frame);
    // The pointer is moved over the canvas at (200, 40) before the help is shown, and capture is
    // released once the shot is taken.
    Hover(canvas.GetSafeHwnd(), QPoint(200, 40));
    // Joining string 2000 to itself with CR LF gives the help window two lines of text.
    help.ShowHelp(Res::LoadString(2000) + QStringLiteral("\r\n") + Res::LoadString(2000));
    help.UpdateWindow();
    sheet.Add(QStringLiteral("string 2000 twice"), Visible(help));
    ReleaseCapture();
    help.ShowWindow(SW_HIDE);
}

void Dialogs(Sheet& sheet, const CStyle& style, const QString& folder) {
    sheet.Section(
        QStringLiteral("Skinned dialogs: buttons for (1,1), (1,0), (0,0); close button looks"));
    struct Flags {
        int ok, cancel;
    };
    // Each pair gives the ok and cancel flags passed to SetDialogCaption, one tile per
    // combination.
    for (Flags f : {Flags{1, 1}, Flags{1, 0}, Flags{0, 0}}) {
        PlainDialog d(Res::LoadString(2302), f.ok, f.cancel);
        RunModal(d,
                 [&] { sheet.Add(QStringLiteral("(%1,%2)").arg(f.ok).arg(f.cancel), Visible(d)); });
    }
    {
        // Tab shows where the focus is.
        PlainDialog d(Res::LoadString(2351), 1, 1);
        RunModal(d, [&] {
            // One Tab from the focused widget moves the focus to Cancel, and the Cancel button is
            // repainted so the shot shows the focus.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            d.CancelButton()->UpdateWindow();
            sheet.Add(QStringLiteral("Tab to Cancel"), Visible(d));
        });
    }
    for (int look : {2, 3}) {
        PlainDialog d(Res::LoadString(2351), 1, 1);
        RunModal(d, [&] {
            CRect w;
            d.GetWindowRect(&w);
            // The close button's centre is derived from the window width and the style's right
            // border, caption height and caption button size, so hover and press land on it.
            const CPoint c =
                DialogCloseButtonRect(w.Width(), style.m_nBorderRight, style.m_nCaptionHeight,
                                      style.m_nCaptionButtonWidth, style.m_nCaptionButtonHeight)
                    .CenterPoint();
            Hover(d.GetSafeHwnd(), QPoint(c.x, c.y));
            if (look == 3)
                Press(d.GetSafeHwnd(), QPoint(c.x, c.y));
            sheet.Add(look == 3 ? QStringLiteral("close pressed") : QStringLiteral("close hover"),
                      Visible(d));
            if (look == 3) {
                // The pressed close button is dragged off to (10, 100) and released there, so the
                // press ends away from the button.
                Drag(d.GetSafeHwnd(), QPoint(10, 100));
                Release(d.GetSafeHwnd(), QPoint(10, 100));
            }
        });
    }

    sheet.Section(QStringLiteral("Message dialog"));
    struct Message {
        int title, text;
        QString arg;
        int ok, cancel;
    };
    const Message messages[] = {
        {2352, 2601, QString(), 1, 0},
        {2350, 2364, QStringLiteral("/home/anna/Documents/Vellora/Vellora.vl"), 1, 0},
        {2351, 2360, QString(), 0, 1},
    };
    for (const Message& m : messages) {
        // Only a message with an argument goes through LoadFormattedString, which gets the path as
        // its single argument.
        const QString text =
            m.arg.isEmpty() ? Res::LoadString(m.text) : Res::LoadFormattedString(m.text, {m.arg});
        CMessageDialog d(Res::LoadString(m.title), text, m.ok, m.cancel);
        RunModal(d, [&] {
            sheet.Add(QStringLiteral("%1 (%2,%3)").arg(m.text).arg(m.ok).arg(m.cancel), Visible(d));
        });
    }

    sheet.Section(QStringLiteral("Login"));
    const QString path = QDir(folder).filePath(QStringLiteral("Vellora.vl"));
    {
        // A library file is written into this pass's folder, holding a header block with a user
        // name and a password record made from "pw", so the login dialog has a file to open.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(LibraryFormat::MakeHeaderBlock(QStringLiteral("安娜 Anna"),
                                                  PasswordRecord::FromPassword("pw", 1), 0));
    }
    CLoginDialog login(path);
    RunModal(login, [&] {
        sheet.Add(QStringLiteral("empty"), Visible(login));
        // Typing into the password box's editor gives the second shot its masked text.
        QTest::keyClicks(login.PasswordBox().GetEditor(), QStringLiteral("secret"));
        login.PasswordBox().UpdateWindow();
        sheet.Add(QStringLiteral("typed (masked)"), Visible(login));
    });
}

// The program folder of the build (the tests run beside the program).
QString BinFolder() {
    const QString env = qEnvironmentVariable("VELLORA_BIN_DIR");
    // An unset or empty VELLORA_BIN_DIR falls back to the directory of the test executable.
    return env.isEmpty() ? QCoreApplication::applicationDirPath() : env;
}

// The shipped styles copied into a folder of their own (loading unpacks beside the archive).
bool ShippedStyles(const QString& folder) {
    const QString from = QDir(BinFolder()).filePath("style");
    QDir().mkpath(QDir(folder).filePath("style"));
    for (int n : {1, 2}) {
        const QString name = QStringLiteral("style%1.data").arg(n);
        // Both style1.data and style2.data must copy; the first one that fails makes this return
        // false, and the gallery then uses the styles made in code.
        if (!QFile::copy(QDir(from).filePath(name), QDir(folder).filePath("style/" + name)))
            return false;
    }
    return true;
}

} // namespace

TEST(Gallery, EveryControlAndDialogInTwoStylesAndTwoLanguages) {
    UseResourceDialogTemplates();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const bool shipped = ShippedStyles(temp.path());
    // Pictures go to a gallery folder beside the program folder, the path cleaned of its "..".
    const QString out = QDir::cleanPath(QDir(BinFolder()).filePath("../gallery"));
    QDir().mkpath(out);

    for (int n : {1, 2}) {
        std::unique_ptr<CStyle> style;
        if (shipped) {
            // The shipped styles are read from the temporary copy, and n selects style 1 or 2.
            style = std::make_unique<CStyle>(temp.path());
            style->SetStyleIndex(n);
        } else {
            style = skinfixture::MakeStyle(n);
        }
        // The host stays alive for both language passes of this style.
        skinfixture::RecordingHost host(style.get());
        for (int language : {Res::kChinese, Res::kEnglish}) {
            if (language == Res::kEnglish)
                ASSERT_EQ(Res::UseLanguageModule(BinFolder()), Res::ModuleStatus::Loaded);
            else
                Res::UseBuiltinResources();
            const QString styleName =
                QStringLiteral("%1%2").arg(shipped ? "style" : "fixture").arg(n);
            const QString lang =
                language == Res::kEnglish ? QStringLiteral("en") : QStringLiteral("zh");
            Sheet sheet(QStringLiteral("Skinned dialog set: %1, %2").arg(styleName, lang));

            CommandWindow canvas;
            ASSERT_TRUE(canvas.Make(CRect(40, 40, 760, 560)));
            CFont font;
            LOGFONT lf;
            // A negative LOGFONT height asks for a character height of 13 pixels rather than a
            // cell height.
            lf.lfHeight = -13;
            lf.lfFaceName =
                language == Res::kEnglish ? QStringLiteral("Arial") : QStringLiteral("宋体");
            font.CreateFontIndirect(&lf);
            canvas.SetFont(&font, FALSE);
            Buttons(sheet, canvas);
            ColourLabels(sheet, canvas);
            HelpWindow(sheet, canvas);
            // The canvas only hosts the child controls and is destroyed before the dialogs run.
            canvas.DestroyWindow();
            QDir folder(temp.path());
            // Each language and style gets its own folder, such as zhstyle1, so no pass reuses
            // another pass's library file.
            folder.mkpath(lang + styleName);
            Dialogs(sheet, *style, folder.filePath(lang + styleName));

            const QImage image = sheet.Render();
            const QString file = QDir(out).filePath(
                QStringLiteral("gallery_controls_a_%1_%2.png").arg(styleName, lang));
            EXPECT_TRUE(image.save(file)) << file.toStdString();
        }
    }
    // Built-in resources are restored so tests after the gallery see the Chinese interface.
    Res::UseBuiltinResources();
}
