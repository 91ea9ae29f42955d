// The profile checker of zavrik-tool on arbitrary text: whatever a profile file holds, checking it
// names its problems and never crashes (huge numbers, NaN-like values, ids at the 32-bit limits,
// lists of any length). The same bytes as a file name go through the kept-copy name reader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ProfileBackups.h"
#include "ProfileCheck.h"
#include "battle/data/GamePlayData.h"
#include "profile/UserDataJson.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const GamePlayData table = GamePlayData::LoadShipped();
    std::string text(reinterpret_cast<const char*>(data), size);
    tool::ParseBackupName(text);
    ProfileReadResult r = UserDataJson::Read(text);
    if (r.status == ProfileReadResult::Status::Read) tool::CheckProfile(*r.user, table, 500);
    return 0;
}
