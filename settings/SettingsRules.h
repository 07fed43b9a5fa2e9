#pragma once
// Window-free rules of the settings: the checks of the user data, the password placeholder,
// the style list, the page-turn slider's direction, and applying everything in its order.
#include "library/PasswordRecord.h"
#include "settings/SettingsHost.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace Settings {

inline constexpr int kMinFlipSteps = 3;
inline constexpr int kMaxFlipSteps = 30;
inline constexpr int kUserNameBytes = 20;
inline constexpr int kPasswordBytes = 10;

// The library keeps only a hash, so a stored password shows as this text in both password
// boxes; left as it is, it means "unchanged". It holds characters no keyboard types.
QString PasswordPlaceholder();

// The slow, salted hash of a typed password. Tests put a cheaper one (and count the calls);
// an empty function restores the program's own.
using PasswordHasher = std::function<PasswordRecord(const QString&)>;
void SetPasswordHasher(PasswordHasher hasher);
PasswordRecord HashPassword(const QString& password);

// What OK must ask or say before applying.
enum class UserCheck {
    kAccept,          // go on
    kAskNoUser,       // 2505: no user name; OK empties the password
    kAskNoPassword,   // 2506: a user without a password
    kPasswordsDiffer, // 2368: the dialog stays open
};
UserCheck CheckUserData(const QString& user, const QString& password, const QString& confirm);

// The slider runs from slow (left) to fast (right): position = 33 - steps.
inline int FlipSliderPosition(int steps) {
    return kMinFlipSteps + kMaxFlipSteps - steps;
}
inline int FlipStepsForPosition(int position) {
    return kMinFlipSteps + kMaxFlipSteps - position;
}

// "style1.data", "style2.data", ... as long as they follow each other without a gap.
QStringList ListStyleArchives(const QString& styleFolder);

struct Values {
    QString userName;
    QString password;       // as typed; the placeholder when unchanged
    bool passwordUnchanged = false;
    int flipSteps = 8;
    std::array<int, 4> sounds{1, 1, 1, 1}; // ISettingsHost::Sound order
    int styleIndex = 1;
    int language = 0;
};

// Applies the values in their order (user and password, page-turn speed, sounds, style,
// language) and writes the profile keys. The password is hashed at most once, only when it
// was typed; an empty one removes it; an unchanged one keeps the stored record. The music
// starts only when it was off, so that a confirmation never restarts it. The caller has
// checked that a new style can be loaded.
void Apply(const Values& values, ISettingsHost& host);

} // namespace Settings
