/*
 * Copies session fields between the world's RemotePref record and a separate RankSession, so
 * changes to a loaded session reach the record only through SaveRankSession.
 */
#include "publisher/RankSession.h"

#include "engine/World.h"
#include "publisher/RemotePref.h"

namespace zavrik::Tovra {

RankSession LoadRankSession(World& world) {
    RemotePref& pref = RemotePref::Instance(world);
    RankSession s;
    s.AccessToken = pref.AccessToken;
    s.LaunchCount = pref.LaunchCount;
    s.RemoteConfigId = pref.RemoteConfigId();
    if (pref.UserInfo.is_object()) {
        std::string ignored;  // it was read as a user record when it arrived
        // The user record crosses between nlohmann::json and socketio::Json as text. When the
        // stored value is not an object, the session keeps a default UserInfo.
        message::FromJson(socketio::Json::parse(pref.UserInfo.dump()), s.UserInfo, ignored);
    }
    return s;
}

// RemoteConfigId is read on loading but not written back here.
void SaveRankSession(World& world, const RankSession& session) {
    RemotePref& pref = RemotePref::Instance(world);
    pref.AccessToken = session.AccessToken;
    pref.LaunchCount = session.LaunchCount;
    pref.UserInfo = nlohmann::json::parse(message::ToJson(session.UserInfo).dump());
    pref.Save();
}

}  // namespace zavrik::Tovra
