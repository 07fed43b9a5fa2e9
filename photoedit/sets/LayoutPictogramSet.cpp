/*
 * Loads the six layout pictures from show.data into bitmaps and commits them only when the whole
 * archive reads. Release deletes the bitmaps but keeps the array, so GetPictogram still returns a
 * pointer, to an empty bitmap.
 */
#include "photoedit/sets/LayoutPictogramSet.h"

#include "outside/bundlo/Bundlo.h"

#include <QDir>
#include <QImage>

#include <array>

void LayoutPictogramSet::Release() {
    for (CBitmap& pictogram : m_pictograms)
        pictogram.DeleteObject();
}

void LayoutPictogramSet::Load(const QString& programFolder) {
    Release();
    const QString archive = QDir(programFolder).filePath(QStringLiteral("show.data"));
    std::array<QImage, kCount> pictures;
    const bool read = ReadArchive(archive, [&pictures](const QString& name, QByteArray&& data) {
        // Entry showN.bmp goes to slot N - 1 and any other name is skipped. A picture that fails
        // to decode stays null, and its bitmap stays empty.
        for (int i = 1; i <= kCount; ++i) {
            if (name == QStringLiteral("show%1.bmp").arg(i))
                pictures[std::size_t(i - 1)] = QImage::fromData(data);
        }
        return true;
    });
    if (!read) // a damaged or hostile archive gives none, not some
        return;
    for (int i = 0; i < kCount; ++i) {
        if (!pictures[std::size_t(i)].isNull())
            m_pictograms[i].CreateFromImage(pictures[std::size_t(i)]);
    }
}

CBitmap* LayoutPictogramSet::GetPictogram(int index) {
    if (index < 0 || index >= kCount)
        return nullptr;
    return &m_pictograms[index];
}
