#pragma once
// Decoded photo pictures kept for the book view, least recently used dropped first once they
// take more than the budget, so that repainting or turning a spread does not read and decode
// its photos again. An entry belongs to one file at one modification: when the file changes,
// its old pictures are dropped. Also keeps each photo file's own size (from its header).
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <list>

// Tells one version of a file from another.
struct FileStamp {
    bool exists = false;
    qint64 modified = 0; // milliseconds since the epoch
    qint64 size = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOfFile(const QString& path);

class PhotoImageCache {
public:
    static constexpr std::size_t kDefaultBudget = std::size_t(128) << 20;

    explicit PhotoImageCache(std::size_t budgetBytes = kDefaultBudget) : m_budget(budgetBytes) {}

    // The picture of the file at that size (and variant: what else was drawn on it), or a null
    // image when it is not kept (or the file changed since).
    QImage Find(const QString& path, const FileStamp& stamp, QSize size, int variant = 0);
    // Keeps the picture as the most recent one; one larger than the whole budget is not kept.
    void Insert(const QString& path, const FileStamp& stamp, QSize size, const QImage& image,
                int variant = 0);
    // Forgets every picture of the file.
    void Drop(const QString& path);
    void Clear();

    // The photo's size as stored (after its orientation tag), from the header where the format
    // allows, else from one full decode; invalid when unreadable.
    QSize OwnSize(const QString& path, const FileStamp& stamp);

    std::size_t Bytes() const { return m_bytes; }
    int Count() const { return int(m_entries.size()); }
    std::size_t Budget() const { return m_budget; }

private:
    struct Entry {
        QString path;
        QSize size;
        int variant = 0;
        FileStamp stamp;
        QImage image;
        std::size_t bytes = 0;
    };
    using List = std::list<Entry>;
    static QString Key(const QString& path, QSize size, int variant);
    void Erase(List::iterator it);
    void Trim();

    std::size_t m_budget;
    std::size_t m_bytes = 0;
    List m_entries; // most recent first
    QHash<QString, List::iterator> m_index;
    struct SizeEntry {
        FileStamp stamp;
        QSize size;
    };
    QHash<QString, SizeEntry> m_ownSizes;
};
