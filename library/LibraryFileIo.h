#pragma once
// The library file's bytes on disk: read and decoded, or replaced whole.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <mutex>
#include <optional>

// The whole file, decoded (DecodeBlock); a large file is read and decoded in parts at once.
// False when it cannot be read.
bool ReadDecodedFile(QFile& file, QByteArray& data);

// A new content for a file that reaches the disk under a temporary name beside it and then
// takes the old file's place in one step, the old file becoming the backup (<file>.bak). The
// content is written (whole, or in stretches from several threads at once) while the caller
// may still correct a few of its bytes (Correct); only Commit makes it durable and puts it in
// place. On any failure, and when never committed, the
// temporary is removed and the old file is as it was.
class FileReplacement {
public:
    FileReplacement(const QString& path, const QString& folder);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Write(const QByteArray& content);
    // The same in steps: the temporary is made, stretches go in at their offsets (from any
    // thread), and Written tells that the content is complete.
    bool Create();
    bool WriteAt(qint64 offset, const char* bytes, qint64 length);
    bool Written();
    // Overwrites bytes already written at the offset.
    bool Correct(qint64 offset, const char* bytes, qint64 length);
    bool Commit();
    // The temporary's name in the folder (empty before Write).
    QString TemporaryName() const;

private:
    void discard();

    QString m_path, m_folder;
    QFile m_file;
    std::atomic<bool> m_failed{false};
    std::mutex m_writeLock; // where stretches cannot be written at an offset in one call
    bool m_committed = false;
};
