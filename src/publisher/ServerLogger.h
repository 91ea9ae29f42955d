#pragma once
// The rank service's client: opens a session when connected, reports play sessions, forwards
// analytics events (as one of the analytics fan-out's loggers) and asks for leaderboards.
//
// Nothing in the game needs it: it exists only when the publisher configuration names the rank
// server (CreateIfConfigured). The access token and the session ids are secret and never logged.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "publisher/ILogger.h"
#include "publisher/RankSession.h"
#include "publisher/SocketConnection.h"

namespace zavrik::Tovra {

struct EventCache {
    std::string eventName;
    EventParams parameters;
};

class ServerLogger : public SocketConnection, public ILogger {
  public:
    template <class Msg>
    using Listeners = std::vector<std::function<void(const Msg&)>>;

    std::vector<int32_t> sessionActions;
    float sessionTime = 0;
    std::string sessionId;
    int32_t appVersion = 1;
    int32_t appId = 1;
    std::vector<std::string> userProperties;
    Listeners<message::SCLeaderBoard> OnLeaderBoard;
    Listeners<message::SCMyRank> OnMyRank;
    Listeners<message::SCRangeBoard> OnRangeBoard;
    Listeners<message::SCRankNotify> OnRankNotify;
    Listeners<message::SCUpdateRank> OnUpdateRank;
    Listeners<message::SCUserInfo> OnUserInfo;
    std::vector<EventCache> listEventLogOffline;
    // Asks the attribution service for the device's advertising id and answers once it is known.
    // On the desktop there is none: the answer is an empty id, at once.
    std::function<void(std::function<void(std::string)>)> advertIdSource;

    static ServerLogger* Instance();
    // A persistent "ServerLogger" object when the configuration names the rank server; else null.
    static ServerLogger* CreateIfConfigured(World& world);

    void OnServerConnect() override;
    void OnReconnect() override;
    void OnServerDisconnect() override;
    void SendInitSession();
    void SendGameSession();
    void AddGameSession(const std::vector<int32_t>& actions);

    void Log(std::string_view eventName, const EventParams& parameters) override;
    void LogAdRevenue(std::string_view source, double revenue, std::string_view currencyCode,
                      const EventParams& otherParameters) override;

    void UpdateProperty(const std::map<std::string, std::string>& keyValues);
    void UpdateProperty(const std::vector<std::string>& properties,
                        const std::map<std::string, std::string>& keyValues);
    void GetLeaderBoard(int32_t leaderBoardId, int32_t from, int32_t to,
                        const std::vector<std::string>& properties);
    void GetMyRank(int32_t leaderBoardId, int32_t above, int32_t below,
                   const std::vector<std::string>& properties);
    void FetchRank(int32_t leaderBoardId, const std::string& userId);
    void GetRangeBoard(int32_t leaderBoardId, double startScore, bool startScoreInclusive, double endScore,
                       bool endScoreInclusive, int32_t offset, int32_t count,
                       const std::vector<std::string>& properties);
    void GetUserInfo(const std::string& userId, const std::vector<std::string>& properties);

    // Replies of the service.
    void OnInitSession(const message::SCInitSession& sc);
    void OnGameSession(const message::SCGameSession& sc);
    void ReceiveLeaderBoard(const message::SCLeaderBoard& sc);
    void ReceiveMyRank(const message::SCMyRank& sc);
    void ReceiveRangeBoard(const message::SCRangeBoard& sc);
    void ReceiveRankNotify(const message::SCRankNotify& sc);
    void ReceiveUpdateRank(const message::SCUpdateRank& sc);
    void ReceiveUserInfo(const message::SCUserInfo& sc);

    void SocketHandlers(SocketHandlerList<ServerLogger>& list);

  protected:
    void RegisterSelf() override { Register(this); }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    bool initSentThisConnection_ = false;
};

// The text form of an event's name or value.
std::string EventValueText(const EventValue& value);

}  // namespace zavrik::Tovra
