/*
 * Adapts the settings dialog's ISettingsHost calls to the application object. Each call forwards
 * to the document, the main frame's book view and bars, the sound effects or the style of
 * CVelloraApp. The page-turn speed is also kept here, so it can be read and set while there is no
 * main frame. Calls that need the frame do nothing without one.
 */
#include "app/AppSettingsHost.h"

#include "app/AppProfile.h"
#include "app/MainFrame.h"
#include "app/VelloraApp.h"
#include "platform/Profile.h"

#include <QDir>
#include <algorithm>

CAppSettingsHost::CAppSettingsHost(CVelloraApp& app)
    : m_app(app),
      m_nFlipSteps(std::clamp(Profile::GetInt(AppProfile::kSection, AppProfile::kFlipSpeed, 8), 3,
                              30)) {}

CVelloraDoc* CAppSettingsHost::Document() {
    return &m_app.GetDocument();
}

void CAppSettingsHost::SetTitle(const QString& userName) {
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->SetTitle(userName);
}

int CAppSettingsHost::GetFlipSteps() {
    // The speed the book view turns with now, also when it was clamped at start.
    if (CMainFrame* frame = m_app.GetMainFrame())
        return frame->BookView().GetFlipSpeed();
    // Without a main frame, the speed kept here is the answer.
    return m_nFlipSteps;
}

void CAppSettingsHost::SetFlipSteps(int steps) {
    // Clamped before it is kept and handed on, so 2 becomes 3; nothing is written to the profile
    // here.
    m_nFlipSteps = std::clamp(steps, 3, 30);
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->BookView().SetFlipSpeed(m_nFlipSteps);
}

int CAppSettingsHost::GetSoundSwitch(Sound sound) {
    CSoundEffects& s = m_app.Sounds();
    switch (sound) {
    case kButtonSound:
        return s.GetButtonSound();
    case kDialogSound:
        return s.GetDialogSound();
    case kFlipSound:
        return s.GetFlipSound();
    case kBackgroundMusic:
        return s.GetBackSound();
    }
    // Reached only for a value outside the four enumerators.
    return 0;
}

void CAppSettingsHost::SetSoundSwitch(Sound sound, int on) {
    CSoundEffects& s = m_app.Sounds();
    switch (sound) {
    case kButtonSound:
        s.SetButtonSound(on);
        break;
    case kDialogSound:
        s.SetDialogSound(on);
        break;
    case kFlipSound:
        s.SetFlipSound(on);
        break;
    case kBackgroundMusic:
        s.SetBackSound(on);
        break;
    }
}

void CAppSettingsHost::StartMusic() {
    m_app.Sounds().StartMusic();
}

void CAppSettingsHost::StopMusic() {
    m_app.Sounds().StopMusic();
}

QString CAppSettingsHost::StyleFolder() {
    return QDir(m_app.ProgramFolder()).filePath(QStringLiteral("style"));
}

int CAppSettingsHost::GetStyleIndex() {
    return m_app.GetStyle().GetStyleIndex();
}

bool CAppSettingsHost::CanLoadStyle(int index) {
    return m_app.GetStyle().CanLoadStyle(index);
}

void CAppSettingsHost::SetStyleIndex(int index) {
    m_app.GetStyle().SetStyleIndex(index);
}

void CAppSettingsHost::ApplyStyle() {
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->ApplyStyle();
    // Display copies are sized by the style's frame too.
    CVelloraDoc& doc = m_app.GetDocument();
    const QSize bound = m_app.DisplayCopyBoundForStyle();
    // The worker is restarted only when the style changes the bound, and it is stopped before the
    // bound is replaced.
    if (doc.GetDisplayCopyBound() == bound)
        return;
    doc.StopDisplayCopyWorker();
    doc.SetDisplayCopyBound(bound);
    doc.StartDisplayCopyWorker();
}

int CAppSettingsHost::GetLanguage() {
    return m_app.GetLanguage();
}

int CAppSettingsHost::SelectLanguage() {
    m_app.SelectLanguage();
    // Reads the language back, so the caller gets whatever the application holds after the
    // selection.
    return m_app.GetLanguage();
}

void CAppSettingsHost::ReloadBars() {
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->ReloadBars();
}
