#pragma once
// Basic value types shared by the model, the libraries and the windows.
#include <QString>
#include <cstdint>

using COLORREF = std::uint32_t; // 0x00BBGGRR
using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

constexpr COLORREF RGB(int r, int g, int b) {
    return COLORREF(std::uint8_t(r)) | (COLORREF(std::uint8_t(g)) << 8) |
           (COLORREF(std::uint8_t(b)) << 16);
}
constexpr int GetRValue(COLORREF c) {
    return int(c & 0xFF);
}
constexpr int GetGValue(COLORREF c) {
    return int((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c) {
    return int((c >> 16) & 0xFF);
}

// A font description in the terms the stored data and the skin use.
struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 400;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    QString lfFaceName; // at most 31 bytes in the file encoding

    bool operator==(const LOGFONT&) const = default;
};
