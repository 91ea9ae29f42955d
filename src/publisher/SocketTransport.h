#pragma once
// The WebSocket under the Socket.IO client: the server's address taken apart, and one connection
// (resolve, connect, TLS for "wss", upgrade, then text frames both ways) on an io_context that its
// owner runs.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>

namespace zavrik::Tovra::socketio {

struct Endpoint {
    bool tls = false;
    std::string host;
    std::string port;
    std::string path;   // always ends with "/"
    std::string query;  // from the address itself, without "?"
};

// The parts of "http(s)://host:port/path?query" or "ws(s)://..."; a missing path is "/socket.io/".
std::optional<Endpoint> ParseAddress(const std::string& url, std::string& error);
// Percent-encoding of a query name or value.
std::string UrlEncode(std::string_view text);

// One WebSocket connection: resolve, connect, (TLS), upgrade, then frames both ways. It only
// reports to its owner through the callbacks, and never after Abort().
class Transport : public std::enable_shared_from_this<Transport> {
  public:
    std::function<void()> onOpen;
    std::function<void(std::string_view frame, bool binary)> onFrame;
    std::function<void(const std::string& reason)> onClosed;

    virtual ~Transport() = default;
    virtual void Start(const Endpoint& e, const std::string& target) = 0;
    virtual void Send(std::string frame) = 0;
    // Closes politely; onClosed follows.
    virtual void Close() = 0;
    // Stops at once; no callback follows.
    virtual void Abort() = 0;
};

// A connection for `endpoint` ("wss" checks the peer's certificate against `tls` and its host name).
std::shared_ptr<Transport> MakeTransport(boost::asio::io_context& io, boost::asio::ssl::context& tls,
                                         const Endpoint& endpoint);

}  // namespace zavrik::Tovra::socketio
