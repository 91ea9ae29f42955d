#pragma once
// The profile file format: one compact JSON object, members in the order of UserData, enumerations
// as integers, an absent list or record as null, numbers and strings by the rules of JsonTextWriter.
// The reader takes integers where doubles are expected, skips members it does not know and keeps
// the defaults of missing ones.

#include <optional>
#include <string>
#include <string_view>

#include "profile/UserData.h"
#include "services/JsonTextWriter.h"

namespace zavrik {

struct ProfileReadResult {
    enum class Status {
        Read,        // `user` holds the profile
        NoProfile,   // empty text, white space only, or the JSON literal null
        Unreadable,  // not a profile; `error` says why
    };
    Status status = Status::NoProfile;
    std::optional<UserData> user;
    std::string error;
};

class UserDataJson {
  public:
    static std::string Write(const UserData& user);
    // Writes into `writer` (cleared first), so a caller can keep one buffer.
    static void Write(const UserData& user, JsonTextWriter& writer);
    static ProfileReadResult Read(std::string_view text);
};

}  // namespace zavrik
