#pragma once
// The real Socket.IO server from npm, run by Node on 127.0.0.1 for one test (server/server.js). It
// reports what arrives as JSON lines, which this collects on a thread; commands go to its stdin.
//
//   NodeSocketServer server;                 // a port the system picks
//   server.Command({{"cmd", "emit"}, {"event", "rank_notify"}, {"args", {...}}});
//   server.Kill(); server.Restart();         // the same port again

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace zavrik::testing {

// The folder the build prepared with server.js and its node_modules (npm ci).
inline std::string SocketServerDir() {
    return ZAVRIK_SOCKET_SERVER_DIR;
}

// Installs the pinned server package when the suite runs outside ctest (whose set-up does it).
inline bool EnsureSocketServerInstalled() {
    namespace fs = std::filesystem;
    if (fs::exists(fs::path(SocketServerDir()) / "node_modules" / "socket.io" / "package.json")) return true;
    std::string cmd = "cd '" + SocketServerDir() + "' && npm ci --no-audit --no-fund >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

class NodeSocketServer {
  public:
    using Json = nlohmann::ordered_json;

    explicit NodeSocketServer(int pingIntervalMs = 25000, int pingTimeoutMs = 20000)
        : pingInterval_(pingIntervalMs), pingTimeout_(pingTimeoutMs) {
        Launch(0);
    }
    // A server that misbehaves (server/rogue.js): "silent" never pings, "badopen" sends a broken
    // handshake.
    static std::unique_ptr<NodeSocketServer> Rogue(std::string mode) {
        return std::unique_ptr<NodeSocketServer>(new NodeSocketServer(RogueScript{}, std::move(mode)));
    }
    // A "wss" server with this key and certificate (PEM files).
    NodeSocketServer(std::string keyFile, std::string certFile)
        : pingInterval_(25000), pingTimeout_(20000), key_(std::move(keyFile)), cert_(std::move(certFile)) {
        Launch(0);
    }
    ~NodeSocketServer() { Kill(); }
    NodeSocketServer(const NodeSocketServer&) = delete;
    NodeSocketServer& operator=(const NodeSocketServer&) = delete;

    int port() const { return port_; }
    std::string Url() const {
        return (key_.empty() ? "http://127.0.0.1:" : "wss://127.0.0.1:") + std::to_string(port_) +
               "/socket.io/";
    }

    void Command(const Json& c) {
        std::string line = c.dump() + "\n";
        if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            throw std::runtime_error("the socket server does not take commands");
    }

    // Every report so far, in arrival order.
    std::vector<Json> Reports() {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    // The reports of one type ("event", "connection", ...), optionally of one event name.
    std::vector<Json> Reports(const std::string& type, const std::string& event = "") {
        std::vector<Json> out;
        for (const Json& r : Reports())
            if (r["type"] == type && (event.empty() || r.value("event", "") == event)) out.push_back(r);
        return out;
    }

    // Ends the server at once (no goodbye to its clients).
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ::close(in_);
        if (reader_.joinable()) reader_.join();
    }
    // A new server on the same port.
    void Restart() {
        Kill();
        Launch(port_);
    }

  private:
    struct RogueScript {};
    NodeSocketServer(RogueScript, std::string mode)
        : pingInterval_(0), pingTimeout_(0), script_("rogue.js"), mode_(std::move(mode)) {
        Launch(0);
    }

    void Launch(int port) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) throw std::runtime_error("no pipes");
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        posix_spawn_file_actions_addchdir_np(&fa, SocketServerDir().c_str());
        std::vector<std::string> args = {"node", script_};
        if (script_ == "server.js") {
            args.insert(args.end(),
                        {std::to_string(port), std::to_string(pingInterval_), std::to_string(pingTimeout_)});
            if (!key_.empty()) args.insert(args.end(), {key_, cert_});
        } else {
            args.push_back(mode_);
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawnp(&pid_, "node", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(in[0]);
        ::close(out[1]);
        if (rc != 0) throw std::runtime_error("node could not be started");
        in_ = in[1];
        {
            std::lock_guard lock(mutex_);
            listening_ = false;
        }
        reader_ = std::thread([this, fd = out[0]] { ReadLines(fd); });
        std::unique_lock lock(mutex_);
        // A restart may wait for the system to let go of the port.
        for (int tries = 0; !listening_ && tries < 40; ++tries)
            cv_.wait_for(lock, std::chrono::milliseconds(250));
        if (!listening_) throw std::runtime_error("the socket server did not start");
    }

    void ReadLines(int fd) {
        FILE* f = ::fdopen(fd, "r");
        char* line = nullptr;
        size_t cap = 0;
        while (::getline(&line, &cap, f) > 0) {
            Json j = Json::parse(line, nullptr, false);
            if (j.is_discarded()) continue;
            std::lock_guard lock(mutex_);
            if (j["type"] == "listening") {
                port_ = j["port"].get<int>();
                listening_ = true;
            }
            reports_.push_back(std::move(j));
            cv_.notify_all();
        }
        std::free(line);
        std::fclose(f);
    }

    int pingInterval_, pingTimeout_;
    std::string key_, cert_;
    std::string script_ = "server.js", mode_;
    pid_t pid_ = -1;
    int in_ = -1;
    int port_ = 0;
    bool listening_ = false;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Json> reports_;
};

}  // namespace zavrik::testing
