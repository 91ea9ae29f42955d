#pragma once
// What the rank client keeps between runs: the service's access token and the launch count, plus
// the last user record (not kept). The access token is secret: never log it.
//
// LoadRankSession and SaveRankSession are the one place the record is read and written; it lives in
// the encrypted preference record `RemotePref` (in memory only when no passphrase is configured).

#include <cstdint>
#include <string>

#include "publisher/SocketMessages.h"

namespace zavrik {
class World;
}

namespace zavrik::Tovra {

struct RankSession {
    std::string AccessToken;
    int32_t LaunchCount = 0;
    int32_t RemoteConfigId = 0;  // always 0 in this game
    message::UserInfo UserInfo;  // the last one received; not kept
};

RankSession LoadRankSession(World& world);
void SaveRankSession(World& world, const RankSession& session);

}  // namespace zavrik::Tovra
