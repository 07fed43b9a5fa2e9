/*
 * Defines the integer types that carry message arguments, the message numbers with their codes and
 * flags, and constexpr helpers that pack two 16-bit values into a WPARAM or LPARAM and unpack
 * them. LPARAM packing keeps the sign of each half, so coordinates left of or above an origin
 * survive the round trip. Everything is a compile-time constant, so these can be used as case
 * labels and array bounds.
 */
#pragma once
// Message numbers, codes and packing helpers of the window layer. The program's own messages
// are WM_USER + n, defined by the windows that use them.
#include <cstdint>

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_MOVE = 0x0003;
constexpr unsigned WM_SIZE = 0x0005;
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
// WM_ENABLE's wParam is nonzero when the window is now enabled.
constexpr unsigned WM_ENABLE = 0x000A; // wParam: enabled now
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_SETCURSOR = 0x0020;
constexpr unsigned WM_SETFONT = 0x0030;
constexpr unsigned WM_GETFONT = 0x0031;
constexpr unsigned WM_CONTEXTMENU = 0x007B;
constexpr unsigned WM_NCHITTEST = 0x0084;
constexpr unsigned WM_GETDLGCODE = 0x0087;
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_NCPAINT = 0x0085;
constexpr unsigned WM_NCMOUSEMOVE = 0x00A0;
constexpr unsigned WM_NCLBUTTONDOWN = 0x00A1;
constexpr unsigned WM_NCLBUTTONUP = 0x00A2;
constexpr unsigned WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr unsigned WM_NCRBUTTONDOWN = 0x00A4;
constexpr unsigned WM_NCRBUTTONUP = 0x00A5;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_INITDIALOG = 0x0110;
constexpr unsigned WM_MOUSELEAVE = 0x02A3; // the pointer left the window
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_HSCROLL = 0x0114;
constexpr unsigned WM_VSCROLL = 0x0115;
constexpr unsigned WM_CTLCOLOREDIT = 0x0133;
constexpr unsigned WM_CTLCOLORLISTBOX = 0x0134;
constexpr unsigned WM_CTLCOLORBTN = 0x0135;
constexpr unsigned WM_CTLCOLORDLG = 0x0136;
constexpr unsigned WM_CTLCOLORSTATIC = 0x0138;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_CAPTURECHANGED = 0x0215;
constexpr unsigned MM_MCINOTIFY = 0x03B9;
constexpr unsigned WM_USER = 0x0400;

// Hit-test results.
constexpr int HTERROR = -2;
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
constexpr int HTCLIENT = 1;
// Each value is a distinct int, so a switch over hit-test results can list every one as its own
// case.
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTMINBUTTON = 8;
constexpr int HTMAXBUTTON = 9;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;

// Window styles.
constexpr std::uint32_t WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is zero, so ORing it in changes nothing and masking a style with it always gives
// zero.
constexpr std::uint32_t WS_POPUP = 0x80000000;
constexpr std::uint32_t WS_CHILD = 0x40000000;
constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
constexpr std::uint32_t WS_VISIBLE = 0x10000000;
constexpr std::uint32_t WS_DISABLED = 0x08000000;
constexpr std::uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
// Equals WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000), so style & WS_CAPTION is nonzero with
// either bit alone; compare the masked value with WS_CAPTION to require both.
constexpr std::uint32_t WS_CAPTION = 0x00C00000;
constexpr std::uint32_t WS_BORDER = 0x00800000;
constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
constexpr std::uint32_t WS_VSCROLL = 0x00200000;
constexpr std::uint32_t WS_HSCROLL = 0x00100000;
constexpr std::uint32_t WS_SYSMENU = 0x00080000;
constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
constexpr std::uint32_t WS_GROUP = 0x00020000;
constexpr std::uint32_t WS_TABSTOP = 0x00010000;
constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr std::uint32_t WS_EX_CLIENTEDGE = 0x00000200;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
// SW_MAXIMIZE and SW_SHOWMAXIMIZED share the value 3, so one switch cannot list both as cases.
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr unsigned SWP_NOSIZE = 0x0001;
// These are single bits meant to be ORed: SWP_NOSIZE | SWP_NOMOVE is 0x0003 and keeps both
// position and size.
constexpr unsigned SWP_NOMOVE = 0x0002;
constexpr unsigned SWP_NOZORDER = 0x0004;
constexpr unsigned SWP_NOREDRAW = 0x0008;
constexpr unsigned SWP_NOACTIVATE = 0x0010;
constexpr unsigned SWP_FRAMECHANGED = 0x0020;
constexpr unsigned SWP_SHOWWINDOW = 0x0040;
constexpr unsigned SWP_HIDEWINDOW = 0x0080;

