/*
 * Plays the program's effect sounds and loops its background music through four players it owns,
 * each gated by a 0/1 switch read from the profile's "Settings" section. Files are loaded either
 * on the calling thread or in a std::async task kept in m_loading. Every method that touches a
 * player first calls waitForFiles, so only one thread uses the players at a time, and the first
 * sound after a background load blocks until the files are read. Music end notices come back
 * through OnMusicNotify, which calls StartMusic again; that is what makes the music loop.
 */
#include "app/sound/SoundEffects.h"

#include "platform/Profile.h"
#include "platform/Window.h"

#include <QDir>

namespace {
const QString kSection = QStringLiteral("Settings");
} // namespace

CSoundEffects::CSoundEffects()
    : CSoundEffects(std::make_unique<CWave>(), std::make_unique<CWave>(), std::make_unique<CWave>(),
                    std::make_unique<CMidi>()) {}

CSoundEffects::CSoundEffects(std::unique_ptr<CWave> button, std::unique_ptr<CWave> dialog,
                             std::unique_ptr<CWave> flip, std::unique_ptr<CMidi> music)
    : m_button(std::move(button)), m_dialog(std::move(dialog)), m_flip(std::move(flip)),
      m_music(std::move(music)) {}

// The loader task captures this, so the object must outlive it; waiting here keeps the task from
// using players that are being destroyed.
CSoundEffects::~CSoundEffects() {
    waitForFiles();
}

// Waiting before loading keeps a background load that is still running from using the same players
// at the same time as this one.
void CSoundEffects::LoadSounds(const QString& programFolder) {
    readSwitches();
    waitForFiles();
    loadFiles(programFolder);
}

void CSoundEffects::LoadSoundsInBackground(const QString& programFolder) {
    readSwitches();
    waitForFiles();
    // programFolder is captured by value because the caller's string may be gone before the task
    // runs; ReleaseSoundThreadData runs on the loader thread once the files are loaded.
    m_loading = std::async(std::launch::async, [this, programFolder] {
        loadFiles(programFolder);
        ReleaseSoundThreadData();
    });
}

// get() blocks, then leaves the future invalid, so later calls return at once; it also rethrows
// any exception the loader threw.
void CSoundEffects::waitForFiles() {
    if (m_loading.valid())
        m_loading.get();
}

void CSoundEffects::readSwitches() {
    // A missing key reads as 1, so a fresh profile has every sound on; the setters turn any
    // nonzero value into 1.
    SetButtonSound(Profile::GetInt(kSection, QStringLiteral("BtnSound"), 1));
    SetDialogSound(Profile::GetInt(kSection, QStringLiteral("DlgSound"), 1));
    SetFlipSound(Profile::GetInt(kSection, QStringLiteral("FlipSound"), 1));
    SetBackSound(Profile::GetInt(kSection, QStringLiteral("BackSound"), 1));
}

void CSoundEffects::loadFiles(const QString& programFolder) {
    const QDir folder(programFolder);
    m_button->Load(folder.filePath(QStringLiteral("sound/button.wav")));
    m_dialog->Load(folder.filePath(QStringLiteral("sound/dialog.wav")));
    m_flip->Load(folder.filePath(QStringLiteral("sound/flip.wav")));
    m_music->Load(folder.filePath(QStringLiteral("sound/back.mid")));
}

void CSoundEffects::PlayButtonSound() {
    if (!m_buttonSound)
        return;
    // The switch is tested before waiting, so a switched-off sound never blocks on a background
    // load.
    waitForFiles();
    m_button->Play();
}

void CSoundEffects::PlayDialogSound() {
    if (!m_dialogSound)
        return;
    waitForFiles();
    m_dialog->Play();
}

void CSoundEffects::PlayFlipSound() {
    if (!m_flipSound)
        return;
    waitForFiles();
    m_flip->Play();
}

void CSoundEffects::SetMusicWindow(CWnd* mainWindow) {
    if (!mainWindow) {
        m_musicWindow = nullptr;
        return;
    }
    // Kept as a handle: a window that is gone by the time the music ends gets nothing.
    const LPARAM handle = mainWindow->AsLParam();
    // Only the handle value is captured, and the window is looked up again on each notice.
    m_musicWindow = [handle](unsigned wParam, long lParam) {
        if (CWnd* window = CWnd::FromLParam(handle))
            window->SendMessage(MM_MCINOTIFY, WPARAM(wParam), LPARAM(lParam));
    };
}

void CSoundEffects::SetMusicWindow(MciNotifyReceiver mainWindow) {
    m_musicWindow = std::move(mainWindow);
}

void CSoundEffects::StartMusic() {
    if (!m_backSound)
        return;
    waitForFiles();
    // The receiver is handed over on each start, so a SetMusicWindow call made after an earlier
    // start takes effect at the next start.
    m_music->SetCallBackWnd(m_musicWindow);
    m_music->Play();
}

void CSoundEffects::StopMusic() {
    // Waits even when the music switch is off, because Stop touches a player the loader may still
    // be using.
    waitForFiles();
    m_music->Stop();
}

bool CSoundEffects::IsMusicEnd(unsigned wParam, long lParam) {
    // A notice from any other device, or any result other than successful completion, gives false.
    return wParam == MCI_NOTIFY_SUCCESSFUL && lParam == MIDI_DEVICE_ID;
}

void CSoundEffects::OnMusicNotify(unsigned wParam, long lParam) {
    // The restart goes through StartMusic, so turning the music switch off ends the loop at the
    // next end notice.
    if (IsMusicEnd(wParam, lParam))
        StartMusic();
}
