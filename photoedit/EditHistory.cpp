/*
 * Keeps the photo's edit records, each with its image written to a BMP file on one background
 * thread so that the user-interface thread never waits for the disk. Add reserves a file name at
 * once and queues a Job that shares the image. The writer thread marks each Job Written or Failed
 * under the job's lock, then posts ApplyOutcomes to the user-interface thread. ApplyOutcomes drops
 * finished jobs from their records and removes records whose file failed. Deletions become removal
 * jobs on the same queue, so they run after the writes queued before them. Images are let go only
 * on the user-interface thread, through ForgetFinished.
 */
#include "photoedit/EditHistory.h"

#include "outside/utilo/Utilo.h"
#include "res/Resources.h"
#include "res/StringIds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// Labels are cut to this many bytes in the file encoding.
constexpr int kLabelBytes = 31;
// Number of tries at reserving a new file name before Add gives up.
constexpr int kReserveAttempts = 8;
} // namespace

// One record file on its way to the disk, or (removal) files of records that went and then
// their folder, when empty: deleting a file of a hundred megabytes takes the file system a
// while, which the user-interface thread does not wait for.
struct CEditHistory::Job {
    // Queued until the writer has handled the job; only the writer sets Written or Failed, and it
    // does so under lock.
    enum State { Queued, Written, Failed };
    QString path;
    bool removal = false;
    // Removal jobs only: files to delete, then the folder to try to remove.
    QStringList removals;
    QString folder;
    // Guards state and cancelled, which both threads read and write.
    std::mutex lock;
    // Shared with the view; let go on the user-interface thread once the state is not Queued,
    // so that the view never sees it unshared while the writer still reads it.
    SharedImage image;
    State state = Queued;
    bool cancelled = false; // the record is gone: the file goes too
};

// The one thread that writes record files, in the order they were made.
struct CEditHistory::Writer {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<std::shared_ptr<Job>> queue;
    // Set in the same locked step that takes a job off the queue, so WaitIdle cannot see an empty
    // queue while a job is still being handled.
    bool busy = false;
    bool stop = false;
    ImageWriter writer = [](ImageHandle image, const QString& path) {
        return SaveImageFile(image, path);
    };
    std::function<void()> notify; // called on this thread after each file
    std::thread thread;

    // The thread starts at once, and Run only uses members that are already set by then.
    explicit Writer(std::function<void()> onDone) : notify(std::move(onDone)) {
        thread = std::thread([this] { Run(); });
    }
    // Run leaves only when the queue is empty, so jobs still queued are finished before join
    // returns.
    ~Writer() {
        {
            std::lock_guard guard(lock);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
    void Push(std::shared_ptr<Job> job) {
        {
            std::lock_guard guard(lock);
            queue.push_back(std::move(job));
        }
        wake.notify_all();
    }
    void WaitIdle() {
        std::unique_lock guard(lock);
        idle.wait(guard, [this] { return queue.empty() && !busy; });
    }
    void Run() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock guard(lock);
                // Only stop with an empty queue ends the loop; with stop set, the jobs still
                // queued are handled first.
                wake.wait(guard, [this] { return stop || !queue.empty(); });
                if (queue.empty())
                    return;
                job = queue.front();
                queue.pop_front();
                busy = true;
            }
            if (job->removal)
                Remove(*job);
            else
                Write(*job, writer);
            {
                std::lock_guard guard(lock);
                busy = false;
            }
            idle.notify_all();
            // Runs after each job, removals included, on the writer's thread.
            if (notify)
                notify();
        }
    }
    static void Remove(const Job& job) {
        // Failures are ignored. rmdir fails while anything is left in the folder, so the folder
        // stays then.
        for (const QString& path : job.removals)
            QFile::remove(path);
        if (!job.folder.isEmpty())
            QDir().rmdir(job.folder); // only when nothing else is in it
    }
    static void Write(Job& job, const ImageWriter& writer) {
        bool cancelled;
        {
            std::lock_guard guard(job.lock);
            // A job cancelled before its turn is not written at all and ends up Failed.
            cancelled = job.cancelled;
        }
        // Nobody changes the image while the job is queued.
        const bool ok = !cancelled && writer(job.image.get(), job.path);
        std::lock_guard guard(job.lock);
        job.state = ok ? Job::Written : Job::Failed;
        // Read again under the lock, because RemoveEntry may cancel the job during the write. The
        // reserved file goes both on failure and on cancellation.
        if (!ok || job.cancelled)
            QFile::remove(job.path);
    }
};

