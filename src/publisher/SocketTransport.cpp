/*
 * Takes a server address apart and runs one client WebSocket to it on an asio io_context. Start
 * sets off a chain in which each completion handler begins the next step: resolve, connect, TLS if
 * the stream type has it, upgrade, then a read loop beside a write queue. Handlers hold a shared
 * pointer to the transport, so it outlives its pending operations. Finish and Abort are the two
 * ends, and done_ makes whichever comes first final. No lock guards the queue or the flags, so
 * calls must not run at the same time as the handlers.
 */
#include "publisher/SocketTransport.h"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cctype>
#include <deque>

namespace zavrik::Tovra::socketio {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using boost::system::error_code;

std::optional<Endpoint> ParseAddress(const std::string& url, std::string& error) {
    Endpoint e;
    std::string_view rest = url;
    auto scheme = rest.find("://");
    if (scheme == std::string_view::npos) {
        error = "the address has no scheme";
        return std::nullopt;
    }
    std::string_view s = rest.substr(0, scheme);
    if (s == "https" || s == "wss") {
        e.tls = true;
    } else if (s != "http" && s != "ws") {
        error = "the address's scheme is not http, https, ws or wss";
        return std::nullopt;
    }
    rest.remove_prefix(scheme + 3);
    size_t slash = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        error = "the address names no host";
        return std::nullopt;
    }
    // The last colon starts the port, except with a bracketed address, whose own colons would be
    // mistaken for it. There only a colon right after the bracket counts: in "[::1]:8080" close is
    // 4, so the port starts after index 5.
    size_t colon = authority.rfind(':');
    if (authority.front() == '[') {  // [v6]:port
        size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            error = "the address's host is malformed";
            return std::nullopt;
        }
        e.host = std::string(authority.substr(1, close - 1));
        colon =
            authority.size() > close + 1 && authority[close + 1] == ':' ? close + 1 : std::string_view::npos;
    } else {
        e.host = std::string(authority.substr(0, colon));
    }
    if (colon != std::string_view::npos) {
        e.port = std::string(authority.substr(colon + 1));
        // Five digits at most keep std::stoi from overflowing and throwing; "99999" gets through
        // here and fails the range check below. An empty port, as in "host:", is refused too.
        bool digits = !e.port.empty() && e.port.size() <= 5 &&
                      e.port.find_first_not_of("0123456789") == std::string::npos;
        if (!digits || std::stoi(e.port) == 0 || std::stoi(e.port) > 65535) {
            error = "the address's port is not a number from 1 to 65535";
            return std::nullopt;
        }
    } else {
        e.port = e.tls ? "443" : "80";
    }
    if (e.host.empty()) {
        error = "the address names no host";
        return std::nullopt;
    }
    size_t q = rest.find('?');
    std::string_view path = rest.substr(0, q);
    if (q != std::string_view::npos) e.query = std::string(rest.substr(q + 1));
    // A bare "/" is treated like a missing path.
    e.path = path.empty() || path == "/" ? "/socket.io/" : std::string(path);
    if (e.path.back() != '/') e.path += '/';
    return e;
}

std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: std::isalnum is undefined for most negative values, and hex needs
    // an index from 0 to 15. A space, 0x20, becomes "%20".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

namespace {

template <class Ws>
class BeastTransport final : public Transport {
  public:
    template <class... Args>
    BeastTransport(asio::io_context& io, Args&&... args) : resolver_(io), ws_(std::forward<Args>(args)...) {}

    void Start(const Endpoint& e, const std::string& target) override {
        host_ = e.host;
        target_ = target;
        hostHeader_ = e.host + ":" + e.port;
        resolver_.async_resolve(e.host, e.port,
                                [self = Self()](error_code ec, tcp::resolver::results_type r) {
                                    self->OnResolved(ec, std::move(r));
                                });
    }

    void Send(std::string frame) override {
        if (done_) return;
        if (closing_) return;
        out_.push_back(std::move(frame));
        // A length of 1 means the queue was empty, so this call starts the write; otherwise the
        // completion in WriteNext reaches the frame in its turn. Before the upgrade, frames just
        // wait.
        if (open_ && out_.size() == 1) WriteNext();
    }

    void Close() override {
        if (done_ || closing_) return;
        closing_ = true;
        // Before the upgrade there is no WebSocket to close, so the socket is dropped and onClosed
        // runs inside this call; frames still queued are lost.
        if (!open_) {
            Finish("client close");
            return;
        }
        if (out_.empty()) CloseNow();  // else once the last frame is written
    }

