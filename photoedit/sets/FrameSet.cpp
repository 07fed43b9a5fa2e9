#include "photoedit/sets/FrameSet.h"

#include "outside/bundlo/Bundlo.h"
#include "platform/DC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Loads the picture if it is there and deletes the file either way.
void loadAndDelete(CBitmap& bitmap, const QString& path) {
    bitmap.LoadFromFile(path);
    QFile::remove(path);
}

} // namespace

void FrameSet::Release() {
    m_count = 0;
    m_andOverlays.clear();
    m_orOverlays.clear();
    m_thumbnails.clear();
    m_noFrameThumbnail.DeleteObject();
}

void FrameSet::Load(const QString& programFolder) {
    Release();
    const QDir folder(QDir(programFolder).filePath(QStringLiteral("frame")));
    auto archive = [&](int number) {
        return folder.filePath(QStringLiteral("frame%1.data").arg(number));
    };
    int archives = 0;
    while (QFileInfo::exists(archive(archives + 1)))
        ++archives;
    if (archives == 0)
        return;

    const int capacity = kFramesPerArchive * archives;
    for (auto* list : {&m_andOverlays, &m_orOverlays, &m_thumbnails}) {
        list->reserve(capacity);
        for (int i = 0; i < capacity; ++i)
            list->push_back(std::make_unique<CBitmap>());
    }

    // Unpacked into a private folder: running programs must not collide over the files, and
    // the program's own folder may be read-only.
    QTemporaryDir unpackedDir(
        QDir(QDir::tempPath()).filePath(QStringLiteral("vellora-frame-XXXXXX")));
    const QDir unpacked(unpackedDir.path());
    int k = 0;
    for (int a = 1; a <= archives; ++a) {
        if (!unpackedDir.isValid() || !ExtractArchive(archive(a), unpacked.path(), 0))
            continue;
        const QString noFrame = unpacked.filePath(QStringLiteral("frame.bmp"));
        if (QFileInfo::exists(noFrame) && !m_noFrameThumbnail.GetSafeHandle())
            m_noFrameThumbnail.LoadFromFile(noFrame);
        QFile::remove(noFrame);
        for (int j = 1; j <= kFramesPerArchive; ++j, ++k) {
            loadAndDelete(*m_andOverlays[k],
                          unpacked.filePath(QStringLiteral("frame%1.bmp").arg(j)));
            loadAndDelete(*m_orOverlays[k],
                          unpacked.filePath(QStringLiteral("framem%1.bmp").arg(j)));
            loadAndDelete(*m_thumbnails[k],
                          unpacked.filePath(QStringLiteral("frames%1.bmp").arg(j)));
        }
    }
    m_count = k;
}

CBitmap* FrameSet::At(const std::vector<std::unique_ptr<CBitmap>>& list, int index, int count) {
    if (index < 0 || index >= count || index >= int(list.size()))
        return nullptr;
    return list[std::size_t(index)].get();
}

CBitmap* FrameSet::GetAndOverlay(int index) const {
    return At(m_andOverlays, index, m_count);
}
CBitmap* FrameSet::GetOrOverlay(int index) const {
    return At(m_orOverlays, index, m_count);
}
CBitmap* FrameSet::GetThumbnail(int index) const {
    return At(m_thumbnails, index, m_count);
}

BOOL FrameSet::DrawFrame(CDC* dc, const RECT& rect, int index) const {
    CBitmap* orOverlay = GetOrOverlay(index);
    CBitmap* andOverlay = GetAndOverlay(index);
    if (!dc || !orOverlay || !andOverlay || !orOverlay->GetSafeHandle())
        return FALSE;
    const CSize source = orOverlay->GetSize();
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    if (!memory.SelectObject(orOverlay))
        return FALSE;
    dc->StretchBlt(rect.left, rect.top, width, height, &memory, 0, 0, source.cx, source.cy,
                   SRCPAINT);
    if (andOverlay->GetSafeHandle() && memory.SelectObject(andOverlay))
        dc->StretchBlt(rect.left, rect.top, width, height, &memory, 0, 0, source.cx, source.cy,
                       SRCAND);
    memory.DeleteDC();
    return TRUE;
}