// m_alive lets a posted ApplyOutcomes notice that the history is already destroyed. Without an
// application object nothing is posted, and outcomes are applied only by WaitForWrites.
CEditHistory::CEditHistory() : m_alive(std::make_shared<bool>(true)) {
    std::weak_ptr<bool> alive = m_alive;
    m_writer = std::make_unique<Writer>([this, alive] {
        if (!QCoreApplication::instance())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive] {
                if (alive.lock())
                    ApplyOutcomes();
            },
            Qt::QueuedConnection);
    });
}

CEditHistory::~CEditHistory() {
    // Outcomes are applied while the callbacks are still set. The callbacks are then cleared so
    // that Clear does not call them. m_alive goes before the writer so that any ApplyOutcomes
    // still posted does nothing.
    WaitForWrites();
    m_onFailed = nullptr;
    m_onWritten = nullptr;
    Clear();
    m_alive.reset();
    m_writer.reset();
}

void CEditHistory::SetImageWriter(ImageWriter writer) {
    // The swap waits until the writer is idle, so no write is under way when it happens.
    m_writer->WaitIdle();
    std::lock_guard guard(m_writer->lock);
    m_writer->writer = std::move(writer);
}

QString CEditHistory::Label(unsigned type) {
    static const int kLabels[] = {
        Ids::kPanelOriginalRecord, Ids::kPanelTitleRotate,     Ids::kPanelTitleFlip,
        Ids::kPanelTitleScale,     Ids::kPanelTitleBrightness, Ids::kPanelTitleContrast,
        Ids::kPanelTitleGrayscale, Ids::kPanelTitleNegative,   0,
        Ids::kPanelTitleMerge,     Ids::kPanelTitleCaption,    Ids::kPanelTitleFrame,
        Ids::kPanelTitleArt,       Ids::kPanelTitleFun};
    // The type is the index. Index 8 holds 0, so type 8 and types from 14 up get an empty label.
    if (type >= std::size(kLabels) || kLabels[type] == 0)
        return QString();
    QString label = Res::LoadString(kLabels[type]);
    CutText(label, kLabelBytes);
    return label;
}

bool CEditHistory::MakeFolder() {
    if (m_strFolder.isEmpty())
        return false;
    // mkdir fails when the folder already exists; the answer is whether a folder is there now.
    QDir().mkdir(m_strFolder);
    return QFileInfo(m_strFolder).isDir();
}

bool CEditHistory::Add(unsigned type, ImageHandle image, const CaptionState& state) {
    if (!image)
        return false;
    // The record gets a copy of its own, so the caller may go on changing its image.
    SharedImage copy(ImagePtr(DuplicateImage(image)));
    return copy && Add(type, std::move(copy), state);
}

bool CEditHistory::Add(unsigned type, SharedImage image, const CaptionState& state) {
    if (!image || !MakeFolder())
        return false;
    // The name is taken at once: the file itself comes later. The writer may just have taken
    // the (then empty) folder away: it is made again.
    QString path;
    for (int attempt = 0; attempt < kReserveAttempts && path.isEmpty(); ++attempt) {
        if (attempt > 0 && !MakeFolder())
            return false;
        const QString candidate = MakeUniqueFileName(m_strFolder, QStringLiteral("bmp"));
        QFile reserve(candidate);
        // NewOnly fails when the name exists already, so two records never share a file. The empty
        // file stays after reserve closes, so the name stays taken until the writer fills it.
        if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            path = candidate;
    }
    if (path.isEmpty())
        return false;
    auto job = std::make_shared<Job>();
    job->path = path;
    job->image = std::move(image);
    Entry entry;
    entry.record.type = type;
    entry.record.imageFile = path;
    entry.record.label = Label(type);
    entry.record.state = state;
    entry.job = job;
    if (Count() >= kMaxRecords)
        Delete(1, 1);
    m_records.push_back(std::move(entry));
    m_nPosition = Count() - 1;
    // The job stays listed here until the writer has finished with it, so its image is let go on
    // this thread.
    m_unfinished.push_back(job);
    m_writer->Push(std::move(job));
    return true;
}

void CEditHistory::RemoveEntry(Entry& entry, Job* removal) {
    const QString path = entry.record.imageFile;
    if (path.isEmpty())
        return;
    // The folder is taken from the first entry that has a file.
    if (removal->folder.isEmpty())
        removal->folder = GetPathFolder(path);
    if (entry.job) {
        std::lock_guard guard(entry.job->lock);
        if (entry.job->state == Job::Queued) {
            // The writer finds the flag after its write, or before it, and deletes the file
            // itself.
            entry.job->cancelled = true; // the writer removes the file
            return;
        }
    }
    removal->removals << path;
}

