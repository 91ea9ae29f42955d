/*
 * Tests a loaded profile against the tuning table and the ladder's size, and gathers each broken
 * rule as a line of text. CheckProfile makes one Checker per call, and its Run goes through the
 * sections in a fixed order. They all report through Fail into one shared list, so the result
 * follows that order, and a broken rule in one section does not stop the next. The Checker refers
 * to the profile and the table without copying them, so both must outlive it. Run moves the list
 * out, so a Checker serves for one run.
 */
#include "ProfileCheck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include <fmt/format.h>

#include "engine/DateTime.h"

namespace zavrik::tool {
namespace {

std::string Num(double v) {
    return fmt::format("{}", v);
}

class Checker {
  public:
    Checker(const UserData& user, const GamePlayData& data, int ladderSize)
        : u_(user), data_(data), ladder_(ladderSize) {}

    std::vector<std::string> Run() {
        Amount("gold", u_.gold);
        Amount("totalKill", u_.totalKill);
        Kills();
        Skins();
        // With a ladder of 100, ranks 0 to 100 pass, while -1 and 101 are reported.
        if (u_.rank < 0 || u_.rank > ladder_)
            Fail("rank", fmt::format("{} is outside the ladder (1 to {}; 0 places the player at the bottom)",
                                     u_.rank, ladder_));
        if (u_.stage < 0) Fail("stage", fmt::format("{} is negative", u_.stage));
        Collection();
        // The shadow has to match a row by id; with no rows in the table, every value is reported.
        if (std::none_of(data_.dataShadows.begin(), data_.dataShadows.end(),
                         [&](const DataShadow& s) { return s.id == u_.shadow; }))
            Fail("shadow", fmt::format("{} is not a shadow of the tuning table", u_.shadow));
        // The length is tested first, so the reads of characters 0 and 1 stay inside the text.
        // "US" passes; "us" and "USA" do not.
        if (u_.country.size() != 2 || !std::isupper(static_cast<unsigned char>(u_.country[0])) ||
            !std::isupper(static_cast<unsigned char>(u_.country[1])))
            Fail("country", fmt::format("\"{}\" is not a two-letter upper-case country code", u_.country));
        if (u_.countShowRate < 0 || u_.countShowRate > kShowRateMax)
            Fail("countShowRate", fmt::format("{} is outside 0 to {}", u_.countShowRate, kShowRateMax));
        Stamp("lastSignin", u_.lastSignin, kInstantPattern);
        Stamp("lastSignout", u_.lastSignout, kInstantPattern);
        Tree();
        Quests();
        Counters();
        Bonuses();
        Stamp("lastOnlineReward", u_.lastOnlineReward, kInstantPattern);
        OnlineRewards();
        BlindBoxes();
        return std::move(problems_);
    }

  private:
    // The rating popup is offered while the count is 9 or less; a five-star answer sets it to 12.
    static constexpr int32_t kShowRateMax = 12;

    void Fail(const std::string& field, const std::string& what) { problems_.push_back(field + ": " + what); }

    // The finite test comes first because NaN < 0 is false, so the second test alone would let NaN
    // through. Zero passes.
    void Amount(const std::string& field, double v) {
        if (!std::isfinite(v))
            Fail(field, Num(v) + " is not a finite number");
        else if (v < 0)
            Fail(field, Num(v) + " is negative");
    }

    // An empty text passes as a time that is not set; a field that must have a time needs its own
    // test, as lastPlant has in Tree.
    void Stamp(const std::string& field, const std::string& text, const char* pattern) {
        if (!text.empty() && !DateTime::ParseExact(text, pattern))
            Fail(field, fmt::format("\"{}\" is not a time stamp of the form {}", text, pattern));
    }

    // Reports rows whose key was seen earlier in the list. `id` picks the key from a row, and
    // insert().second is false for a repeat: keys 3, 5, 3 report row 2 only. `what` names the key
    // in the message.
    template <typename T, typename Id>
    void Unique(const std::string& list, const std::vector<T>& rows, Id id, const char* what) {
        std::set<int64_t> seen;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!seen.insert(id(rows[i])).second)
                Fail(fmt::format("{}[{}]", list, i),
                     fmt::format("{} {} is listed twice (the game reads only the first)", what, id(rows[i])));
    }

