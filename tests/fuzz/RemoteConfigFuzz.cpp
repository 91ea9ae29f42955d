// The remote-configuration document on arbitrary text. A document that is refused leaves the record
// in force as it was; one that is accepted gives a decoded record (the block list read from its text).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/World.h"
#include "publisher/FirebaseManager.h"
#include "publisher/RemoteConfig.h"

using namespace zavrik;
using namespace zavrik::Tovra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World* world = new World(1);  // the record lives in a world; one for the whole run
    (void)world;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    RemoteConfig& rc = RemoteConfig::CONFIG();
    rc = RemoteConfig{};
    rc.upAppVersion = 4242;
    if (!FirebaseManager::LoadRemoteConfig(text)) {
        if (rc.upAppVersion != 4242) {
            std::fprintf(stderr, "a refused document changed the record\n");
            std::abort();
        }
        return 0;
    }
    if (!rc.blockAdsStr.empty() && rc.setBlockAds.empty()) {
        std::fprintf(stderr, "an accepted document was not decoded\n");
        std::abort();
    }
    return 0;
}
