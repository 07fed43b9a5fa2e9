// End to end on a virtual display: the settings set a user name and password, a slower page
// turn, the second style and English; after a restart the login is asked and the style, the
// language and the speed are in force. Then a caption is searched over all albums and the
// results are stepped through with the result bar and the keys.
//
// Where to click is worked out from the program's own layout rules, style and templates.
#include "app/FrameGeometry.h"
#include "browse/AlbumBarLayout.h"
#include "controls/DialogResources.h"
#include "controls/SkinLayout.h"
#include "library/VelloraDoc.h"
#include "platform/Application.h"
#include "platform/Dialog.h"
#include "res/FontFamily.h"
#include "res/Resources.h"
#include "search/LookLayout.h"
#include "style/Style.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString BinDir() {
    return QString::fromLocal8Bit(qgetenv("VELLORA_BIN_DIR"));
}

QString Tool(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

void Pause(int ms) {
    QThread::msleep(ms);
}

QStringList VisibleWindows() {
    return Tool("xdotool", {"search", "--onlyvisible", "--name", ".*"})
        .split('\n', Qt::SkipEmptyParts);
}

CRect WindowRect(const QString& id) {
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : Tool("xdotool", {"getwindowgeometry", "--shell", id}).split('\n')) {
        const int value = line.section('=', 1).toInt();
        if (line.startsWith("X="))
            x = value;
        else if (line.startsWith("Y="))
            y = value;
        else if (line.startsWith("WIDTH="))
            w = value;
        else if (line.startsWith("HEIGHT="))
            h = value;
    }
    return CRect(x, y, x + w, y + h);
}

CRect PixelRect(const DialogTemplate& t, const CRect& dialogUnits) {
    CFont font;
    const LOGFONT lf = DialogFontDescription(t);
    font.CreateFontIndirect(&lf);
    return MapDialogRect(dialogUnits, DialogBaseUnits(font.ToQFont()));
}

CRect TemplateItem(UINT templateId, UINT id) {
    DialogTemplate t;
    EXPECT_TRUE(LoadResourceDialogTemplate(templateId, &t));
    for (const DialogItemTemplate& item : t.items)
        if (item.id == id)
            return PixelRect(t, item.rect);
    return CRect();
}

