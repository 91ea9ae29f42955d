// The remote values reader on arbitrary text. It never throws; a refused set leaves the record as
// it was; a record it made reads back from its own JSON text to the same record.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/Log.h"
#include "engine/World.h"
#include "publisher/RemoteConfig.h"

using namespace zavrik;
using namespace zavrik::Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (log::SetConsoleLevel(log::Level::Error), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    World world;
    RemoteConfig& rc = RemoteConfig::CONFIG();
    rc.upAppVersion = 12;  // a record that is not the built-in one
    const RemoteConfig before = rc;
    if (!RemoteConfig::LoadFromJsonText(text)) {
        if (!(RemoteConfig::CONFIG() == before)) {
            std::fprintf(stderr, "a refused set of remote values changed the record\n");
            std::abort();
        }
        return 0;
    }
    const RemoteConfig loaded = RemoteConfig::CONFIG();
    RemoteConfig::CONFIG() = RemoteConfig{};
    if (!RemoteConfig::LoadFromJsonText(loaded.ToJsonText()) || !(RemoteConfig::CONFIG() == loaded)) {
        std::fprintf(stderr, "a loaded record does not read back from its own text\n");
        std::abort();
    }
    return 0;
}
