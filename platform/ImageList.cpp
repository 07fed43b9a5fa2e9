/*
 * Keeps pictures of one fixed size, set once by Create, as premultiplied ARGB images in a vector.
 * Add cuts a source image from the left into cells of the list's width, makes mask-coloured pixels
 * transparent or forces every pixel opaque, and appends the cells. Draw hands a stored picture to
 * the device context through PaintWith together with the rectangle it covers. Create must succeed
 * before Add stores anything.
 */
#include "platform/ImageList.h"

#include <QPainter>

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    // A second Create fails until DeleteImageList clears the list.
    if (m_created || cx <= 0 || cy <= 0)
        return FALSE;
    m_size = CSize(cx, cy);
    m_flags = flags;
    m_images.reserve(size_t(std::max(0, initial)));
    (void)grow;
    m_created = true;
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    if (!m_created)
        return FALSE;
    m_images.clear();
    m_created = false;
    return TRUE;
}

int CImageList::Add(const CBitmap* bitmap, COLORREF mask) {
    if (!bitmap || !bitmap->GetSafeHandle())
        return -1;
    return Add(bitmap->Image(), mask);
}

int CImageList::Add(const QImage& source, COLORREF mask) {
    if (!m_created || source.isNull())
        return -1;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int first = GetImageCount();
    // A 48-pixel-wide source with 16-pixel cells gives 3 pictures; a 10-pixel one still gives 1;
    // at 40 pixels the last 8 columns are dropped.
    const int pieces = std::max(1, image.width() / m_size.cx);
    // Alpha is masked off both sides because ToQRgb sets it to 0xFF, while source pixels may carry
    // any alpha.
    const QRgb maskRgb = ToQRgb(mask) & 0x00FFFFFFu;
    for (int i = 0; i < pieces; ++i) {
        // A picture smaller than the list's size keeps the rest transparent.
        QImage picture(m_size.cx, m_size.cy, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            // Source mode copies the source's alpha instead of blending it over the transparent
            // fill.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, image, i * m_size.cx, 0, m_size.cx, m_size.cy);
        }
        if (m_flags & ILC_MASK) {
            for (int y = 0; y < picture.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    if ((row[x] & 0x00FFFFFFu) == maskRgb)
                        row[x] = 0;
            }
        } else {
            for (int y = 0; y < picture.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < picture.width(); ++x)
                    row[x] |= 0xFF000000u;
            }
        }
        m_images.push_back(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // Returns the first index even when several pictures were added; the rest follow it in order.
    return first;
}

BOOL CImageList::Remove(int index) {
    if (index == -1) {
        m_images.clear();
        return TRUE;
    }
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    m_images.erase(m_images.begin() + index);
    return TRUE;
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT) const {
    if (!dc || index < 0 || index >= GetImageCount())
        return FALSE;
    const QImage& picture = m_images[size_t(index)];
    dc->PaintWith([&](QPainter& p) { p.drawImage(point.x, point.y, picture); },
                  QRect(point.x, point.y, m_size.cx, m_size.cy));
    return TRUE;
}
