/*
 * Runs a Socket.IO client over a WebSocket transport on an io_context that advances only inside
 * Poll, so handlers run on the polling thread. An attempt goes from StartAttempt through the
 * engine handshake and the namespace connect to OnNamespaceConnected, and incoming frames pass
 * from OnFrame to OnMessage to Dispatch. A lost or failed transport arrives at OnTransportClosed,
 * which reports it and schedules a retry, while a refusal or disconnect sent by the server ends in
 * Closed with no retry. The state field decides which of these steps may act.
 */
#include "publisher/SocketIoClient.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <random>

#include "engine/Log.h"
#include "publisher/SocketTransport.h"

namespace zavrik::Tovra::socketio {

namespace asio = boost::asio;
using boost::system::error_code;

// Shared ownership lets timers and transport callbacks hold weak pointers, so an operation that
// finishes late finds nothing to lock instead of a destroyed object.
struct SocketIoClient::Impl : std::enable_shared_from_this<Impl> {
    // Waiting means a retry timer is pending. Idle and Closed have no transport and no retry, and
    // are the two states from which Open starts.
    enum class State { Idle, Connecting, Connected, Waiting, Closed };

    ClientOptions options;
    // Declared ahead of the transport and the timers so that it is destroyed after them; they
    // depend on it until their own destruction.
    asio::io_context io;
    asio::ssl::context tls{asio::ssl::context::tls_client};
    // Empty when the address did not parse. The reason waits in addressError until an attempt is
    // made.
    std::optional<Endpoint> endpoint;
    std::string addressError;
    std::shared_ptr<Transport> transport;
    asio::steady_timer connectTimer{io};
    asio::steady_timer pingTimer{io};
    asio::steady_timer reconnectTimer{io};
    std::mt19937 random{std::random_device{}()};

    State state = State::Idle;
    bool engineOpen = false;
    int attempts = 0;
    bool everConnected = false;
    std::string id;
    // Longest silence allowed between pings, replaced by the handshake's values: an interval of
    // 25000 and a timeout of 20000 give 45000.
    int64_t pingWindowMs = 45000;
    // Keeps counting across connections, so a number from an earlier connection is not handed out
    // again.
    int64_t nextAckId = 0;
    std::map<int64_t, AckHandler> acks;
    std::deque<Packet> sendBuffer;
    int64_t droppedWhileAway = 0;

    // One counter serves events and connection handlers alike, which is why Off needs no more than
    // the id. It starts at 1, so 0 is not given out.
    uint64_t nextHandlerId = 1;
    std::multimap<std::string, std::pair<uint64_t, EventHandler>> handlers;
    std::map<uint64_t, std::function<void()>> onConnect;
    std::map<uint64_t, std::function<void(const std::string&)>> onDisconnect;
    std::map<uint64_t, std::function<void(const std::string&)>> onError;
    std::map<uint64_t, std::function<void(int)>> onReconnect;

    explicit Impl(ClientOptions o) : options(std::move(o)) {
        endpoint = ParseAddress(options.url, addressError);
        if (endpoint && endpoint->tls) {
            // Certificate checking is set up for TLS addresses alone. The extra file adds to the
            // system's authorities, and if it cannot be read, the client logs that and carries on
            // with those.
            tls.set_default_verify_paths();
            tls.set_verify_mode(asio::ssl::verify_peer);
            if (!options.extraCaFile.empty()) {
                error_code ec;
                tls.load_verify_file(options.extraCaFile, ec);
                if (ec) log::Warn("Socket: the certificate file could not be read: {}", ec.message());
            }
        }
    }

    std::string Where() const { return endpoint ? endpoint->host + ":" + endpoint->port : "(no address)"; }

    std::string Target() const {
        // Needs a parsed endpoint, which StartAttempt has checked. The query function runs again
        // for each attempt, so a pair such as session and abc is appended as "&session=abc" with
        // its value at that moment.
        std::string t = endpoint->path + "?EIO=4&transport=websocket";
        if (!endpoint->query.empty()) t += "&" + endpoint->query;
        if (options.query)
            for (const auto& [k, v] : options.query()) t += "&" + UrlEncode(k) + "=" + UrlEncode(v);
        return t;
    }

