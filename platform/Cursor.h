#pragma once
// Cursors, the program icon and the pointer position. The program's cursors (500-508) and icon
// (31) are files beside the program: cursors/cursor<N>.png with the hot spot in the PNG text keys
// "HotspotX"/"HotspotY", and icons/vellora.png. A missing file gives a standard cursor.
#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QImage>
#include <QString>

class QCursor;
class CDC;

using HCURSOR = const QCursor*;
using HICON = const QImage*;

// Standard cursors.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_WAIT = 32514;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
constexpr int IDC_NO = 32648;
constexpr int IDC_HAND = 32649;
constexpr int IDC_HELP = 32651;

// The standard cursor of a hit-test code: the sizing arrows over the borders and corners,
// the arrow elsewhere.
int CursorForHitTest(int hitTest);

// The folder of what the program reads at run time (styles, pictures, sounds, the language
// module): beside the program in a build tree, share/vellora when installed.
QString ProgramFolder();

// Cursors live for the whole run; the same number gives the same cursor.
HCURSOR LoadAppCursor(int resourceId);
// A cursor from a PNG file with its hot spot keys; the standard cursor `fallbackIdc` when the
// file cannot be read. The caller owns the result.
const QCursor* LoadCursorFile(const QString& path, int fallbackIdc);
HCURSOR LoadStandardCursor(int idc);
// Makes `cursor` the pointer shape of the window under the pointer (or holding the capture);
// returns the shape set before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The pointer in screen coordinates: where the last mouse event happened, else the system's.
BOOL GetCursorPos(POINT* p);
CPoint GetCursorPos();

// The program icon (32 x 32), or a drawn stand-in when its file is missing.
HICON LoadAppIcon(int resourceId);
// Draws an icon with its transparency at (x, y) in the context's coordinates.
BOOL DrawIcon(CDC* dc, int x, int y, HICON icon);
