#pragma once
// The largest size of a display copy: about half the screen, less the book's frame.
#include <QSize>

struct DisplayMetrics {
    int screenWidth = 0;
    int screenHeight = 0;
    int borderLeft = 0;    // the style's m_nBorderLeft
    int borderBottom = 0;  // m_nBorderBottom
    int captionHeight = 0; // m_nCaptionHeight
};

// W = screen width / 2 − left border − 100, H = screen height − bottom border − 2 × caption
// height − 140; never below one pixel.
QSize DisplayCopyBound(const DisplayMetrics& metrics);
