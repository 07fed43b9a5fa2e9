#pragma once
// Writing the generated files: Windows bitmaps, PNG, ZIP archives, plain bytes.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <atomic>
#include <utility>
#include <vector>

namespace assetgen {

// A bottom-up 24-bit Windows bitmap (40-byte info header) of an opaque image.
QByteArray encodeBmp(const QImage& image);
// PNG with the given text keys; no time stamp is written.
QByteArray encodePng(const QImage& image,
                     const std::vector<std::pair<QString, QString>>& texts = {});

// The entries of a ZIP archive in the order they are added.
class ZipBuilder {
public:
    // Stored entries are kept as they are: for large pictures that deflate poorly and are
    // read whenever the program switches to them, inflating would cost more than reading.
    enum class Packing { Deflated, Stored };
    void add(const QString& name, QByteArray data, Packing packing = Packing::Deflated) {
        m_entries.push_back({name, std::move(data), packing});
    }
    // Entries with a fixed time and owner, so that equal input gives equal bytes.
    QByteArray build() const;

private:
    struct Entry {
        QString name;
        QByteArray data;
        Packing packing;
    };
    std::vector<Entry> m_entries;
};

// The output folder; every file is replaced in one step, folders are made as needed.
// Safe to use from several threads.
class Output {
public:
    explicit Output(QString root) : m_root(std::move(root)) {}
    void write(const QString& relativePath, const QByteArray& data);
    const QString& root() const { return m_root; }
    int fileCount() const { return m_count.load(); }

private:
    QString m_root;
    std::atomic<int> m_count{0};
};

} // namespace assetgen
