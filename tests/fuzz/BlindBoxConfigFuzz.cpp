// The blind-box configuration reader on arbitrary text. A configuration it accepts must be safe
// for every draw and every wish the game can make with it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "battle/data/BlindBoxConfig.h"
#include "engine/Random.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    BlindBoxConfig::ReadResult r = BlindBoxConfig::Read(text, "fuzz.json");
    if (!r.ok()) return 0;
    Random random(1);
    for (const BlindBoxWishConfig* wish : r.config.GetListSelect())
        for (int i = 0; i < 8; ++i) (void)r.config.RandomRewardItem(wish->id, random);
    return 0;
}
