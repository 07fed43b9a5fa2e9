#pragma once
// Face names of the resources and the stored albums name fonts of the original system; they map
// to families installed here.
#include <QString>

// The installed family to use for a face name, as the resolver set by the program maps it;
// without one (or for a name it does not know) the name itself, and Qt's font matching then
// finds the closest family.
QString ResolveFontFamily(const QString& faceName);

// Whether a positive (cell) height of this face is taken as its character size.
bool CellHeightIsCharacterSize(const QString& faceName);