    // Copies of the handler lists, so a handler may add or remove handlers.
    template <class Map, class... Args>
    static void Tell(const Map& m, Args&&... args) {
        auto copy = m;
        // Arguments are passed on without forwarding because several handlers receive the same
        // ones. A handler removed during the round is still called in it, since the copy holds it.
        for (auto& [k, fn] : copy) fn(args...);
    }

    void StartAttempt() {
        if (!endpoint) {
            log::Error("Socket: cannot connect: {}", addressError);
            // An address that does not parse cannot improve by retrying, so the client closes and
            // no reconnection is scheduled.
            state = State::Closed;
            Tell(onError, addressError);
            return;
        }
        state = State::Connecting;
        engineOpen = false;
        std::weak_ptr<Impl> weak = weak_from_this();
        transport = MakeTransport(io, tls, *endpoint);
        // Serves as the attempt's identity. The callbacks compare it with the current transport
        // and do not dereference it, so events from a replaced transport are ignored.
        Transport* t = transport.get();
        transport->onFrame = [weak, t](std::string_view frame, bool binary) {
            if (auto self = weak.lock(); self && self->transport.get() == t) self->OnFrame(frame, binary);
        };
        transport->onClosed = [weak, t](const std::string& reason) {
            if (auto self = weak.lock(); self && self->transport.get() == t) self->OnTransportClosed(reason);
        };
        // Seconds to milliseconds: 20 becomes 20000. The limit covers the whole way to the
        // namespace connect, not just the opening of the socket.
        connectTimer.expires_after(std::chrono::milliseconds(static_cast<int64_t>(options.timeout * 1000)));
        connectTimer.async_wait([weak, t](error_code ec) {
            // A cancelled wait ends here with an error. The state test below catches a wait that
            // had already expired when the cancel came.
            if (ec) return;
            if (auto self = weak.lock();
                self && self->transport.get() == t && self->state == State::Connecting)
                self->OnTransportClosed("timeout");
        });
        transport->Start(*endpoint, Target());
    }

    void DropTransport() {
        // Leaves state alone, so callers set it themselves. Once the pointer is reset, callbacks
        // of the old transport fail their identity test.
        if (transport) transport->Abort();
        transport.reset();
        connectTimer.cancel();
        pingTimer.cancel();
        engineOpen = false;
    }

    void SendRaw(EngineType type, std::string_view data = {}) {
        if (transport) transport->Send(EncodeEnginePacket(type, data));
    }

    void SendPacket(const Packet& p) { SendRaw(EngineType::Message, EncodePacket(p)); }

    void ArmPingTimer() {
        // Setting a new expiry cancels the wait in progress, whose handler then returns on its
        // error. Arming again therefore replaces the deadline and does not add a second one.
        pingTimer.expires_after(std::chrono::milliseconds(pingWindowMs));
        std::weak_ptr<Impl> weak = weak_from_this();
        Transport* t = transport.get();
        pingTimer.async_wait([weak, t](error_code ec) {
            if (ec) return;
            if (auto self = weak.lock(); self && self->transport.get() == t) {
                log::Warn("Socket: the server at {} stopped pinging", self->Where());
                self->OnTransportClosed("ping timeout");
            }
        });
    }

