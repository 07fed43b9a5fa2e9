#include "outside/pixwerk/Parallel.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace pixwerk {

namespace {

// A few more pieces than threads, so that a core slowed by other work does not hold up the
// rest.
constexpr int kPiecesPerThread = 4;

struct Job {
    void (*run)(void*, int, int);
    void* context;
    int count;
    int pieces;
    int helpersAllowed;
    int helpersActive = 0; // guarded by the pool's lock, as are the two below
    int next = 0;
    int done = 0;

    int begin(int piece) const { return int(std::int64_t(count) * piece / pieces); }
};

// Workers are started when first needed and never stopped: starting threads for every call
// cost more than small operations themselves, and a pool that outlives every caller cannot
// be torn down under one that runs while the process ends.
class Pool {
public:
    void Run(Job& job) {
        Grow(job.helpersAllowed);
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(&job);
        }
        m_work.notify_all();
        std::unique_lock lock(m_mutex);
        for (int piece; (piece = Take(job)) >= 0;) {
            lock.unlock();
            job.run(job.context, job.begin(piece), job.begin(piece + 1));
            lock.lock();
            ++job.done;
        }
        Forget(job);
        m_finished.wait(lock, [&] { return job.done == job.pieces; });
    }

private:
    // The next piece of the job, or -1 when all are handed out. Under the lock.
    static int Take(Job& job) { return job.next < job.pieces ? job.next++ : -1; }

    void Forget(Job& job) {
        for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it)
            if (*it == &job) {
                m_jobs.erase(it);
                return;
            }
    }

    void Grow(int helpers) {
        std::lock_guard lock(m_mutex);
        while (int(m_workers.size()) < helpers) {
            try {
                m_workers.emplace_back([this] { Work(); });
            } catch (...) {
                return; // no more threads to be had: callers do the rest themselves
            }
        }
    }

    // A job this worker may help with, under the lock; null when none.
    Job* Pick() {
        for (Job* job : m_jobs)
            if (job->next < job->pieces && job->helpersActive < job->helpersAllowed)
                return job;
        return nullptr;
    }

    void Work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            Job* job = nullptr;
            m_work.wait(lock, [&] { return (job = Pick()) != nullptr; });
            const int piece = Take(*job);
            ++job->helpersActive;
            lock.unlock();
            job->run(job->context, job->begin(piece), job->begin(piece + 1));
            lock.lock();
            --job->helpersActive;
            if (++job->done == job->pieces)
                m_finished.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work, m_finished;
    std::deque<Job*> m_jobs;
    std::vector<std::thread> m_workers;
};

Pool& ThePool() {
    static Pool* pool = new Pool; // never destroyed, see above
    return *pool;
}

} // namespace

void RunParallel(int count, int threads, void (*run)(void*, int, int), void* context) {
    Job job{run, context, count, std::min(count, threads * kPiecesPerThread), threads - 1};
    ThePool().Run(job);
}

} // namespace pixwerk
