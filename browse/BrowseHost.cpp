/*
 * Holds the single installed host; setting swaps it and returns the previous one.
 */
#include "browse/BrowseHost.h"

namespace {
IBrowseHost* g_host = nullptr;
}

IBrowseHost* GetBrowseHost() {
    return g_host;
}

IBrowseHost* SetBrowseHost(IBrowseHost* host) {
    IBrowseHost* before = g_host;
    g_host = host;
    return before;
}
