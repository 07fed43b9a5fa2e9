#pragma once
// The font a new caption starts with.
#include "platform/Types.h"

LOGFONT DefaultCaptionFont();
// Character set and face follow the interface language; start-up passes the values of the
// string table here. Until then the Chinese defaults apply.
void SetDefaultCaptionFontFace(int charSet, const QString& faceName);