// Out-of-range ends are clamped. Example: with 11 records and position 7, Delete(5, 20) removes
// records 5..10, and the position is clamped to 4.
void CEditHistory::Delete(int first, int last) {
    if (m_records.empty() || first >= Count() || last < 0)
        return;
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last)
        return;
    auto removal = std::make_shared<Job>();
    removal->removal = true;
    for (int i = first; i <= last; ++i)
        RemoveEntry(m_records[size_t(i)], removal.get());
    m_records.erase(m_records.begin() + first, m_records.begin() + last + 1);
    m_nPosition = std::clamp(m_nPosition, 0, std::max(0, Count() - 1));
    // After the files queued before it: the folder goes once they are all gone.
    if (!removal->folder.isEmpty())
        m_writer->Push(std::move(removal));
}

void CEditHistory::Clear() {
    // After this wait no job is still Queued, so RemoveEntry lists every file for removal instead
    // of cancelling it. The second wait covers the removal job.
    WaitForWrites();
    Delete(0, Count() - 1);
    WaitForWrites(); // the files and the folder are gone when this returns
}

int CEditHistory::CompleteCount() const {
    int n = 0;
    for (const Entry& entry : m_records) {
        // A record whose job was already dropped counts as complete. Counting stops at the first
        // file that is not yet Written, including a Failed one not yet taken away.
        if (entry.job) {
            std::lock_guard guard(entry.job->lock);
            if (entry.job->state != Job::Written)
                break;
        }
        ++n;
    }
    return n;
}

HistoryRecord* CEditHistory::Get(int index) {
    return index >= 0 && index < Count() ? &m_records[size_t(index)].record : nullptr;
}

const HistoryRecord* CEditHistory::Get(int index) const {
    return index >= 0 && index < Count() ? &m_records[size_t(index)].record : nullptr;
}

bool CEditHistory::Select(int index, SharedImage* image) {
    // *image is null from here on in every case, so a type without an image gives true with null.
    image->reset();
    if (index < 0 || index >= Count())
        return false;
    m_nPosition = index;
    Entry& entry = m_records[size_t(index)];
    if (entry.record.type > 11 || entry.record.type == 8)
        return true;
    // The job's image is set only until ForgetFinished lets it go once the file is finished; after
    // that the image is read from the file.
    if (entry.job && entry.job->image) {
        *image = entry.job->image;
        return true;
    }
    *image = SharedImage(ImagePtr(LoadImageFile(entry.record.imageFile)));
    return true;
}

bool CEditHistory::Holds(const BitmapInfoHeader* image) {
    // Finished jobs are dropped first, so only images still waiting for their file count. Images
    // are compared by address.
    ForgetFinished();
    for (const auto& job : m_unfinished)
        if (job->image.get() == image)
            return true;
    return false;
}

void CEditHistory::ForgetFinished() {
    std::erase_if(m_unfinished, [](const std::shared_ptr<Job>& job) {
        std::lock_guard guard(job->lock);
        // Queued jobs stay listed: the writer may still be reading their image.
        if (job->state == Job::Queued)
            return false;
        job->image.reset();
        return true;
    });
}

void CEditHistory::WaitForWrites() {
    // m_writer is checked because it may already be reset; the outcomes are applied either way.
    if (m_writer)
        m_writer->WaitIdle();
    ApplyOutcomes();
}

void CEditHistory::ApplyOutcomes() {
    bool failed = false, written = false;
    for (int i = 0; i < Count();) {
        Entry& entry = m_records[size_t(i)];
        // An entry whose job is already gone counts as Written, but it raises no written flag.
        Job::State state = Job::Written;
        if (entry.job) {
            std::lock_guard guard(entry.job->lock);
            state = entry.job->state;
        }
        if (entry.job && state == Job::Written) {
            entry.job.reset();
            written = true;
        }
        if (state == Job::Failed) {
            m_records.erase(m_records.begin() + i);
            // The position stays on the same record when an earlier one goes. Example: with
            // position 3, if record 2 fails the position becomes 2. If the current record itself
            // fails, the position moves to the one before.
            if (m_nPosition >= i)
                m_nPosition = std::max(0, m_nPosition - 1);
            failed = true;
            continue;
        }
        ++i;
    }
    m_nPosition = std::clamp(m_nPosition, 0, std::max(0, Count() - 1));
    ForgetFinished();
    // Both callbacks run after the loop, failure first, once the records are consistent again.
    if (failed && m_onFailed)
        m_onFailed();
    if (written && m_onWritten)
        m_onWritten();
}
