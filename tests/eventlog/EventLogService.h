#pragma once
// A local event-log service on 127.0.0.1 for the client's tests: it answers session starts, events,
// property sets and reads under "/log/v1" as the test tells it, and keeps every request that
// arrived, in order. Stop() takes it off the network; Start(port()) brings it back on the same port.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "test_support/LocalHttpServer.h"

namespace zavrik::test {

class EventLogService {
  public:
    // One request as it arrived.
    struct Arrival {
        std::string kind;    // "session_start", "log", "set" or "get"
        std::string name;    // the event name (decoded) for "log"
        std::string target;  // path and query exactly as sent
        httplib::Params params;
        std::string Param(const std::string& key) const {
            auto it = params.find(key);
            return it == params.end() ? "<absent>" : it->second;
        }
    };
    using Answer = std::function<void(const Arrival&, httplib::Response&)>;

    EventLogService() {
        answers_["session_start"] = Reply(R"({"status":0,"message":"ok","sessionId":"sess-7Qx"})");
        answers_["log"] = answers_["set"] = answers_["get"] = Reply(R"({"status":0})");
        Start();
    }

    // A fixed reply: the body with status 200, or `httpStatus`.
    static Answer Reply(std::string body, int httpStatus = 200) {
        return [body, httpStatus](const Arrival&, httplib::Response& res) {
            res.status = httpStatus;
            res.set_content(body, "application/json");
        };
    }

    void SetAnswer(const std::string& kind, Answer answer) {
        std::lock_guard lock(mutex_);
        answers_[kind] = std::move(answer);
    }

    // An answer that holds the reply back for `ms` (or until the service stops), then answers 200.
    Answer Stall(int ms, std::string body = R"({"status":0})") {
        return [this, ms, body](const Arrival&, httplib::Response& res) {
            auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (!stopping_ && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content(body, "application/json");
        };
    }

    void Start(int port = 0) {
        stopping_ = false;
        server_ = std::make_unique<LocalHttpServer>();
        server_->http.Get(R"(/log/v1/(session_start|log|set|get)/.*)",
                          [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        server_->Start(port);
    }
    void Stop() {
        stopping_ = true;
        server_.reset();
    }
    ~EventLogService() { Stop(); }
    int port() const { return server_ ? server_->port : 0; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port()) + "/log/v1"; }

    std::vector<Arrival> Arrivals(const std::string& kind = "") const {
        std::lock_guard lock(mutex_);
        std::vector<Arrival> out;
        for (const auto& a : arrivals_)
            if (kind.empty() || a.kind == kind) out.push_back(a);
        return out;
    }
    size_t Count(const std::string& kind) const { return Arrivals(kind).size(); }
    // The names of the events that arrived, in order.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& a : Arrivals("log")) names.push_back(a.name);
        return names;
    }

  private:
    void Handle(const httplib::Request& req, httplib::Response& res) {
        Arrival a;
        a.target = req.target;
        a.params = req.params;
        const std::string path = req.target.substr(0, req.target.find('?'));
        std::vector<std::string> segments;
        for (size_t at = 1; at <= path.size();) {
            size_t slash = path.find('/', at);
            if (slash == std::string::npos) slash = path.size();
            segments.push_back(path.substr(at, slash - at));
            at = slash + 1;
        }
        a.kind = segments.size() > 2 ? segments[2] : "";
        if (a.kind == "log" && segments.size() > 5) a.name = httplib::detail::decode_url(segments[5], false);
        Answer answer;
        {
            std::lock_guard lock(mutex_);
            arrivals_.push_back(a);
            answer = answers_[a.kind];
        }
        if (answer) answer(a, res);
    }

    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::vector<Arrival> arrivals_;
    std::unique_ptr<LocalHttpServer> server_;
    std::atomic<bool> stopping_{false};
};

}  // namespace zavrik::test
