#pragma once
// The application object: everything that lives as long as the program. It brings the program
// up in a fixed order (single instance, language, splash, style, pictures, sounds, the main
// frame, the library path, the login, the library) and takes it down again.
#include "app/sound/SoundEffects.h"
#include "browse/BrowseHost.h"
#include "photoedit/PhotoEditHost.h"
#include "controls/SkinHost.h"
#include "library/PictureSets.h"
#include "library/VelloraDoc.h"
#include "photoedit/sets/FrameSet.h"
#include "photoedit/sets/LayoutPictogramSet.h"
#include "platform/InstanceGuard.h"
#include "style/Style.h"

#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>

class CMainFrame;
class CAppSettingsHost;

struct StartupOptions {
    QString programFolder;  // the pictures, sounds and styles beside the program
    QString programPath;    // the program file, registered to open library files
    QStringList arguments;  // the command line without the program
    QString instanceFolder; // where the single-instance mark lives; empty: the runtime folder
};

class CVelloraApp : public ISkinHost, public IBrowseHost, public IPhotoEditHost {
public:
    explicit CVelloraApp(StartupOptions options);
    ~CVelloraApp() override;
    CVelloraApp(const CVelloraApp&) = delete;
    CVelloraApp& operator=(const CVelloraApp&) = delete;

    // The start-up sequence; false ends the program (ExitInstance still runs).
    BOOL InitInstance();
    int ExitInstance();
    // InitInstance, the message loop until the main frame is gone, ExitInstance.
    int Run();

    // Chooses the interface language from the profile or the user's locale.
    void SelectLanguage();
    int GetLanguage() override { return m_nLanguage; }

    CStyle& GetStyle() { return m_style; }
    const QString& ProgramFolder() const { return m_options.programFolder; }
    // The largest display copy for the screen and the style in force.
    QSize DisplayCopyBoundForStyle() const;
    CSoundEffects& Sounds() { return m_sounds; }
    CVelloraDoc& GetDocument() { return m_doc; }
    CMainFrame* GetMainFrame() { return m_pMainFrame.get(); }
    const QString& GetLibraryPath() const { return m_strLibraryPath; }
    // The steps start-up went through, in order (for the record of a failed start).
    const QStringList& StartupSteps() const { return m_steps; }
    // Registering the file type runs beside the start; this waits until it is done.
    void WaitForFileTypeRegistration();

    // ISkinHost
    CStyle* Style() override { return &m_style; }
    void PlayButtonSound() override { m_sounds.PlayButtonSound(); }
    void PlayDialogSound() override { m_sounds.PlayDialogSound(); }
    bool IsHelpMode() override;
    void ShowHelpText(const QString& text) override;
    void EndHelpMode() override;
    CWnd* MainWindow() override;

    // IBrowseHost; Document, Frames, GetLanguage and RedrawCurrentView serve IPhotoEditHost too
    CVelloraDoc* Document() override { return &m_doc; }
    const CoverSet* Covers() override { return &m_covers; }
    const PageBackgroundSet* PageBackgrounds() override { return &m_pageBackgrounds; }
    CBitmap* LayoutPictogram(int index) override { return m_showSet.GetPictogram(index); }
    void RefreshAlbumBar() override;
    void RedrawCurrentView() override;
    bool IsCommandEnabled(unsigned command) override;
    const FrameSet* Frames() override { return &m_frameSet; }
    void PlayFlipSound() override { m_sounds.PlayFlipSound(); }
    void UpdateCommandStates() override;

private:
    void Step(const QString& name) { m_steps.append(name); }
    void ShowSplashAndLoad();

    StartupOptions m_options;
    // Declared in the order the program acquires them; released in reverse.
    CStyle m_style;
    CoverSet m_covers;
    PageBackgroundSet m_pageBackgrounds;
    LayoutPictogramSet m_showSet;
    FrameSet m_frameSet;
    CSoundEffects m_sounds;
    InstanceGuard m_instance;
    int m_nLanguage = -1;
    CVelloraDoc m_doc;
    std::unique_ptr<CAppSettingsHost> m_pSettingsHost;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    QString m_strLibraryPath;
    QStringList m_steps;
    std::unique_ptr<QThread> m_fileTypeRegistration;
    ISkinHost* m_previousSkinHost = nullptr;
    IBrowseHost* m_previousBrowseHost = nullptr;
    IPhotoEditHost* m_previousPhotoEditHost = nullptr;
};
