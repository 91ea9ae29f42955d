// The replay file reader on arbitrary text. A recording it reads must write out and read back to the
// same text: what the recorder writes, the player can read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/ReplayFile.h"

using namespace zavrik;

namespace {

std::string Write(const Replay& r) {
    std::string s = ReplayHeaderText(r.header);
    for (const ReplayFrame& f : r.frames) s += ReplayFrameText(f);
    return s + ReplayEndText(int64_t(r.frames.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ReplayReadResult r = ReadReplay(text);
    if (!r.replay) {
        if (r.error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    std::string written = Write(*r.replay);
    ReplayReadResult again = ReadReplay(written);
    if (!again.replay) {
        std::fprintf(stderr, "a written recording does not read back: %s\n", again.error.c_str());
        std::abort();
    }
    if (Write(*again.replay) != written) {
        std::fprintf(stderr, "a written recording reads back different\n");
        std::abort();
    }
    return 0;
}
