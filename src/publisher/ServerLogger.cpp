/*
 * Reports play sessions and events over the socket connection and hands the service's replies to
 * registered listeners. A new connection sends the init message, whose reply stores the access
 * token and user record; the reply to a game session message supplies the session id that later
 * ones carry. The token and launch count live in the stored rank session, loaded afresh for each
 * use, while play time and actions accumulate in the component. Awake registers the component with
 * the world, and OnDestroy withdraws it.
 */
#include "publisher/ServerLogger.h"

#include <fmt/format.h>

#include "engine/Time.h"
#include "engine/World.h"
#include "publisher/TovraConfig.h"
#include "publisher/TovraLogger.h"

namespace zavrik::Tovra {

namespace {

constexpr int32_t kPlatform = 4;

// A record's JSON for the log, with what names the session blanked.
std::string ForLog(socketio::Json j, std::initializer_list<const char*> secrets) {
    // The presence test matters because operator[] would add a missing key. Only top-level keys
    // are blanked.
    for (const char* key : secrets)
        if (j.contains(key)) j[key] = "(hidden)";
    // The replace handler substitutes invalid UTF-8, where the default would make dump throw.
    return j.dump(-1, ' ', false, socketio::Json::error_handler_t::replace);
}

}  // namespace

// Text passes through unchanged. Floating-point values get the shortest form that reads back the
// same, so 0.05 becomes "0.05".
std::string EventValueText(const EventValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else {
                return fmt::format("{}", v);
            }
        },
        value);
}

// Null without a current world, or while no component is registered in it.
ServerLogger* ServerLogger::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<ServerLogger>() : nullptr;
}

// The configuration is tested first, so an empty address gives null. A repeated call returns the
// component already registered instead of making a second one.
ServerLogger* ServerLogger::CreateIfConfigured(World& world) {
    if (world.Get<TovraConfig>().rankSocketUrl.empty()) return nullptr;
    if (ServerLogger* existing = world.Find<ServerLogger>()) return existing;
    return world.CreateObject("ServerLogger")->AddComponent<ServerLogger>();
}

