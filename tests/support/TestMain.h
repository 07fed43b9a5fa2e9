#pragma once
#include <cstring>

// Listing the cases (CTest's discovery at build time) needs no application object.
inline bool IsListingTests(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return true;
    return false;
}
