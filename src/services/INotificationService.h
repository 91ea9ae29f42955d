#pragma once
// The desktop's notification service as the notification manager sees it: show a notification,
// close one, hear which one the player clicked. Answers come later, from Poll(), on the main thread.
// A world without one (`world.Find<INotificationService>()` null) has no notifications.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zavrik {

struct DesktopNotification {
    std::string title;
    std::string body;
    std::string icon;        // an icon name of the desktop's theme or a file path; empty: none
    bool clickable = false;  // offers the default action (a click reaches `onActivated`)
};

class INotificationService {
  public:
    virtual ~INotificationService() = default;
    // Shows `n`; `shown` gets the service's id for it, or none when the service could not be reached.
    virtual void Show(const DesktopNotification& n,
                      std::function<void(std::optional<uint32_t> id)> shown) = 0;
    // Closes a shown notification (one already gone is no error).
    virtual void Close(uint32_t id) = 0;
    // Which running service the ids belong to; an id is only meaningful to the service that gave it.
    // Empty when no service runs.
    virtual std::string Identity() const = 0;
    // Delivers what has arrived since the last call.
    virtual void Poll() = 0;

    // The player clicked notification `id`.
    std::function<void(uint32_t id)> onActivated;
};

}  // namespace zavrik