// A duplicate destroys its own object and returns before the base Awake and Provide, so the first
// component stays the registered one.
void ServerLogger::Awake() {
    if (ServerLogger* other = world().Find<ServerLogger>(); other && other != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    SocketConnection::Awake();
    world().Provide<ServerLogger>(this);
}

// Leaves the fan-out first, so that it keeps no pointer to a destroyed logger.
void ServerLogger::OnDestroy() {
    if (TovraLogger* fanOut = world().Find<TovraLogger>()) fanOut->RemoveLogger(this);
    SocketConnection::OnDestroy();
    world().Withdraw<ServerLogger>(this);
}

// Counts one launch per component start: a stored count of 4 becomes 5, and session messages built
// after the save carry 5.
void ServerLogger::Start() {
    SocketConnection::Start();
    RankSession s = LoadRankSession(world());
    s.LaunchCount += 1;
    SaveRankSession(world(), s);
}

// Nothing in this class resets the total, so pauses at 40 and 100 accumulated seconds report 40
// and 100, not 40 and 60.
void ServerLogger::Update() {
    SocketConnection::Update();
    sessionTime += time().deltaTime;
}

// A new reply method needs its own entry here as well as its declaration.
void ServerLogger::SocketHandlers(SocketHandlerList<ServerLogger>& list) {
    list.On(&ServerLogger::OnInitSession);
    list.On(&ServerLogger::OnGameSession);
    list.On(&ServerLogger::ReceiveLeaderBoard);
    list.On(&ServerLogger::ReceiveMyRank);
    list.On(&ServerLogger::ReceiveRangeBoard);
    list.On(&ServerLogger::ReceiveRankNotify);
    list.On(&ServerLogger::ReceiveUpdateRank);
    list.On(&ServerLogger::ReceiveUserInfo);
}

void ServerLogger::OnServerConnect() {
    SocketConnection::OnServerConnect();
    SendInitSession();
}

// The connect that comes with every reconnection has sent the session already; a reconnection
// only sends it when that did not happen.
void ServerLogger::OnReconnect() {
    isConnected = true;
    if (!initSentThisConnection_) SendInitSession();
}

void ServerLogger::OnServerDisconnect() {
    SocketConnection::OnServerDisconnect();
    // Left set, the flag would make OnReconnect skip the init message on the next connection.
    initSentThisConnection_ = false;
}

// The flag is raised before the advertising id is known, because the answer may come later and a
// reconnect event in between would otherwise send a second init message.
void ServerLogger::SendInitSession() {
    initSentThisConnection_ = true;
    RankSession s = LoadRankSession(world());
    message::CSInitSession m = message::CSInitSession::Create();
    m.accessToken = s.AccessToken;
    m.platform = kPlatform;
    m.version = appVersion;
    m.remoteConfigId = s.RemoteConfigId;
    m.launchCount = s.LaunchCount;
    m.appId = appId;
    m.properties = userProperties;
    // The answer may arrive after this component is gone; the reference then yields null and the
    // message is dropped.
    Ref<ServerLogger> self(this);
    // The message is captured by value, so its other fields keep the values they had at the call;
    // only the advertising id is filled in on the answer.
    auto send = [self, m](std::string advertId) mutable {
        ServerLogger* logger = self.Get();
        if (!logger) return;
        m.advertId = std::move(advertId);
        logger->Send(m);
    };
    if (advertIdSource) {
        advertIdSource(std::move(send));
    } else {
        send("");
    }
}

// Loads the record before changing it, so that saving the new token and user record keeps the
// launch count.
void ServerLogger::OnInitSession(const message::SCInitSession& sc) {
    RankSession s = LoadRankSession(world());
    s.AccessToken = sc.accessToken;
    s.UserInfo = sc.userInfo;
    SaveRankSession(world(), s);
    log::Info("OnInitSession: {}", ForLog(message::ToJson(sc), {"accessToken"}));
}

// Sends on entering a pause; resuming sends nothing.
void ServerLogger::OnApplicationPause(bool paused) {
    if (paused) SendGameSession();
}

// Sends the running totals, with every action gathered so far. The session id stays empty until
// the first game session reply has set it.
void ServerLogger::SendGameSession() {
    message::CSGameSession m;
    m.sessionTime = sessionTime;
    m.launchCount = LoadRankSession(world()).LaunchCount;
    m.sessionId = sessionId;
    m.actions = sessionActions;
    Send(m);
}

void ServerLogger::OnGameSession(const message::SCGameSession& sc) {
    log::Info("ServerLogger: OnGameSession, sessionId={}", sc.id.empty() ? "(none)" : "(hidden)");
    sessionId = sc.id;
    std::vector<EventCache> cached = listEventLogOffline;
    for (const EventCache& e : cached) Log(e.eventName, e.parameters);
}

void ServerLogger::AddGameSession(const std::vector<int32_t>& actions) {
    sessionActions.insert(sessionActions.end(), actions.begin(), actions.end());
}

// Parameters alternate name and value. An empty or odd-length list, or a missing socket manager,
// drops the event without a log line. The pairs "revenue", 0.05 become the member "revenue":
// "0.05", since every value is sent as text.
void ServerLogger::Log(std::string_view eventName, const EventParams& parameters) {
    if (parameters.empty() || parameters.size() % 2 != 0 || !socketManager) return;
    socketio::Json record = socketio::Json::object();
    for (size_t i = 0; i + 1 < parameters.size(); i += 2) {
        std::string name = EventValueText(parameters[i]);
        if (name == "event" || record.contains(name)) {
            // The record would lose a value; the event is refused rather than sent wrong.
            log::Warn("ServerLogger: dropped \"{}\": the parameter \"{}\" {}", eventName, name,
                      name == "event" ? "is reserved for the event name" : "is given twice");
            return;
        }
        record[name] = EventValueText(parameters[i + 1]);
    }
    // Cannot overwrite a parameter, because the loop has refused that name.
    record["event"] = std::string(eventName);
    Send("log", std::move(record));
}

// The fixed pairs come first, and Log refuses repeated names, so an extra parameter called
// "source", "revenue" or "currency" drops the whole event.
void ServerLogger::LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                                const EventParams& otherParameters) {
    EventParams p = {std::string("source"),   std::string(source),      std::string("revenue"), revenue,
                     std::string("currency"), std::string(currencyCode)};
    p.insert(p.end(), otherParameters.begin(), otherParameters.end());
    Log("ad_revenue", p);
}

