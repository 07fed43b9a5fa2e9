#pragma once
// Threads of the style's own for reading and decoding during a switch, so that a switch
// never waits behind other work. They are started on first use and kept for the life of the
// process: a sleeping thread is woken ahead of the other runnable threads of a busy machine,
// a new one starts behind them.
#include <condition_variable>
#include <functional>
#include <mutex>

namespace stylepool {

// How many tasks run at once at most.
int ThreadCount();

// Runs task on one of the threads, or on the calling thread when no thread can be had.
// Tasks may start further tasks.
void Start(std::function<void()> task);

// Counts tasks still to finish; Wait returns once as many Done calls as Add counted came.
class Countdown {
public:
    void Add(int tasks);
    void Done();
    void Wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_zero;
    int m_left = 0; // guarded by m_mutex
};

} // namespace stylepool
