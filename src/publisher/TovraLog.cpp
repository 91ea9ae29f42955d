/*
 * Turns events and property sets into GET addresses and sends them once a session is open. Awake
 * settles the configuration and the client id, the first frame starts the session, and the reply
 * sets sessionId, moves baseUrl, ends logging or leads to a later start. SendOrQueue sends
 * directly when nothing is ahead and otherwise goes through pendingRequests, which ProcessPending
 * empties from the front. processPending, retryWaiting_ and directInFlight_ hold that queue still,
 * so a completion must release its own hold before it calls ProcessPending.
 */
#include "publisher/TovraLog.h"

#include <fmt/format.h>

#include <random>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "publisher/AppUtils.h"
#include "publisher/TovraConfig.h"

namespace zavrik::Tovra {
namespace {

bool IsHttpAddress(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

std::string TrimTrailingSlashes(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

TovraLog* TovraLog::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<TovraLog>() : nullptr;
}

TovraLog* TovraLog::Init() {
    if (TovraLog* existing = Instance()) return existing;
    World& world = World::Current();
    GameObject* g = world.CreateObject("TovraLog");
    return g->AddComponent<TovraLog>();
}

void TovraLog::Log(std::string_view eventName, const LogParams& keyValues) {
    // The switch-off is tested here and not in _Log, so a direct call to _Log passes it by.
    if (TovraLog* log = Instance(); log && !log->disableLog) log->_Log(eventName, keyValues);
}

void TovraLog::Log(std::string_view eventName, const EventParams& keyValues) {
    Log(eventName, ToLogParams(keyValues));
}

void TovraLog::SetProperties(const LogParams& keyValues) {
    if (TovraLog* log = Instance()) log->_SetProperties(keyValues);
}

void TovraLog::GetProperties(std::function<void(std::optional<GetPropertiesResponse>)> done,
                             const std::vector<std::string>& keys) {
    if (TovraLog* log = Instance()) {
        log->_GetProperties(std::move(done), keys);
    } else if (done) {
        GetPropertiesResponse r;
        r.status = 1;
        r.message = "Session null. Call Start first";
        done(r);
    }
}

void TovraLog::Awake() {
    if (TovraLog* other = world().Find<TovraLog>(); other && other != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    world().Provide<TovraLog>(this);
    world().DontDestroyOnLoad(gameObject());
    platform = 4;

    const TovraConfig& config = world().Get<TovraConfig>();
    baseUrl = TrimTrailingSlashes(config.eventLogBaseUrl);
    appToken = config.appToken;
    http_ = world().Find<HttpClient>();
    // Both early returns come before the preference store is touched, so a client that is off
    // creates no id.
    if (baseUrl.empty()) return;  // off: nothing is kept, stored or sent
    if (!http_) {
        log::Warn("Tovra log: the world has no HTTP client; the event log stays off");
        return;
    }

    PreferenceStore& prefs = world().Get<PreferenceStore>();
    // The stored id is reused at later starts; a new one is drawn only when none is stored.
    clientId = prefs.GetString(CLIENT_ID);
    if (clientId.empty()) {
        clientId = NewClientId();
        prefs.SetString(CLIENT_ID, clientId);
    }
    appVersion = GetAppVersion();
}

void TovraLog::Start() {
    // In the first frame, so what is set on the client after Init (autoStart, the time-out) applies.
    if (autoStart) SessionStart();
}

void TovraLog::OnDestroy() {
    world().Withdraw<TovraLog>(this);
    requests_.clear();  // cancels what is still in flight
}

std::string TovraLog::NewClientId() {
    // Each installation draws its own id, so the world's seeded generator (the same in every
    // process) is not used.
    std::random_device device;
    // Both bounds are inclusive, hence the minus one: with 36 characters the index runs from 0 to
    // 35.
    std::uniform_int_distribution<size_t> pick(0, CHARS.size() - 1);
    std::string id(CLIENT_ID_LENGTH, ' ');
    for (char& c : id) c = CHARS[pick(device)];
    return id;
}

int32_t TovraLog::GetAppVersion() {
    return AppUtils::GetAppVersion();
}

float TovraLog::RetryDelay(int32_t retryCount) {
    // The first failure waits 5 s, then 10, 20, 40 and 80 s. The clamp keeps the shift between 0
    // and 4 for any count passed in.
    int32_t doublings = std::clamp(retryCount - 1, 0, MAX_LOG_RETRIES - 1);
    return LOG_RETRY_TIME * float(1 << doublings);
}

// Each part is encoded on its own before the joining slashes are added. Segments({"set", "demo",
// "abc"}) gives "set/demo/abc", with no slash in front because FullUrl adds it.
std::string TovraLog::Segments(std::initializer_list<std::string_view> parts) const {
    std::string path;
    for (std::string_view p : parts) {
        if (!path.empty()) path += '/';
        path += EncodePathSegment(p);
    }
    return path;
}

// ---- requests ----

void TovraLog::Send(const std::string& url, BodyCallback done, bool showReply) {
    // Handles are kept because letting go of one cancels its request; finished ones are cleared
    // out here so the list does not grow with every event.
    std::erase_if(requests_, [](const HttpRequestHandle& h) { return h.IsDone(); });
    if (IsDemo()) log::Info("Tovra log: {}", url);
    requests_.push_back(http_->Get(
        url, {},
        [this, showReply, done = std::move(done)](const HttpResponse& r) {
            // A missing reply and an unsuccessful status look the same to the caller: both arrive
            // as an empty optional.
            if (!r.IsSuccess()) {
                log::Debug("Tovra log: no reply ({})",
                           r.HasReply() ? "status " + std::to_string(r.status) : r.error);
                done(std::nullopt);
                return;
            }
            if (IsDemo() && showReply) log::Info("Tovra log: reply {}", r.body);
            done(r.body);
        },
        requestTimeoutSeconds));
}

void TovraLog::DelayCall(float seconds, std::function<void()> action) {
    StartCoroutine(DelayRoutine(seconds, std::move(action)));
}

Routine TovraLog::DelayRoutine(float seconds, std::function<void()> action) {
    co_await WaitSeconds(seconds);
    action();
}

// ---- session ----

void TovraLog::SessionStart() {
    // At most one start is under way, and none follows once a session exists or logging is
    // switched off. That makes a late retry timer harmless.
    if (!sessionId.empty() || sessionStarting_ || disableLog || IsOff()) return;
    sessionStarting_ = true;
    // The _i tag marks an integer value. Version 12 on platform 4 gives
    // "?version=_i12&platform=_i4".
    const std::string path = Segments({"session_start", appToken, clientId}) +
                             fmt::format("?version=_i{}&platform=_i{}", appVersion, platform);
    // The reply carries the session id, which is never written out.
    Send(
        BuildUrl(baseUrl, path, std::nullopt),
        [this](const std::optional<std::string>& body) { OnSessionReply(body); }, false);
}

void TovraLog::OnSessionReply(const std::optional<std::string>& body) {
    // Cleared first, since the SessionStart call after a redirect would otherwise return at its
    // own guard.
    sessionStarting_ = false;
    std::optional<SessionStartResponse> reply;
    if (body) reply = ParseSessionStartResponse(*body);
    if (reply && reply->status == Response::kDisabled) {
        disableLog = true;
        log::Info("Tovra log disabled");
        return;
    }
    if (reply && reply->status == Response::kRedirect) {
        std::string next = TrimTrailingSlashes(reply->baseUrl);
        // Only to a web address, never from https down to plain http, and not without end.
        const bool downgrade = baseUrl.starts_with("https://") && !next.starts_with("https://");
        // Five redirects in a row are followed. The sixth is refused, the count returns to 0 and
        // the next start, 30 s later, uses the last base address accepted.
        if (IsHttpAddress(next) && !downgrade && redirects_ < kMaxRedirects) {
            ++redirects_;
            baseUrl = std::move(next);
            SessionStart();
            return;
        }
        log::Warn("Tovra log: a session start was redirected to an address that is not used");
    } else if (reply && reply->status == Response::kAccepted && !reply->sessionId.empty()) {
        sessionId = reply->sessionId;
        redirects_ = 0;
        log::Info("Tovra log: session started");  // the id itself is never written out
        // Sends what was logged before the session; it has to come after sessionId is set, because
        // ProcessPending returns without one.
        ProcessPending();
        return;
    }
    // Reached when there is no reply, an unreadable one, a status not handled above, an accepted
    // one without a session id, or a refused redirect.
    redirects_ = 0;
    log::Debug("Tovra log: the session did not start; trying again in {} s", SESSION_START_RETRY_TIME);
    DelayCall(SESSION_START_RETRY_TIME, [this] { SessionStart(); });
}

// ---- events ----

void TovraLog::_Log(std::string_view eventName, const LogParams& keyValues) {
    if (IsOff()) return;
    SendOrQueue(Segments({"log", appToken, clientId, eventName}), CollectParams(keyValues), true);
}

void TovraLog::_SetProperties(const LogParams& keyValues) {
    if (IsOff()) return;
    SendOrQueue(Segments({"set", appToken, clientId}), CollectParams(keyValues), false);
}

void TovraLog::SendOrQueue(const std::string& path, const LogParamMap& parameters, bool isLog) {
    std::string url = path;
    // Without parameters to send, no "?" is added.
    if (auto query = BuildParams(parameters)) url += "?" + *query;
    // One request of events at a time: while an earlier one is in flight or waits in the queue, a
    // new one joins the queue, so the service receives the events in the order they were logged. A
    // switched-off queue no longer moves; what may still be sent then (property sets) goes directly.
    const bool busy =
        !disableLog && (!pendingRequests.empty() || processPending || retryWaiting_ || directInFlight_ > 0);
    if (sessionId.empty() || busy) {
        if (sessionId.empty() && IsDemo()) log::Info("Tovra log: add queue: {}", FullUrl(url));
        Enqueue({url, 0});
        // Returns at once while something is in flight, a retry waits or no session exists; the
        // completion, the timer or the session reply calls it again later.
        ProcessPending();
        return;
    }
    // A counter and not a flag, because property sets sent after the switch-off do not wait for
    // each other.
    ++directInFlight_;
    Send(FullUrl(url), [this, url, isLog](const std::optional<std::string>& body) {
        --directInFlight_;
        std::optional<Response> reply;
        if (body) reply = ParseResponse(*body);
        if (!reply) {
            // Ahead of what was queued while it was in flight, which was logged after it.
            pendingRequests.push_front({url, 1});
        } else if (isLog && reply->status == Response::kDisabled) {
            // Only the reply to an event switches logging off; the same status in reply to a
            // property set is ignored here.
            disableLog = true;
            log::Info("Tovra log disabled");
        }
        ProcessPending();
    });
}

void TovraLog::_GetProperties(std::function<void(std::optional<GetPropertiesResponse>)> done,
                              const std::vector<std::string>& keys) {
    // Tested before the keys, so a call without a session is answered even when its key list is
    // empty. Reads go out directly and do not wait for the queue.
    if (sessionId.empty() || IsOff()) {
        if (done) {
            GetPropertiesResponse r;
            r.status = 1;
            r.message = "Session null. Call Start first";
            done(r);
        }
        return;
    }
    if (keys.empty()) {
        if (IsDemo()) log::Info("Tovra log: Empty keys. Ignore request!");
        return;
    }
    LogParamMap map{{"keys", LogValue(keys)}};
    Send(BuildUrl(baseUrl, Segments({"get", appToken, clientId}), BuildParams(map)),
         [done = std::move(done)](const std::optional<std::string>& body) {
             std::optional<GetPropertiesResponse> reply;
             if (body) reply = ParseGetPropertiesResponse(*body);
             if (done) done(std::move(reply));
         });
}

// ---- queue ----

void TovraLog::Enqueue(UrlEntry entry) {
    // The second test guards pop_front when the limit is 0; the queue then still holds one entry.
    if (pendingRequests.size() >= maxPendingRequests && !pendingRequests.empty()) {
        log::Warn("Tovra log: the queue holds {} requests; the oldest is dropped", pendingRequests.size());
        pendingRequests.pop_front();
    }
    pendingRequests.push_back(std::move(entry));
}

void TovraLog::ProcessPending() {
    if (processPending || retryWaiting_ || directInFlight_ > 0 || disableLog || sessionId.empty() || IsOff())
        return;
    if (IsDemo()) log::Info("Tovra log: queue: {}", pendingRequests.size());
    if (pendingRequests.empty()) return;
    // Taken out of the queue while in flight, so Enqueue cannot drop it to make room.
    UrlEntry entry = std::move(pendingRequests.front());
    pendingRequests.pop_front();
    processPending = true;
    // Built before the call, because the capture below moves the entry away.
    const std::string url = FullUrl(entry.url);
    Send(url, [this, entry = std::move(entry)](const std::optional<std::string>& body) mutable {
        processPending = false;
        // Any reply that can be parsed ends the entry, whatever its status.
        if (!body || !ParseResponse(*body)) {
            ++entry.retryCount;
            // An entry queued with count 0 is sent up to six times: failures 1 to 5 each schedule
            // a retry, and the sixth drops it. One that failed as a direct send enters with count
            // 1, goes out again without a wait, and waits 10 s after its next failure.
            if (entry.retryCount <= MAX_LOG_RETRIES) {
                const float delay = RetryDelay(entry.retryCount);
                // Back at the front, so later events do not overtake it during the wait.
                pendingRequests.push_front(std::move(entry));
                retryWaiting_ = true;
                DelayCall(delay, [this] {
                    retryWaiting_ = false;
                    ProcessPending();
                });
                return;
            }
            if (IsDemo()) log::Info("Tovra log: discard log: {}", FullUrl(entry.url));
            log::Warn("Tovra log: a request was dropped after {} tries", entry.retryCount);
        }
        ProcessPending();
    });
}

}  // namespace zavrik::Tovra
