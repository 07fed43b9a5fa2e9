/*
 * Holds the window-free side of the settings: a replaceable password hasher, the placeholder, the
 * user-data check, the style archive list and Apply. Apply takes the values gathered by the pages
 * and pushes them into the host in a fixed order: user, page-turn speed, sounds, style, language.
 * It writes each profile key it changes under the "Settings" section.
 */
#include "settings/SettingsRules.h"

#include "library/CaptionFont.h"
#include "library/VelloraDoc.h"
#include "platform/Profile.h"
#include "res/FontFaces.h"
#include "res/Resources.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>

namespace Settings {

namespace {
// Starts empty, so HashPassword falls back to PasswordRecord::FromPassword until SetPasswordHasher
// installs a function.
PasswordHasher& Hasher() {
    static PasswordHasher hasher;
    return hasher;
}
} // namespace

void SetPasswordHasher(PasswordHasher hasher) {
    Hasher() = std::move(hasher);
}

PasswordRecord HashPassword(const QString& password) {
    return Hasher() ? Hasher()(password) : PasswordRecord::FromPassword(password);
}

QString PasswordPlaceholder() {
    // Private-use characters: shown masked like any other, typed by nobody. Two bytes each in
    // the file encoding, so that the box keeps room for the first typed character, which then
    // drops the placeholder.
    return QString(4, QChar(0xE000));
}

// The order of the checks decides the answer: an empty user name wins over differing passwords.
// For example "", "a", "b" gives kAskNoUser.
UserCheck CheckUserData(const QString& user, const QString& password, const QString& confirm) {
    if (user.isEmpty())
        return UserCheck::kAskNoUser;
    if (password.isEmpty())
        return UserCheck::kAskNoPassword;
    // The file keeps texts in one encoding; comparing the characters compares its bytes.
    if (password != confirm)
        return UserCheck::kPasswordsDiffer;
    return UserCheck::kAccept;
}

QStringList ListStyleArchives(const QString& styleFolder) {
    QStringList names;
    // Counts up from 1 and stops at the first missing file, so style1, style2 and style4 list only
    // two names.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("style%1.data").arg(n);
        if (!QFileInfo(QDir(styleFolder).filePath(name)).isFile())
            break;
        names << name;
    }
    return names;
}

namespace {

// The profile keys the program reads at start (section "Settings").
namespace Key {
const QString kSection = QStringLiteral("Settings");
const QString kFlipSpeed = QStringLiteral("FlipSpeed");
const QString kButtonSound = QStringLiteral("BtnSound");
const QString kDialogSound = QStringLiteral("DlgSound");
const QString kFlipSound = QStringLiteral("FlipSound");
const QString kBackgroundMusic = QStringLiteral("BackSound");
const QString kStyleIndex = QStringLiteral("StyleIndex");
const QString kLanguage = QStringLiteral("Language");
} // namespace Key

void WriteSetting(const QString& key, int value) {
    Profile::WriteInt(Key::kSection, key, value);
}

void ApplyUser(const Values& v, ISettingsHost& host) {
    CVelloraDoc* doc = host.Document();
    if (doc) {
        doc->SetUserName(v.userName);
        // An unchanged password keeps the stored record, an empty one stores a default record, and
        // any other is hashed exactly once here.
        if (!v.passwordUnchanged)
            doc->SetPasswordRecord(v.password.isEmpty() ? PasswordRecord()
                                                        : HashPassword(v.password));
    }
    host.SetTitle(v.userName);
}

void ApplySounds(const Values& v, ISettingsHost& host) {
    // Read before the loop overwrites the switch, so the music is started only when it was off
    // before.
    const bool musicWasOn = host.GetSoundSwitch(ISettingsHost::kBackgroundMusic) != 0;
    const ISettingsHost::Sound order[4] = {ISettingsHost::kButtonSound,
                                           ISettingsHost::kDialogSound, ISettingsHost::kFlipSound,
                                           ISettingsHost::kBackgroundMusic};
    const QString keys[4] = {Key::kButtonSound, Key::kDialogSound,
                             Key::kFlipSound, Key::kBackgroundMusic};
    for (int i = 0; i < 4; ++i) {
        const int on = v.sounds[size_t(i)] ? 1 : 0;
        host.SetSoundSwitch(order[i], on);
        WriteSetting(keys[i], on);
    }
    if (!v.sounds[ISettingsHost::kBackgroundMusic])
        host.StopMusic();
    else if (!musicWasOn)
        host.StartMusic();
}

void ApplyLanguage(const Values& v, ISettingsHost& host) {
    // An unchanged language writes nothing and reloads nothing.
    if (v.language == host.GetLanguage())
        return;
    WriteSetting(Key::kLanguage, v.language);
    host.SelectLanguage();
    // New captions take the face of the language now in force.
    SetDefaultCaptionFontFace(Res::ResourceCharSet(),
                              Res::ResourceFaceName(Ids::kPhotoCaptionFace));
    host.ReloadBars();
}

} // namespace

void Apply(const Values& v, ISettingsHost& host) {
    ApplyUser(v, host);

    // Clamped before both the host and the profile see it: 40 becomes 30, and 1 becomes 3.
    const int steps = std::clamp(v.flipSteps, kMinFlipSteps, kMaxFlipSteps);
    host.SetFlipSteps(steps);
    WriteSetting(Key::kFlipSpeed, steps);

    ApplySounds(v, host);

    if (v.styleIndex != host.GetStyleIndex()) {
        host.SetStyleIndex(v.styleIndex);
        // Writes the index the host holds after setting it, which may differ from v.styleIndex if
        // the host adjusts it.
        WriteSetting(Key::kStyleIndex, host.GetStyleIndex());
        host.ApplyStyle();
    }

    ApplyLanguage(v, host);
}

} // namespace Settings
