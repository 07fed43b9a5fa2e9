#pragma once
// A large library is read and written in parts on the image threads: albums (and stretches
// of the file) are independent, and each part keeps what it finds to itself.
#include "outside/pixwerk/Parallel.h"

#include <algorithm>
#include <cstdint>

namespace LibraryParts {
inline int CountFor(std::int64_t units, std::int64_t unitsPerPart) {
    return int(std::clamp<std::int64_t>(units / unitsPerPart, 1, 4 * ImageThreadCount()));
}

// Calls work(part, begin, end) for each of `parts` parts of [0, count), at once where there
// are several; a part always covers the same range.
template <class Work> void ForEach(std::int64_t count, int parts, Work&& work) {
    const auto run = [&](int firstPart, int endPart) {
        for (int part = firstPart; part < endPart; ++part)
            work(part, count * part / parts, count * (part + 1) / parts);
    };
    if (parts <= 1) {
        run(0, parts);
        return;
    }
    pixwerk::RunParallel(
        parts, ImageThreadCount(),
        [](void* context, int begin, int end) { (*static_cast<decltype(run)*>(context))(begin, end); },
        const_cast<void*>(static_cast<const void*>(&run)));
}
} // namespace LibraryParts
