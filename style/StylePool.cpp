/*
 * Runs tasks on a shared pool that starts threads only when a task arrives and no thread is idle,
 * up to ThreadCount. Tasks wait in a first-in, first-out queue, and every worker loops forever,
 * taking the front task off the queue under the mutex. Countdown lets a caller block until each
 * task it counted has called Done.
 */
#include "style/StylePool.h"

#include <algorithm>
#include <deque>
#include <system_error>
#include <thread>
#include <vector>

namespace stylepool {
namespace {

class Pool {
public:
    void Start(std::function<void()> task) {
        std::unique_lock lock(m_mutex);
        // On a machine reporting 8 hardware threads the limit is 4, so a fifth busy task waits in
        // the queue.
        if (m_idle == 0 && int(m_threads.size()) < ThreadCount()) {
            try {
                m_threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // When creating a thread fails but other threads exist, the task is still queued
                // for them.
                if (m_threads.empty()) { // no thread at all: the caller does the work
                    lock.unlock();
                    task();
                    return;
                }
            }
        }
        m_tasks.push_back(std::move(task));
        lock.unlock();
        m_wake.notify_one();
    }

private:
    void Work() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            ++m_idle;
            m_wake.wait(lock, [this] { return !m_tasks.empty(); });
            --m_idle;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr; // what it holds goes before the thread sleeps
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks; // guarded by m_mutex, as are the two below
    std::vector<std::thread> m_threads;
    int m_idle = 0;
};

Pool& ThePool() {
    static Pool* pool = new Pool; // never destroyed: its threads sleep on to the end
    return *pool;
}

} // namespace

int ThreadCount() {
    // A result of 0, meaning the count is unknown, clamps to 2.
    static const int count = std::clamp(int(std::thread::hardware_concurrency()), 2, 4);
    return count;
}

void Start(std::function<void()> task) {
    ThePool().Start(std::move(task));
}

void Countdown::Add(int tasks) {
    std::lock_guard lock(m_mutex);
    m_left += tasks;
}

void Countdown::Done() {
    std::lock_guard lock(m_mutex);
    if (--m_left == 0)
        m_zero.notify_all();
}

void Countdown::Wait() {
    std::unique_lock lock(m_mutex);
    // Waits for m_left to fall to zero or below, so a Wait with no pending Add returns at once.
    m_zero.wait(lock, [this] { return m_left <= 0; });
}

} // namespace stylepool
