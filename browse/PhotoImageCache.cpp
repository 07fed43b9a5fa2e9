/*
 * Keeps decoded pictures under a byte budget, evicting the least recently used first. Entries sit
 * in a std::list with the newest at the front, and a QHash maps each path, size and variant key to
 * its list node. m_bytes is the sum of the entries' sizes, and only Insert and Erase change it.
 * Each entry carries the FileStamp it was decoded under, and a stamp mismatch removes that path's
 * older pictures.
 */
#include "browse/PhotoImageCache.h"

#include "outside/pixwerk/Pixwerk.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

// A missing path or a directory gives exists false with modified and size left at 0, so all such
// stamps compare equal.
FileStamp StampOfFile(const QString& path) {
    const QFileInfo info(path);
    FileStamp s;
    s.exists = info.isFile();
    if (s.exists) {
        s.modified = info.lastModified().toMSecsSinceEpoch();
        s.size = info.size();
    }
    return s;
}

// Path a.jpg at 200x150 with variant 1 gives a.jpg, a newline, then 200x150/1.
QString PhotoImageCache::Key(const QString& path, QSize size, int variant) {
    return path + QLatin1Char('\n') + QString::number(size.width()) + QLatin1Char('x') +
           QString::number(size.height()) + QLatin1Char('/') + QString::number(variant);
}

QImage PhotoImageCache::Find(const QString& path, const FileStamp& stamp, QSize size,
                             int variant) {
    const auto found = m_index.constFind(Key(path, size, variant));
    if (found == m_index.cend())
        return QImage();
    const List::iterator it = *found;
    // A changed stamp drops every picture of the path and its own size, not just the one under
    // this key.
    if (!(it->stamp == stamp)) {
        Drop(path);
        return QImage();
    }
    // splice moves the node without copying the image, and the list iterators held in m_index stay
    // valid.
    m_entries.splice(m_entries.begin(), m_entries, it);
    return it->image;
}

void PhotoImageCache::Insert(const QString& path, const FileStamp& stamp, QSize size,
                             const QImage& image, int variant) {
    // Pictures of an older version of the file are of no use any more.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const auto next = std::next(it);
        // Removes the path's other versions and any entry with this exact key, so the index never
        // holds two nodes for one key.
        if (it->path == path &&
            (!(it->stamp == stamp) || (it->size == size && it->variant == variant)))
            Erase(it);
        it = next;
    }
    const std::size_t bytes = std::size_t(image.sizeInBytes());
    if (image.isNull() || bytes > m_budget)
        return;
    m_entries.push_front(Entry{path, size, variant, stamp, image, bytes});
    m_index.insert(Key(path, size, variant), m_entries.begin());
    m_bytes += bytes;
    // The new entry is at the front and no larger than the budget, so Trim stops before it reaches
    // it.
    Trim();
}

void PhotoImageCache::Drop(const QString& path) {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        const auto next = std::next(it);
        if (it->path == path)
            Erase(it);
        it = next;
    }
    m_ownSizes.remove(path);
}

void PhotoImageCache::Clear() {
    m_entries.clear();
    m_index.clear();
    m_ownSizes.clear();
    m_bytes = 0;
}

void PhotoImageCache::Erase(List::iterator it) {
    m_bytes -= it->bytes;
    m_index.remove(Key(it->path, it->size, it->variant));
    m_entries.erase(it);
}

void PhotoImageCache::Trim() {
    while (m_bytes > m_budget && !m_entries.empty())
        Erase(std::prev(m_entries.end()));
}

QSize PhotoImageCache::OwnSize(const QString& path, const FileStamp& stamp) {
    const auto found = m_ownSizes.constFind(path);
    if (found != m_ownSizes.cend() && found->stamp == stamp)
        return found->size;
    QSize size;
    QImageReader reader(path);
    if (reader.canRead())
        size = reader.size();
    // A header of 4000x3000 whose orientation includes a 90-degree rotation gives 3000x4000.
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (!size.isValid()) {
        const ImagePtr image(LoadImageFile(path));
        if (image)
            size = QSize(GetImageWidth(image.get()), GetImageHeight(image.get()));
    }
    // An invalid size is stored too, so an unreadable file is not read again until its stamp
    // changes.
    m_ownSizes.insert(path, {stamp, size});
    return size;
}
