// Stand-in language modules for the loader tests.
#include "res/ResourcePack.h"

namespace {
// One entry, number 2350, in the tab-separated strings.txt form.
const unsigned char strings[] = "2350\tPartial error\n";
// sizeof minus one leaves out the array's terminating zero.
const VelloraResourceFile files[] = {{"strings.txt", strings, sizeof strings - 1}};
#if defined(TEST_MODULE_WRONGLANGUAGE)
// With this flag the module declares language 0, which the loader refuses.
constexpr int kLanguage = 0;
#else
constexpr int kLanguage = 1;
#endif
const VelloraResourcePack pack = {Res::kResourcePackMagic, Res::kResourcePackVersion, kLanguage, 1,
                                  files};
} // namespace

// C linkage and default visibility let the loader find this entry point by name.
extern "C" __attribute__((visibility("default"))) const VelloraResourcePack* VelloraResources() {
    return &pack;
}
