#pragma once
// Splits independent rows of work over the cores.
#include "outside/pixwerk/Pixwerk.h"

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

namespace pixwerk {

// Calls body(begin, end) on disjoint ranges covering [0, count). Small jobs (fewer than about a
// quarter of a million units of work) stay on the calling thread.
template <class Body> void ParallelFor(int count, std::int64_t workPerItem, Body&& body) {
    if (count <= 0)
        return;
    int threads = ImageThreadCount();
    const std::int64_t work = std::int64_t(count) * std::max<std::int64_t>(workPerItem, 1);
    threads = int(std::min<std::int64_t>({threads, count, std::max<std::int64_t>(work >> 18, 1)}));
    if (threads <= 1) {
        body(0, count);
        return;
    }
    std::vector<std::thread> workers;
    workers.reserve(threads - 1);
    auto rangeOf = [&](int i) { return std::int64_t(count) * i / threads; };
    int done = 1; // chunks handed out; chunk 0 runs here
    try {
        for (; done < threads; ++done) {
            const int begin = int(rangeOf(done)), end = int(rangeOf(done + 1));
            workers.emplace_back([&body, begin, end] { body(begin, end); });
        }
    } catch (...) {
        // No more threads to be had: the rest runs here.
    }
    body(0, int(rangeOf(1)));
    for (int i = done; i < threads; ++i)
        body(int(rangeOf(i)), int(rangeOf(i + 1)));
    for (auto& w : workers)
        w.join();
}

} // namespace pixwerk
