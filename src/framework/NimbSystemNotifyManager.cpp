/*
 * CreateNotification only queues an entry; Update hands the due ones to Fire, which shows them
 * through the desktop service. When the service answers with an id, the entry joins shown_ and
 * StoreShown saves the ids, so that RemoveAllNotification can close them in a later run. The
 * callbacks hold self_ weakly, a shared slot with the manager's pointer that OnDestroy nulls, so a
 * late answer finds nothing to touch. Awake must run first, as it creates that slot.
 */
#include "framework/NimbSystemNotifyManager.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/NimbLanguage.h"
#include "services/INotificationService.h"

namespace zavrik {
namespace {

// "identity|id,id,..." -> the ids, when the identity matches.
std::vector<uint32_t> ParseShown(const std::string& stored, const std::string& identity) {
    std::vector<uint32_t> ids;
    // The last bar is the separator, since the ids are only digits and commas; the identity may
    // contain bars itself. "srv|4,7" with identity "srv" gives 4 and 7.
    size_t bar = stored.rfind('|');
    if (bar == std::string::npos || identity.empty() || stored.compare(0, bar, identity) != 0) return ids;
    const char* p = stored.data() + bar + 1;
    const char* end = stored.data() + stored.size();
    while (p < end) {
        uint32_t id = 0;
        auto [next, ec] = std::from_chars(p, end, id);
        // An unreadable id ends the list; those read before it are kept.
        if (ec != std::errc()) break;
        ids.push_back(id);
        p = next;
        if (p < end && *p == ',') ++p;
    }
    return ids;
}

}  // namespace

NimbSystemNotifyManager* NimbSystemNotifyManager::Instance() {
    World* w = World::CurrentOrNull();
    return w ? w->Find<NimbSystemNotifyManager>() : nullptr;
}

void NimbSystemNotifyManager::Awake() {
    World& w = world();
    if (auto* other = w.Find<NimbSystemNotifyManager>(); other && other != this) {
        // The flag makes Start, Update and OnDestroy return early, so the extra object neither
        // clears notifications nor withdraws the first manager.
        duplicate_ = true;
        GameObject::Destroy(gameObject());
        return;
    }
    w.Provide(this);
    w.DontDestroyOnLoad(gameObject());
    self_ = std::make_shared<NimbSystemNotifyManager*>(this);
}

void NimbSystemNotifyManager::Start() {
    if (duplicate_) return;
    dTimeStart = world().Get<IWallClock>().Now();
    // The desktop service has no channels: the channel's settings (id androidChannelId, "Default
    // Channel", "Generic notifications", importance high) have nothing to register with.
    RemoveAllNotification();
}

void NimbSystemNotifyManager::OnDestroy() {
    if (duplicate_) return;
    if (self_) *self_ = nullptr;
    // hooked_ is compared with the service registered now before it is used, since the pointer may
    // have outlived its service.
    if (hooked_ && world().Find<INotificationService>() == hooked_) hooked_->onActivated = nullptr;
    world().Withdraw(this);
}

// Returns the usable service or null, warning only the first time. On the way it installs the
// click handler, once for each service object it meets.
INotificationService* NimbSystemNotifyManager::Service() {
    INotificationService* s = world().Find<INotificationService>();
    if (!s || s->Identity().empty()) {
        if (!reportedMissing_) {
            reportedMissing_ = true;
            log::Warn(
                "[NimbSystemNotifyManager] no desktop notification service is running; "
                "notifications are off");
        }
        return nullptr;
    }
    if (hooked_ != s) {
        hooked_ = s;
        std::weak_ptr<NimbSystemNotifyManager*> weak = self_;
        s->onActivated = [weak](uint32_t id) {
            auto self = weak.lock();
            if (!self || !*self) return;
            // Only notifications in shown_ count, and one with empty data leaves the last
            // responded data as it was.
            for (const Shown& n : (*self)->shown_)
                if (n.id == id && !n.data.empty()) (*self)->lastResponded_ = n.data;
        };
    }
    return s;
}

void NimbSystemNotifyManager::RemoveAllNotification() {
    scheduled_.clear();
    INotificationService* s = Service();
    // Without a service the stored ids stay in the preferences, so a later call can still close
    // them.
    if (!s) {
        shown_.clear();
        return;
    }
    PreferenceStore& prefs = world().Get<PreferenceStore>();
    std::vector<uint32_t> ids = ParseShown(prefs.GetString(kShownKey, ""), s->Identity());
    for (const Shown& n : shown_) ids.push_back(n.id);
    for (uint32_t id : ids) s->Close(id);
    shown_.clear();
    prefs.DeleteKey(kShownKey);
}

void NimbSystemNotifyManager::CreateNotification(int32_t, const std::string& title, const std::string&,
                                                 const std::string& info, const std::string& data,
                                                 double secondPush) {
    Scheduled s;
    // A negative delay counts as zero, so the entry is due at the next Update.
    s.fireAt = world().time().realtimeSinceStartup + std::max(0.0, secondPush);
    s.title = NimbLanguage::GetLanguageTranslation(title);
    s.text = NimbLanguage::GetLanguageTranslation(info);
    s.data = data;
    scheduled_.push_back(std::move(s));
}

double NimbSystemNotifyManager::GetSecondFromOpenApp() const {
    return world().Get<IWallClock>().Now().SecondsSince(dTimeStart);
}

void NimbSystemNotifyManager::Update() {
    if (duplicate_) return;
    if (INotificationService* s = world().Find<INotificationService>()) s->Poll();
    const double now = world().time().realtimeSinceStartup;
    for (size_t i = 0; i < scheduled_.size();) {
        if (scheduled_[i].fireAt <= now) {
            Scheduled due = std::move(scheduled_[i]);
            // The entry leaves the queue before Fire runs, and `i` stays put because the next
            // entry has moved into its place.
            scheduled_.erase(scheduled_.begin() + std::ptrdiff_t(i));
            Fire(std::move(due));
        } else {
            ++i;
        }
    }
}

void NimbSystemNotifyManager::Fire(Scheduled s) {
    INotificationService* service = Service();
    // The entry is already off the queue, so without a service it is dropped, not retried.
    if (!service) return;
    DesktopNotification n;
    n.title = s.title;
    n.body = s.text;
    n.icon = kLargeIcon;
    n.clickable = !s.data.empty();
    std::weak_ptr<NimbSystemNotifyManager*> weak = self_;
    service->Show(n, [weak, data = std::move(s.data)](std::optional<uint32_t> id) {
        auto self = weak.lock();
        if (!self || !*self || !id) return;
        (*self)->shown_.push_back({*id, data});
        (*self)->StoreShown();
    });
}

void NimbSystemNotifyManager::StoreShown() {
    INotificationService* s = world().Find<INotificationService>();
    if (!s) return;
    // Writes the form ParseShown reads: ids 4 and 7 of service "srv" become "srv|4,7".
    std::string text = s->Identity() + "|";
    for (size_t i = 0; i < shown_.size(); ++i) text += (i ? "," : "") + std::to_string(shown_[i].id);
    world().Get<PreferenceStore>().SetString(kShownKey, text);
}

}  // namespace zavrik
