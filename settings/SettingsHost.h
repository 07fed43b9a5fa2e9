#pragma once
// What the settings dialog reads and changes in the running program. The application gives
// its host to the dialog; tests give one that records.
#include <QString>

class CVelloraDoc;

class ISettingsHost {
public:
    enum Sound { kButtonSound, kDialogSound, kFlipSound, kBackgroundMusic };

    virtual ~ISettingsHost() = default;

    // The library: its user name and password.
    virtual CVelloraDoc* Document() = 0;
    // The main frame's caption follows the user name.
    virtual void SetTitle(const QString& userName) = 0;

    // The book view's page-turn steps (3 .. 30).
    virtual int GetFlipSteps() = 0;
    virtual void SetFlipSteps(int steps) = 0;

    virtual int GetSoundSwitch(Sound sound) = 0;
    virtual void SetSoundSwitch(Sound sound, int on) = 0;
    virtual void StartMusic() = 0;
    virtual void StopMusic() = 0;

    // The folder holding style1.data, style2.data, ...
    virtual QString StyleFolder() = 0;
    virtual int GetStyleIndex() = 0;
    // Whether the archive of style `index` unpacks into a readable style; nothing changes.
    virtual bool CanLoadStyle(int index) = 0;
    virtual void SetStyleIndex(int index) = 0;
    // After a style change: the frame, its bars and views lay themselves out and repaint, and
    // the display-copy size bound follows the new style.
    virtual void ApplyStyle() = 0;

    // 0 Chinese, 1 English.
    virtual int GetLanguage() = 0;
    // Switches the resources at once (the profile already holds the new value); gives the
    // language now in force.
    virtual int SelectLanguage() = 0;
    // After a language change: the main frame makes its bars again from the new resources.
    virtual void ReloadBars() = 0;
};
