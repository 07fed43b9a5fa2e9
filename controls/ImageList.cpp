/*
 * Keeps a list of pictures that all have one size, and draws them by index onto a CDC. Create sets
 * the size and flags and must run first, because every Add fails until it has. The Add overloads
 * cut or scale their input to that size and hand each piece to AddPicture, which stores it opaque
 * or with the mask colour turned transparent. Draw paints one stored image through the DC's
 * painter. DrawStretched first draws the image into a back buffer of its own size, then stretches
 * that copy into the target rectangle.
 */
#include "controls/ImageList.h"

#include "controls/BackBuffer.h"
#include "platform/DC.h"

#include <QPainter>

// grow is ignored and initial only reserves room, with a negative initial counted as 0.
// Non-positive sizes fail and leave any existing list as it was.
BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    (void)grow;
    if (cx <= 0 || cy <= 0)
        return FALSE;
    // A second Create drops every picture added before it.
    DeleteImageList();
    m_cx = cx;
    m_cy = cy;
    m_flags = flags;
    m_images.reserve(std::size_t(std::max(0, initial)));
    m_created = TRUE;
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    const BOOL was = m_created;
    m_images.clear();
    m_created = FALSE;
    m_cx = m_cy = 0;
    // Returns TRUE only when a list existed, so calling it twice returns FALSE the second time.
    return was ? TRUE : FALSE;
}

void CImageList::AddPicture(const QImage& picture, BOOL useMask, COLORREF mask) {
    // Without ILC_MASK, or for pictures added without a mask, the alpha is dropped and the picture
    // is stored as RGB32, which Draw paints opaque.
    if (!(m_flags & ILC_MASK) || !useMask) {
        m_images.push_back(picture.convertToFormat(QImage::Format_RGB32));
        return;
    }
    QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // Only the colour bits are compared, so a pixel matches the mask whatever its alpha. Each
    // matching pixel becomes fully transparent black.
    const QRgb key = ToQRgb(mask) & 0x00FFFFFF;
    for (int y = 0; y < argb.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if ((row[x] & 0x00FFFFFF) == key)
                row[x] = 0;
    }
    m_images.push_back(argb);
}

int CImageList::Add(const CBitmap* bitmap, COLORREF mask) {
    if (!m_created || !bitmap || !bitmap->GetSafeHandle() || bitmap->Image().isNull())
        return -1;
    const QImage& image = bitmap->Image();
    const int first = GetImageCount();
    // A strip is cut into pieces of the list's size. With a 16 x 16 list, a 64 x 16 bitmap gives 4
    // pictures at indexes first .. first + 3, while a 40 x 16 bitmap is scaled whole into one
    // picture.
    if (image.height() == m_cy && image.width() >= m_cx && image.width() % m_cx == 0) {
        for (int x = 0; x < image.width(); x += m_cx)
            AddPicture(image.copy(x, 0, m_cx, m_cy), true, mask);
    } else {
        AddPicture(image.scaled(m_cx, m_cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), true,
                   mask);
    }
    // The index of the first picture this call added. With a strip, the others follow it in order.
    return first;
}

int CImageList::Add(const QImage& image) {
    if (!m_created || image.isNull())
        return -1;
    const int first = GetImageCount();
    // Pictures added this way are never masked, whatever the creation flags say.
    if (image.size() == QSize(m_cx, m_cy))
        AddPicture(image, false, 0);
    else
        AddPicture(image.scaled(m_cx, m_cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), false,
                   0);
    return first;
}

BOOL CImageList::Remove(int index) {
    if (index == -1) {
        m_images.clear();
        return TRUE;
    }
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    // Every later picture moves down one index.
    m_images.erase(m_images.begin() + index);
    return TRUE;
}

const QImage* CImageList::GetImage(int index) const {
    if (index < 0 || index >= GetImageCount())
        return nullptr;
    // The pointer points into the vector, so a later Add or Remove can leave it dangling.
    return &m_images[std::size_t(index)];
}

BOOL CImageList::Draw(CDC* dc, int index, POINT pt, UINT style) const {
    (void)style;
    const QImage* image = GetImage(index);
    if (!dc || !image)
        return FALSE;
    dc->PaintWith(
        [&](QPainter& p) {
            // Pictures with alpha blend over the destination, so masked pixels leave it showing.
            // RGB32 pictures replace the destination outright.
            p.setCompositionMode(image->hasAlphaChannel() ? QPainter::CompositionMode_SourceOver
                                                          : QPainter::CompositionMode_Source);
            p.drawImage(pt.x, pt.y, *image);
        },
        QRect(pt.x, pt.y, image->width(), image->height()));
    return TRUE;
}

BOOL CImageList::DrawStretched(CDC* dc, int index, const RECT& rc) const {
    const QImage* image = GetImage(index);
    if (!dc || !image)
        return FALSE;
    BackBuffer own(image->width(), image->height());
    Draw(&own.dc, index, POINT{0, 0}, ILD_NORMAL);
    // The caller's stretch mode is put back afterwards, so the DC leaves this call in the state it
    // came in.
    const int oldMode = dc->SetStretchBltMode(COLORONCOLOR);
    dc->StretchBlt(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, &own.dc, 0, 0,
                   image->width(), image->height(), SRCCOPY);
    dc->SetStretchBltMode(oldMode);
    return TRUE;
}