// WM_SIZE types.
constexpr unsigned SIZE_RESTORED = 0;
constexpr unsigned SIZE_MINIMIZED = 1;
constexpr unsigned SIZE_MAXIMIZED = 2;

// Mouse key flags of mouse messages.
constexpr unsigned MK_LBUTTON = 0x0001;
// Flags combine in one value: the left button held with Shift gives MK_LBUTTON | MK_SHIFT =
// 0x0005.
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr unsigned MK_SHIFT = 0x0004;
constexpr unsigned MK_CONTROL = 0x0008;
constexpr unsigned MK_MBUTTON = 0x0010;

// Virtual keys.
constexpr unsigned VK_BACK = 0x08;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_MENU = 0x12;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_SPACE = 0x20;
constexpr unsigned VK_PRIOR = 0x21;
constexpr unsigned VK_NEXT = 0x22;
constexpr unsigned VK_END = 0x23;
constexpr unsigned VK_HOME = 0x24;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;
constexpr unsigned VK_INSERT = 0x2D;
constexpr unsigned VK_DELETE = 0x2E;
constexpr unsigned VK_F1 = 0x70;

// Dialog results and standard command identifiers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

// Control colour kinds of OnCtlColor.
constexpr unsigned CTLCOLOR_EDIT = 1;
constexpr unsigned CTLCOLOR_LISTBOX = 2;
constexpr unsigned CTLCOLOR_BTN = 3;
constexpr unsigned CTLCOLOR_DLG = 4;
constexpr unsigned CTLCOLOR_STATIC = 6;

// Notification codes carried in the high word of WM_COMMAND's wParam.
constexpr unsigned BN_CLICKED = 0;
// BN_CLICKED and STN_CLICKED are both 0, and CBN_SELCHANGE and LBN_SELCHANGE are both 1, so a code
// read with HIWORD(wParam) identifies the event only together with the control that sent it.
constexpr unsigned BN_DOUBLECLICKED = 5;
constexpr unsigned CBN_SELCHANGE = 1;
constexpr unsigned LBN_SELCHANGE = 1;
constexpr unsigned STN_CLICKED = 0;
constexpr unsigned EN_CHANGE = 0x0300;

// Scroll codes of WM_HSCROLL.
constexpr unsigned SB_THUMBPOSITION = 4;
constexpr unsigned SB_THUMBTRACK = 5;

// Each half is cut to 16 bits first, so MAKEWPARAM(0x12345, 1) stores 0x2345 in the low word and
// gives 0x00012345.
constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return WPARAM((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
// Example: MAKELPARAM(-5, 10) stores 0xFFFB low and 0x000A high, giving 0x000AFFFB. The cast
// through int32_t makes a negative high half, such as -1, give a negative LPARAM, which
// GET_Y_LPARAM still reads back as -1.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return LPARAM(std::int32_t(std::uint32_t(low & 0xFFFF) | (std::uint32_t(high & 0xFFFF) << 16)));
}
constexpr unsigned LOWORD(std::uintptr_t v) {
    return unsigned(v & 0xFFFF);
}
// Reads only bits 16 to 31; on a 64-bit WPARAM any higher bits are ignored.
constexpr unsigned HIWORD(std::uintptr_t v) {
    return unsigned((v >> 16) & 0xFFFF);
}
// Signed coordinates packed with MAKELPARAM.
constexpr int GET_X_LPARAM(LPARAM l) {
    // The low 16 bits are read as a signed short, so 0xFFFB gives -5, where LOWORD would give
    // 65531.
    return int(std::int16_t(l & 0xFFFF));
}
constexpr int GET_Y_LPARAM(LPARAM l) {
    // Masking after the shift keeps the result right for a negative LPARAM too: MAKELPARAM(3, -1)
    // gives -65533, and this returns -1.
    return int(std::int16_t((l >> 16) & 0xFFFF));
}
