// The publisher configuration asset and the attribution token map on arbitrary text. A record it
// accepts holds only addresses the game may use, and a refused text leaves the record (or the map)
// it was read over untouched.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "publisher/AdjustLogger.h"
#include "publisher/TovraConfigAsset.h"

using namespace zavrik;
using namespace zavrik::Tovra;

namespace {

bool Usable(const std::string& address) {
    return address.empty() || address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    AdjustLogger tokens;
    tokens.eventToTokens["kept"] = "t";
    std::string tokenError;
    if (!tokens.ReadTokens(text, tokenError) && tokens.eventToTokens.count("kept") != 1) {
        std::fprintf(stderr, "a refused token map changed the map\n");
        std::abort();
    }
    TovraConfig c;
    c.appToken = "before";
    std::string error;
    if (!TovraConfigAsset::Read(text, c, error)) {
        if (c.appToken != "before" || error.empty()) {
            std::fprintf(stderr, "a refused asset changed the record or gave no reason\n");
            std::abort();
        }
        return 0;
    }
    for (const std::string* a : {&c.eventLogBaseUrl, &c.gameLogUrl, &c.updateNoticeUrl, &c.webServiceBaseUrl})
        if (!Usable(*a)) {
            std::fprintf(stderr, "an accepted asset holds the address \"%s\"\n", a->c_str());
            std::abort();
        }
    return 0;
}
