// The profile reader on arbitrary text. A profile it reads must write out and read back to the
// same text: what the game saves, it can load.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "profile/UserDataJson.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ProfileReadResult r = UserDataJson::Read(text);
    if (r.status != ProfileReadResult::Status::Read) return 0;
    std::string written = UserDataJson::Write(*r.user);
    ProfileReadResult again = UserDataJson::Read(written);
    if (again.status != ProfileReadResult::Status::Read) {
        std::fprintf(stderr, "a written profile does not read back: %s\n%s\n", again.error.c_str(),
                     written.c_str());
        std::abort();
    }
    if (UserDataJson::Write(*again.user) != written) {
        std::fprintf(stderr, "a written profile reads back different:\n%s\n", written.c_str());
        std::abort();
    }
    return 0;
}
