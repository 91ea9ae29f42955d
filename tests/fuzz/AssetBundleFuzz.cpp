// The bundle reader on arbitrary bytes. A bundle it accepts holds only safe paths, each found again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "services/AssetBundle.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto bundle = AssetBundle::Read(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!bundle) return 0;
    for (const std::string& name : bundle->Names()) {
        if (!AssetBundle::IsSafeEntryPath(name) || !bundle->Find(name)) {
            std::fprintf(stderr, "accepted entry '%s' is unsafe or lost\n", name.c_str());
            std::abort();
        }
    }
    return 0;
}