    void OnFrame(std::string_view frame, bool binary) {
        // Frames that are binary or cannot be parsed are dropped and the connection stays up; a
        // malformed handshake, further down, ends the attempt.
        if (binary) {
            log::Warn("Socket: dropped a binary frame of {} bytes", frame.size());
            return;
        }
        std::string error;
        auto packet = ParseEnginePacket(frame, error);
        if (!packet) {
            log::Warn("Socket: dropped a malformed frame: {}", error);
            return;
        }
        switch (packet->type) {
            case EngineType::Open: {
                if (engineOpen) {
                    log::Warn("Socket: dropped a second handshake");
                    return;
                }
                auto hs = ParseHandshake(packet->data, error);
                if (!hs) {
                    log::Warn("Socket: the server's handshake is malformed: {}", error);
                    return OnTransportClosed("parse error");
                }
                // From here messages are accepted, but state stays Connecting until the server
                // answers the connect packet sent below.
                engineOpen = true;
                pingWindowMs = hs->pingInterval + hs->pingTimeout;
                ArmPingTimer();
                Packet connect;
                connect.type = PacketType::Connect;
                connect.nsp = options.nsp;
                SendPacket(connect);
                return;
            }
            case EngineType::Ping:
                SendRaw(EngineType::Pong);
                // A ping moves the deadline forward by a full window; other traffic does not.
                ArmPingTimer();
                return;
            case EngineType::Close:
                return OnTransportClosed("transport close");
            case EngineType::Message:
                if (!engineOpen) {
                    log::Warn("Socket: dropped a message before the handshake");
                    return;
                }
                return OnMessage(packet->data);
            default:
                return;  // pong, upgrade, noop: nothing to do over a WebSocket
        }
    }

    void OnMessage(std::string_view text) {
        std::string error;
        auto p = ParsePacket(text, error);
        if (!p) {
            log::Warn("Socket: dropped a malformed message: {}", error);
            return;
        }
        if (p->nsp != options.nsp) {
            log::Warn("Socket: dropped a message for another namespace");
            return;
        }
        switch (p->type) {
            case PacketType::Connect: {
                // On data that is not an object, find is not called and the end iterator stands
                // in. The condition below tests is_object before it touches sid.
                auto sid = p->data.is_object() ? p->data.find("sid") : p->data.end();
                if (state != State::Connecting || !p->data.is_object() || sid == p->data.end() ||
                    !sid->is_string()) {
                    log::Warn("Socket: dropped an unexpected connect packet");
                    return;
                }
                OnNamespaceConnected(sid->get<std::string>());
                return;
            }
            case PacketType::ConnectError: {
                // Takes the data itself when it is a string, otherwise its "message" field when
                // that is a string, otherwise the word "refused".
                std::string message = p->data.is_string() ? p->data.get<std::string>()
                                      : p->data.contains("message") && p->data["message"].is_string()
                                          ? p->data["message"].get<std::string>()
                                          : "refused";
                log::Warn("Socket: the server refused the namespace: {}", message);
                DropTransport();
                // Set before the handlers run, so one of them may call Open and start afresh. No
                // retry follows by itself.
                state = State::Closed;
                Tell(onError, message);
                return;
            }
            case PacketType::Disconnect:
                if (state != State::Connected) return;
                DropTransport();
                // A disconnect ordered by the server is final as well: Closed keeps the reconnect
                // timer out of it until someone calls Open.
                state = State::Closed;
                LoseConnection("io server disconnect");
                return;
            case PacketType::Event:
                // Events that arrive before the namespace is connected are dropped without a log
                // line.
                if (state == State::Connected) Dispatch(*p);
                return;
            case PacketType::Ack: {
                auto it = p->id ? acks.find(*p->id) : acks.end();
                if (it == acks.end()) {
                    log::Warn("Socket: dropped an acknowledgement nobody waits for");
                    return;
                }
                // Taken out of the map before the call, because the handler may emit with a new
                // acknowledgement or close the client, and both change acks.
                AckHandler fn = std::move(it->second);
                acks.erase(it);
                if (fn) fn(p->data);
                return;
            }
            default:
                return;
        }
    }