bool Near(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Photo colours by caption, one photo each.
struct Photo {
    int album;
    const char* caption;
    QRgb colour;
};
const Photo kPhotos[] = {
    {0, "Sea at dusk", qRgb(220, 30, 30)},
    {0, "sea gulls", qRgb(30, 30, 220)},
    {1, "Sea again", qRgb(30, 200, 30)},
    {1, "Mountain lake", qRgb(230, 200, 20)},
};

class SettingsAndSearch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetFontFamilyResolver(Res::FontFamilyForFace);
        Res::UseBuiltinResources();
        UseResourceDialogTemplates();
    }

    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty() ||
            QStandardPaths::findExecutable("import").isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run -a), xdotool and import";
        ASSERT_TRUE(m_home.isValid());
        QDir().mkpath(m_home.path() + "/config/Vellora");
        QFile settings(ProfilePath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\nLanguage=0\nStyleIndex=1\nBackSound=0\nFlipSpeed=8\n");
        settings.close();
        QDir().mkpath(m_home.path() + "/run");
        QFile::setPermissions(m_home.path() + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(m_styleCopy.path() + "/style");
        for (int n : {1, 2})
            QFile::copy(QString("%1/style/style%2.data").arg(BinDir()).arg(n),
                        QString("%1/style/style%2.data").arg(m_styleCopy.path()).arg(n));
        UseStyle(1);
        m_screenshots = QString::fromLocal8Bit(qgetenv("VELLORA_SCREENSHOT_DIR"));
        if (m_screenshots.isEmpty())
            m_screenshots = m_home.path();
        QDir().mkpath(m_screenshots);
        WriteLibrary();
    }

    void TearDown() override {
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished();
        }
        Res::UseBuiltinResources();
    }

    QString ProfilePath() const { return m_home.path() + "/config/Vellora/Vellora.conf"; }
    QString Library() const { return m_home.path() + "/Documents/Vellora/Vellora.vl"; }
    int ProfileValue(const char* key) const {
        return QSettings(ProfilePath(), QSettings::IniFormat)
            .value(QString("Settings/") + key, -1)
            .toInt();
    }

    void UseStyle(int number) {
        m_style = std::make_unique<CStyle>(m_styleCopy.path());
        m_style->SetStyleIndex(number);
    }

    // Two albums with a photo file for each caption.
    void WriteLibrary() {
        const QString folder = QFileInfo(Library()).absolutePath();
        QDir().mkpath(folder);
        CVelloraDoc doc;
        doc.SetLibraryPath(Library());
        for (const char* name : {"Seaside", "Mountains"}) {
            auto album = std::make_unique<CAlbum>();
            album->SetName(name);
            album->SetLayout(Layout2x1);
            album->AddCoverPages();
            album->InsertPage(2, CAlbumPage::NewPhotoPage(Layout2x1));
            album->InsertPage(2, CAlbumPage::NewPhotoPage(Layout2x1));
            doc.AddAlbum(std::move(album));
        }
        int number = 0;
        for (const Photo& p : kPhotos) {
            QImage image(400, 300, QImage::Format_RGB32);
            image.fill(p.colour);
            const QString path = QString("%1/%2.png").arg(folder).arg(++number);
            ASSERT_TRUE(image.save(path));
            auto item = std::make_unique<CPhotoItem>();
            item->SetImagePath(path);
            item->SetCaption(p.caption);
            doc.GetAlbum(p.album)->GetPage(2)->SetSlot((number - 1) % 2, std::move(item));
        }
        doc.SetCurrentAlbum(0);
        ASSERT_TRUE(doc.WriteLibraryFile());
    }

    void StartProgram() {
        m_program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_home.path());
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
        env.insert("XDG_DATA_HOME", m_home.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", m_home.path() + "/run");
        env.remove("XDG_DOCUMENTS_DIR");
        env.remove("QT_QPA_PLATFORM");
        QDir().mkpath(m_home.path() + "/tmp");
        env.insert("TMPDIR", m_home.path() + "/tmp");
        m_program->setProcessEnvironment(env);
        m_program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList before = VisibleWindows();
        m_program->start(BinDir() + "/Vellora", QStringList());
        ASSERT_TRUE(m_program->waitForStarted());
        m_frameId = WaitForWindow(before, [](const CRect& r) { return r.Width() >= 900; });
        ASSERT_FALSE(m_frameId.isEmpty()) << "the main frame did not show";
        m_frame = WindowRect(m_frameId);
    }

    QString WaitForWindow(const QStringList& before,
                          const std::function<bool(const CRect&)>& check = nullptr) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 90000) {
            for (const QString& id : VisibleWindows())
                if (!before.contains(id) && (!check || check(WindowRect(id)))) {
                    Pause(300); // let it paint
                    return id;
                }
            if (m_program->state() == QProcess::NotRunning)
                return QString();
            Pause(100);
        }
        return QString();
    }

    void WaitUntilGone(const QString& id) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && VisibleWindows().contains(id))
            Pause(50);
        Pause(300);
    }

    static void ClickAt(const CPoint& p) {
        Tool("xdotool", {"mousemove", "--sync", QString::number(p.x), QString::number(p.y)});
        Pause(50);
        Tool("xdotool", {"click", "1"});
        Pause(200);
    }
    static void Type(const QString& text) {
        Tool("xdotool", {"type", "--delay", "40", text});
        Pause(150);
    }
    static void Key(const QString& key) {
        Tool("xdotool", {"key", key});
        Pause(250);
    }

    CPoint ClientOrigin() const {
        return CPoint(m_frame.left + m_style->m_nBorderLeft,
                      m_frame.top + m_style->m_nCaptionHeight);
    }
    int ClientWidth() const {
        return m_frame.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight;
    }
    int BarHeight(UINT templateId) const {
        DialogTemplate bar;
        EXPECT_TRUE(LoadResourceDialogTemplate(templateId, &bar));
        return PixelRect(bar, bar.rect).Height();
    }
    CPoint AlbumBarButton(UINT command) const {
        const AlbumBarLayout layout =
            LayoutAlbumBar(CRect(0, 0, ClientWidth(), BarHeight(52)), m_style->m_nButtonMiddleWidth,
                           m_style->m_nButtonBigWidth, m_style->m_nButtonHeight);
        const CPoint c = layout.Button(int(command)).CenterPoint();
        return CPoint(ClientOrigin().x + c.x, ClientOrigin().y + c.y);
    }
    CPoint LookBarButton(UINT command) const {
        const CPoint c = LookBarButtonRect(ClientWidth(), BarHeight(50), m_style->m_nButtonMiddleWidth,
                                           m_style->m_nButtonHeight, int(command - 590))
                             .CenterPoint();
        return CPoint(ClientOrigin().x + c.x, ClientOrigin().y + c.y);
    }
    CRect DialogClient(const CRect& dialog) const {
        return CRect(0, 0, dialog.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight,
                     dialog.Height() - m_style->m_nCaptionHeight - m_style->m_nBorderBottom);
    }
    CPoint DialogPoint(const CRect& dialog, const CPoint& client) const {
        return CPoint(dialog.left + m_style->m_nBorderLeft + client.x,
                      dialog.top + m_style->m_nCaptionHeight + client.y);
    }
    CPoint DialogButton(const CRect& dialog, bool ok, bool withCancel) const {
        CRect okRect, cancelRect;
        LayoutDialogButtons(DialogClient(dialog), m_style->m_nButtonMiddleWidth,
                            m_style->m_nButtonHeight, {1, withCancel ? 1 : 0}, &okRect,
                            &cancelRect);
        return DialogPoint(dialog, (ok ? okRect : cancelRect).CenterPoint());
    }
    CPoint CloseButton() const {
        FrameMetrics m;
        m.borderLeft = m_style->m_nBorderLeft;
        m.borderRight = m_style->m_nBorderRight;
        m.captionHeight = m_style->m_nCaptionHeight;
        m.borderBottom = m_style->m_nBorderBottom;
        m.buttonWidth = m_style->m_nCaptionButtonWidth;
        m.buttonHeight = m_style->m_nCaptionButtonHeight;
        const CPoint c = CaptionButtonBounds(m_frame.Width(), m, kCloseButton).CenterPoint();
        return CPoint(m_frame.left + c.x, m_frame.top + c.y);
    }

    // The page area of the settings dialog, in its client coordinates.
    CRect SettingsPage(const CRect& dialog) const {
        const CRect client = DialogClient(dialog);
        const int h = m_style->m_nButtonHeight;
        const CRect box(10, 10 + h - 6, client.right - 10, client.bottom - h - 20);
        return CRect(box.left + 3, box.top + 11, box.right - 3, box.bottom - 3);
    }
    CPoint SettingsTab(const CRect& dialog, int tab) const {
        const int w = m_style->m_nButtonMiddleWidth;
        return DialogPoint(dialog, CPoint(10 + (tab - 1) * w + w / 2,
                                          10 + m_style->m_nButtonHeight / 2));
    }
    CPoint PagePoint(const CRect& dialog, int x, int y) const {
        const CRect page = SettingsPage(dialog);
        return DialogPoint(dialog, CPoint(page.left + x, page.top + y));
    }

    // The close button; when closing saves, the program says so and OK ends it.
    void CloseProgram() {
        const QStringList before = VisibleWindows();
        ClickAt(CloseButton());
        const QString id = WaitForWindow(before);
        if (!id.isEmpty())
            ClickAt(DialogButton(WindowRect(id), true, false));
    }

    QImage Screenshot(const QString& name) {
        const QString path = m_screenshots + "/" + name;
        Tool("import", {"-window", "root", path});
        return QImage(path);
    }

    bool WaitForExit() {
        if (!m_program->waitForFinished(60000))
            return false;
        return m_program->exitStatus() == QProcess::NormalExit && m_program->exitCode() == 0;
    }

    // The settings: user, password twice, the slowest page turn, the second style, English.
    void ChangeEverySetting() {
        const QStringList before = VisibleWindows();
        ClickAt(AlbumBarButton(557));
        const QString id = WaitForWindow(before);
        ASSERT_FALSE(id.isEmpty()) << "the settings did not show";
        const CRect dialog = WindowRect(id);
        const CRect page = SettingsPage(dialog);
        Screenshot("acceptance_settings_user.png");

        const int x = (page.Width() - 200) / 2 + 100;
        const int top = (page.Height() - 150) / 2 - 5;
        ClickAt(PagePoint(dialog, x, top + 25 + 12));
        Type("anna");
        ClickAt(PagePoint(dialog, x, top + 75 + 12));
        Type("pw12");
        ClickAt(PagePoint(dialog, x, top + 125 + 12));
        Type("pw12");

        ClickAt(SettingsTab(dialog, 2));
        ClickAt(PagePoint(dialog, page.Width() / 2, page.Height() / 2));
        Key("Home"); // the left end: slow
        Screenshot("acceptance_settings_flip.png");

        ClickAt(SettingsTab(dialog, 4));
        const CPoint picker = PagePoint(dialog, page.Width() / 2, 55);
        ClickAt(picker); // opens the list
        ClickAt(picker); // and closes it again, keeping the focus
        Key("Down");
        Screenshot("acceptance_settings_style.png");

        ClickAt(SettingsTab(dialog, 5));
        const CRect box = TemplateItem(65, 920);
        const CRect chinese = TemplateItem(65, 921);
        const CRect english = TemplateItem(65, 922);
        const int left = (page.Width() - box.Width()) / 2;
        const int boxTop = (page.Height() - box.Height()) / 2 - 5;
        const int gap = (box.Width() - chinese.Width() - english.Width()) / 3;
        const int radioTop = boxTop + (box.Height() - english.Height() - 12) / 2 + 12;
        ClickAt(PagePoint(dialog, left + gap + chinese.Width() + gap + 6,
                          radioTop + english.Height() / 2));
        Screenshot("acceptance_settings_language.png");

        ClickAt(DialogButton(dialog, true, true));
        WaitUntilGone(id);
    }

    QTemporaryDir m_home;
    QTemporaryDir m_styleCopy;
    std::unique_ptr<CStyle> m_style;
    QString m_screenshots;
    std::unique_ptr<QProcess> m_program;
    QString m_frameId;
    CRect m_frame;
};

