#pragma once
// Set-up of the process for the window layer.
#include <QString>
#include <functional>

// Call in main before the QApplication exists: the drawing formulas assume one device pixel per
// logical pixel, so Qt's high-DPI scaling is switched off.
void PrepareDisplayScaling();

// Fonts name faces as the resources and stored albums do; the resolver turns such a face name
// into an installed family (the resources' mapping, Res::FontFamilyForFace). Until one is set,
// face names go to Qt's font matching as they are.
void SetFontFamilyResolver(std::function<QString(const QString&)> resolver);
// Whether a cell height asked of a face is its character size: the Chinese faces the program was
// drawn with had no room above and below their characters, the families standing in for them
// may have much. Until a rule is set, every face keeps the cell meaning.
void SetCellHeightRule(std::function<bool(const QString&)> isCharacterSize);
