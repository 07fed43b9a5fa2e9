#pragma once
// The settings dialog's view of the running program: the library, the main frame, the sounds,
// the style and the interface language of the application object.
#include "settings/SettingsHost.h"

class CVelloraApp;

class CAppSettingsHost : public ISettingsHost {
public:
    // Reads the page-turn speed the book view starts with.
    explicit CAppSettingsHost(CVelloraApp& app);

    CVelloraDoc* Document() override;
    void SetTitle(const QString& userName) override;
    int GetFlipSteps() override;
    void SetFlipSteps(int steps) override;
    int GetSoundSwitch(Sound sound) override;
    void SetSoundSwitch(Sound sound, int on) override;
    void StartMusic() override;
    void StopMusic() override;
    QString StyleFolder() override;
    int GetStyleIndex() override;
    bool CanLoadStyle(int index) override;
    void SetStyleIndex(int index) override;
    void ApplyStyle() override;
    int GetLanguage() override;
    int SelectLanguage() override;
    void ReloadBars() override;

private:
    CVelloraApp& m_app;
    int m_nFlipSteps;
};