void ServerLogger::UpdateProperty(const std::map<std::string, std::string>& keyValues) {
    UpdateProperty({}, keyValues);
}

void ServerLogger::UpdateProperty(const std::vector<std::string>& properties,
                                  const std::map<std::string, std::string>& keyValues) {
    message::CSUpdateProperty m;
    m.keyValues = keyValues;
    m.properties = properties;
    Send(m);
}

// Returns no result: the board arrives later through ReceiveLeaderBoard and its listeners. The
// other requests below work the same way.
void ServerLogger::GetLeaderBoard(int32_t leaderBoardId, int32_t from, int32_t to,
                                  const std::vector<std::string>& properties) {
    Send(message::CSLeaderBoard{
        .leaderBoardId = leaderBoardId, .from = from, .to = to, .properties = properties});
}

void ServerLogger::GetMyRank(int32_t leaderBoardId, int32_t above, int32_t below,
                             const std::vector<std::string>& properties) {
    Send(message::CSMyRank{
        .leaderBoardId = leaderBoardId, .above = above, .below = below, .properties = properties});
}

void ServerLogger::FetchRank(int32_t leaderBoardId, const std::string& userId) {
    Send(message::CSFetchRank{.leaderBoardId = leaderBoardId, .userId = userId});
}

void ServerLogger::GetRangeBoard(int32_t leaderBoardId, double startScore, bool startScoreInclusive,
                                 double endScore, bool endScoreInclusive, int32_t offset, int32_t count,
                                 const std::vector<std::string>& properties) {
    Send(message::CSRangeBoard{.leaderBoardId = leaderBoardId,
                               .startScore = startScore,
                               .startScoreInclusive = startScoreInclusive,
                               .endScore = endScore,
                               .endScoreInclusive = endScoreInclusive,
                               .offset = offset,
                               .count = count,
                               .properties = properties});
}

void ServerLogger::GetUserInfo(const std::string& userId, const std::vector<std::string>& properties) {
    Send(message::CSUserInfo{.userId = userId, .properties = properties});
}

namespace {

// Iterates over a copy, so a listener may add or remove listeners while it runs; the change counts
// from the next message. Empty functions are skipped because calling one throws
// std::bad_function_call.
template <class Msg>
void Tell(const std::vector<std::function<void(const Msg&)>>& listeners, const Msg& sc, const char* name) {
    auto copy = listeners;
    for (auto& fn : copy)
        if (fn) fn(sc);
    log::Info("{}: {}", name,
              message::ToJson(sc).dump(-1, ' ', false, socketio::Json::error_handler_t::replace));
}

}  // namespace

// The name passed here, as in the methods below, only labels the log line; the listener list
// decides who is told.
void ServerLogger::ReceiveLeaderBoard(const message::SCLeaderBoard& sc) {
    Tell(OnLeaderBoard, sc, "ReceiveLeaderBoard");
}
void ServerLogger::ReceiveMyRank(const message::SCMyRank& sc) {
    Tell(OnMyRank, sc, "ReceiveMyRank");
}
void ServerLogger::ReceiveRangeBoard(const message::SCRangeBoard& sc) {
    Tell(OnRangeBoard, sc, "ReceiveRangeBoard");
}
void ServerLogger::ReceiveRankNotify(const message::SCRankNotify& sc) {
    Tell(OnRankNotify, sc, "ReceiveRankNotify");
}
void ServerLogger::ReceiveUpdateRank(const message::SCUpdateRank& sc) {
    Tell(OnUpdateRank, sc, "ReceiveUpdateRank");
}
void ServerLogger::ReceiveUserInfo(const message::SCUserInfo& sc) {
    Tell(OnUserInfo, sc, "ReceiveUserInfo");
}

}  // namespace zavrik::Tovra