TEST_F(SettingsAndSearch, SettingsLastAcrossARestartAndSearchResultsCanBeSteppedThrough) {
    StartProgram();
    ChangeEverySetting();
    EXPECT_EQ(ProfileValue("FlipSpeed"), 30);
    EXPECT_EQ(ProfileValue("StyleIndex"), 2);
    EXPECT_EQ(ProfileValue("Language"), 1);
    UseStyle(2);
    Res::UseLanguageModule(BinDir());
    m_frame = WindowRect(m_frameId);
    Screenshot("acceptance_after_settings.png");
    CloseProgram(); // saves: the user and the password reach the library
    ASSERT_TRUE(WaitForExit()) << "the program did not end cleanly";
    {
        CVelloraDoc doc;
        ASSERT_TRUE(doc.ReadLibraryFile(Library()));
        EXPECT_EQ(doc.GetUserName(), "anna");
        EXPECT_TRUE(doc.CheckPassword("pw12"));
    }

    // The login is asked; the password lets the program go on.
    StartProgram();
    const QString login = WaitForWindow({m_frameId});
    ASSERT_FALSE(login.isEmpty()) << "no login";
    Screenshot("acceptance_login.png");
    Type("pw12");
    Key("Return");
    WaitUntilGone(login);
    m_frame = WindowRect(m_frameId);
    const QImage shot = Screenshot("acceptance_restart_style2_en.png");
    ASSERT_FALSE(shot.isNull());
    // The caption band is the second style's.
    const QImage band = m_style->m_bmpTitleBar.Image();
    const CPoint probe(m_frame.left + m_frame.Width() / 3, m_frame.top + 4);
    const QRgb expected = band.pixel(band.width() / 3, 4 * band.height() / m_style->m_nCaptionHeight);
    EXPECT_TRUE(Near(shot.pixel(probe.x, probe.y), expected))
        << std::hex << shot.pixel(probe.x, probe.y) << " vs " << expected;
    EXPECT_EQ(ProfileValue("FlipSpeed"), 30);

    // Search "Sea" over all albums: two results, red then green.
    {
        const QStringList before = VisibleWindows();
        ClickAt(AlbumBarButton(555));
        const QString id = WaitForWindow(before);
        ASSERT_FALSE(id.isEmpty()) << "the search dialog did not show";
        Screenshot("acceptance_search_dialog_en.png");
        Type("Sea");
        Key("Return");
        WaitUntilGone(id);
    }
    const CPoint viewCentre(ClientOrigin().x + ClientWidth() / 2,
                            ClientOrigin().y + BarHeight(50) +
                                (m_frame.Height() - m_style->m_nCaptionHeight -
                                 m_style->m_nBorderBottom - BarHeight(50)) /
                                    2);
    QImage result = Screenshot("acceptance_result_1.png");
    EXPECT_TRUE(Near(result.pixel(viewCentre.x, viewCentre.y), kPhotos[0].colour));
    ClickAt(LookBarButton(592)); // next
    result = Screenshot("acceptance_result_2.png");
    EXPECT_TRUE(Near(result.pixel(viewCentre.x, viewCentre.y), kPhotos[2].colour));
    Key("Home");
    result = Screenshot("acceptance_result_home.png");
    EXPECT_TRUE(Near(result.pixel(viewCentre.x, viewCentre.y), kPhotos[0].colour));
    Key("End");
    result = Screenshot("acceptance_result_end.png");
    EXPECT_TRUE(Near(result.pixel(viewCentre.x, viewCentre.y), kPhotos[2].colour));

    ClickAt(CloseButton()); // back to the album list
    Pause(500);
    CloseProgram(); // and out
    EXPECT_TRUE(WaitForExit());
}

} // namespace
