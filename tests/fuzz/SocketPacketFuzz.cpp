// The socket client's reader on arbitrary frames: the Engine.IO frame, the handshake, the
// Socket.IO packet and every reply record the rank service can send. A packet that reads writes
// back to a text that reads as the same packet.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "publisher/SocketIoPacket.h"
#include "publisher/SocketMessages.h"

using namespace zavrik::Tovra;

namespace {

template <class Msg>
void ReadAs(const socketio::Json& arg) {
    Msg m;
    std::string error;
    if (message::FromJson(arg, m, error)) {
        // A record that reads writes out and reads back.
        Msg again;
        if (!message::FromJson(message::ToJson(m), again, error)) {
            std::fprintf(stderr, "a record read did not read back: %s\n", error.c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view frame(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto engine = socketio::ParseEnginePacket(frame, error);
    if (!engine) return 0;
    if (engine->type == socketio::EngineType::Open) {
        (void)socketio::ParseHandshake(engine->data, error);
        return 0;
    }
    if (engine->type != socketio::EngineType::Message) return 0;
    auto packet = socketio::ParsePacket(engine->data, error);
    if (!packet) return 0;
    std::string text = socketio::EncodePacket(*packet);
    auto again = socketio::ParsePacket(text, error);
    if (!again || again->type != packet->type || again->nsp != packet->nsp || again->id != packet->id ||
        again->data != packet->data) {
        std::fprintf(stderr, "a packet did not survive writing and reading: %s\n", text.c_str());
        std::abort();
    }
    if (packet->type == socketio::PacketType::Event && packet->data.size() > 1) {
        const socketio::Json& arg = packet->data[1];
        ReadAs<message::SCInitSession>(arg);
        ReadAs<message::SCGameSession>(arg);
        ReadAs<message::SCLeaderBoard>(arg);
        ReadAs<message::SCMyRank>(arg);
        ReadAs<message::SCRangeBoard>(arg);
        ReadAs<message::SCRankNotify>(arg);
        ReadAs<message::SCUpdateRank>(arg);
        ReadAs<message::SCUserInfo>(arg);
    }
    return 0;
}
