#pragma once
// Face names of resources and stored data as families of the fonts installed here.
// Needs a QGuiApplication.
#include <QString>

namespace Res {

// MapFaceName against the families the font database lists; results are remembered.
QString FontFamilyForFace(const QString& face);

} // namespace Res
