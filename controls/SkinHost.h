#pragma once
// What the skinned controls need from the running program: the current style, the button and
// dialog sounds, and the main frame's help mode. The application installs its host once at
// start-up; tests install a fake one. Without a host the controls draw nothing, play nothing
// and never see help mode.
#include <QString>

class CStyle;
class CWnd;

class ISkinHost {
public:
    virtual ~ISkinHost() = default;

    // The one style object of the program (read at the moment of use, never cached); null
    // before a style is loaded.
    virtual CStyle* Style() = 0;

    // The application's sounds; each honours its own on/off switch.
    virtual void PlayButtonSound() = 0;
    virtual void PlayDialogSound() = 0;

    // Help mode of the main frame: while it is on, controls show their description instead of
    // acting.
    virtual bool IsHelpMode() = 0;
    virtual void ShowHelpText(const QString& text) = 0;
    virtual void EndHelpMode() = 0;

    // The program's main window, owner of dialogs opened without a parent; null when there is
    // none yet.
    virtual CWnd* MainWindow() = 0;
};

// The installed host, or null. Setting returns the host installed before; the caller keeps
// ownership and removes it (SetSkinHost(nullptr)) before destroying it.
ISkinHost* GetSkinHost();
ISkinHost* SetSkinHost(ISkinHost* host);

// Shorthands for the controls; safe without a host.
CStyle* SkinStyle();
void SkinPlayButtonSound();
void SkinPlayDialogSound();
bool SkinIsHelpMode();
void SkinShowHelpText(const QString& text);
void SkinEndHelpMode();
CWnd* SkinMainWindow();
