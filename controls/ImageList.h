#pragma once
// A list of equally sized pictures, drawn by index. The pictures of the list controls and the
// album chooser come from one of these; the list that shows them does not own it.
#include "platform/Gdi.h"

#include <QImage>
#include <vector>

class CDC;

// Creation flags.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

// Drawing styles.
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;

class CImageList {
public:
    CImageList() = default;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Pictures of cx x cy; grow is the growth step (kept only for its meaning). With ILC_MASK the
    // mask colour of AddMasked pixels is transparent, otherwise pictures are drawn opaque.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    const void* GetSafeHandle() const { return m_created ? this : nullptr; }

    // A bitmap cx tall and k * cx wide gives k pictures side by side; any other size gives one
    // picture scaled to cx x cy. Returns the index of the first added picture, -1 on failure.
    int Add(const CBitmap* bitmap, COLORREF mask);
    int Add(const QImage& image);
    int AddMasked(const CBitmap* bitmap, COLORREF mask) { return Add(bitmap, mask); }
    // Index -1 removes every picture.
    BOOL Remove(int index);
    int GetImageCount() const { return int(m_images.size()); }
    CSize GetImageSize() const { return CSize(m_cx, m_cy); }
    const QImage* GetImage(int index) const;

    // Draws picture index at its own size with its top-left corner at pt.
    BOOL Draw(CDC* dc, int index, POINT pt, UINT style) const;
    // Draws picture index into a bitmap of its own size and stretches that into rc,
    // colour-on-colour (nearest neighbour).
    BOOL DrawStretched(CDC* dc, int index, const RECT& rc) const;

private:
    void AddPicture(const QImage& picture, BOOL useMask, COLORREF mask);

    BOOL m_created = FALSE;
    int m_cx = 0;
    int m_cy = 0;
    UINT m_flags = 0;
    std::vector<QImage> m_images; // ARGB32 with the mask as alpha, else RGB32
};
