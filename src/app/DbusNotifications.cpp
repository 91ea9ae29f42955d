/*
 * Shows desktop notifications over sd-bus without waiting for the daemon's answers. Connect opens
 * the bus and checks that a daemon owns the service name before it builds the object. Show sends
 * Notify and files its callback in pending_ under the message cookie; the reply handler finds it
 * there by the same cookie. Replies and clicks are dispatched from Poll, so it must be called
 * regularly for callbacks to run.
 */
#include "app/DbusNotifications.h"

#include <systemd/sd-bus.h>

#include <cstring>

#include "engine/Log.h"

namespace zavrik {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// Five seconds. A Notify call that gets no reply in that time reaches OnNotifyReply as an error,
// so its pending_ entry is still removed.
constexpr uint64_t kCallTimeoutUsec = 5'000'000;
constexpr int32_t kExpireMs = -1;  // the daemon's own default

}  // namespace

// A friend of DbusNotifications, so that a plain sd-bus callback can reach the private pending_.
struct DbusReplies {
    static int OnNotifyReply(sd_bus_message* m, void* userdata, sd_bus_error* error);
};

int DbusReplies::OnNotifyReply(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto& waiting = static_cast<DbusNotifications*>(userdata)->pending_;
    uint64_t cookie = 0;
    if (sd_bus_message_get_reply_cookie(m, &cookie) < 0) return 0;
    auto it = waiting.find(cookie);
    if (it == waiting.end()) return 0;
    // The callback is moved out and its entry erased before it runs, so it may call Show and
    // change the map.
    auto shown = std::move(it->second);
    waiting.erase(it);
    std::optional<uint32_t> id;
    if (sd_bus_message_is_method_error(m, nullptr)) {
        const sd_bus_error* e = sd_bus_message_get_error(m);
        log::Warn("[DbusNotifications] Notify failed: {}", e && e->message ? e->message : "unknown error");
    } else if (uint32_t value = 0; sd_bus_message_read(m, "u", &value) >= 0) {
        id = value;
    } else {
        log::Warn("[DbusNotifications] Notify answered without an id");
    }
    if (shown) shown(id);
    return 0;
}

namespace {

int OnActionInvoked(sd_bus_message* m, void* userdata, sd_bus_error*) {
    uint32_t id = 0;
    const char* action = nullptr;
    if (sd_bus_message_read(m, "us", &id, &action) < 0 || !action) return 0;
    auto* self = static_cast<INotificationService*>(userdata);
    // Show registers clickable notifications under the key "default"; other action keys are
    // ignored.
    if (std::string_view(action) == "default" && self->onActivated) self->onActivated(id);
    return 0;
}

}  // namespace

std::unique_ptr<DbusNotifications> DbusNotifications::Connect(const std::string& address) {
    sd_bus* bus = nullptr;
    int r = 0;
    if (address.empty()) {
        r = sd_bus_open_user(&bus);
    } else if ((r = sd_bus_new(&bus)) >= 0) {
        // An address opens a raw connection; marking it as a bus client makes sd-bus do the
        // greeting a message bus expects before other calls.
        if ((r = sd_bus_set_address(bus, address.c_str())) >= 0 && (r = sd_bus_set_bus_client(bus, 1)) >= 0)
            r = sd_bus_start(bus);
    }
    if (r < 0) {
        log::Info("[DbusNotifications] no session bus: {}", strerror(-r));
        sd_bus_unref(bus);
        return nullptr;
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    const char* owner = nullptr;
    std::string ownerName;
    // Asks the bus itself who owns the service. Unlike Notify, this call blocks, for at most the
    // call timeout.
    if (sd_bus_message_new_method_call(bus, &call, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetNameOwner") >= 0 &&
        sd_bus_message_append(call, "s", kService) >= 0 &&
        sd_bus_call(bus, call, kCallTimeoutUsec, &error, &reply) >= 0 &&
        sd_bus_message_read(reply, "s", &owner) >= 0 && owner)
        ownerName = owner;
    else
        log::Info("[DbusNotifications] no notification service on the bus: {}",
                  error.message ? error.message : "no answer");
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    if (ownerName.empty()) {
        sd_bus_flush_close_unref(bus);
        return nullptr;
    }
    return std::unique_ptr<DbusNotifications>(new DbusNotifications(bus, std::move(ownerName)));
}

DbusNotifications::DbusNotifications(sd_bus* bus, std::string owner) : bus_(bus), owner_(std::move(owner)) {
    // The cast matters: OnActionInvoked turns the void pointer back into INotificationService, so
    // exactly that pointer type must go in.
    if (sd_bus_match_signal(bus_, &signalSlot_, kService, kPath, kInterface, "ActionInvoked", OnActionInvoked,
                            static_cast<INotificationService*>(this)) < 0)
        log::Warn("[DbusNotifications] clicks on notifications cannot be heard");
}

DbusNotifications::~DbusNotifications() {
    sd_bus_slot_unref(signalSlot_);
    sd_bus_flush_close_unref(bus_);
}

void DbusNotifications::Show(const DesktopNotification& n,
                             std::function<void(std::optional<uint32_t>)> shown) {
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_method_call(bus_, &m, kService, kPath, kInterface, "Notify");
    // The 0 is the id of the notification to replace, meaning none: each Show makes a new one.
    if (r >= 0)
        r = sd_bus_message_append(m, "susss", kAppName, uint32_t(0), n.icon.c_str(), n.title.c_str(),
                                  n.body.c_str());
    if (r >= 0) {
        // Actions are key and label pairs, but the count is of strings, so one action is 2.
        r = n.clickable ? sd_bus_message_append(m, "as", 2, "default", "Open")
                        : sd_bus_message_append(m, "as", 0);
    }
    if (r >= 0) r = sd_bus_message_append(m, "a{sv}", 0);
    if (r >= 0) r = sd_bus_message_append(m, "i", kExpireMs);
    uint64_t cookie = 0;
    if (r >= 0) r = sd_bus_call_async(bus_, nullptr, m, DbusReplies::OnNotifyReply, this, kCallTimeoutUsec);
    // The cookie is assigned on sending, so it can only be read after the call. Storing the
    // callback afterwards loses no reply, since replies are dispatched only in Poll.
    if (r >= 0) r = sd_bus_message_get_cookie(m, &cookie);
    sd_bus_message_unref(m);
    if (r < 0) {
        log::Warn("[DbusNotifications] Notify cannot be sent: {}", strerror(-r));
        // A failed send reports an empty id at once, before Show returns.
        if (shown) shown(std::nullopt);
        return;
    }
    pending_[cookie] = std::move(shown);
}

void DbusNotifications::Close(uint32_t id) {
    // A notification already gone answers with an error, which nobody needs to hear.
    int r = sd_bus_call_method_async(bus_, nullptr, kService, kPath, kInterface, "CloseNotification", nullptr,
                                     nullptr, "u", id);
    if (r < 0) log::Info("[DbusNotifications] CloseNotification cannot be sent: {}", strerror(-r));
}

void DbusNotifications::Poll() {
    // Each pass handles at most one message. The cap of 64 keeps a flood from holding up the
    // frame; the rest waits for the next Poll.
    for (int i = 0; i < 64; ++i) {
        int r = sd_bus_process(bus_, nullptr);
        if (r <= 0) break;
    }
}

}  // namespace zavrik
