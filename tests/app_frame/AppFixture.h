#pragma once
// The application itself, started in the test program on a private home and program folder,
// with its modal dialogs answered by a driver.
#include "app/MainFrame.h"
#include "app/VelloraApp.h"
#include "tests/app_frame/AppTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace apptest {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetHome(); }
    void TearDown() override {
        app.reset();
        driver.reset();
    }

    StartupOptions Options(const QStringList& arguments = {}) const {
        StartupOptions o;
        o.programFolder = program.Path();
        o.programPath = QString::fromLocal8Bit(qgetenv("VELLORA_BIN_DIR")) + "/Vellora";
        o.arguments = arguments;
        o.instanceFolder = instances.path();
        return o;
    }
    // Starts the application; the driver answers its messages (OK) unless a handler is given.
    BOOL Start(const QStringList& arguments = {}, ModalDriver::Handler handler = nullptr) {
        driver = std::make_unique<ModalDriver>(std::move(handler));
        app = std::make_unique<CVelloraApp>(Options(arguments));
        return app->InitInstance();
    }
    CMainFrame* Frame() const { return app ? app->GetMainFrame() : nullptr; }
    QWidget* FrameWidget() const { return Frame() ? Frame()->GetSafeHwnd() : nullptr; }
    CRect FrameRect() const {
        CRect r;
        Frame()->GetWindowRect(&r);
        return r;
    }
    // The centre of a caption button in window coordinates.
    QPoint ButtonCentre(int button) const {
        const CPoint c =
            CaptionButtonBounds(FrameRect().Width(), Frame()->Metrics(), button).CenterPoint();
        return QPoint(c.x, c.y);
    }
    std::vector<ModalDriver::Message> Messages() const { return driver->messages; }

    ProgramFolder program;
    QTemporaryDir instances;
    std::unique_ptr<ModalDriver> driver;
    std::unique_ptr<CVelloraApp> app;
};

// Writes a library file with the named albums, user and password.
inline bool WriteLibrary(const QString& path, const QStringList& albums,
                         const QString& user = QString(), const QString& password = QString()) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    CVelloraDoc doc;
    doc.SetLibraryPath(path);
    doc.SetUserName(user);
    doc.SetPassword(password);
    for (const QString& name : albums) {
        auto album = std::make_unique<CAlbum>();
        album->SetName(name);
        album->SetCover(0);
        album->AddCoverPages();
        doc.AddAlbum(std::move(album));
    }
    return doc.WriteLibraryFile();
}

inline QStringList AlbumNames(const QString& path) {
    CVelloraDoc doc;
    QStringList names;
    if (!doc.ReadLibraryFile(path))
        return {"(unreadable)"};
    for (int i = 0; i < doc.GetAlbumCount(); ++i)
        names << doc.GetAlbum(i)->GetName();
    return names;
}

} // namespace apptest
