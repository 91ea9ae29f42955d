/*
 * Turns text frames into checked packets and back, in two layers applied one after the other. A
 * received frame first loses its type digit in ParseEnginePacket; the rest then goes to
 * ParseHandshake when it opens the session, or to ParsePacket when it is a message. Sending runs
 * the other way, EncodePacket and then EncodeEnginePacket. No state is kept between calls, and the
 * parsers set `error` only when they return nothing.
 */
#include "publisher/SocketIoPacket.h"

#include <array>
#include <cctype>

namespace zavrik::Tovra::socketio {

namespace {

// Event names the protocol keeps for the socket's own life; a server may not send them as events.
constexpr std::array<std::string_view, 6> kReservedEvents = {
    "connect", "connect_error", "disconnect", "disconnecting", "newListener", "removeListener"};

bool IsReserved(std::string_view name) {
    for (std::string_view r : kReservedEvents)
        if (r == name) return true;
    return false;
}

// Judges data that is present; ParsePacket itself decides which types may come without any, so a
// bare "0" or "1" never gets here.
bool PayloadFits(PacketType type, const Json& data) {
    switch (type) {
        case PacketType::Connect:
            return data.is_object();
        case PacketType::Disconnect:
            return false;  // carries nothing
        case PacketType::ConnectError:
            return data.is_object() || data.is_string();
        case PacketType::Event:
            // The order of the tests matters: element 0 may be read only once the array is known
            // not to be empty, and get_ref throws on anything but a string.
            return data.is_array() && !data.empty() &&
                   (data[0].is_number() ||
                    (data[0].is_string() && !IsReserved(data[0].get_ref<const std::string&>())));
        case PacketType::Ack:
            return data.is_array();
        default:
            return false;
    }
}

}  // namespace

std::optional<EnginePacket> ParseEnginePacket(std::string_view frame, std::string& error) {
    if (frame.empty()) {
        error = "empty frame";
        return std::nullopt;
    }
    char t = frame[0];
    if (t < '0' || t > '6') {
        error = "unknown Engine.IO packet type";
        return std::nullopt;
    }
    // The range check above makes the cast land on a named EngineType. The data is copied, so the
    // packet may outlive the frame: `42["a"]` gives Message with `2["a"]`.
    return EnginePacket{static_cast<EngineType>(t), std::string(frame.substr(1))};
}

std::string EncodeEnginePacket(EngineType type, std::string_view data) {
    std::string out(1, static_cast<char>(type));
    out += data;
    return out;
}

std::optional<EngineHandshake> ParseHandshake(std::string_view data, std::string& error) {
    // With exceptions off, broken JSON comes back as a discarded value, which is not an object and
    // so fails the next test too.
    Json j = Json::parse(data, nullptr, false);
    if (!j.is_object()) {
        error = "the handshake is not a JSON object";
        return std::nullopt;
    }
    EngineHandshake h;
    auto sid = j.find("sid");
    if (sid == j.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) {
        error = "the handshake has no session id";
        return std::nullopt;
    }
    h.sid = sid->get<std::string>();
    // A missing key counts as success and leaves the struct's default; a present one must be a
    // whole number from 1 to 3600000 (an hour).
    auto readMs = [&](const char* key, int64_t& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number_integer() || it->get<int64_t>() <= 0 || it->get<int64_t>() > 3600000) return false;
        out = it->get<int64_t>();
        return true;
    };
    if (!readMs("pingInterval", h.pingInterval) || !readMs("pingTimeout", h.pingTimeout)) {
        error = "the handshake's ping times are not positive whole milliseconds";
        return std::nullopt;
    }
    if (auto it = j.find("maxPayload"); it != j.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() <= 0) {
            error = "the handshake's payload limit is not a positive number";
            return std::nullopt;
        }
        h.maxPayload = it->get<int64_t>();
    }
    return h;
}

std::optional<Packet> ParsePacket(std::string_view text, std::string& error) {
    if (text.empty() || text[0] < '0' || text[0] > '6') {
        error = "unknown Socket.IO packet type";
        return std::nullopt;
    }
    Packet p;
    p.type = static_cast<PacketType>(text[0] - '0');
    // Refused before the attachment count that follows these types could be mistaken for an
    // acknowledgement id.
    if (p.type == PacketType::BinaryEvent || p.type == PacketType::BinaryAck) {
        error = "binary attachments are not supported";
        return std::nullopt;
    }
    size_t i = 1;
    // In `2/admin,12["x"]` the comma is at 7, so the namespace is "/admin" and reading goes on at
    // 8. Without a comma, as in "1/admin", the namespace takes the whole rest.
    if (i < text.size() && text[i] == '/') {
        size_t comma = text.find(',', i);
        size_t end = comma == std::string_view::npos ? text.size() : comma;
        p.nsp = std::string(text.substr(i, end - i));
        i = comma == std::string_view::npos ? text.size() : comma + 1;
    }
    if (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        size_t start = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        // The limit also keeps std::stoll from throwing, since 15 digits always fit in 64 bits.
        if (i - start > 15) {  // beyond what the other side's numbers hold exactly
            error = "acknowledgement id too long";
            return std::nullopt;
        }
        p.id = std::stoll(std::string(text.substr(start, i - start)));
    }
    if (i < text.size()) {
        p.data = Json::parse(text.substr(i), nullptr, false);
        if (p.data.is_discarded()) {
            error = "the data is not JSON";
            return std::nullopt;
        }
        if (!PayloadFits(p.type, p.data)) {
            error = "the data does not fit the packet type";
            return std::nullopt;
        }
    } else if (p.type == PacketType::Event || p.type == PacketType::Ack ||
               p.type == PacketType::ConnectError) {
        error = "the packet carries no data";
        return std::nullopt;
    }
    return p;
}

// Does not check that the data suits the type. Event, id 12 and `["name"]` in the main namespace
// give `212["name"]`.
std::string EncodePacket(const Packet& packet) {
    std::string out(1, static_cast<char>('0' + static_cast<int>(packet.type)));
    if (!packet.nsp.empty() && packet.nsp != "/") {
        out += packet.nsp;
        out += ',';
    }
    if (packet.id) out += std::to_string(*packet.id);
    // Text that is not valid UTF-8 gets replacement characters here; the default handler would
    // throw.
    if (!packet.data.is_null()) out += packet.data.dump(-1, ' ', false, Json::error_handler_t::replace);
    return out;
}

}  // namespace zavrik::Tovra::socketio
