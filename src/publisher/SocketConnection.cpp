/*
 * Ties a Socket.IO client to the life of a game object: Start builds and opens it, Update polls
 * it, and OnDestroy closes it. Network callbacks run inside that poll, on the thread that calls
 * Update. Subscriptions are recorded per owner in callbacks, so UnRegister can remove them
 * together.
 */
#include "publisher/SocketConnection.h"

#include "engine/World.h"
#include "publisher/TovraConfig.h"

namespace zavrik::Tovra {

void SocketConnection::Awake() {
    world().DontDestroyOnLoad(gameObject());
}

void SocketConnection::Start() {
    InitConnection();
    if (autoConnect) Connect();
}

void SocketConnection::Update() {
    if (socketManager) socketManager->Poll();
}

void SocketConnection::InitConnection() {
    // A second call keeps the existing client, along with the handlers registered on it.
    if (socketManager) return;
    std::string address = serverAddress.empty() ? world().Get<TovraConfig>().rankSocketUrl : serverAddress;
    if (address.empty()) {
        log::Info("Socket: the rank service is off (no address)");
        return;
    }
    socketio::ClientOptions options = clientOptions;
    options.url = address;
    // Asked before every attempt, so a reconnection carries the session of the last connection.
    Ref<SocketConnection> self(this);
    options.query = [self] {
        socketio::QueryParams q;
        if (SocketConnection* c = self.Get())
            for (const auto& [k, v] : c->headers) q.emplace_back(k, v);
        return q;
    };
    socketManager = std::make_unique<socketio::SocketIoClient>(std::move(options));
    socketManager->OnConnect([this] { OnServerConnect(); });
    socketManager->OnDisconnect([this](const std::string&) { OnServerDisconnect(); });
    socketManager->OnError([this](const std::string&) { OnError(); });
    socketManager->OnReconnect([this](int) { OnReconnect(); });
    // Comes last because Register does nothing while socketManager is null.
    RegisterSelf();
}

void SocketConnection::Connect() {
    if (connect || !socketManager) return;
    connect = true;
    socketManager->Open();
}

void SocketConnection::Disconnect() {
    if (socketManager) socketManager->Close();
    isConnected = false;
}

void SocketConnection::OnApplicationQuit() {
    quitting = true;
}

void SocketConnection::OnDestroy() {
    // The connection goes with the behaviour; its handlers point into it.
    if (socketManager) socketManager->Close();
    socketManager.reset();
    callbacks.clear();
}

void SocketConnection::UnRegister(const void* obj) {
    // The client's handlers hold the owner's raw pointer, so an owner must be unregistered before
    // it is destroyed.
    auto it = callbacks.find(obj);
    if (it == callbacks.end()) return;
    if (socketManager)
        for (const CallbackInfo& info : it->second)
            for (uint64_t id : info.subscriptions) socketManager->Off(id);
    callbacks.erase(it);
}

void SocketConnection::Send(std::string_view eventName, socketio::Json obj) {
    if (!socketManager) return;
    // Wrapped because Emit spreads an array into separate arguments: [1,2] sent bare would arrive
    // as two, wrapped it arrives as one.
    socketManager->Emit(std::string(eventName), socketio::Json::array({std::move(obj)}));
}

void SocketConnection::OnServerConnect() {
    headers.erase("session");
    // The client sets its id before it reports the connection, so this is the new one; the query
    // function sends it with the next attempt.
    headers["session"] = socketManager->Id();
    isConnected = true;
}

void SocketConnection::OnServerDisconnect() {
    isConnected = false;
}

void SocketConnection::OnReconnect() {
    isConnected = true;
}

void SocketConnection::OnError() {}

}  // namespace zavrik::Tovra
