#pragma once
// The program's own window messages between the main frame, its bars and its views.
#include "platform/Messages.h"

constexpr unsigned WM_ALBUMBAR_REFRESH = WM_USER + 0x01;
constexpr unsigned WM_BOOKBAR_REFRESH = WM_USER + 0x02;
constexpr unsigned WM_PHOTOVIEW_CLOSING = WM_USER + 0x03;
constexpr unsigned WM_EDIT_OPERATION = WM_USER + 0x04;
constexpr unsigned WM_HISTORY_SELECT = WM_USER + 0x05;
constexpr unsigned WM_SELECTION_SIZE = WM_USER + 0x06;
constexpr unsigned WM_SLIDER_VALUE = WM_USER + 0x07;
constexpr unsigned WM_TOGGLE_FULLSCREEN = WM_USER + 0x08;
constexpr unsigned WM_CLOSE_OR_BACK = WM_USER + 0x09;
constexpr unsigned WM_EDIT_VALUE = WM_USER + 0x0A;
constexpr unsigned WM_TEXT_COLOR = WM_USER + 0x0B;
constexpr unsigned WM_TEXT_FONT = WM_USER + 0x0C;
constexpr unsigned WM_FRAME_SELECT = WM_USER + 0x0D;
constexpr unsigned WM_SHOW_RESULT = WM_USER + 0x0E;
constexpr unsigned WM_RESULTBAR_REFRESH = WM_USER + 0x0F;
constexpr unsigned WM_LOOKVIEW_CLOSING = WM_USER + 0x10;
constexpr unsigned WM_BOOK_EDITPHOTO = WM_USER + 0x11;
// The book view to itself: import the files dropped on it once the drop has been answered.
constexpr unsigned WM_BOOK_IMPORTDROP = WM_USER + 0x20;