    void OnNamespaceConnected(std::string sid) {
        connectTimer.cancel();
        state = State::Connected;
        id = std::move(sid);
        // Both values are saved before they are reset, since the reconnect handlers are told how
        // many retries it took.
        int attempt = attempts;
        bool again = everConnected;
        attempts = 0;
        everConnected = true;
        log::Info("Socket: connected to {}", Where());
        if (droppedWhileAway > 0) {
            log::Warn("Socket: {} events were dropped while disconnected", droppedWhileAway);
            droppedWhileAway = 0;
        }
        // Waiting events go out before the connect handlers run, so they keep their place ahead of
        // anything those handlers emit.
        while (!sendBuffer.empty() && state == State::Connected) {
            SendPacket(sendBuffer.front());
            sendBuffer.pop_front();
        }
        Tell(onConnect);
        // A connect handler may have closed the client, in which case the reconnect is not
        // announced.
        if (again && state == State::Connected) Tell(onReconnect, attempt);
    }

    void Dispatch(const Packet& p) {
        // The first element names the event and the rest are its arguments: ["move",1,2] calls the
        // handlers of "move" with [1,2]. A name that is not a string is matched by its JSON text,
        // so 7 becomes "7".
        std::string name = p.data[0].is_string() ? p.data[0].get<std::string>() : p.data[0].dump();
        Json args = Json::array();
        for (size_t i = 1; i < p.data.size(); ++i) args.push_back(p.data[i]);
        // Does nothing by default, so handlers can call it even when the server asked for no
        // answer.
        Ack ack = [](Json) {};
        if (p.id) {
            std::weak_ptr<Impl> weak = weak_from_this();
            // Shared by all copies of the function, so the first answer is sent and later ones are
            // ignored, whichever handler gives them.
            auto answered = std::make_shared<bool>(false);
            int64_t ackId = *p.id;
            ack = [weak, ackId, answered](Json reply) {
                auto self = weak.lock();
                if (!self || *answered || self->state != State::Connected) return;
                *answered = true;
                Packet a;
                a.type = PacketType::Ack;
                a.nsp = self->options.nsp;
                a.id = ackId;
                // An array is sent as the list of answer values; anything else becomes a list of
                // one, so 5 goes out as [5].
                a.data = reply.is_array() ? std::move(reply) : Json::array({std::move(reply)});
                self->SendPacket(a);
            };
        }
        // Copied first so that a handler may call On or Off without disturbing this loop. Handlers
        // of the same event run in the order they were added.
        std::vector<EventHandler> matching;
        auto [b, e] = handlers.equal_range(name);
        for (auto it = b; it != e; ++it) matching.push_back(it->second.second);
        for (auto& fn : matching) fn(args, ack);
    }

    void LoseConnection(const std::string& reason) {
        id.clear();
        // Answers to what was already sent will not come over a new connection.
        for (auto it = acks.begin(); it != acks.end();) {
            // An event still in sendBuffer has not been sent, so its handler is kept and can be
            // answered after the next connect. The other handlers are dropped without being
            // called.
            bool buffered = false;
            for (const Packet& p : sendBuffer) buffered |= p.id == it->first;
            it = buffered ? std::next(it) : acks.erase(it);
        }
        log::Info("Socket: disconnected from {} ({})", Where(), reason);
        Tell(onDisconnect, reason);
    }

    void OnTransportClosed(const std::string& reason) {
        State was = state;
        DropTransport();
        // Losing an open connection tells the disconnect handlers, while a failed attempt tells
        // the error handlers. In any other state the close is not reported.
        if (was == State::Connected) {
            state = State::Waiting;
            LoseConnection(reason);
        } else if (was == State::Connecting) {
            state = State::Waiting;
            log::Info("Socket: could not connect to {} ({})", Where(), reason);
            Tell(onError, reason);
        } else {
            return;
        }
        // Checked again because a handler may have called Close, and then no retry must be
        // scheduled.
        if (state == State::Waiting) ScheduleReconnect();
    }

