#pragma once
// The rank client's session data, kept enciphered in the preference store.
//
//   Tovra::RemotePref& pref = Tovra::RemotePref::Instance();
//   pref.AccessToken = reply.accessToken;
//   pref.Save();
//
// Stored as {"AccessToken": ..., "LaunchCount": ..., "RemoteConfigId": 0}. `UserInfo` holds the last
// user record the service sent and is never stored.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "publisher/BasePref.h"

namespace zavrik::Tovra {

class RemotePref : public BasePref<RemotePref> {
  public:
    static constexpr Pref kPref{"remote_pref"};

    std::string AccessToken;
    int32_t LaunchCount = 0;
    nlohmann::json UserInfo;  // the last user record received, as sent; not part of the stored text
    int32_t RemoteConfigId() const { return 0; }

    nlohmann::ordered_json ToJson() const;
    void FromJson(const nlohmann::json& object);
};

}  // namespace zavrik::Tovra
