#pragma once
// Fonts made from scratch take their character set and face from the string table, so that
// they follow the interface language:
//   2700 character set number (134 GB2312 in Chinese, 0 Western in English)
//   2701 caption titles of the main frame and the skinned dialogs
//   2702 default face of photo captions; preselected in the caption face box
//   2703 help window
//   2704 cover texts of a new album (name, creator, description)
//   2705 page-number badges of the book view
// Faces name roles as the stored data does ("宋体", "楷体_GB2312", "Arial", ...); MapFaceName
// turns such a name into a family that is installed here.
#include "res/StringIds.h"

#include <QString>
#include <QStringList>

namespace Res {

// The number in string 2700 of the set in force.
int ResourceCharSet();
// The face name in a face string (2701 to 2705: Ids::kCaptionTitleFace ...) of the set in force.
QString ResourceFaceName(int faceString);

// The one place where face names meet installed families. A face that is installed is kept;
// a face of a known role (Song: 宋体 SimSun ...; Kai: 楷体_GB2312 KaiTi ...; Hei: 黑体 SimHei ...;
// and the common Latin sans, serif and monospace faces) becomes the first installed family of
// that role (Noto Serif CJK SC, else AR PL UMing; AR PL UKai; Noto Sans CJK SC, else WenQuanYi
// Zen Hei; Liberation, DejaVu, Nimbus); anything else is kept for the font system to
// substitute. Names compare case-insensitively.
QString MapFaceName(const QString& face, const QStringList& installedFamilies);

// Whether a face names one of the Chinese roles (Song, Kai, Hei). Those faces had no room above
// and below their characters: a cell height asked of them is their character size.
bool IsChineseRoleFace(const QString& face);

} // namespace Res
