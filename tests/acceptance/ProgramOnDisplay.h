#pragma once
// The real program on a virtual X display, driven by real mouse and keyboard input through
// xdotool, with its layout worked out as it works it out itself.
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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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

inline void Pause(int ms) {
    QThread::msleep(ms);
}

inline QStringList VisibleWindows() {
    return Tool("xdotool", {"search", "--onlyvisible", "--name", ".*"})
        .split('\n', Qt::SkipEmptyParts);
}

inline CRect WindowRect(const QString& id) {
    const QStringList lines = Tool("xdotool", {"getwindowgeometry", "--shell", id}).split('\n');
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& line : lines) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            x = value.toInt();
        else if (line.startsWith("Y="))
            y = value.toInt();
        else if (line.startsWith("WIDTH="))
            w = value.toInt();
        else if (line.startsWith("HEIGHT="))
            h = value.toInt();
    }
    return CRect(x, y, x + w, y + h);
}

// The program on the display, with its layout worked out as it works it out itself.
class ProgramOnDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        SetFontFamilyResolver(Res::FontFamilyForFace);
        SetCellHeightRule(Res::IsChineseRoleFace);
        Res::UseBuiltinResources();
    }

    void SetUp() override {
        if (qgetenv("DISPLAY").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty() ||
            QStandardPaths::findExecutable("import").isEmpty())
            GTEST_SKIP() << "needs an X display (run under xvfb-run -a), xdotool and import";
        ASSERT_TRUE(m_home.isValid());
        // Chinese, the program's own language, in the first style.
        QDir().mkpath(m_home.path() + "/config/Vellora");
        WriteSettings(0, 1);
        QDir().mkpath(m_home.path() + "/run");
        QFile::setPermissions(m_home.path() + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The style read from a folder of its own: the program unpacks it beside the archive.
        QDir().mkpath(m_styleCopy.path() + "/style");
        QFile::copy(BinDir() + "/style/style1.data", m_styleCopy.path() + "/style/style1.data");
        m_style = std::make_unique<CStyle>(m_styleCopy.path());
        m_style->SetStyleIndex(1);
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
    }

    void WriteSettings(int language, int style) {
        QFile settings(m_home.path() + "/config/Vellora/Vellora.conf");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QString("[Settings]\nLanguage=%1\nStyleIndex=%2\nBackSound=0\n")
                           .arg(language)
                           .arg(style)
                           .toLatin1());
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

    // Waits for a window that was not there before and passes the check; its id.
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
        Pause(200);
    }

    static void ClickAt(const CPoint& p) {
        Tool("xdotool", {"mousemove", "--sync", QString::number(p.x), QString::number(p.y)});
        Pause(50);
        Tool("xdotool", {"click", "1"});
        Pause(150);
    }
    static void Type(const QString& text) {
        Tool("xdotool", {"type", "--delay", "40", text});
        Pause(150);
    }

    // Screen points of the main frame's parts.
    CPoint ClientOrigin() const {
        return CPoint(m_frame.left + m_style->m_nBorderLeft,
                      m_frame.top + m_style->m_nCaptionHeight);
    }
    AlbumBarLayout BarLayout() const {
        DialogTemplate bar;
        EXPECT_TRUE(LoadResourceDialogTemplate(52, &bar));
        const int height = PixelRect(bar, bar.rect).Height();
        const int width = m_frame.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight;
        return LayoutAlbumBar(CRect(0, 0, width, height), m_style->m_nButtonMiddleWidth,
                              m_style->m_nButtonBigWidth, m_style->m_nButtonHeight);
    }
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
    // A point of a skinned dialog's client area on the screen.
    CPoint DialogPoint(const CRect& dialog, const CPoint& client) const {
        return CPoint(dialog.left + m_style->m_nBorderLeft + client.x,
                      dialog.top + m_style->m_nCaptionHeight + client.y);
    }
    CPoint DialogButton(const CRect& dialog, bool ok, bool withCancel) const {
        const CRect client(0, 0, dialog.Width() - m_style->m_nBorderLeft - m_style->m_nBorderRight,
                           dialog.Height() - m_style->m_nCaptionHeight - m_style->m_nBorderBottom);
        CRect okRect, cancelRect;
        LayoutDialogButtons(client, m_style->m_nButtonMiddleWidth, m_style->m_nButtonHeight,
                            {1, withCancel ? 1 : 0}, &okRect, &cancelRect);
        return DialogPoint(dialog, (ok ? okRect : cancelRect).CenterPoint());
    }

    // New, the album dialog filled in with mouse and keyboard, OK.
    void MakeAlbum(const QString& name, const QString& creator) {
        const QStringList before = VisibleWindows();
        ClickAt(BarPoint(BarLayout().Button(551)));
        const QString id = WaitForWindow(before);
        ASSERT_FALSE(id.isEmpty()) << "the album dialog did not show";
        const CRect dialog = WindowRect(id);
        DialogTemplate t;
        ASSERT_TRUE(LoadResourceDialogTemplate(55, &t));
        const auto labelRect = [&](UINT label) {
            for (const DialogItemTemplate& item : t.items)
                if (item.id == label)
                    return PixelRect(t, item.rect);
            return CRect();
        };
        // Each text box starts at the bottom-left corner of its label, 25 pixels high.
        const CRect nameLabel = labelRect(750);
        ClickAt(DialogPoint(dialog, CPoint(nameLabel.left + 20, nameLabel.bottom + 12)));
        Type(name);
        const CRect creatorLabel = labelRect(756);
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

    QString Library() const { return m_home.path() + "/Documents/Vellora/Vellora.vl"; }

    QTemporaryDir m_home;
    QTemporaryDir m_styleCopy;
    std::unique_ptr<CStyle> m_style;
    QString m_screenshots;
    std::unique_ptr<QProcess> m_program;
    QString m_frameId;
    CRect m_frame;
};

inline QStringList AlbumNames(const QString& path) {
    CVelloraDoc doc;
    if (!doc.ReadLibraryFile(path))
        return {"(unreadable)"};
    QStringList names;
    for (int i = 0; i < doc.GetAlbumCount(); ++i)
        names << doc.GetAlbum(i)->GetName();
    return names;
}

} // namespace acceptance
