#pragma once
// A real HTTP server on 127.0.0.1 (a free port), serving on its own thread for the test's lifetime.
//
//   LocalHttpServer server;
//   server.http.Get("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi",
//   "text/plain"); }); server.Start(); client.Get(server.Url("/x"));

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace zavrik {

struct LocalHttpServer {
    httplib::Server http;
    int port = 0;
    std::atomic<bool> stopping{false};

    // One request per connection: a pool thread parked on an idle keep-alive connection would hold
    // up the next connections for seconds.
    LocalHttpServer() { http.set_keep_alive_max_count(1); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer() { Stop(); }

    // Binds and serves on a thread; the server accepts when this returns. Register routes first.
    // `fixedPort` binds that port (a server that comes back where an earlier one was), else any.
    void Start(int fixedPort = 0) {
        port = fixedPort ? (http.bind_to_port("127.0.0.1", fixedPort) ? fixedPort : -1)
                         : http.bind_to_any_port("127.0.0.1");
        if (port <= 0) return;  // not bound: requests to Url() are refused
        thread_ = std::thread([this] { http.listen_after_bind(); });
        // stop() does nothing until the accept loop runs, which would leave Stop() joining forever.
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        stopping = true;
        if (thread_.joinable()) {
            http.stop();
            thread_.join();
        }
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Sleeps up to `ms` in a handler, returning early once the server is stopping.
    void SleepInHandler(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // A port on 127.0.0.1 that nothing listens on (bound, then closed).
    static int ClosedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(fd);
        return ntohs(addr.sin_port);
    }

  private:
    std::thread thread_;
};

}  // namespace zavrik
