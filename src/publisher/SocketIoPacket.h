#pragma once
// The two wire layers of a Socket.IO v4 connection over a WebSocket, as text frames.
//
// Engine.IO (protocol 4): every WebSocket frame is one packet, a type digit and its data:
//   "0{...}" open (the handshake), "1" close, "2" ping, "3" pong, "4..." message, "6" noop.
// Socket.IO (protocol 5) rides in the message packets:
//   <type>[<attachments>-][<namespace>,][<ack id>][<JSON data>]
//   "40" connect the main namespace, "42[\"name\",{...}]" an event, "4212[...]" an event asking for
//   acknowledgement 12, "4312[...]" the acknowledgement itself.
// Binary attachments are not used by this client: packets that announce them are refused.
//
// The readers never throw: bad input gives no packet and a readable reason.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zavrik::Tovra::socketio {

using Json = nlohmann::ordered_json;

enum class EngineType : char {
    Open = '0',
    Close = '1',
    Ping = '2',
    Pong = '3',
    Message = '4',
    Upgrade = '5',
    Noop = '6',
};

struct EnginePacket {
    EngineType type = EngineType::Noop;
    std::string data;
};

// The session the server opens the connection with ("0{...}").
struct EngineHandshake {
    std::string sid;
    int64_t pingInterval = 25000;  // ms between the server's pings
    int64_t pingTimeout = 20000;   // ms the server waits for our pong (and we add to the interval)
    int64_t maxPayload = 1000000;  // bytes
};

std::optional<EnginePacket> ParseEnginePacket(std::string_view frame, std::string& error);
std::string EncodeEnginePacket(EngineType type, std::string_view data = {});
std::optional<EngineHandshake> ParseHandshake(std::string_view data, std::string& error);

enum class PacketType : int {
    Connect = 0,
    Disconnect = 1,
    Event = 2,
    Ack = 3,
    ConnectError = 4,
    BinaryEvent = 5,
    BinaryAck = 6,
};

struct Packet {
    PacketType type = PacketType::Event;
    std::string nsp = "/";
    std::optional<int64_t> id;  // acknowledgement id
    Json data;                  // null when the packet carries none
};

// Reads the Socket.IO packet carried by an Engine.IO message (the text after the "4").
std::optional<Packet> ParsePacket(std::string_view text, std::string& error);
// The text of a Socket.IO packet, without the Engine.IO "4".
std::string EncodePacket(const Packet& packet);

}  // namespace zavrik::Tovra::socketio
