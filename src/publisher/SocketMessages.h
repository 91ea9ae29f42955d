#pragma once
// The rank service's message records. Each travels as the single argument of the Socket.IO event
// named by its `EventIO`, as a JSON object whose keys come in the order of the fields below. "CS"
// records go from the client to the server, "SC" records come back.
//
// Reading a record matches keys by name: a missing key keeps the field's default, an unknown key is
// ignored, a key of the wrong kind makes the whole record unreadable (`FromJson` says why).

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "publisher/SocketIoPacket.h"

namespace zavrik::Tovra::message {

using socketio::Json;
using StringMap = std::map<std::string, std::string>;

struct UserInfo {
    std::string id;
    int32_t rank = 0;
    std::string country;
    StringMap properties;
};

struct CSInitSession {
    static constexpr const char* EventIO = "init_session";
    std::string accessToken;
    int32_t platform = 0;
    int32_t version = 0;
    std::string timeZone;  // the device's time-zone name
    std::string advertId;
    int32_t remoteConfigId = 0;
    int32_t launchCount = 0;
    std::string packageName;  // the application's identifier
    int32_t appId = 0;
    std::vector<std::string> properties;

    // A record with the device's time zone and the application's identifier filled in.
    static CSInitSession Create();
};

struct SCInitSession {
    static constexpr const char* EventIO = "init_session";
    std::string accessToken;
    UserInfo userInfo;
};

struct CSGameSession {
    static constexpr const char* EventIO = "game_session";
    float sessionTime = 0;
    int32_t launchCount = 0;
    std::string sessionId;
    std::vector<int32_t> actions;
};

struct SCGameSession {
    static constexpr const char* EventIO = "game_session";
    std::string id;
};

struct CSLeaderBoard {
    static constexpr const char* EventIO = "leader_board";
    int32_t leaderBoardId = 0;
    int32_t from = 0;
    int32_t to = 0;
    std::vector<std::string> properties;
};

struct SCLeaderBoard {
    static constexpr const char* EventIO = "leader_board";
    std::vector<UserInfo> userInfos;
    int32_t leaderBoardId = 0;
};

struct CSMyRank {
    static constexpr const char* EventIO = "my_rank";
    int32_t leaderBoardId = 0;
    int32_t above = 0;
    int32_t below = 0;
    std::vector<std::string> properties;
};

struct SCMyRank {
    static constexpr const char* EventIO = "my_rank";
    std::vector<UserInfo> userInfos;
    int32_t leaderBoardId = 0;
};

struct CSRangeBoard {
    static constexpr const char* EventIO = "range_board";
    int32_t leaderBoardId = 0;
    double startScore = 0;
    bool startScoreInclusive = false;
    double endScore = 0;
    bool endScoreInclusive = false;
    int32_t offset = 0;
    int32_t count = 0;
    std::vector<std::string> properties;
};

struct SCRangeBoard {
    static constexpr const char* EventIO = "range_board";
    std::vector<UserInfo> userInfos;
    int32_t leaderBoardId = 0;
    int32_t offset = 0;
    int32_t count = 0;
};

struct CSFetchRank {
    static constexpr const char* EventIO = "fetch_rank";
    int32_t leaderBoardId = 0;
    std::string userId;
};

struct CSUserInfo {
    static constexpr const char* EventIO = "user_info";
    std::string userId;
    std::vector<std::string> properties;
};

struct SCUserInfo {
    static constexpr const char* EventIO = "user_info";
    UserInfo userInfo;
    std::string userId;
};

struct CSUpdateProperty {
    static constexpr const char* EventIO = "update_property";
    StringMap keyValues;
    std::vector<std::string> properties;
};

struct SCRankNotify {
    static constexpr const char* EventIO = "rank_notify";
    int64_t rankBelowFrom = 0;
    int64_t rankBelowTo = 0;
    UserInfo below;
    UserInfo above;
    int64_t rankAboveFrom = 0;
    int64_t rankAboveTo = 0;
    int32_t leaderBoardId = 0;
};

struct SCUpdateRank {
    static constexpr const char* EventIO = "update_rank";
    std::string id;
    int64_t rank = 0;
    int64_t total = 0;
    int32_t leaderBoardId = 0;
};

// The JSON object of a record, keys in field order.
#define ZAVRIK_SOCKET_MESSAGE(T) \
    Json ToJson(const T& m);     \
    bool FromJson(const Json& j, T& out, std::string& error);

ZAVRIK_SOCKET_MESSAGE(UserInfo)
ZAVRIK_SOCKET_MESSAGE(CSInitSession)
ZAVRIK_SOCKET_MESSAGE(SCInitSession)
ZAVRIK_SOCKET_MESSAGE(CSGameSession)
ZAVRIK_SOCKET_MESSAGE(SCGameSession)
ZAVRIK_SOCKET_MESSAGE(CSLeaderBoard)
ZAVRIK_SOCKET_MESSAGE(SCLeaderBoard)
ZAVRIK_SOCKET_MESSAGE(CSMyRank)
ZAVRIK_SOCKET_MESSAGE(SCMyRank)
ZAVRIK_SOCKET_MESSAGE(CSRangeBoard)
ZAVRIK_SOCKET_MESSAGE(SCRangeBoard)
ZAVRIK_SOCKET_MESSAGE(CSFetchRank)
ZAVRIK_SOCKET_MESSAGE(CSUserInfo)
ZAVRIK_SOCKET_MESSAGE(SCUserInfo)
ZAVRIK_SOCKET_MESSAGE(CSUpdateProperty)
ZAVRIK_SOCKET_MESSAGE(SCRankNotify)
ZAVRIK_SOCKET_MESSAGE(SCUpdateRank)

#undef ZAVRIK_SOCKET_MESSAGE

// The device's standard time-zone name ("Europe/Paris"; "UTC" when it cannot be told).
std::string DeviceTimeZone();

// The application's identifier sent as `packageName`.
inline constexpr const char* kPackageName = "com.tovra.zavrik";

}  // namespace zavrik::Tovra::message
