#pragma once
// The freedesktop desktop notification service (org.freedesktop.Notifications), reached over the user's
// session bus with sd-bus: Notify, CloseNotification and the ActionInvoked signal. Calls never
// block the frame: they are sent at once and their replies are taken in Poll().
//
// Connect() returns null when there is no session bus or nobody owns "org.freedesktop.Notifications"
// (a desktop without a notification daemon, a headless machine).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "services/INotificationService.h"

struct sd_bus;
struct sd_bus_slot;

namespace zavrik {

class DbusNotifications : public INotificationService {
  public:
    // The session bus of the user, or the bus at `address` ("unix:path=..." ) when it is not empty.
    static std::unique_ptr<DbusNotifications> Connect(const std::string& address = {});
    ~DbusNotifications() override;
    DbusNotifications(const DbusNotifications&) = delete;
    DbusNotifications& operator=(const DbusNotifications&) = delete;

    void Show(const DesktopNotification& n, std::function<void(std::optional<uint32_t> id)> shown) override;
    void Close(uint32_t id) override;
    // The unique bus name of the notification daemon (a new one each time it starts).
    std::string Identity() const override { return owner_; }
    void Poll() override;

    static constexpr const char* kAppName = "Zavrik";

  private:
    DbusNotifications(sd_bus* bus, std::string owner);
    friend struct DbusReplies;
    sd_bus* bus_ = nullptr;
    // Notify calls waiting for their reply, by the call's cookie.
    std::map<uint64_t, std::function<void(std::optional<uint32_t>)>> pending_;
    sd_bus_slot* signalSlot_ = nullptr;
    std::string owner_;
};

}  // namespace zavrik
