#pragma once
// The binary contract between the program and a language resource module.
//
// A resource set is a list of named files, each the UTF-8 text of one resource source file of a
// language folder (res/zh/, res/en/): "strings.txt" today; dialog templates and menus are further
// files of the same set, so adding a kind of resource adds a file, not a new mechanism.
// A module is a shared library that exports kResourcePackSymbol, a function returning its set.
#include <cstddef>
#include <cstdint>

extern "C" {

struct VelloraResourceFile {
    const char* name;          // file name inside the language folder, e.g. "strings.txt"
    const unsigned char* data; // UTF-8 text, not zero-terminated
    std::size_t size;
};

struct VelloraResourcePack {
    std::uint32_t magic;   // kResourcePackMagic
    std::uint32_t version; // kResourcePackVersion
    std::int32_t language; // 0 Chinese, 1 English
    std::int32_t fileCount;
    const VelloraResourceFile* files;
};

typedef const VelloraResourcePack* (*VelloraResourcePackFunction)();
}

namespace Res {
inline constexpr std::uint32_t kResourcePackMagic = 0x5645524C; // "VERL"
inline constexpr std::uint32_t kResourcePackVersion = 1;
inline constexpr const char* kResourcePackSymbol = "VelloraResources";
} // namespace Res