    // Checks each level's row, then compares their sum with totalKill. The allowed gap is 0.5 or a
    // billionth of the sum, whichever is larger, because large doubles lose small additions: at a
    // sum of 1e12 a gap of about 1000 still passes. Without a kills list there is nothing to
    // compare.
    void Kills() {
        if (!u_.kills) return;
        // One count that is not finite makes the sum not finite too; the comparison is then
        // skipped, as Amount has already reported that row.
        double sum = 0;
        for (size_t i = 0; i < u_.kills->size(); ++i) {
            const UserKill& k = (*u_.kills)[i];
            std::string f = fmt::format("kills[{}]", i);
            if (k.level < 1) Fail(f + ".level", fmt::format("{} is below 1", k.level));
            Amount(f + ".kill", k.kill);
            sum += k.kill;
        }
        Unique(
            "kills", *u_.kills, [](const UserKill& k) { return k.level; }, "level");
        // The run adds its kills to the total and to the levels together.
        if (std::isfinite(sum) && std::isfinite(u_.totalKill) &&
            std::fabs(sum - u_.totalKill) > std::max(0.5, 1e-9 * std::fabs(sum)))
            Fail("totalKill", fmt::format("{} differs from the sum of the kills per level ({})",
                                          Num(u_.totalKill), Num(sum)));
    }

    void Skins() {
        if (!u_.skins) return;
        for (size_t i = 0; i < u_.skins->size(); ++i) {
            const UserSkin& s = (*u_.skins)[i];
            std::string f = fmt::format("skins[{}]", i);
            const DataCharactor* ch = data_.GetCharactorDataById(s.id);
            if (!ch) {
                Fail(f + ".id", fmt::format("{} is not a character of the tuning table", s.id));
                // An unknown character has no quality, levelMax or bonus to compare with, and ch
                // is null here, so the row's other tests are left out.
                continue;
            }
            if (s.quality != ch->quality)
                Fail(f + ".quality",
                     fmt::format("{} is not the character's quality ({})", s.quality, ch->quality));
            Amount(f + ".percent", s.percent);
            // 100 percent is the point of unlocking. Below it the level must be 0, from it on at
            // least 1: 99.5 with level 1 is reported, and so is 100 with level 0.
            bool unlocked = s.percent >= 100;
            if (!unlocked && s.level != 0)
                Fail(f + ".level",
                     fmt::format("{} on a character not unlocked ({} %) must be 0", s.level, Num(s.percent)));
            if (unlocked && (s.level < 1 || s.level > ch->levelMax))
                Fail(f + ".level",
                     fmt::format("{} is outside 1 to the character's levelMax {}", s.level, ch->levelMax));
            // Level 0 has no bonus, so GetExpBonus is asked only from level 1 on.
            double expected = s.level >= 1 ? double(ch->GetExpBonus(s.level)) : 0.0;
            // Written as a negated <= so that a NaN bonus is reported as well; a plain > would be
            // false for NaN. The 0.001 leaves room for rounding.
            if (!(std::fabs(s.bonusExp - expected) <= 1e-3))
                Fail(f + ".bonusExp", fmt::format("{} is not the bonus of upgrade level {} ({})",
                                                  Num(s.bonusExp), s.level, Num(expected)));
            if (s.isUse) Fail(f + ".isUse", "true, but the game never sets it");
        }
        Unique(
            "skins", *u_.skins, [](const UserSkin& s) { return s.id; }, "character");
    }

    void Collection() {
        int32_t top = 0;
        // Integer division puts five ids in a group: 1001 to 1005 give 0, 1006 gives 1, and a
        // highest id of 1020 makes 3 the top group. An empty table leaves the top at 0.
        for (const DataCharactor& ch : data_.dataChars) top = std::max(top, (ch.id - 1001) / 5);
        if (u_.collection < 0 || u_.collection > top)
            Fail("collection",
                 fmt::format("{} is outside the characters' groups 0 to {}", u_.collection, top));
    }

    void Tree() {
        if (!u_.userTree) return;
        const UserTree& t = *u_.userTree;
        if (t.index < 0) Fail("userTree.index", fmt::format("{} is negative", t.index));
        Amount("userTree.gold", t.gold);
        Amount("userTree.time", t.time);
        Stamp("userTree.lastPlant", t.lastPlant, kInstantPattern);
        // Stamp accepts an empty text, so a planted tree without its planting time has to be
        // caught here.
        if (t.gold > 0 && t.lastPlant.empty())
            Fail("userTree.lastPlant", "empty, but a tree is planted (gold > 0)");
    }

