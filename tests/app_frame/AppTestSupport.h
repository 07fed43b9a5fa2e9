#pragma once
// What the application and album-screen tests share: a private home for the settings and the
// library, a private program folder (the style, frame and pictogram archives are unpacked beside
// themselves, so parallel tests must not share one), a driver for modal dialogs, and mouse input.
#include "controls/MessageDialog.h"
#include "platform/Window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <vector>

// Rectangles and points in test messages.
inline std::ostream& operator<<(std::ostream& os, const CRect& r) {
    return os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const CPoint& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

namespace apptest {

// A home of its own for the whole test program: set before anything reads the settings paths.
// Define one `static const apptest::PrivateHome home;` per test program.
class PrivateHome {
public:
    PrivateHome() {
        m_dir.setAutoRemove(true);
        const QString home = m_dir.path();
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + "/data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home + "/cache").toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", (home + "/run").toLocal8Bit());
        qunsetenv("XDG_DOCUMENTS_DIR");
        // Display copies live in the temporary folder: one of our own.
        QDir().mkpath(home + "/tmp");
        qputenv("TMPDIR", (home + "/tmp").toLocal8Bit());
        QDir().mkpath(home + "/run");
        QFile::setPermissions(home + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Offscreen, a screen of a common desktop size rather than the platform's 800 x 600.
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (platform.isEmpty() || platform == "offscreen") {
            QFile config(home + "/screen.json");
            if (config.open(QIODevice::WriteOnly))
                config.write(R"({"screens": [{"name": "Screen", "x": 0, "y": 0, "width": 1280,
                    "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
        }
    }
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 800;
    static QString Path() { return QString::fromLocal8Bit(qgetenv("HOME")); }
    static QString Documents() { return Path() + "/Documents"; }

private:
    QTemporaryDir m_dir;
};

// Forgets every setting and every file of the home's documents folder.
inline void ResetHome() {
    QSettings("Vellora", "Vellora").clear();
    QDir(PrivateHome::Documents()).removeRecursively();
}

inline void SetSetting(const QString& key, const QVariant& value) {
    QSettings s("Vellora", "Vellora");
    s.setValue("Settings/" + key, value);
    s.sync();
}

// A program folder of links to the build's pictures, sounds and archives.
class ProgramFolder {
public:
    ProgramFolder() {
        const QDir bin(QString::fromLocal8Bit(qgetenv("VELLORA_BIN_DIR")));
        const QString root = m_dir.path();
        for (const char* sub : {"style", "frame", "cover", "page", "sound"}) {
            QDir().mkpath(root + "/" + sub);
            for (const QString& name : QDir(bin.filePath(sub)).entryList(QDir::Files))
                QFile::link(bin.filePath(QString(sub) + "/" + name), root + "/" + sub + "/" + name);
        }
        for (const QString& name :
             QDir(bin).entryList({"show.data", "splash_*.bmp", "LanguageEn*"}, QDir::Files))
            QFile::link(bin.filePath(name), root + "/" + name);
    }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Looks after modal dialogs while a blocking call runs: each modal window that shows is handed
// to the handler once. Message dialogs are recorded, and answered with OK unless the handler
// answered them.
class ModalDriver {
public:
    struct Message {
        QString title;
        QString text;
    };
    // The modal window, and the layer's window for it (null for a Qt dialog).
    using Handler = std::function<void(QWidget* modal, CWnd* dialog)>;

    explicit ModalDriver(Handler handler = nullptr) : m_handler(std::move(handler)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }

    std::vector<Message> messages;

    // Presses a dialog's button as the user would.
    static void Click(CWnd* button) {
        if (!button || !button->GetSafeHwnd())
            return;
        QWidget* w = button->GetSafeHwnd();
        const QPoint c = w->rect().center();
        QMouseEvent move(QEvent::MouseMove, c, w->mapToGlobal(c), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, c);
    }

private:
    void Look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        for (const QPointer<QWidget>& seen : m_seen)
            if (seen == modal)
                return;
        m_seen.emplace_back(modal);
        CWnd* wnd = CWnd::FromWidget(modal);
        if (auto* message = dynamic_cast<CMessageDialog*>(wnd))
            messages.push_back({message->GetTitle(), message->GetText()});
        // Acting may open a nested modal window, which this timer must still see: act from a
        // timer of its own.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, &m_timer, [this, target] {
            if (!target)
                return;
            CWnd* wnd = CWnd::FromWidget(target);
            if (m_handler)
                m_handler(target, wnd);
            // A message the handler left open is answered with OK.
            auto* message = dynamic_cast<CMessageDialog*>(CWnd::FromWidget(target));
            if (target && target->isVisible() && message)
                Click(message->OkButton());
        });
    }

    Handler m_handler;
    QTimer m_timer;
    std::vector<QPointer<QWidget>> m_seen;
};

// Mouse input in window coordinates of a widget. A move without a button is sent directly:
// the offscreen platform turns no cursor movement into events.
inline void Hover(QWidget* w, QPoint pos) {
    QMouseEvent me(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &me);
}
inline void Press(QWidget* w, QPoint pos) {
    Hover(w, pos);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, pos);
}
inline void DragTo(QWidget* w, QPoint pos) {
    QMouseEvent me(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &me);
}
inline void Release(QWidget* w, QPoint pos) {
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, pos);
}
inline void Click(QWidget* w, QPoint pos) {
    Press(w, pos);
    Release(w, pos);
}
inline void DoubleClick(QWidget* w, QPoint pos) {
    Hover(w, pos);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, pos);
}

// Typing as a keyboard (or, for characters beyond ASCII, an input method) does.
inline void TypeText(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80) {
            QTest::keyClicks(w, QString(ch));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QApplication::sendEvent(w, &commit);
    }
}

// The client point of a window in its own widget's coordinates.
inline QPoint ClientPoint(CWnd* wnd, int x, int y) {
    const CRect inWindow = wnd->GetClientRectInWindow();
    return QPoint(x + inWindow.left, y + inWindow.top);
}

} // namespace apptest