    void ScheduleReconnect() {
        if (!options.reconnection) {
            state = State::Closed;
            return;
        }
        // A negative limit means no limit. With a limit of 3, the first try and three retries may
        // fail; the fourth failure gives up.
        if (options.reconnectionAttempts >= 0 && attempts >= options.reconnectionAttempts) {
            log::Warn("Socket: gave up reconnecting to {}", Where());
            state = State::Closed;
            Tell(onError, std::string("reconnect failed"));
            return;
        }
        ++attempts;
        double delay = BackoffDelay(options, attempts, std::uniform_real_distribution<double>(0, 1)(random));
        state = State::Waiting;
        reconnectTimer.expires_after(std::chrono::milliseconds(static_cast<int64_t>(delay * 1000)));
        std::weak_ptr<Impl> weak = weak_from_this();
        reconnectTimer.async_wait([weak](error_code ec) {
            if (ec) return;
            // Close may have run after the timer expired, so the state is checked before a new
            // attempt begins.
            if (auto self = weak.lock(); self && self->state == State::Waiting) self->StartAttempt();
        });
    }

    void Shutdown() {
        // Stops everything without telling any handler, unlike Close, because the client's owner
        // is going away.
        reconnectTimer.cancel();
        DropTransport();
        state = State::Closed;
    }
};

SocketIoClient::SocketIoClient(ClientOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {}

SocketIoClient::~SocketIoClient() {
    impl_->Shutdown();
    // Let the cancelled operations finish while everything they touch is still here.
    impl_->io.restart();
    impl_->io.poll();
}

uint64_t SocketIoClient::On(std::string event, EventHandler handler) {
    uint64_t id = impl_->nextHandlerId++;
    impl_->handlers.emplace(std::move(event), std::make_pair(id, std::move(handler)));
    return id;
}

void SocketIoClient::Off(uint64_t id) {
    // Event handlers are keyed by name, so the id has to be searched for. The maps further down
    // are keyed by id, and erasing an unknown one does nothing.
    for (auto it = impl_->handlers.begin(); it != impl_->handlers.end(); ++it) {
        if (it->second.first == id) {
            impl_->handlers.erase(it);
            return;
        }
    }
    impl_->onConnect.erase(id);
    impl_->onDisconnect.erase(id);
    impl_->onError.erase(id);
    impl_->onReconnect.erase(id);
}

uint64_t SocketIoClient::OnConnect(std::function<void()> handler) {
    // Drawn from the same counter as event subscriptions, so Off cannot mistake one kind for
    // another.
    uint64_t id = impl_->nextHandlerId++;
    impl_->onConnect.emplace(id, std::move(handler));
    return id;
}

uint64_t SocketIoClient::OnDisconnect(std::function<void(const std::string&)> handler) {
    uint64_t id = impl_->nextHandlerId++;
    impl_->onDisconnect.emplace(id, std::move(handler));
    return id;
}

uint64_t SocketIoClient::OnError(std::function<void(const std::string&)> handler) {
    uint64_t id = impl_->nextHandlerId++;
    impl_->onError.emplace(id, std::move(handler));
    return id;
}

uint64_t SocketIoClient::OnReconnect(std::function<void(int)> handler) {
    uint64_t id = impl_->nextHandlerId++;
    impl_->onReconnect.emplace(id, std::move(handler));
    return id;
}

void SocketIoClient::Open() {
    // Ignored while connecting, connected or waiting for a retry. A deliberate open starts the
    // retry count from 0, which also brings the delays back to their shortest.
    if (impl_->state == Impl::State::Idle || impl_->state == Impl::State::Closed) {
        impl_->attempts = 0;
        impl_->StartAttempt();
    }
}

void SocketIoClient::Close() {
    Impl& s = *impl_;
    // Remembered now because state changes below, and the disconnect is announced only if there
    // was a connection to lose.
    bool wasConnected = s.state == Impl::State::Connected;
    s.reconnectTimer.cancel();
    if (wasConnected) {
        Packet bye;
        bye.type = PacketType::Disconnect;
        bye.nsp = s.options.nsp;
        s.SendPacket(bye);
        // The transport closes after what is queued has gone; it reports to nobody.
        std::shared_ptr<Transport> t = std::move(s.transport);
        // With its callbacks removed, the old transport can finish closing without reaching this
        // client, which may already be on a new attempt.
        t->onClosed = nullptr;
        t->onFrame = nullptr;
        t->Close();
    }
    // After a connected close the transport has been moved out, so nothing is aborted here and the
    // farewell packet can still leave. An attempt in progress is aborted.
    s.DropTransport();
    // Set before the handlers are told, so a disconnect handler may call Open. Events in
    // sendBuffer are kept and go out on the next connection.
    s.state = Impl::State::Closed;
    if (wasConnected) s.LoseConnection("io client disconnect");
}

void SocketIoClient::Emit(const std::string& event, Json args, AckHandler onAck) {
    Impl& s = *impl_;
    Packet p;
    p.type = PacketType::Event;
    p.nsp = s.options.nsp;
    p.data = Json::array({event});
    // An array is spread into separate arguments and anything else is one argument: "move" with
    // [1,2] becomes ["move",1,2], with 5 it becomes ["move",5].
    if (args.is_array()) {
        for (auto& a : args) p.data.push_back(std::move(a));
    } else {
        p.data.push_back(std::move(args));
    }
    if (onAck) {
        p.id = s.nextAckId++;
        // Registered before the packet is sent or buffered, so the handler is in place whenever
        // the answer comes.
        s.acks.emplace(*p.id, std::move(onAck));
    }
    if (s.state == Impl::State::Connected) {
        s.SendPacket(p);
        return;
    }
    if (s.sendBuffer.size() >= s.options.sendBufferLimit) {
        // Said once per wait; the count follows when the connection is back.
        if (s.droppedWhileAway++ == 0)
            log::Warn("Socket: dropping the oldest waiting events: more than {} wait for the connection",
                      s.options.sendBufferLimit);
        // The dropped event takes its acknowledgement handler with it; that handler will not be
        // called, as no answer can come.
        if (auto id = s.sendBuffer.front().id) s.acks.erase(*id);
        s.sendBuffer.pop_front();
    }
    s.sendBuffer.push_back(std::move(p));
}

void SocketIoClient::Poll(int waitMilliseconds) {
    auto self = impl_;  // a callback may not end the client, but keep it whole until the poll is over
    // The context stops when it runs out of work, so it is restarted before each run; otherwise
    // the call would do nothing.
    self->io.restart();
    // Waits at most this long for one handler, then the poll below runs whatever else is ready.
    // With 0 the call does not wait.
    if (waitMilliseconds > 0) self->io.run_one_for(std::chrono::milliseconds(waitMilliseconds));
    self->io.restart();
    self->io.poll();
}

bool SocketIoClient::Connected() const {
    return impl_->state == Impl::State::Connected;
}

const std::string& SocketIoClient::Id() const {
    return impl_->id;
}

int SocketIoClient::Attempts() const {
    // Retries since the last successful connect or Open; 0 while connected.
    return impl_->attempts;
}

double SocketIoClient::BackoffDelay(const ClientOptions& o, int attempt, double r) {
    // Doubles with each retry: a delay of 1 second gives 1000, 2000 and 4000 ms for attempts 1, 2
    // and 3. The exponent is held between 0 and 30, so a long outage cannot make the power grow
    // without bound.
    double ms = o.reconnectionDelay * 1000.0 * std::pow(2.0, std::min(std::max(attempt - 1, 0), 30));
    if (o.randomizationFactor > 0) {
        // r sets both the size and the direction of the shift. At 4000 ms with a factor of 0.5, an
        // r of 0.25 shifts by 500, and its first decimal, 2, is even, so the result is 3500. An r
        // of 0.75 shifts by 1500 and, 7 being odd, gives 5500.
        double deviation = std::floor(r * o.randomizationFactor * ms);
        ms = (static_cast<int64_t>(std::floor(r * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    // The cap comes after the random shift, so the delay cannot exceed the maximum: 5500 ms under
    // a maximum of 5 seconds becomes 5.
    return std::floor(std::min(ms, o.reconnectionDelayMax * 1000.0)) / 1000.0;
}

}  // namespace zavrik::Tovra::socketio
