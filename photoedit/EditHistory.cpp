#include "photoedit/EditHistory.h"

#include "outside/utilo/Utilo.h"
#include "res/Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {
constexpr int kLabelBytes = 31;
constexpr int kReserveAttempts = 8;
} // namespace

// One record file on its way to the disk.
struct CEditHistory::Job {
    enum State { Queued, Written, Failed };
    QString path;
    std::mutex lock;
    ImagePtr image; // the copy, until the file is complete
    State state = Queued;
    bool cancelled = false; // the record is gone: the file goes too
};

// The one thread that writes record files, in the order they were made.
struct CEditHistory::Writer {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<std::shared_ptr<Job>> queue;
    bool busy = false;
    bool stop = false;
    ImageWriter writer = [](ImageHandle image, const QString& path) {
        return SaveImageFile(image, path);
    };
    std::function<void()> notify; // called on this thread after each file
    std::thread thread;

    explicit Writer(std::function<void()> onDone) : notify(std::move(onDone)) {
        thread = std::thread([this] { Run(); });
    }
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
                wake.wait(guard, [this] { return stop || !queue.empty(); });
                if (queue.empty())
                    return;
                job = queue.front();
                queue.pop_front();
                busy = true;
            }
            Write(*job, writer);
            {
                std::lock_guard guard(lock);
                busy = false;
            }
            idle.notify_all();
            if (notify)
                notify();
        }
    }
    static void Write(Job& job, const ImageWriter& writer) {
        bool cancelled;
        {
            std::lock_guard guard(job.lock);
            cancelled = job.cancelled;
        }
        // The image is not changed by anyone while the job holds it; readers copy it under
        // the job's lock.
        const bool ok = !cancelled && writer(job.image.get(), job.path);
        std::lock_guard guard(job.lock);
        job.image.reset();
        job.state = ok ? Job::Written : Job::Failed;
        if (!ok || job.cancelled)
            QFile::remove(job.path);
    }
};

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
    WaitForWrites();
    m_onFailed = nullptr;
    m_onWritten = nullptr;
    Clear();
    m_alive.reset();
    m_writer.reset();
}

void CEditHistory::SetImageWriter(ImageWriter writer) {
    m_writer->WaitIdle();
    std::lock_guard guard(m_writer->lock);
    m_writer->writer = std::move(writer);
}

QString CEditHistory::Label(unsigned type) {
    static const int kLabels[] = {2217, 2202, 2203, 2204, 2205, 2206, 2207,
                                  2208, 0,    2210, 2211, 2212, 2213, 2214};
    if (type >= std::size(kLabels) || kLabels[type] == 0)
        return QString();
    QString label = Res::LoadString(kLabels[type]);
    CutText(label, kLabelBytes);
    return label;
}

bool CEditHistory::MakeFolder() {
    if (m_strFolder.isEmpty())
        return false;
    QDir().mkdir(m_strFolder);
    return QFileInfo(m_strFolder).isDir();
}

bool CEditHistory::Add(unsigned type, ImageHandle image, const CaptionState& state) {
    if (!image || !MakeFolder())
        return false;
    // The name is taken at once: the file itself comes later.
    QString path;
    for (int attempt = 0; attempt < kReserveAttempts && path.isEmpty(); ++attempt) {
        const QString candidate = MakeUniqueFileName(m_strFolder, QStringLiteral("bmp"));
        QFile reserve(candidate);
        if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            path = candidate;
    }
    if (path.isEmpty())
        return false;
    auto job = std::make_shared<Job>();
    job->path = path;
    job->image.reset(DuplicateImage(image));
    if (!job->image) {
        QFile::remove(path);
        return false;
    }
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
    m_writer->Push(std::move(job));
    return true;
}

void CEditHistory::RemoveEntry(Entry& entry, QString* folder) {
    const QString path = entry.record.imageFile;
    if (path.isEmpty())
        return;
    if (folder->isEmpty())
        *folder = GetPathFolder(path);
    if (entry.job) {
        std::lock_guard guard(entry.job->lock);
        if (entry.job->state == Job::Queued) {
            entry.job->cancelled = true; // the writer removes the file
            return;
        }
    }
    QFile::remove(path);
}

void CEditHistory::Delete(int first, int last) {
    if (m_records.empty() || first >= Count() || last < 0)
        return;
    first = std::max(first, 0);
    last = std::min(last, Count() - 1);
    if (first > last)
        return;
    QString folder;
    for (int i = first; i <= last; ++i)
        RemoveEntry(m_records[size_t(i)], &folder);
    m_records.erase(m_records.begin() + first, m_records.begin() + last + 1);
    m_nPosition = std::clamp(m_nPosition, 0, std::max(0, Count() - 1));
    if (!folder.isEmpty())
        QDir().rmdir(folder); // only when nothing else is in it
}

void CEditHistory::Clear() {
    // Files still being written must be gone before the folder can go.
    WaitForWrites();
    Delete(0, Count() - 1);
}

int CEditHistory::CompleteCount() const {
    int n = 0;
    for (const Entry& entry : m_records) {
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

bool CEditHistory::Select(int index, ImagePtr* image) {
    image->reset();
    if (index < 0 || index >= Count())
        return false;
    m_nPosition = index;
    Entry& entry = m_records[size_t(index)];
    if (entry.record.type > 11 || entry.record.type == 8)
        return true;
    if (entry.job) {
        std::lock_guard guard(entry.job->lock);
        if (entry.job->image) {
            image->reset(DuplicateImage(entry.job->image.get()));
            return true;
        }
    }
    image->reset(LoadImageFile(entry.record.imageFile));
    return true;
}

void CEditHistory::WaitForWrites() {
    if (m_writer)
        m_writer->WaitIdle();
    ApplyOutcomes();
}

void CEditHistory::ApplyOutcomes() {
    bool failed = false, written = false;
    for (int i = 0; i < Count();) {
        Entry& entry = m_records[size_t(i)];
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
            if (m_nPosition >= i)
                m_nPosition = std::max(0, m_nPosition - 1);
            failed = true;
            continue;
        }
        ++i;
    }
    m_nPosition = std::clamp(m_nPosition, 0, std::max(0, Count() - 1));
    if (failed && m_onFailed)
        m_onFailed();
    if (written && m_onWritten)
        m_onWritten();
}