    void Quests() {
        if (!u_.quests) return;
        for (size_t i = 0; i < u_.quests->size(); ++i) {
            const UserQuest& q = (*u_.quests)[i];
            std::string f = fmt::format("quests[{}]", i);
            if (std::none_of(data_.listQuest.begin(), data_.listQuest.end(),
                             [&](const DataQuest& d) { return d.id == q.id; }))
                Fail(f + ".id", fmt::format("{} is not a quest of the tuning table", q.id));
            Stamp(f + ".timeRecieved", q.timeRecieved, kInstantPattern);
        }
        Unique(
            "quests", *u_.quests, [](const UserQuest& q) { return q.id; }, "quest");
    }

    void Counters() {
        if (!u_.questInfo) return;
        for (size_t i = 0; i < u_.questInfo->size(); ++i) {
            const QuestInfo& q = (*u_.questInfo)[i];
            std::string f = fmt::format("questInfo[{}]", i);
            if (q.id < 1 || q.id > 3) Fail(f + ".id", fmt::format("{} is not a counter (1 to 3)", q.id));
            Amount(f + ".count", q.count);
            // A counter's stamp is held to the day pattern, while the profile's other stamps use
            // the instant pattern.
            Stamp(f + ".timeUpdate", q.timeUpdate, kDayPattern);
        }
        Unique(
            "questInfo", *u_.questInfo, [](const QuestInfo& q) { return q.id; }, "counter");
    }

    // Takes the raw number so that it can test stored ids as well as cast enum values. It relies
    // on the storable kinds lying without a gap between HEART and IMMORTAL.
    static bool StorableBonus(int32_t v) {
        return v >= int32_t(BonusType::HEART) && v <= int32_t(BonusType::IMMORTAL);
    }

    void Bonuses() {
        if (!u_.bonusItems) return;
        for (size_t i = 0; i < u_.bonusItems->size(); ++i) {
            const StorageBonus& b = (*u_.bonusItems)[i];
            std::string f = fmt::format("bonusItems[{}]", i);
            if (!StorableBonus(b.id)) Fail(f + ".id", fmt::format("{} is not a bonus kind (1 to 5)", b.id));
            if (b.count < 0) Fail(f + ".count", fmt::format("{} is negative", b.count));
        }
        Unique(
            "bonusItems", *u_.bonusItems, [](const StorageBonus& b) { return b.id; }, "bonus kind");
    }

    // Kinds are not tested for repeats here, so two rewards of the same kind pass.
    void OnlineRewards() {
        if (!u_.onineRewards) return;
        for (size_t i = 0; i < u_.onineRewards->size(); ++i) {
            const RewardData& r = (*u_.onineRewards)[i];
            std::string f = fmt::format("onineRewards[{}]", i);
            // The number is kept for the message, since the type may hold a value that no
            // enumerator has. MONEY lies outside the storable range and is allowed by name.
            int32_t t = int32_t(r.type);
            if (!StorableBonus(t) && r.type != BonusType::MONEY)
                Fail(f + ".type", fmt::format("{} is not a reward kind (1 to 5, or 10 for gold)", t));
            // Zero is reported here, whereas a stored bonus may have a count of 0.
            if (r.quantity <= 0)
                Fail(f + ".quantity", fmt::format("{} is not a positive amount", r.quantity));
        }
    }

    void BlindBoxes() {
        // The ids in both blind box lists are tested only for repeats, not against the tuning
        // table.
        if (u_.userBlindBox) {
            for (size_t i = 0; i < u_.userBlindBox->size(); ++i)
                Amount(fmt::format("userBlindBox[{}].count", i), (*u_.userBlindBox)[i].count);
            Unique(
                "userBlindBox", *u_.userBlindBox, [](const UserBlindBox& b) { return b.id; }, "item");
        }
        if (u_.userBlindBoxPlayAds) {
            for (size_t i = 0; i < u_.userBlindBoxPlayAds->size(); ++i) {
                const UserBlindBoxPlayAds& b = (*u_.userBlindBoxPlayAds)[i];
                std::string f = fmt::format("userBlindBoxPlayAds[{}]", i);
                if (b.count < 0) Fail(f + ".count", fmt::format("{} is negative", b.count));
                Stamp(f + ".lastPlay", b.lastPlay, kInstantPattern);
            }
            Unique(
                "userBlindBoxPlayAds", *u_.userBlindBoxPlayAds,
                [](const UserBlindBoxPlayAds& b) { return b.id; }, "box");
        }
    }

    const UserData& u_;
    const GamePlayData& data_;
    int ladder_;
    std::vector<std::string> problems_;
};

}  // namespace

std::vector<std::string> CheckProfile(const UserData& user, const GamePlayData& data, int ladderSize) {
    return Checker(user, data, ladderSize).Run();
}

}  // namespace zavrik::tool
