#include "app/VelloraApp.h"

#include "app/AppMessages.h"
#include "app/AppProfile.h"
#include "app/AppSettingsHost.h"
#include "app/LanguageSelection.h"
#include "app/Leftovers.h"
#include "app/LibraryPath.h"
#include "app/MainFrame.h"
#include "app/SplashWnd.h"
#include "browse/LoginDialog.h"
#include "controls/DialogResources.h"
#include "library/CaptionFont.h"
#include "library/DisplayCopy.h"
#include "outside/utilo/Utilo.h"
#include "platform/Application.h"
#include "platform/Profile.h"
#include "res/FontFaces.h"
#include "res/FontFamily.h"
#include "res/Resources.h"
#include "res/StringIds.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
void ReleaseFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Start-up decodes archives and pictures through large temporary buffers, and the first paint
// of the main window draws through a back buffer of the window's size. Once that paint is over
// the free memory they leave behind goes back to the system (the allocator keeps it otherwise:
// after large blocks have been freed it serves such buffers from its heap). A window that is
// never painted gives it back a little later.
class FirstPaintTrim : public QObject {
public:
    explicit FirstPaintTrim(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
        QTimer::singleShot(kLatest, this, [this] { Trim(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !m_queued) {
            m_queued = true;
            QTimer::singleShot(0, this, [this] { Trim(); }); // after this paint is over
        }
        return false;
    }

private:
    static constexpr int kLatest = 2000; // ms
    void Trim() {
        ReleaseFreeMemory();
        deleteLater();
    }
    bool m_queued = false;
};
} // namespace

CVelloraApp::CVelloraApp(StartupOptions options)
    : m_options(std::move(options)), m_style(m_options.programFolder),
      m_instance(QStringLiteral("VelloraEvent"), m_options.instanceFolder) {
    m_previousSkinHost = SetSkinHost(this);
    m_previousBrowseHost = SetBrowseHost(this);
    m_previousPhotoEditHost = SetPhotoEditHost(this);
}

CVelloraApp::~CVelloraApp() {
    WaitForFileTypeRegistration();
    if (m_pMainFrame && AfxGetMainWnd() == m_pMainFrame.get())
        AfxSetMainWnd(nullptr);
    m_pMainFrame.reset();
    m_doc.StopDisplayCopyWorker();
    SetPhotoEditHost(m_previousPhotoEditHost);
    SetBrowseHost(m_previousBrowseHost);
    SetSkinHost(m_previousSkinHost);
}

void CVelloraApp::SelectLanguage() {
    m_nLanguage = ::SelectLanguage(m_options.programFolder).language;
    UseQtTranslations(m_nLanguage);
    // New captions take the face of the language in force.
    SetDefaultCaptionFontFace(Res::ResourceCharSet(),
                              Res::ResourceFaceName(Ids::kPhotoCaptionFace));
}

QSize CVelloraApp::DisplayCopyBoundForStyle() const {
    DisplayMetrics metrics;
    metrics.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    metrics.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    metrics.borderLeft = m_style.m_nBorderLeft;
    metrics.borderBottom = m_style.m_nBorderBottom;
    metrics.captionHeight = m_style.m_nCaptionHeight;
    return DisplayCopyBound(metrics);
}

BOOL CVelloraApp::InitInstance() {
    Step(QStringLiteral("instance"));
    if (!m_instance.Acquire())
        return FALSE; // another instance runs: end silently
    // No other run can be saving or unpacking now: what crashed runs left may go.
    m_doc.SetHoldsInstanceGuard(true);
    RemoveStaleArchiveFolders(QDir::tempPath());
    SetFontFamilyResolver(Res::FontFamilyForFace);
    SetCellHeightRule(Res::IsChineseRoleFace);
    UseResourceDialogTemplates();

    Step(QStringLiteral("language"));
    SelectLanguage();
    ShowSplashAndLoad();

    Step(QStringLiteral("file type"));
    // Writing the shell's files and rebuilding its caches takes long on a first start and
    // nothing on screen waits for it.
    m_fileTypeRegistration.reset(QThread::create([program = m_options.programPath] {
        RegisterFileType(QStringLiteral(".vl"), QStringLiteral("VL.Document"), program, 1,
                         program);
    }));
    m_fileTypeRegistration->start();

    Step(QStringLiteral("frame"));
    m_pSettingsHost = std::make_unique<CAppSettingsHost>(*this);
    m_pMainFrame = std::make_unique<CMainFrame>(&m_doc, &m_sounds);
    m_pMainFrame->SetSettingsHost(m_pSettingsHost.get());
    m_pMainFrame->SetFrameSet(&m_frameSet);
    AfxSetMainWnd(m_pMainFrame.get());
    if (!m_pMainFrame->CreateFrame())
        return FALSE;
    m_sounds.SetMusicWindow(m_pMainFrame.get());
    ViewHooks hooks;
    // Undo and import turn the open book to their page; elsewhere the page just becomes current.
    hooks.turnToPage = [this](int page) {
        if (m_pMainFrame && m_pMainFrame->GetScreenMode() == CMainFrame::kBook)
            m_pMainFrame->BookView().GoToPage(page);
        else if (CAlbum* album = m_doc.GetCurrentAlbumPtr())
            album->SetCurrentPage(page);
    };
    hooks.redrawCurrentView = [this] { RedrawCurrentView(); };
    hooks.updateAllViews = [this] {
        RefreshAlbumBar();
        RedrawCurrentView();
    };
    m_doc.SetViewHooks(std::move(hooks));
    m_pMainFrame->ApplyStartFullScreen();
    m_pMainFrame->ShowWindow(SW_SHOW);
    m_pMainFrame->AlbumView().SetFocus();

    Step(QStringLiteral("library path"));
    const LibraryPathResult library = DetermineLibraryPath(
        CommandLineFileName(m_options.arguments), m_options.programFolder, GetUserFilesFolder);
    if (!library.ok) {
        ShowAppMessage(Ids::kErrorTitle, Res::LoadString(library.messageString), 1, 0);
        return FALSE;
    }
    m_strLibraryPath = library.path;

    Step(QStringLiteral("login"));
    // A cancelled login ends the process here; it returns only when told to go on.
    if (!RunLogin(m_strLibraryPath))
        return FALSE;

    Step(QStringLiteral("read"));
    m_doc.SetDisplayCopyBound(DisplayCopyBoundForStyle());
    if (!m_doc.ReadLibraryFile(m_strLibraryPath)) {
        ShowAppMessage(Ids::kErrorTitle,
                       Res::LoadFormattedString(Ids::kReadFailed, {m_strLibraryPath}), 1, 0);
        return FALSE;
    }
    m_doc.RemoveStaleTemporaries();

    Step(QStringLiteral("ready"));
    m_pMainFrame->RefreshAlbumBar();
    m_pMainFrame->SetTitle(m_doc.GetUserName());
    m_pMainFrame->RedrawCurrentView();
    m_sounds.StartMusic();
    return TRUE;
}

void CVelloraApp::WaitForFileTypeRegistration() {
    if (m_fileTypeRegistration)
        m_fileTypeRegistration->wait();
}

void CVelloraApp::ShowSplashAndLoad() {
    CSplashWnd splash(m_options.programFolder, m_nLanguage);
    splash.Show();
    Step(QStringLiteral("splash"));

    Step(QStringLiteral("style"));
    m_style.SetStyleIndex(Profile::GetInt(AppProfile::kSection, AppProfile::kStyleIndex, 1));

    Step(QStringLiteral("pictures"));
    LoadCoverSet(m_covers, m_options.programFolder);
    LoadPageBackgroundSet(m_pageBackgrounds, m_options.programFolder);
    m_showSet.Load(m_options.programFolder);
    m_frameSet.Load(m_options.programFolder);

    Step(QStringLiteral("sounds"));
    m_sounds.LoadSoundsInBackground(m_options.programFolder);

    splash.DestroyWindow();
    Step(QStringLiteral("splash closed"));
}

int CVelloraApp::ExitInstance() {
    WaitForFileTypeRegistration();
    m_sounds.StopMusic();
    if (m_pMainFrame)
        m_pMainFrame->DestroyWindow();
    m_doc.StopDisplayCopyWorker();
    m_doc.SetHoldsInstanceGuard(false);
    m_instance.Release();
    return 0;
}

int CVelloraApp::Run() {
    if (InitInstance() && m_pMainFrame && m_pMainFrame->IsWindow()) {
        QEventLoop loop;
        new FirstPaintTrim(m_pMainFrame->GetSafeHwnd());
        m_pMainFrame->SetOnDestroyed([&loop] { loop.quit(); });
        loop.exec();
        m_pMainFrame->SetOnDestroyed(nullptr);
    }
    return ExitInstance();
}

// ---- Hosts ----

bool CVelloraApp::IsHelpMode() {
    return m_pMainFrame && m_pMainFrame->IsHelpMode();
}

void CVelloraApp::ShowHelpText(const QString& text) {
    if (m_pMainFrame)
        m_pMainFrame->ShowHelpText(text);
}

void CVelloraApp::EndHelpMode() {
    if (m_pMainFrame)
        m_pMainFrame->EndHelpMode();
}

CWnd* CVelloraApp::MainWindow() {
    return m_pMainFrame && m_pMainFrame->IsWindow() ? m_pMainFrame.get() : nullptr;
}

void CVelloraApp::RefreshAlbumBar() {
    if (m_pMainFrame)
        m_pMainFrame->RefreshAlbumBar();
}

void CVelloraApp::RedrawCurrentView() {
    if (m_pMainFrame)
        m_pMainFrame->RedrawCurrentView();
}

bool CVelloraApp::IsCommandEnabled(unsigned command) {
    return m_pMainFrame && m_pMainFrame->IsCommandEnabled(command);
}

void CVelloraApp::UpdateCommandStates() {
    if (m_pMainFrame)
        m_pMainFrame->UpdateCommandStates();
}
