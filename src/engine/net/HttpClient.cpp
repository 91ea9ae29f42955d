/*
 * Runs HTTP requests through libcurl's multi interface; transfers advance, and callbacks run, only
 * inside Poll. Send configures an easy handle and files the transfer in the core, as running or as
 * failed early. Poll takes finished transfers out, completes their responses, marks them done and
 * then calls back. A request handle shares its transfer but refers to the core weakly, so handle
 * and client may die in either order. Destroying a handle cancels its request unless Detach was
 * called first. Nothing here locks, so one client and its handles belong on one thread.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"

namespace zavrik {

namespace detail {

// libcurl is given raw pointers to this object and to its errorBuffer, so it must stay at one
// address while easy exists; hence no copying.
struct HttpTransfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    HttpCallback onDone;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Set by Poll just before delivery, or by cancellation. From then on the response no longer
    // changes.
    bool done = false;

    HttpTransfer() = default;
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;
    ~HttpTransfer() { Release(); }
    // The easy handle goes first, since libcurl does not copy the header list and may use it until
    // cleanup. Nulling both pointers makes a second call harmless, as when the destructor runs
    // after Detach.
    void Release() {
        if (easy) curl_easy_cleanup(easy);
        easy = nullptr;
        if (headerList) curl_slist_free_all(headerList);
        headerList = nullptr;
    }
};

struct HttpCore {
    CURLM* multi = nullptr;
    // Cleared by Shutdown. Poll tests it between callbacks, and the frame hook tests it before
    // touching the client.
    bool alive = true;
    // Transfers owned by the multi handle, and those that failed before reaching it.
    std::unordered_map<CURL*, std::shared_ptr<HttpTransfer>> running;
    std::vector<std::shared_ptr<HttpTransfer>> failedEarly;

    HttpCore() { multi = curl_multi_init(); }
    ~HttpCore() {
        Shutdown();
        if (multi) curl_multi_cleanup(multi);
    }

    // An easy handle must leave the multi handle before it is cleaned up. Afterwards t.easy is
    // null.
    void Detach(HttpTransfer& t) {
        if (t.easy && multi) curl_multi_remove_handle(multi, t.easy);
        t.Release();
    }

    // Drops the callback without calling it, and replaces any partly received reply with a
    // Cancelled one.
    static void MarkCancelled(HttpTransfer& t) {
        t.onDone = nullptr;
        t.response = HttpResponse{};
        t.response.failure = HttpFailure::Cancelled;
        t.response.error = "Cancelled";
        t.done = true;
    }

    void Cancel(HttpTransfer& t) {
        if (t.done) {
            // Finished in this Poll but not yet delivered: just drop the callback.
            t.onDone = nullptr;
            return;
        }
        // Detach nulls t.easy, so the map key is saved first. A transfer that failed early has a
        // null key, which matches nothing in running; it is found by address in failedEarly
        // instead.
        CURL* key = t.easy;
        MarkCancelled(t);
        Detach(t);
        running.erase(key);
        std::erase_if(failedEarly, [&](auto& p) { return p.get() == &t; });
    }

    // Runs from the client's destructor and again from the core's, where both containers are
    // already empty. Callbacks still pending are dropped, not called.
    void Shutdown() {
        alive = false;
        for (auto& [easy, t] : running) {
            MarkCancelled(*t);
            Detach(*t);
        }
        running.clear();
        for (auto& t : failedEarly) MarkCancelled(*t);
        failedEarly.clear();
    }
};

}  // namespace detail

namespace {

using detail::HttpCore;
using detail::HttpTransfer;

// Called by libcurl for each piece of the body. Returning anything but the full byte count would
// abort the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
    static_cast<HttpTransfer*>(user)->response.body.append(data, size * count);
    return size * count;
}

// Called once per header line, which is not null-terminated. "Content-Type: text/html" is stored
// as "Content-Type" and "text/html"; the blank line that ends the headers has no colon and is
// skipped. Repeated names stay separate entries.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& response = static_cast<HttpTransfer*>(user)->response;
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        // A new reply begins (after a redirect or an interim reply): keep only the last one's headers.
        response.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    }
    return size * count;
}

HttpFailure FailureOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpFailure::None;
        case CURLE_COULDNT_CONNECT:
            return HttpFailure::Refused;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::TimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpFailure::HostNotFound;
        default:
            return HttpFailure::Other;
    }
}

// Needs the easy handle for the system error, so it must run before Detach. Status, headers and
// any partial body are discarded.
void SetFailure(HttpTransfer& t, CURLcode code) {
    t.response.status = 0;
    t.response.headers.clear();
    t.response.body.clear();
    t.response.failure = FailureOf(code);
    t.response.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    // libcurl's text for a refused connection is "Couldn't connect to server"; the system's reason
    // ("Connection refused", "Network is unreachable") says more.
    long osError = 0;
    if (t.easy && curl_easy_getinfo(t.easy, CURLINFO_OS_ERRNO, &osError) == CURLE_OK && osError != 0)
        t.response.error += std::string(" (") + std::strerror(int(osError)) + ")";
}

// Builds the easy handle; false when libcurl refused an option (the transfer then fails at once).
bool Configure(HttpTransfer& t, const HttpRequest& r) {
    CURL* e = t.easy;
    bool ok = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable in a multi-threaded
    // process.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    // Other schemes, such as file, are refused both for the first URL and for redirects.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Zavrik");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    // Zero or less sets no overall limit. 2.5 gives 2500 ms; 0.0004 would truncate to 0, which
    // libcurl reads as no limit, so it is raised to 1 ms.
    if (r.timeoutSeconds > 0) {
        long ms = std::max(1L, long(r.timeoutSeconds * 1000.0));
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    }
    if (r.method == HttpRequest::Method::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which otherwise measures the body as a C
        // string and stops at a zero byte. The copy lets the request die when Send returns.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
        ok = ok && curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.data()) == CURLE_OK;
    }
    for (auto& [name, value] : r.headers) {
        // "Name;" is libcurl's way to send a header with an empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        // A line break inside a name or value would smuggle in headers of its own.
        std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    // libcurl would otherwise hold larger POST bodies back for a "100 Continue" that some servers
    // never send.
    t.headerList = curl_slist_append(t.headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    return ok && t.headerList;
}

}  // namespace

// Compares names without regard to case and returns a copy of the first match.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF.
    auto lower = [](unsigned char c) { return std::tolower(c); };
    for (auto& [n, v] : headers) {
        if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(),
                                                  [&](char a, char b) { return lower(a) == lower(b); }))
            return v;
    }
    return std::nullopt;
}

// ---- handle ----

HttpRequestHandle::~HttpRequestHandle() {
    Cancel();
}

// The source is left without a transfer, so its destructor cancels nothing.
HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& o) noexcept
    : transfer_(std::move(o.transfer_)), core_(std::move(o.core_)) {}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& o) noexcept {
    if (this != &o) {
        // The request held so far is cancelled before this handle takes over the other one.
        Cancel();
        transfer_ = std::move(o.transfer_);
        core_ = std::move(o.core_);
    }
    return *this;
}

bool HttpRequestHandle::IsDone() const {
    return !transfer_ || transfer_->done;
}

// Stays 0 while the length is unknown, and also for an early failure awaiting Poll. 250 of 1000
// bytes gives 0.25.
float HttpRequestHandle::Progress() const {
    if (!transfer_ || transfer_->done) return 1;
    if (!transfer_->easy) return 0;
    curl_off_t got = 0, expected = -1;
    curl_easy_getinfo(transfer_->easy, CURLINFO_SIZE_DOWNLOAD_T, &got);
    curl_easy_getinfo(transfer_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    if (expected <= 0) return 0;
    return got >= expected ? 1.0f : float(double(got) / double(expected));
}

// An empty handle reads as Cancelled. Before IsDone the response may be only partly filled.
const HttpResponse& HttpRequestHandle::Result() const {
    static const HttpResponse empty{0, {}, {}, HttpFailure::Cancelled, "Cancelled"};
    return transfer_ ? transfer_->response : empty;
}

void HttpRequestHandle::Cancel() {
    if (!transfer_) return;
    if (auto core = core_.lock())
        core->Cancel(*transfer_);
    else
        transfer_->onDone = nullptr;
    // The outcome stays readable through this handle.
}

// Lets the request run on without the handle: the core keeps its own reference, and the callback
// still comes.
void HttpRequestHandle::Detach() {
    transfer_.reset();
    core_.reset();
}

// ---- client ----

HttpClient::HttpClient() {
    // libcurl's global set-up is done once per process, however many clients are made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    core_ = std::make_shared<HttpCore>();
}

HttpClient::~HttpClient() {
    core_->Shutdown();
}

// The returned handle must be kept or detached, since discarding it cancels the request at once.
HttpRequestHandle HttpClient::Send(HttpRequest request, HttpCallback onDone) {
    ++requestsSent_;
    auto t = std::make_shared<HttpTransfer>();
    t->onDone = std::move(onDone);
    t->easy = curl_easy_init();
    bool started = false;
    if (t->easy && core_->multi && Configure(*t, request)) {
        if (curl_multi_add_handle(core_->multi, t->easy) == CURLM_OK) {
            core_->running.emplace(t->easy, t);
            started = true;
        }
    }
    if (!started) {
        t->Release();
        t->response.failure = HttpFailure::Other;
        t->response.error = "The request could not be started";
        // Left for the next Poll to deliver, so the callback never runs inside Send. Until then
        // IsDone is false, though the failure is already in the response.
        core_->failedEarly.push_back(t);
    }
    HttpRequestHandle h;
    h.transfer_ = std::move(t);
    h.core_ = core_;
    return h;
}

HttpRequestHandle HttpClient::Get(std::string url, HttpHeaders headers, HttpCallback onDone,
                                  double timeoutSeconds) {
    HttpRequest r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    r.timeoutSeconds = timeoutSeconds;
    return Send(std::move(r), std::move(onDone));
}

HttpRequestHandle HttpClient::Post(std::string url, std::string body, HttpHeaders headers,
                                   HttpCallback onDone, double timeoutSeconds) {
    HttpRequest r;
    r.method = HttpRequest::Method::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    r.timeoutSeconds = timeoutSeconds;
    return Send(std::move(r), std::move(onDone));
}

// Transfers that Poll is delivering have already left both containers, so they are not counted
// inside a callback.
size_t HttpClient::InFlight() const {
    return core_->running.size() + core_->failedEarly.size();
}

void HttpClient::Poll(int waitMilliseconds) {
    // A callback may destroy this client; the core stays alive until the end of this call.
    std::shared_ptr<HttpCore> core = core_;
    // The wait is skipped when an early failure is ready to deliver or nothing is running.
    if (!core->multi) return;
    if (waitMilliseconds > 0 && core->failedEarly.empty() && !core->running.empty())
        curl_multi_poll(core->multi, nullptr, 0, waitMilliseconds, nullptr);
    int stillRunning = 0;
    curl_multi_perform(core->multi, &stillRunning);

    std::vector<std::shared_ptr<HttpTransfer>> finished = std::move(core->failedEarly);
    core->failedEarly.clear();
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(core->multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = core->running.find(msg->easy_handle);
        if (it == core->running.end()) continue;
        std::shared_ptr<HttpTransfer> t = it->second;
        core->running.erase(it);
        // The result is read before Detach, because the message does not survive removing its
        // handle from the multi handle.
        CURLcode code = msg->data.result;
        // An HTTP error such as 404 also arrives as CURLE_OK, so callers must look at the status.
        if (code == CURLE_OK) {
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->response.status);
        } else {
            SetFailure(*t, code);
        }
        core->Detach(*t);
        finished.push_back(std::move(t));
    }
    // All are marked before the first callback, so a callback that cancels another finished
    // request only drops that callback and leaves its response intact.
    for (auto& t : finished) t->done = true;

    for (auto& t : finished) {
        // A callback destroyed the client, so the remaining callbacks are not run.
        if (!core->alive) break;
        // Moved out so that the function stays alive while it runs, even if it cancels its own
        // handle.
        HttpCallback cb = std::move(t->onDone);
        t->onDone = nullptr;
        if (!cb) continue;
        // An exception caught here does not keep the other finished requests from being delivered.
        try {
            cb(t->response);
        } catch (const std::exception& e) {
            log::Error("[Http] a request callback threw: {}", e.what());
        }
    }
}

void HttpClient::PollEachFrame(World& world) {
    std::weak_ptr<HttpCore> weak = core_;
    HttpClient* self = this;
    // The hook stays in the world after the client dies. It then does nothing, because self is
    // used only while the core exists and is alive.
    world.AddHook(World::Phase::PreUpdate, [weak, self] {
        if (auto core = weak.lock(); core && core->alive) self->Poll();
    });
}

}  // namespace zavrik
