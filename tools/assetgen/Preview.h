#pragma once
// Contact sheets: the artwork as the program would show it, for people to look at.

#include "tools/assetgen/Styles.h"

#include <QImage>
#include <QString>

namespace assetgen {

QImage previewStyle(const StyleDef& style);

} // namespace assetgen
