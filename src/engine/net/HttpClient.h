#pragma once
// Asynchronous HTTP requests over libcurl's multi interface, polled once per frame on the main thread.
// There are no threads: transfers advance and complete inside Poll(), where callbacks run.
//
//   HttpRequestHandle h = client.Get("http://127.0.0.1:8080/x", {{"Accept", "application/json"}});
//   co_await WaitUntil([&] { return h.IsDone(); });
//   if (h.Result().IsSuccess()) Use(h.Result().body);
//
// A request is cancelled when its handle is destroyed (call Detach() to let it run on without one)
// or when the client is destroyed. A cancelled request never calls its callback; its handle reads
// as done with the error "Cancelled".

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zavrik {

class World;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    enum class Method { Get, Post };
    Method method = Method::Get;
    std::string url;
    HttpHeaders headers;
    std::string body;            // sent with POST
    double timeoutSeconds = 30;  // the whole transfer, connection included; 0 = no limit
};

// Why no reply arrived.
enum class HttpFailure { None, Cancelled, Refused, TimedOut, HostNotFound, Other };

struct HttpResponse {
    long status = 0;      // HTTP status of the final reply; 0 when no reply arrived
    HttpHeaders headers;  // of the final reply, names as the server sent them
    std::string body;
    HttpFailure failure = HttpFailure::None;
    std::string error;  // empty when a reply arrived; else what went wrong, readable

    // A reply arrived (of any status).
    bool HasReply() const { return error.empty() && status != 0; }
    // A reply with a 2xx status.
    bool IsSuccess() const { return HasReply() && status >= 200 && status < 300; }
    // The first header of that name, compared without case; none when absent.
    std::optional<std::string> Header(std::string_view name) const;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

namespace detail {
struct HttpTransfer;
struct HttpCore;
}  // namespace detail

// The caller's side of one request. Move-only; destroying it cancels a request still running.
class [[nodiscard]] HttpRequestHandle {
  public:
    HttpRequestHandle() = default;
    ~HttpRequestHandle();
    HttpRequestHandle(HttpRequestHandle&& o) noexcept;
    HttpRequestHandle& operator=(HttpRequestHandle&& o) noexcept;
    HttpRequestHandle(const HttpRequestHandle&) = delete;
    HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

    // True once the request has finished, failed or been cancelled (an empty handle is done).
    bool IsDone() const;
    // The outcome; meaningful once IsDone(). Valid as long as this handle.
    const HttpResponse& Result() const;
    // How much of the reply's body has arrived, 0..1 (0 while its length is unknown; 1 once done).
    float Progress() const;
    // Stops the request; its callback will not run.
    void Cancel();
    // Lets the request run to its end without this handle (the callback still runs).
    void Detach();
    bool Valid() const { return static_cast<bool>(transfer_); }

  private:
    friend class HttpClient;
    std::shared_ptr<detail::HttpTransfer> transfer_;
    std::weak_ptr<detail::HttpCore> core_;
};

class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a request. `onDone` runs inside a later Poll() (never inside Send), once.
    HttpRequestHandle Send(HttpRequest request, HttpCallback onDone = {});
    HttpRequestHandle Get(std::string url, HttpHeaders headers = {}, HttpCallback onDone = {},
                          double timeoutSeconds = 30);
    HttpRequestHandle Post(std::string url, std::string body, HttpHeaders headers = {},
                           HttpCallback onDone = {}, double timeoutSeconds = 30);

    // Advances every transfer and delivers the finished ones. With `waitMilliseconds` > 0 it first
    // waits up to that long for network activity (tools and tests; the frame loop passes 0).
    void Poll(int waitMilliseconds = 0);
    // Requests started and not yet delivered.
    size_t InFlight() const;
    // Every request asked of this client so far (an offline game asks none).
    uint64_t RequestsSent() const { return requestsSent_; }

    // Polls this client at the start of every frame of `world` for as long as both live.
    void PollEachFrame(World& world);

  private:
    std::shared_ptr<detail::HttpCore> core_;
    uint64_t requestsSent_ = 0;
};

}  // namespace zavrik
