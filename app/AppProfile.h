/*
 * Names the keys the application reads and writes under the profile section kSection, so every
 * reader uses the same spellings. FlipSpeed, for one, is read by the settings host with the
 * default 8 and clamped to 3..30.
 */
#pragma once
// The application's keys in the profile section "Settings" (platform/Profile.h).
#include <QString>

namespace AppProfile {

inline const QString kSection = QStringLiteral("Settings");

inline const QString kLanguage = QStringLiteral("Language");     // 0, 1; default -1
inline const QString kStyleIndex = QStringLiteral("StyleIndex"); // default 1
inline const QString kButtonSound = QStringLiteral("BtnSound");  // 1 on, 0 off; default 1
inline const QString kDialogSound = QStringLiteral("DlgSound");
inline const QString kFlipSound = QStringLiteral("FlipSound");
inline const QString kBackgroundMusic = QStringLiteral("BackSound");
inline const QString kFlipSpeed = QStringLiteral("FlipSpeed"); // default 8
inline const QString kWindowLeft = QStringLiteral("WindowLeft");
inline const QString kWindowTop = QStringLiteral("WindowTop");
inline const QString kWindowWidth = QStringLiteral("WindowWidth");
inline const QString kWindowHeight = QStringLiteral("WindowHeight");
inline const QString kFullScreenFlag = QStringLiteral("FullScreenFlag"); // default 0
inline const QString kExportAlbumPath = QStringLiteral("ExportAlbumPath");
// SavePhotoPath and OpenPhotoPath hold the last folders of the photo export and import dialogs.
inline const QString kSavePhotoPath = QStringLiteral("SavePhotoPath");
inline const QString kOpenPhotoPath = QStringLiteral("OpenPhotoPath");

} // namespace AppProfile
