/*
 * Converts the session record to JSON and back, checking the type of every value it takes. A field
 * missing from the object keeps its current value, and a value that fails its check throws
 * std::runtime_error before it is assigned.
 */
#include "publisher/RemotePref.h"

#include <limits>
#include <stdexcept>

namespace zavrik::Tovra {

nlohmann::ordered_json RemotePref::ToJson() const {
    nlohmann::ordered_json j;
    j["AccessToken"] = AccessToken;
    j["LaunchCount"] = LaunchCount;
    j["RemoteConfigId"] = RemoteConfigId();
    return j;
}

void RemotePref::FromJson(const nlohmann::json& object) {
    if (!object.is_object()) throw std::runtime_error("the record is not a JSON object");
    if (auto it = object.find("AccessToken"); it != object.end()) {
        if (!it->is_string()) throw std::runtime_error("\"AccessToken\" is not a text");
        AccessToken = it->get<std::string>();
    }
    if (auto it = object.find("LaunchCount"); it != object.end()) {
        // The unsigned case comes first because is_number_integer also accepts unsigned numbers.
        // So 3000000000 is compared unsigned and refused, -5 passes the signed range, and 2.0 is
        // refused as a float.
        const bool fits =
            it->is_number_unsigned()  ? it->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
            : it->is_number_integer() ? it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                            it->get<int64_t>() <= std::numeric_limits<int32_t>::max()
                                      : false;
        if (!fits) throw std::runtime_error("\"LaunchCount\" is not a 32-bit whole number");
        LaunchCount = static_cast<int32_t>(it->get<int64_t>());
    }
    // "RemoteConfigId" is always 0 here: a stored value is not read back.
}

}  // namespace zavrik::Tovra
