#pragma once
// A list of equally sized pictures, drawn by index. With ILC_MASK, pixels of the mask colour
// given to Add are transparent; without it pictures are drawn opaque.
#include "platform/DC.h"

#include <QImage>
#include <vector>

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

class CImageList {
public:
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }

    // Adds the bitmap, cut into pictures of the list's width; returns the first new index or -1.
    int Add(const CBitmap* bitmap, COLORREF mask);
    int Add(const QImage& image, COLORREF mask);
    BOOL Remove(int index); // -1 removes every picture
    int GetImageCount() const { return int(m_images.size()); }
    CSize GetImageSize() const { return m_size; }
    const QImage& Image(int index) const { return m_images.at(size_t(index)); }

    // Draws picture `index` with its top-left corner at `point`.
    BOOL Draw(CDC* dc, int index, POINT point, UINT style) const;

private:
    bool m_created = false;
    UINT m_flags = 0;
    CSize m_size;
    std::vector<QImage> m_images;
};
