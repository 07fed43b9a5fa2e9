#pragma once
// The program's sounds: button, dialog and page-flip waves and the looping background music,
// each with an on/off switch kept in the profile.
#include "outside/tunebox/Tunebox.h"

#include <QString>

#include <future>
#include <memory>

class CWnd;

class CSoundEffects {
public:
    CSoundEffects();
    // Takes the four players; tests pass recording ones.
    CSoundEffects(std::unique_ptr<CWave> button, std::unique_ptr<CWave> dialog,
                  std::unique_ptr<CWave> flip, std::unique_ptr<CMidi> music);
    ~CSoundEffects();
    CSoundEffects(const CSoundEffects&) = delete;
    CSoundEffects& operator=(const CSoundEffects&) = delete;

    // Reads the four switches from the profile, then loads every sound file of the program's
    // folder whatever the switches say; a missing file stays silent.
    void LoadSounds(const QString& programFolder);
    // The same, with the files loaded and the sound device opened on another thread (which
    // may take a tenth of a second); the first sound waits for them.
    void LoadSoundsInBackground(const QString& programFolder);

    void PlayButtonSound();
    void PlayDialogSound();
    void PlayFlipSound();

    // The window that gets the music's MM_MCINOTIFY through SendMessage, as long as it exists.
    void SetMusicWindow(CWnd* mainWindow);
    // Or any other receiver of the notifications.
    void SetMusicWindow(MciNotifyReceiver mainWindow);
    // Plays the music once from its start when its switch is on.
    void StartMusic();
    void StopMusic();
    // The main window's handler of MM_MCINOTIFY: the music starts again when it played to its
    // end, and any other notice (stopped, replaced, failed) ends the loop.
    void OnMusicNotify(unsigned wParam, long lParam);
    static bool IsMusicEnd(unsigned wParam, long lParam);

    // The switches, 1 on and 0 off; the settings dialog writes the profile itself.
    int GetButtonSound() const { return m_buttonSound; }
    int GetDialogSound() const { return m_dialogSound; }
    int GetFlipSound() const { return m_flipSound; }
    int GetBackSound() const { return m_backSound; }
    void SetButtonSound(int on) { m_buttonSound = on ? 1 : 0; }
    void SetDialogSound(int on) { m_dialogSound = on ? 1 : 0; }
    void SetFlipSound(int on) { m_flipSound = on ? 1 : 0; }
    void SetBackSound(int on) { m_backSound = on ? 1 : 0; }

private:
    void readSwitches();
    void loadFiles(const QString& programFolder);
    void waitForFiles();

    std::unique_ptr<CWave> m_button;
    std::unique_ptr<CWave> m_dialog;
    std::unique_ptr<CWave> m_flip;
    std::unique_ptr<CMidi> m_music;
    MciNotifyReceiver m_musicWindow;
    int m_buttonSound = 1;
    int m_dialogSound = 1;
    int m_flipSound = 1;
    int m_backSound = 1;
    std::future<void> m_loading; // the players are the loader's until it is done
};
