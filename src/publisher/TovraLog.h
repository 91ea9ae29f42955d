#pragma once
// The client of the publisher's event-log service. It opens a session for an anonymous client id
// kept in the preference store, then sends every event as one GET whose path names the event and
// whose query carries its parameters as tagged values (see TovraLogUrl.h). One request of events is
// in flight at a time, so they arrive in the order they were logged. Events logged before the
// session, while another is in flight, or whose send failed, wait in a memory queue that is sent one
// entry at a time, with retries after a growing game-time wait. The service may move the client to
// another base address or switch it off for the rest of the process.
//
//   TovraLog::Init();   // once, at start-up
//   TovraLog::Log("log_ads", LogParams{"placement", "LGameOver_BtRevive", "countPlay", int32_t(3)});
//   TovraLog::Log("log_ads", eventParams);   // the analytics path's EventParams
//
// The base address is TovraConfig::eventLogBaseUrl; when it is empty the client is off: it keeps no
// queue, stores no client id and sends nothing. One client per world, on the object "TovraLog" kept
// through scene loads.

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/net/HttpClient.h"
#include "publisher/TovraLogReply.h"
#include "publisher/TovraLogUrl.h"

namespace zavrik::Tovra {

class TovraLog : public Behaviour {
  public:
    static constexpr const char* CLIENT_ID = "TovraSdk.Log.clientId";
    static constexpr float SESSION_START_RETRY_TIME = 30;  // game seconds
    static constexpr int32_t MAX_LOG_RETRIES = 5;
    static constexpr float LOG_RETRY_TIME = 5;  // game seconds before the first retry; doubles after each
    static constexpr std::string_view CHARS = "abcdefghijklmnopqrstuvwxyz0123456789";
    static constexpr int32_t CLIENT_ID_LENGTH = 24;
    // Session starts redirected in a row before the client waits SESSION_START_RETRY_TIME.
    static constexpr int32_t kMaxRedirects = 5;
    static constexpr size_t kDefaultMaxPendingRequests = 1000;
    static constexpr double kDefaultRequestTimeoutSeconds = 15;

    // A request waiting in the queue: its address below the base address (the base is added when it
    // is sent, so a redirect also moves what was queued before it) and the tries it has had.
    struct UrlEntry {
        std::string url;
        int32_t retryCount = 0;
    };

    std::string baseUrl;
    std::string sessionId;
    std::string clientId;
    std::string appToken = "demo";  // "demo" writes every request and reply to the engine log
    int32_t appVersion = 1;
    int32_t platform = 0;
    bool autoStart = true;        // start the session in the client's first frame
    bool processPending = false;  // a queued request is in flight
    bool disableLog = false;      // switched off by the service for this process
    std::deque<UrlEntry> pendingRequests;
    // When full, the oldest entry is dropped (with a log line) to make room.
    size_t maxPendingRequests = kDefaultMaxPendingRequests;
    // A request without a reply by then counts as failed.
    double requestTimeoutSeconds = kDefaultRequestTimeoutSeconds;

    // The current world's client, or null.
    static TovraLog* Instance();
    // Makes the object "TovraLog" with the client (once per world) and returns the client.
    static TovraLog* Init();
    // Sends an event unless the service switched logging off.
    static void Log(std::string_view eventName, const LogParams& keyValues);
    static void Log(std::string_view eventName, const EventParams& keyValues);
    // Sends a property set (also after the service switched logging off).
    static void SetProperties(const LogParams& keyValues);
    // Reads properties; `done` gets the reply, or none when none arrived. Without a session it gets
    // status 1 and "Session null. Call Start first" at once; with no keys it is not called.
    static void GetProperties(std::function<void(std::optional<GetPropertiesResponse>)> done,
                              const std::vector<std::string>& keys);

    void _Log(std::string_view eventName, const LogParams& keyValues);
    void _SetProperties(const LogParams& keyValues);
    void _GetProperties(std::function<void(std::optional<GetPropertiesResponse>)> done,
                        const std::vector<std::string>& keys);
    void SessionStart();
    void ProcessPending();

    // Off: no base address, or no HTTP client in the world.
    bool IsOff() const { return baseUrl.empty() || http_ == nullptr; }
    bool IsDemo() const { return appToken == "demo"; }
    // A delayed retry of the queue's head is waiting.
    bool RetryWaiting() const { return retryWaiting_; }

    static std::string NewClientId();
    static int32_t GetAppVersion();
    // Game seconds before the try that follows the entry's `retryCount`-th failure.
    static float RetryDelay(int32_t retryCount);

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    using BodyCallback = std::function<void(const std::optional<std::string>& body)>;
    void Send(const std::string& url, BodyCallback done, bool showReply = true);
    void SendOrQueue(const std::string& path, const LogParamMap& parameters, bool isLog);
    void Enqueue(UrlEntry entry);
    void OnSessionReply(const std::optional<std::string>& body);
    void DelayCall(float seconds, std::function<void()> action);
    static Routine DelayRoutine(float seconds, std::function<void()> action);
    std::string FullUrl(const std::string& url) const { return baseUrl + "/" + url; }
    std::string Segments(std::initializer_list<std::string_view> parts) const;

    HttpClient* http_ = nullptr;
    std::vector<HttpRequestHandle> requests_;
    bool sessionStarting_ = false;
    bool retryWaiting_ = false;
    int32_t directInFlight_ = 0;
    int32_t redirects_ = 0;
};

}  // namespace zavrik::Tovra
