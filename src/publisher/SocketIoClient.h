#pragma once
// A Socket.IO v4 client over a WebSocket (Boost.Beast; "wss" through OpenSSL with the peer's
// certificate and host name checked). One namespace per client.
//
// Nothing here blocks and there are no threads: the network work and every callback run inside
// Poll(), which the owner calls once per frame on the main thread (tests call it in a loop).
//
//   SocketIoClient io({.url = "http://127.0.0.1:8888/socket.io/"});
//   io.On("rank_notify", [](const Json& args, const SocketIoClient::Ack&) { ... });
//   io.OnConnect([] { ... });
//   io.Open();
//   io.Emit("log", Json::array({record}));
//   // every frame: io.Poll();
//
// Like the reference client it reconnects after a lost connection or a failed attempt with a
// randomised exponential back-off, keeps events emitted while disconnected and sends them once
// connected, answers the server's pings and gives up on a server that stops pinging. A server that
// ends the session itself ("io server disconnect") is not reconnected to. Malformed frames are
// dropped with a log line; the connection goes on.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "publisher/SocketIoPacket.h"

namespace zavrik::Tovra::socketio {

using QueryParams = std::vector<std::pair<std::string, std::string>>;

struct ClientOptions {
    // "http(s)://host:port/path" or "ws(s)://host:port/path"; a missing path means "/socket.io/".
    std::string url;
    std::string nsp = "/";
    // Extra query parameters, asked again before every attempt (so a reconnection carries the
    // current values).
    std::function<QueryParams()> query;
    bool reconnection = true;
    int reconnectionAttempts = -1;      // -1: no limit
    double reconnectionDelay = 1.0;     // s, the first wait
    double reconnectionDelayMax = 5.0;  // s
    double randomizationFactor = 0.5;
    double timeout = 20.0;          // s from the start of an attempt to the namespace's answer
    size_t sendBufferLimit = 1000;  // events kept while disconnected; the oldest go first
    // A certificate file trusted for "wss" in addition to the system's (tests); empty = system only.
    std::string extraCaFile;
};

class SocketIoClient {
  public:
    // Answers the server's acknowledgement request of an event (does nothing when none was asked).
    using Ack = std::function<void(Json args)>;
    using EventHandler = std::function<void(const Json& args, const Ack& ack)>;
    using AckHandler = std::function<void(const Json& args)>;

    explicit SocketIoClient(ClientOptions options);
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient&) = delete;
    SocketIoClient& operator=(const SocketIoClient&) = delete;

    // Handlers of a server event; the returned id removes it.
    uint64_t On(std::string event, EventHandler handler);
    void Off(uint64_t id);
    // The socket's own life: connected to the namespace; disconnected (with the reason); an error
    // (a failed attempt or a refused namespace); connected again after a loss (attempt number).
    uint64_t OnConnect(std::function<void()> handler);
    uint64_t OnDisconnect(std::function<void(const std::string& reason)> handler);
    uint64_t OnError(std::function<void(const std::string& message)> handler);
    uint64_t OnReconnect(std::function<void(int attempt)> handler);

    // Starts connecting (and keeps reconnecting) until Close().
    void Open();
    // Leaves the namespace and closes the connection; no reconnection follows.
    void Close();

    // Sends an event with its arguments (an array). `onAck` runs with the server's answer; it is
    // forgotten when the connection is lost before the answer came.
    void Emit(const std::string& event, Json args = Json::array(), AckHandler onAck = {});

    // Runs the network work that is ready and the callbacks it leads to. With `waitMilliseconds` > 0
    // it waits up to that long for something to happen (tests).
    void Poll(int waitMilliseconds = 0);

    bool Connected() const;
    // The socket's id in its namespace while connected (secret: it names the session).
    const std::string& Id() const;
    // Reconnection attempts since the last good connection.
    int Attempts() const;

    // The wait before reconnection attempt `attempt` (1, 2, ...), in seconds, for a random draw `r`
    // in [0, 1): the first delay doubled at each attempt, moved up or down by up to the
    // randomisation factor, at most the maximum.
    static double BackoffDelay(const ClientOptions& o, int attempt, double r);

    struct Impl;

  private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace zavrik::Tovra::socketio
