#pragma once
// The real program on a virtual X display, driven by real mouse and keyboard input through
// xdotool, with its layout worked out as it works it out itself: the one fixture of every
// acceptance test. Derive from ProgramOnDisplay; call ProgramOnDisplay::SetUp() first in an
// own SetUp and return when IsSkipped().
//
// Pacing: X delivers input in order, so clicks and keys need no pause between them; only what
// is looked at waits, on a condition with a deadline: a new window (WaitForWindow), a window
// gone (WaitUntilGone), the screen settled (WaitUntilSettled), or changed and settled
// (ClickAndWait, KeyAndWait, Settled).
#include "app/FrameGeometry.h"
#include "browse/AlbumBarLayout.h"
#include "controls/DialogResources.h"
#include "controls/SkinLayout.h"
#include "library/VelloraDoc.h"
#include "platform/Application.h"
#include "platform/Dialog.h"
#include "res/FontFaces.h"
#include "res/FontFamily.h"
#include "res/Resources.h"
#include "style/Style.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace acceptance {

inline QString BinDir() {
    return QString::fromLocal8Bit(qgetenv("VELLORA_BIN_DIR"));
}

// Runs a tool and gives its standard output.
inline QString Tool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// Between two looks at the display while waiting for it to change.
inline void PollInterval() {
    QThread::msleep(50);
}

