#pragma once
// The edit history of the photo view: one record per state of the photo, its image in a BMP
// file of its own in the History folder, its caption and frame in memory. At most 11 records
// are kept: the original state and the ten latest changes.
//
// Writing a record's file runs on a thread of its own so that an operation shows its result
// at once. A record shares its image with the view until the file is complete; it is complete
// (and listed) only then. The view changes no image in place while a record still holds it
// (Holds). A file that cannot be written takes its record away again: the owner learns of it
// through the failure callback, on the user-interface thread.
#include "outside/pixwerk/Pixwerk.h"
#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// An image that the view and the history's writer may hold at once; nobody changes it while
// it is shared.
using SharedImage = std::shared_ptr<BitmapInfoHeader>;

// Everything about a state besides the image.
struct CaptionState {
    QString caption; // "\r\n" between lines, at most 100 bytes
    COLORREF color = 0;
    float x = 0;
    float y = 0;
    LOGFONT font;
    int frame = -1;
    bool operator==(const CaptionState&) const = default;
};

struct HistoryRecord {
    unsigned type = 0;
    QString imageFile;
    QString label;
    CaptionState state;
    CRect rowRect; // where the edit panel last drew the label
};

class CEditHistory {
public:
    static constexpr int kMaxRecords = 11;

    CEditHistory();
    ~CEditHistory(); // clears, files included
    CEditHistory(const CEditHistory&) = delete;
    CEditHistory& operator=(const CEditHistory&) = delete;

    // The folder the record files go to (made when the first record is written).
    void SetFolder(const QString& folder) { m_strFolder = folder; }
    const QString& GetFolder() const { return m_strFolder; }
    // Called on the user-interface thread when a record file could not be written (the record
    // is gone by then) or when a file became complete.
    void SetOnWriteFailed(std::function<void()> callback) { m_onFailed = std::move(callback); }
    void SetOnWritten(std::function<void()> callback) { m_onWritten = std::move(callback); }

    // Writes a record file; SaveImageFile unless replaced (a disk that fails, in tests).
    using ImageWriter = std::function<bool(ImageHandle, const QString&)>;
    void SetImageWriter(ImageWriter writer);

    // Adds a record of the type holding the image until its file is written; the oldest change
    // goes beyond 11 records. False, and nothing added, when the folder or the file cannot be
    // made.
    bool Add(unsigned type, SharedImage image, const CaptionState& state);
    // The same with a copy of the image.
    bool Add(unsigned type, ImageHandle image, const CaptionState& state);
    // Removes records first..last (clamped); their files, then the folder if empty, go on the
    // writer's thread after the files queued before.
    void Delete(int first, int last);
    // The records after the current position go: a new change replaces the undone ones.
    void Truncate() { Delete(m_nPosition + 1, Count() - 1); }
    // Every record and file goes, and the folder when nothing else is in it.
    void Clear();

    int Count() const { return int(m_records.size()); }
    // Records whose files are complete: they come first, in order.
    int CompleteCount() const;
    int GetPosition() const { return m_nPosition; }
    HistoryRecord* Get(int index);
    const HistoryRecord* Get(int index) const;
    // Makes index the position and gives its image in *image (from the file, or the record's
    // own while the file is still being written; null when the file cannot be read or the type
    // keeps no image). False, changing nothing, for an index out of range.
    bool Select(int index, SharedImage* image);
    // True while a file is being made from the image: it must not change then.
    bool Holds(const BitmapInfoHeader* image);

    // Waits until every pending file is written and the outcomes are applied.
    void WaitForWrites();

    // The label of a record type ("原始状态", "照片旋转", ...; empty for unknown types).
    static QString Label(unsigned type);

private:
    struct Job;
    struct Writer;
    struct Entry {
        HistoryRecord record;
        std::shared_ptr<Job> job; // null once the outcome is applied
    };
    bool MakeFolder();
    void RemoveEntry(Entry& entry, Job* removal);
    void ApplyOutcomes();
    void ForgetFinished();

    QString m_strFolder;
    std::vector<Entry> m_records;
    // Every job whose file is not finished, the cancelled ones too: their images are let go
    // on this thread only, once the writer is done with them.
    std::vector<std::shared_ptr<Job>> m_unfinished;
    int m_nPosition = 0;
    std::function<void()> m_onFailed;
    std::function<void()> m_onWritten;
    std::unique_ptr<Writer> m_writer;
    std::shared_ptr<bool> m_alive;
};