    void Abort() override {
        if (done_) return;
        // Set first, so handlers that the cancelled operations complete with an error return
        // without reporting.
        done_ = true;
        onOpen = nullptr;
        onFrame = nullptr;
        onClosed = nullptr;
        resolver_.cancel();
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

  private:
    std::shared_ptr<BeastTransport> Self() {
        return std::static_pointer_cast<BeastTransport>(shared_from_this());
    }

    void CloseNow() {
        ws_.async_close(websocket::close_code::normal,
                        [self = Self()](error_code) { self->Finish("client close"); });
    }

    void OnResolved(error_code ec, tcp::resolver::results_type results) {
        if (done_) return;
        if (ec) return Finish("the host was not found");
        beast::get_lowest_layer(ws_).async_connect(
            results, [self = Self()](error_code ec, auto) { self->OnConnected(ec); });
    }

    void OnConnected(error_code ec) {
        if (done_) return;
        if (ec) return Finish("the connection was refused");
        if constexpr (kTls) {
            // The server's name goes in the greeting (an address literal does not belong there).
            error_code notAddress;
            asio::ip::make_address(host_, notAddress);
            if (notAddress && !SSL_set_tlsext_host_name(ws_.next_layer().native_handle(), host_.c_str()))
                return Finish("the TLS host name could not be set");
            ws_.next_layer().set_verify_mode(asio::ssl::verify_peer);
            // verify_peer checks the certificate chain; this adds the match with host_, without
            // which a valid certificate for another host would pass. Both must be set before the
            // handshake.
            ws_.next_layer().set_verify_callback(asio::ssl::host_name_verification(host_));
            ws_.next_layer().async_handshake(asio::ssl::stream_base::client, [self = Self()](error_code ec) {
                if (self->done_) return;
                if (ec) return self->Finish("the TLS handshake failed: " + ec.message());
                self->Upgrade();
            });
        } else {
            Upgrade();
        }
    }

    void Upgrade() {
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        // A message over 16 MiB fails the read and ends the connection as "transport error".
        ws_.read_message_max(16 * 1024 * 1024);
        ws_.async_handshake(hostHeader_, target_, [self = Self()](error_code ec) {
            if (self->done_) return;
            if (ec) return self->Finish("the WebSocket upgrade was refused: " + ec.message());
            self->open_ = true;
            if (self->onOpen) self->onOpen();
            if (self->done_) return;
            if (!self->out_.empty()) {
                self->WriteNext();
            } else if (self->closing_) {
                self->CloseNow();
            }
            self->ReadNext();
        });
    }

    // Each read gathers one whole message and starts the next, so one read is pending at a time.
    // onFrame gets a view of a local copy, valid only during the call.
    void ReadNext() {
        ws_.async_read(in_, [self = Self()](error_code ec, size_t) {
            if (self->done_) return;
            if (ec) {
                return self->Finish(ec == websocket::error::closed ? "transport close" : "transport error");
            }
            std::string frame = beast::buffers_to_string(self->in_.data());
            // async_read appends to in_, so bytes left here would be joined to the next message.
            self->in_.consume(self->in_.size());
            if (self->onFrame) self->onFrame(frame, !self->ws_.got_text());
            if (!self->done_) self->ReadNext();
        });
    }

    // The asio buffer does not own the bytes, so the frame stays at the front until the write
    // completes; push_back on a deque leaves references to its elements valid. When the last frame
    // is out, a Close that was waiting goes ahead.
    void WriteNext() {
        ws_.text(true);
        ws_.async_write(asio::buffer(out_.front()), [self = Self()](error_code ec, size_t) {
            if (self->done_) return;
            if (ec) return self->Finish("transport error");
            self->out_.pop_front();
            if (!self->out_.empty()) {
                self->WriteNext();
            } else if (self->closing_) {
                self->CloseNow();
            }
        });
    }

    // Ends the connection once, for the first reason given. onClosed is moved to a local, so the
    // callable survives whatever the owner does to the field while it runs.
    void Finish(const std::string& reason) {
        if (done_) return;
        done_ = true;
        error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        auto cb = std::move(onClosed);
        onOpen = nullptr;
        onFrame = nullptr;
        if (cb) cb(reason);
    }

    static constexpr bool kTls = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

    tcp::resolver resolver_;
    Ws ws_;
    beast::flat_buffer in_;
    std::deque<std::string> out_;
    std::string host_, target_, hostHeader_;
    bool open_ = false;
    bool closing_ = false;
    bool done_ = false;
};

}  // namespace

std::shared_ptr<Transport> MakeTransport(asio::io_context& io, asio::ssl::context& tls,
                                         const Endpoint& endpoint) {
    if (endpoint.tls)
        return std::make_shared<BeastTransport<websocket::stream<beast::ssl_stream<beast::tcp_stream>>>>(
            io, io, tls);
    return std::make_shared<BeastTransport<websocket::stream<beast::tcp_stream>>>(io, io);
}

}  // namespace zavrik::Tovra::socketio
