/*
 * Keeps one installed host in a file-level pointer; setting it swaps in the new host and returns
 * the old one.
 */
#include "photoedit/PhotoEditHost.h"

namespace {
IPhotoEditHost* g_host = nullptr;
}

IPhotoEditHost* GetPhotoEditHost() {
    return g_host;
}

IPhotoEditHost* SetPhotoEditHost(IPhotoEditHost* host) {
    IPhotoEditHost* before = g_host;
    g_host = host;
    return before;
}
