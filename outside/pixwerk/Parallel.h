#pragma once
// Splits independent rows of work over the cores, on threads that live as long as the process.
#include "outside/pixwerk/Pixwerk.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace pixwerk {

// Runs run(context, begin, end) on disjoint ranges covering [0, count), the calling thread
// taking part, with at most `threads` threads at once. Returns when every range is done.
void RunParallel(int count, int threads, void (*run)(void*, int, int), void* context);

// Calls body(begin, end) on disjoint ranges covering [0, count). Small jobs (fewer than about a
// quarter of a million units of work) stay on the calling thread.
template <class Body> void ParallelFor(int count, std::int64_t workPerItem, Body&& body) {
    if (count <= 0)
        return;
    const std::int64_t work = std::int64_t(count) * std::max<std::int64_t>(workPerItem, 1);
    const int threads = int(std::min<std::int64_t>(
        {ImageThreadCount(), count, std::max<std::int64_t>(work >> 18, 1)}));
    if (threads <= 1) {
        body(0, count);
        return;
    }
    using B = std::remove_reference_t<Body>;
    RunParallel(count, threads, [](void* b, int begin, int end) { (*static_cast<B*>(b))(begin, end); },
                const_cast<void*>(static_cast<const void*>(&body)));
}

} // namespace pixwerk
