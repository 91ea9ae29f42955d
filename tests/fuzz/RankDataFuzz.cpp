// The ladder reader on arbitrary text. A table the check passes loses no line when the game reads it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "profile/RankData.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    bool sound = RankData::Check(text, "rank.txt").empty();
    RankData rank = RankData::Parse(text);
    if (sound && rank.datas.size() < RankData::kMinEntries) {
        std::fprintf(stderr, "a checked ladder read back with %zu opponents\n", rank.datas.size());
        std::abort();
    }
    return 0;
}