// The pixels of a window ("root": the whole screen), empty when it cannot be read.
inline QByteArray Grab(const QString& window = QStringLiteral("root")) {
    QProcess p;
    p.start("import", {"-window", window, "-depth", "8", "rgb:-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

inline bool HasDrawing(const QByteArray& rgb) {
    for (qsizetype i = 3; i + 2 < rgb.size(); i += 3)
        if (rgb[i] != rgb[0] || rgb[i + 1] != rgb[1] || rgb[i + 2] != rgb[2])
            return true;
    return false;
}

// Waits until what the last input caused has been drawn: two looks in a row at something
// drawn (not one flat colour) find the same pixels.
inline bool WaitUntilSettled(const QString& window = QStringLiteral("root"),
                             int deadlineMs = 30000) {
    QElapsedTimer t;
    t.start();
    QByteArray last;
    while (t.elapsed() < deadlineMs) {
        const QByteArray now = Grab(window);
        if (!now.isEmpty() && now == last && HasDrawing(now))
            return true;
        last = now;
        PollInterval();
    }
    return false;
}

// Waits until the screen differs from `before`, then until it settles.
inline bool WaitForChange(const QByteArray& before, int deadlineMs = 30000) {
    QElapsedTimer t;
    t.start();
    while (Grab() == before) {
        if (t.elapsed() > deadlineMs)
            return false;
        PollInterval();
    }
    return WaitUntilSettled();
}

inline QStringList VisibleWindows() {
    return Tool("xdotool", {"search", "--onlyvisible", "--name", ".*"})
        .split('\n', Qt::SkipEmptyParts);
}

inline CRect WindowRect(const QString& id) {
    const QStringList lines = Tool("xdotool", {"getwindowgeometry", "--shell", id}).split('\n');
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : lines) {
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

// Two colours alike within `tolerance` in every channel.
inline bool Near(QRgb a, QRgb b, int tolerance = 24) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The styles built beside the program (style1.data, style2.data, ...).
inline int StyleCount() {
    int styles = 0;
    while (QFile::exists(QString("%1/style/style%2.data").arg(BinDir()).arg(styles + 1)))
        ++styles;
    return styles;
}

inline QStringList AlbumNames(const QString& path) {
    CVelloraDoc doc;
    if (!doc.ReadLibraryFile(path))
        return {"(unreadable)"};
    QStringList names;
    for (int i = 0; i < doc.GetAlbumCount(); ++i)
        names << doc.GetAlbum(i)->GetName();
    return names;
}

// The program on the display, in a home folder of its own, Chinese in the first style.
class ProgramOnDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetFontFamilyResolver(Res::FontFamilyForFace);
        SetCellHeightRule(Res::IsChineseRoleFace);
        Res::UseBuiltinResources();
        UseResourceDialogTemplates();
    }

    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty() ||
            QStandardPaths::findExecutable("import").isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run -a), xdotool and import";
        ASSERT_TRUE(m_home.isValid());
        QDir().mkpath(m_home.path() + "/config/Vellora");
        WriteSettings(0, 1);
        QDir().mkpath(m_home.path() + "/run");
        QFile::setPermissions(m_home.path() + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The styles read from a folder of their own: the program unpacks them beside the
        // archives.
        QDir().mkpath(m_styleCopy.path() + "/style");
        for (int n = 1; n <= StyleCount(); ++n)
            QFile::copy(QString("%1/style/style%2.data").arg(BinDir()).arg(n),
                        QString("%1/style/style%2.data").arg(m_styleCopy.path()).arg(n));
        UseStyle(1);
        m_screenshots = QString::fromLocal8Bit(qgetenv("VELLORA_SCREENSHOT_DIR"));
        if (m_screenshots.isEmpty())
            m_screenshots = m_home.path();
        QDir().mkpath(m_screenshots);
    }

    void TearDown() override {
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished();
        }
        Res::UseBuiltinResources();
    }

    // The profile the program starts with; `more` adds "Key=value\n" lines.
    void WriteSettings(int language, int style, const QString& more = QString()) {
        QFile settings(ProfilePath());
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QString("[Settings]\nLanguage=%1\nStyleIndex=%2\nBackSound=0\n%3")
                           .arg(language)
                           .arg(style)
                           .arg(more)
                           .toUtf8());
    }
    QString ProfilePath() const { return m_home.path() + "/config/Vellora/Vellora.conf"; }
    int ProfileValue(const char* key) const {
        return QSettings(ProfilePath(), QSettings::IniFormat)
            .value(QString("Settings/") + key, -1)
            .toInt();
    }
    QString Library() const { return m_home.path() + "/Documents/Vellora/Vellora.vl"; }

    // The style the layout is worked out with; the program's own comes from its profile.
    void UseStyle(int number) {
        m_style = std::make_unique<CStyle>(m_styleCopy.path());
        m_style->SetStyleIndex(number);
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

    // Waits for a window that was not there before and passes the check, until it has drawn
    // itself; its id.
    QString WaitForWindow(const QStringList& before,
                          const std::function<bool(const CRect&)>& check = nullptr) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 90000) {
            for (const QString& id : VisibleWindows())
                if (!before.contains(id) && (!check || check(WindowRect(id)))) {
                    EXPECT_TRUE(WaitUntilSettled(id)) << "the new window never finished drawing";
                    return id;
                }
            // The state changes only when asked: nothing else runs an event loop here.
            if (m_program->state() == QProcess::NotRunning || m_program->waitForFinished(0))
                return QString();
            PollInterval();
        }
        return QString();
    }

    void WaitUntilGone(const QString& id) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && VisibleWindows().contains(id))
            PollInterval();
        EXPECT_FALSE(VisibleWindows().contains(id)) << "a window did not close";
        EXPECT_TRUE(WaitUntilSettled()) << "the screen never settled after a window closed";
    }

    // The pointer to p. A move with --sync to where the pointer already is waits for a
    // movement that never comes (about 15 s): only a real move is synchronised.
    static void MoveTo(const CPoint& p) {
        const QString at = Tool("xdotool", {"getmouselocation", "--shell"});
        if (at.contains(QString("X=%1\n").arg(p.x)) && at.contains(QString("Y=%1\n").arg(p.y)))
            return;
        Tool("xdotool", {"mousemove", "--sync", QString::number(p.x), QString::number(p.y)});
    }
    // A click. Two at one place within the double-click time would be one double click to the
    // program: the second waits that time out.
    static void ClickAt(const CPoint& p) {
        static QElapsedTimer last;
        static CPoint lastPoint;
        constexpr qint64 kDoubleClickMs = 600; // beyond the platform's 400
        if (last.isValid() && std::abs(lastPoint.x - p.x) <= 5 && std::abs(lastPoint.y - p.y) <= 5 &&
            last.elapsed() < kDoubleClickMs)
            QThread::msleep(kDoubleClickMs - last.elapsed());
        MoveTo(p);
        Tool("xdotool", {"click", "1"});
        last.start();
        lastPoint = p;
    }
    static void Type(const QString& text) { Tool("xdotool", {"type", "--delay", "40", text}); }
    static void Key(const QString& key) { Tool("xdotool", {"key", key}); }

    // A click or key that changes what the screen shows, and the wait until it has been drawn.
    static void ClickAndWait(const CPoint& p) {
        const QByteArray before = Grab();
        ClickAt(p);
        EXPECT_TRUE(WaitForChange(before))
            << "nothing changed after a click at " << p.x << "," << p.y;
    }
    static void KeyAndWait(const QString& key) {
        const QByteArray before = Grab();
        Key(key);
        EXPECT_TRUE(WaitForChange(before)) << "nothing changed after the key " << key.toStdString();
    }

    // Screen points of the main frame's parts.
    CPoint ClientOrigin() const {
        return CPoint(m_frame.left + m_style->m_nBorderLeft,
                      m_frame.top + m_style->m_nCaptionHeight);
    }
    int ClientWidth() const {
        return m_frame.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight;
    }
    // The height of a bar laid out from a dialog template (52 album list, 53 book, 50 results).
    static int BarHeight(UINT templateId) {
        DialogTemplate bar;
        EXPECT_TRUE(LoadResourceDialogTemplate(templateId, &bar));
        return PixelRect(bar, bar.rect).Height();
    }
    AlbumBarLayout BarLayout() const {
        return LayoutAlbumBar(CRect(0, 0, ClientWidth(), BarHeight(52)),
                              m_style->m_nButtonMiddleWidth, m_style->m_nButtonBigWidth,
                              m_style->m_nButtonHeight);
    }
    // A point of the frame's client area (a bar's rectangle) on the screen.
    CPoint BarPoint(const CRect& r) const {
        const CPoint c = r.CenterPoint();
        return CPoint(ClientOrigin().x + c.x, ClientOrigin().y + c.y);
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

    static CRect PixelRect(const DialogTemplate& t, const CRect& dialogUnits) {
        return MapDialogRect(dialogUnits, TemplateBaseUnits(t));
    }
    // An item of a dialog template in pixels of the dialog's client area.
    static CRect TemplateItem(UINT templateId, UINT id) {
        DialogTemplate t;
        EXPECT_TRUE(LoadResourceDialogTemplate(templateId, &t));
        for (const DialogItemTemplate& item : t.items)
            if (item.id == id)
                return PixelRect(t, item.rect);
        return CRect();
    }
    CRect DialogClient(const CRect& dialog) const {
        return CRect(0, 0, dialog.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight,
                     dialog.Height() - m_style->m_nCaptionHeight - m_style->m_nBorderBottom);
    }
    // A point of a skinned dialog's client area on the screen.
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

    // New, the album dialog filled in with mouse and keyboard, OK.
    void MakeAlbum(const QString& name, const QString& creator) {
        const QStringList before = VisibleWindows();
        ClickAt(BarPoint(BarLayout().Button(551)));
        const QString id = WaitForWindow(before);
        ASSERT_FALSE(id.isEmpty()) << "the album dialog did not show";
        const CRect dialog = WindowRect(id);
        // Each text box starts at the bottom-left corner of its label, 25 pixels high.
        const CRect nameLabel = TemplateItem(55, 750);
        ClickAt(DialogPoint(dialog, CPoint(nameLabel.left + 20, nameLabel.bottom + 12)));
        Type(name);
        const CRect creatorLabel = TemplateItem(55, 756);
        ClickAt(DialogPoint(dialog, CPoint(creatorLabel.left + 20, creatorLabel.bottom + 12)));
        Type(creator);
        ClickAt(DialogButton(dialog, true, true));
        WaitUntilGone(id);
    }

    // Clicks a button that shows a message, then OK in the message.
    void ClickAndConfirm(const CPoint& button) {
        const QStringList before = VisibleWindows();
        ClickAt(button);
        const QString id = WaitForWindow(before);
        if (id.isEmpty())
            Screenshot("acceptance_failed_message.png");
        ASSERT_FALSE(id.isEmpty())
            << "no message showed after a click at " << button.x << "," << button.y
            << "; windows: " << VisibleWindows().join(" ").toStdString() << " before "
            << before.join(" ").toStdString();
        ClickAt(DialogButton(WindowRect(id), true, false));
        WaitUntilGone(id);
    }

    // The close button; when closing saves, the program says so and OK ends it.
    void CloseProgram() {
        const QStringList before = VisibleWindows();
        ClickAt(CloseButton());
        const QString id = WaitForWindow(before);
        if (!id.isEmpty())
            ClickAt(DialogButton(WindowRect(id), true, false));
    }

    bool WaitForExit() {
        if (m_program->state() != QProcess::NotRunning && !m_program->waitForFinished(60000))
            return false;
        return m_program->exitStatus() == QProcess::NormalExit && m_program->exitCode() == 0;
    }

    // The whole screen, kept as a PNG in the screenshot folder.
    QImage Screenshot(const QString& name) {
        const QString path = m_screenshots + "/" + name;
        Tool("import", {"-window", "root", path});
        return QImage(path);
    }

    // The screen once its pixel at p is near `colour` (a picture drawn after the window settled,
    // such as a photo loaded in the background), kept as `name`; the last look on a timeout.
    QImage WaitForPixel(const CPoint& p, QRgb colour, const QString& name) {
        QElapsedTimer t;
        t.start();
        QImage now = Screenshot(name);
        while (!now.isNull() && !Near(now.pixel(p.x, p.y), colour) && t.elapsed() < 30000) {
            PollInterval();
            now = Screenshot(name);
        }
        return now;
    }

    // The screen once it has changed from `before` and then stays as it is (a page turn has
    // ended), kept as `name`.
    QImage Settled(const QImage& before, const QString& name) {
        QElapsedTimer t;
        t.start();
        QImage now = Screenshot(name);
        while (now == before && t.elapsed() < 30000) {
            PollInterval();
            now = Screenshot(name);
        }
        QImage last;
        do {
            last = now;
            PollInterval();
            now = Screenshot(name);
        } while (now != last && t.elapsed() < 60000);
        return now;
    }

    QTemporaryDir m_home;
    QTemporaryDir m_styleCopy;
    std::unique_ptr<CStyle> m_style;
    QString m_screenshots;
    std::unique_ptr<QProcess> m_program;
    QString m_frameId;
    CRect m_frame;
};

} // namespace acceptance
