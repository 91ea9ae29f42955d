/*
 * Keeps the per-day counters and answers lookups on the player's records. The counters take the
 * time from the current World's IWallClock and store it as day text, which UpdateCount parses back
 * to choose between adding and restarting. The lookups treat an absent list like an empty one.
 */
#include "profile/UserData.h"

#include <algorithm>

#include "engine/DateTime.h"
#include "engine/World.h"
#include "profile/Saturating.h"

namespace zavrik {

QuestInfo QuestInfo::Create(int32_t id) {
    QuestInfo q;
    q.id = id;
    q.count = 0;
    q.timeUpdate = World::Current().Get<IWallClock>().Now().AddDays(-1).Format(kDayPattern);
    return q;
}

void QuestInfo::UpdateCount(double countToday) {
    DateTime now = World::Current().Get<IWallClock>().Now();
    // The stamp holds no time of day, so it counts from midnight: a call at 23:59 on the stamped
    // day is 86340 seconds later and adds, while 00:00 the next day reaches 86400 and restarts.
    std::optional<DateTime> day = DateTime::ParseExact(timeUpdate, kDayPattern);
    // A stamp that does not parse counts as long ago: the counter restarts.
    if (day && now.SecondsSince(*day) < 86400.0)
        count = SaturatingAdd(count, countToday);
    else
        count = countToday;
    timeUpdate = now.Format(kDayPattern);
}

void QuestInfo::UpdateCountDailyQuest() {
    count = SaturatingAdd(count, 1.0);
    timeUpdate = World::Current().Get<IWallClock>().Now().Format(kDayPattern);
}

UserSkin* UserData::GetUserSkinById(int32_t skinId) {
    if (!skins) return nullptr;
    for (UserSkin& s : *skins)
        if (s.id == skinId) return &s;
    return nullptr;
}

const UserSkin* UserData::GetUserSkinById(int32_t skinId) const {
    // The non-const overload changes nothing itself, so its search can be borrowed here and the
    // result handed back as const.
    return const_cast<UserData*>(this)->GetUserSkinById(skinId);
}

int32_t UserData::UserKillLvMax() const {
    int32_t best = 0;
    if (!kills) return 0;
    for (const UserKill& k : *kills) best = std::max(best, k.level);
    return best;
}

}  // namespace zavrik
