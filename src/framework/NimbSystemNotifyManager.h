#pragma once
// Local notifications: scheduled in the process and shown, when due, through the desktop's
// notification service. Every start clears what the game left: the scheduled notifications and the
// shown ones, also those an earlier run of the game showed (their ids are kept in the preference store
// with the identity of the service that gave them, so another service's ids are never touched).
// Without a service the manager says so once and the game goes on without notifications.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/DateTime.h"
#include "engine/GameObject.h"

namespace zavrik {

class INotificationService;

class NimbSystemNotifyManager : public Behaviour {
  public:
    static constexpr const char* kShownKey = "NimbSystemNotify.shown";
    static constexpr const char* kSmallIcon = "icon_small_1";
    static constexpr const char* kLargeIcon = "icon_large_1";

    // The manager of the current world, or null.
    static NimbSystemNotifyManager* Instance();

    DateTime dTimeStart;
    std::string androidChannelId = "nimbsdk_channel_0";
    std::string iosKey = "nimbsdk";

    // Cancels the scheduled notifications and closes the shown ones; errors are swallowed.
    void RemoveAllNotification();
    // Schedules a notification `secondPush` seconds from now: the translations of `title` and `info`;
    // a click on it makes `data` (when not empty) the last responded data. `index` and `subTitle`
    // do not appear in it.
    void CreateNotification(int32_t index, const std::string& title, const std::string& subTitle,
                            const std::string& info, const std::string& data, double secondPush);
    // The data of the notification the player clicked last, or none.
    std::optional<std::string> GetLastRespondedData() const { return lastResponded_; }
    // Seconds since the manager started.
    double GetSecondFromOpenApp() const;

    size_t ScheduledCount() const { return scheduled_.size(); }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    struct Scheduled {
        double fireAt = 0;  // world real time
        std::string title, text, data;
    };
    struct Shown {
        uint32_t id = 0;
        std::string data;
    };
    INotificationService* Service();
    void Fire(Scheduled s);
    void StoreShown();

    std::vector<Scheduled> scheduled_;
    std::vector<Shown> shown_;
    std::optional<std::string> lastResponded_;
    std::shared_ptr<NimbSystemNotifyManager*> self_;
    INotificationService* hooked_ = nullptr;
    bool reportedMissing_ = false;
    bool duplicate_ = false;
};

}  // namespace zavrik
