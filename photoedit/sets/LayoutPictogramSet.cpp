#include "photoedit/sets/LayoutPictogramSet.h"

#include "outside/bundlo/Bundlo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

void LayoutPictogramSet::Release() {
    for (CBitmap& pictogram : m_pictograms)
        pictogram.DeleteObject();
}

void LayoutPictogramSet::Load(const QString& programFolder) {
    Release();
    const QString archive = QDir(programFolder).filePath(QStringLiteral("show.data"));
    // A private folder, as for the frames: no collisions, and the program folder may be read-only.
    QTemporaryDir unpackedDir(
        QDir(QDir::tempPath()).filePath(QStringLiteral("vellora-show-XXXXXX")));
    const QDir unpacked(unpackedDir.path());
    if (!unpackedDir.isValid() || !QFileInfo::exists(archive) ||
        !ExtractArchive(archive, unpacked.path(), 0))
        return;
    for (int i = 1; i <= kCount; ++i) {
        const QString path = unpacked.filePath(QStringLiteral("show%1.bmp").arg(i));
        m_pictograms[i - 1].LoadFromFile(path);
        QFile::remove(path);
    }
}

CBitmap* LayoutPictogramSet::GetPictogram(int index) {
    if (index < 0 || index >= kCount)
        return nullptr;
    return &m_pictograms[index];
}
