#include "photoedit/sets/LayoutPictogramSet.h"

#include "outside/bundlo/Bundlo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void LayoutPictogramSet::Release() {
    for (CBitmap& pictogram : m_pictograms)
        pictogram.DeleteObject();
}

void LayoutPictogramSet::Load(const QString& programFolder) {
    Release();
    const QDir folder(programFolder);
    const QString archive = folder.filePath(QStringLiteral("show.data"));
    if (!QFileInfo::exists(archive) || !ExtractArchive(archive, folder.path(), 0))
        return;
    for (int i = 1; i <= kCount; ++i) {
        const QString path = folder.filePath(QStringLiteral("show%1.bmp").arg(i));
        m_pictograms[i - 1].LoadFromFile(path);
        QFile::remove(path);
    }
}

CBitmap* LayoutPictogramSet::GetPictogram(int index) {
    if (index < 0 || index >= kCount)
        return nullptr;
    return &m_pictograms[index];
}
