#pragma once
// A behaviour that owns one Socket.IO connection to the rank service and hands incoming events to
// handler methods by the record type they take. It survives scene loads and polls its connection
// every frame (nothing blocks the frame; see SocketIoClient).
//
// Off unless it has an address: `serverAddress`, else the publisher configuration's rankSocketUrl.
//
// An object registers its handlers by listing them:
//
//   struct Board {
//       void ReceiveMyRank(const message::SCMyRank& reply);
//       void SocketHandlers(SocketHandlerList<Board>& list) { list.On(&Board::ReceiveMyRank); }
//   };
//   connection->Register(&board);   // "my_rank" now reaches board.ReceiveMyRank
//
// A record that does not read as its type is dropped with a log line.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "publisher/SocketIoClient.h"
#include "publisher/SocketMessages.h"

namespace zavrik::Tovra {

enum class ConnectionEvents { Connected = 0, Disconnected = 1, Error = 2 };

struct CallbackInfo {
    enum class Type { Message, Connection };
    std::string Event;
    Type EventType = Type::Message;
    std::vector<uint64_t> subscriptions;  // in the Socket.IO client
};

class SocketConnection;

// What an object's SocketHandlers(list) fills.
template <class Owner>
class SocketHandlerList {
  public:
    SocketHandlerList(SocketConnection& c, Owner* o) : connection_(c), owner_(o) {}
    // A handler for the event named by the record type's EventIO.
    template <class Msg>
    void On(void (Owner::*method)(const Msg&));
    // A handler of the connection's life (connected, disconnected, error).
    void OnConnection(void (Owner::*method)(ConnectionEvents));

  private:
    SocketConnection& connection_;
    Owner* owner_;
};

class SocketConnection : public Behaviour {
  public:
    std::unique_ptr<socketio::SocketIoClient> socketManager;  // none until InitConnection, or when off
    std::map<std::string, std::string> headers;               // query parameters of every connection attempt
    std::string serverAddress;                                // empty: the configuration's rankSocketUrl
    bool autoConnect = true;
    bool connect = false;
    bool quitting = false;
    bool isConnected = false;
    std::map<const void*, std::vector<CallbackInfo>> callbacks;
    // Reconnection timing and the like; the defaults are the Socket.IO client's.
    socketio::ClientOptions clientOptions;

    void InitConnection();
    void Connect();
    void Disconnect();
    bool IsConnected() const { return isConnected; }

    // Nothing when `obj` is registered already or there is no connection.
    template <class Owner>
    void Register(Owner* obj) {
        if (!socketManager || callbacks.contains(obj)) return;
        callbacks[obj];
        SocketHandlerList<Owner> list(*this, obj);
        obj->SocketHandlers(list);
    }
    void UnRegister(const void* obj);

    // Emits `eventName` with `obj` as its single argument.
    void Send(std::string_view eventName, socketio::Json obj);
    // Emits the record under its type's event name.
    template <class Msg>
    void Send(const Msg& msg) {
        Send(Msg::EventIO, message::ToJson(msg));
    }

    virtual void OnServerConnect();
    virtual void OnServerDisconnect();
    virtual void OnReconnect();
    virtual void OnError();

  protected:
    // Registers this object's own handlers (InitConnection calls it once the connection exists).
    virtual void RegisterSelf() {}
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

  private:
    template <class Owner>
    friend class SocketHandlerList;
    void Record(const void* owner, CallbackInfo info) { callbacks[owner].push_back(std::move(info)); }
};

template <class Owner>
template <class Msg>
void SocketHandlerList<Owner>::On(void (Owner::*method)(const Msg&)) {
    if (!connection_.socketManager) return;
    Owner* owner = owner_;
    std::string event = Msg::EventIO;
    uint64_t id = connection_.socketManager->On(
        event, [owner, method, event](const socketio::Json& args, const socketio::SocketIoClient::Ack&) {
            Msg msg;
            std::string error;
            if (args.empty() || !message::FromJson(args[0], msg, error)) {
                log::Warn("Socket: dropped \"{}\": {}", event, args.empty() ? "no argument" : error);
                return;
            }
            (owner->*method)(msg);
        });
    connection_.Record(owner_, CallbackInfo{event, CallbackInfo::Type::Message, {id}});
}

template <class Owner>
void SocketHandlerList<Owner>::OnConnection(void (Owner::*method)(ConnectionEvents)) {
    if (!connection_.socketManager) return;
    Owner* owner = owner_;
    auto call = [owner, method](ConnectionEvents e) {
        try {
            (owner->*method)(e);
        } catch (const std::exception& ex) {
            log::Error("Socket: a connection handler failed: {}", ex.what());
        }
    };
    socketio::SocketIoClient& io = *connection_.socketManager;
    std::vector<uint64_t> ids = {
        io.OnConnect([call] { call(ConnectionEvents::Connected); }),
        io.OnDisconnect([call](const std::string&) { call(ConnectionEvents::Disconnected); }),
        io.OnError([call](const std::string&) { call(ConnectionEvents::Error); }),
    };
    connection_.Record(owner_, CallbackInfo{"connect", CallbackInfo::Type::Connection, std::move(ids)});
}

}  // namespace zavrik::Tovra
