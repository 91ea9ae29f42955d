/*
 * Turns the JSON text of the tuning table into a GamePlayData and judges its values, gathering
 * faults as readable strings instead of stopping at the first. Read parses the text, Parser copies
 * the members into the struct, and Checker then applies the rules on ranges, coverage and
 * cross-references. The two stages share a set of top-level field names: Parser adds a name when a
 * value under it cannot be read, and Checker leaves that field alone, so one bad value causes no
 * false follow-up messages. LoadFromFile and LoadShipped wrap this and throw when the table is
 * missing or unusable.
 */
#include "battle/data/GamePlayDataReader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Resources.h"

namespace zavrik {
namespace {

using json = nlohmann::json;

// An empty path stands for the top level, so the result is "listT" and not ".listT". TopField
// depends on this, since a leading dot would make it return an empty name.
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// The index is zero-based, so listT[2] is the third row.
std::string Row(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// The top-level field a path belongs to ("listT[2].lvMin" -> "listT").
std::string TopField(const std::string& path) {
    // With no "." or "[" in the path the search gives npos, and substr then returns the whole
    // path.
    return path.substr(0, path.find_first_of(".["));
}

// Pairs the spelling used in the JSON with its enumerator. The tables below serve both directions:
// EnumValue reads with them and NameOf writes messages with them. An enumerator without a row here
// is refused when read.
template <typename E>
struct EnumName {
    const char* name;
    E value;
};

// NONE and MONEY can be read here even though BonusRates refuses them. A quest may use NONE, and a
// rule can explain a misplaced value better than an "unknown value" message could.
constexpr EnumName<BonusType> kBonusNames[] = {
    {"NONE", BonusType::NONE},     {"HEART", BonusType::HEART}, {"LEVEL_MAX", BonusType::LEVEL_MAX},
    {"EXP_X2", BonusType::EXP_X2}, {"BOOM", BonusType::BOOM},   {"IMMORTAL", BonusType::IMMORTAL},
    {"MONEY", BonusType::MONEY},
};
constexpr EnumName<FrenzyType> kFrenzyNames[] = {
    {"NONE", FrenzyType::NONE},
    {"CRAZY_DINO", FrenzyType::CRAZY_DINO},
    {"METEOR_RAIN", FrenzyType::METEOR_RAIN},
    {"DINO_CIRCLE", FrenzyType::DINO_CIRCLE},
    {"DINO_BOSS", FrenzyType::DINO_BOSS},
};
constexpr EnumName<GameQuest> kQuestNames[] = {
    {"NONE", GameQuest::NONE},
    {"COIN_FREE", GameQuest::COIN_FREE},
    {"VIEW_ADS", GameQuest::VIEW_ADS},
    {"TOTAL_KILL", GameQuest::TOTAL_KILL},
};

template <typename E, size_t N>
std::string NameOf(const EnumName<E> (&names)[N], E v) {
    // A linear search is enough for these few rows. A value with no row is printed as its number,
    // so a message can still be built for it.
    for (const auto& n : names)
        if (n.value == v) return n.name;
    return std::to_string(static_cast<int32_t>(v));
}

// Copies JSON values into typed fields and records faults instead of throwing. An output is
// written only once its value has passed the type and range tests, so a refused value leaves the
// default in place.
class Parser {
  public:
    // The file name is copied, but the problem list and the failed set are references owned by the
    // caller and must outlive the parser.
    Parser(std::string_view file, std::vector<std::string>& problems, std::set<std::string>& failed)
        : file_(file), problems_(problems), failed_(failed) {}

    // A value that could not be read: the rules skip its top-level field.
    void Problem(const std::string& path, const std::string& what) {
        // The set receives only the top-level name: a fault at "listT[2].lvMin" marks "listT",
        // which turns off the rules for the whole list and not just for that row.
        Note(path, what);
        failed_.insert(TopField(path));
    }
    // A problem that leaves the values usable (an unknown member).
    void Note(const std::string& path, const std::string& what) {
        problems_.push_back(file_ + ": " + path + ": " + what);
    }

    // An object with exactly these members (names starting with "_" are comments).
    // `optional` members may be left out.
    bool Members(const json& j, const std::string& path, std::initializer_list<std::string_view> keys,
                 std::initializer_list<std::string_view> optional = {}) {
        // False is returned only for a value that is not an object. Missing or unknown members
        // still give true, so the caller goes on to read what is there and one run reports as many
        // faults as possible.
        if (!j.is_object()) {
            Problem(path.empty() ? "(top level)" : path,
                    fmt::format("expected an object, found {}", Found(j)));
            return false;
        }
        // This is the one place where an absent member is reported. The readers below return
        // silently when they find no key, so a member that is read but listed in neither `keys`
        // nor `optional` could be missing without a message.
        for (std::string_view k : keys)
            if (!j.contains(k)) Problem(Join(path, k), "missing");
        // A misspelled name usually shows up twice: the right name as "missing" and the wrong one
        // as "unknown field". The second is a Note, so it does not turn off the rules for its
        // field.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            if (!k.empty() && k[0] == '_') continue;
            if (std::find(keys.begin(), keys.end(), k) == keys.end() &&
                std::find(optional.begin(), optional.end(), k) == optional.end())
                Note(Join(path, k), "unknown field");
        }
        return true;
    }

    void Float(const json& obj, const std::string& path, const char* key, float& out) {
        // An absent key leaves `out` as it was. For a required member Members has already
        // complained; for an optional one the default in the struct is the intended value.
        auto it = obj.find(key);
        if (it == obj.end()) return;
        FloatValue(*it, Join(path, key), out);
    }

    void FloatValue(const json& j, const std::string& path, float& out) {
        if (!j.is_number()) {
            Problem(path, fmt::format("expected a number, found {}", Found(j)));
            return;
        }
        double v = j.get<double>();
        // The test is made on the double because converting a double beyond the float range is
        // undefined. A value such as 1e39 fits a double but exceeds FLT_MAX, about 3.4e38, and is
        // refused here.
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
            Problem(path, "number out of range");
            return;
        }
        out = static_cast<float>(v);
    }

    void Int(const json& obj, const std::string& path, const char* key, int32_t& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        IntValue(*it, Join(path, key), out);
    }

    void IntValue(const json& j, const std::string& path, int32_t& out) {
        if (!j.is_number()) {
            Problem(path, fmt::format("expected a whole number, found {}", Found(j)));
            return;
        }
        // The unsigned case comes first because the library's is_number_integer is also true for
        // unsigned values. Read as int64_t, 18446744073709551615 would turn into -1 and pass the
        // range test. A double loses exactness only above 2^53, far outside the 32-bit range, so
        // no accepted value is rounded.
        double v = j.is_number_unsigned()  ? static_cast<double>(j.get<uint64_t>())
                   : j.is_number_integer() ? static_cast<double>(j.get<int64_t>())
                                           : j.get<double>();
        // Whole numbers written with a fraction part are accepted: 3.0 gives 3, while 3.5 is
        // refused rather than cut off.
        if (std::floor(v) != v) {
            Problem(path, fmt::format("expected a whole number, found {}", j.dump()));
            return;
        }
        // Both 32-bit limits are exact as doubles, so the comparison is precise. It has to come
        // before the cast, which is undefined for a value that does not fit.
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            Problem(path, fmt::format("{} is out of the 32-bit range", j.dump()));
            return;
        }
        out = static_cast<int32_t>(v);
    }

    void Bool(const json& obj, const std::string& path, const char* key, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        // Only the JSON words true and false count. The numbers 0 and 1 and the text "true" are
        // refused.
        if (!it->is_boolean()) {
            Problem(Join(path, key), fmt::format("expected true or false, found {}", Found(*it)));
            return;
        }
        out = it->get<bool>();
    }

    void String(const json& obj, const std::string& path, const char* key, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (!it->is_string()) {
            Problem(Join(path, key), fmt::format("expected a text, found {}", Found(*it)));
            return;
        }
        out = it->get<std::string>();
    }

    void Vector3(const json& obj, const std::string& path, const char* key, Vec3& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        std::string p = Join(path, key);
        // The length is tested before the three elements are indexed, because indexing a const
        // JSON array past its end is undefined.
        if (!it->is_array() || it->size() != 3) {
            Problem(p, fmt::format("expected three numbers [x, y, z], found {}", Found(*it)));
            return;
        }
        // Each component carries its own index in the path, as in "dataShadows[0].size[1]", and a
        // bad one does not keep the others from being read.
        FloatValue((*it)[0], Row(p, 0), out.x);
        FloatValue((*it)[1], Row(p, 1), out.y);
        FloatValue((*it)[2], Row(p, 2), out.z);
    }

    // An enumeration by name ("HEART") or by number (1).
    template <typename E, size_t N>
    void EnumValue(const json& j, const std::string& path, const EnumName<E> (&names)[N], E& out) {
        // Names must match exactly, including upper case. A text holding digits, such as "1", is
        // treated as a name and not as a number.
        if (j.is_string()) {
            for (const auto& n : names)
                if (j.get<std::string>() == n.name) {
                    out = n.value;
                    return;
                }
            // The accepted names are joined for the message, so the person editing the table sees
            // the valid choices.
            std::string all;
            for (const auto& n : names) all += (all.empty() ? "" : ", ") + std::string(n.name);
            Problem(path, fmt::format("unknown value \"{}\" (one of {})", j.get<std::string>(), all));
            return;
        }
        int32_t v = 0;
        // IntValue returns nothing, so a longer problem list is the sign that it failed. Without
        // this test v would stay 0 and be looked up as if 0 had been read.
        size_t before = problems_.size();
        IntValue(j, path, v);
        if (problems_.size() != before) return;
        // Searching the table instead of casting v means a number with no enumerator never ends up
        // in the field.
        for (const auto& n : names)
            if (static_cast<int32_t>(n.value) == v) {
                out = n.value;
                return;
            }
        Problem(path, fmt::format("unknown value {}", v));
    }

    template <typename E, size_t N>
    void Enum(const json& obj, const std::string& path, const char* key, const EnumName<E> (&names)[N],
              E& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        EnumValue(*it, Join(path, key), names, out);
    }

    template <typename T, typename F>
    void List(const json& obj, const std::string& path, const char* key, std::vector<T>& out, F readOne) {
        // `readOne` receives the element, its path and a fresh value to fill. It reports its own
        // faults through the parser and returns nothing.
        auto it = obj.find(key);
        if (it == obj.end()) return;
        std::string p = Join(path, key);
        if (!it->is_array()) {
            Problem(p, fmt::format("expected a list, found {}", Found(*it)));
            return;
        }
        // Cleared only once the value is known to be a list, so the file's rows replace any
        // earlier contents and are not added to them.
        out.clear();
        for (size_t i = 0; i < it->size(); ++i) {
            // A row that fails to read is still added with its defaults. Positions in the vector
            // therefore match those in the file, and the rules do not look at the half-read list
            // because its field is in the failed set.
            T v{};
            readOne((*it)[i], Row(p, i), v);
            out.push_back(std::move(v));
        }
    }

  private:
    static std::string Found(const json& j) {
        // dump() keeps the quotes, so the text "5" and the number 5 look different in a message.
        // Objects, arrays and null are named by type alone, which keeps a large value out of the
        // message.
        if (j.is_string()) return "the text " + j.dump();
        if (j.is_number()) return "the number " + j.dump();
        if (j.is_boolean()) return j.dump();
        return j.type_name();
    }

    std::string file_;
    std::vector<std::string>& problems_;
    std::set<std::string>& failed_;
};

// Shared by listT and listK, whose rows have the same shape. The order of lvMin and lvMax is not
// tested here; Coverage does that once the whole list is read.
void ReadLevelRow(Parser& p, const json& j, const std::string& path, DataByPlayerLv& r) {
    if (!p.Members(j, path, {"lvMin", "lvMax", "value"})) return;
    p.Int(j, path, "lvMin", r.lvMin);
    p.Int(j, path, "lvMax", r.lvMax);
    p.Float(j, path, "value", r.value);
}

void ReadTable(Parser& p, const json& root, GamePlayData& d) {
    // The empty path makes the top-level members appear under their bare names in messages and in
    // the failed set, which is the form Checker::Use looks up.
    const std::string top;
    // A new top-level field needs an entry in this list as well as a read call below. With only
    // the read call it is reported as an unknown field; with only the entry it is required but
    // never stored.
    if (!p.Members(root, top,
                   {"dTmax",         "dTmin",         "tFrenzy",    "listT",         "listK",
                    "streakGrowth",  "streakTStart",  "streakTMin", "streakTGround", "mPoint",
                    "startPoint",    "kKill",         "startKill",  "growthKill",    "killRequireMax",
                    "levelBoss",     "enemyIDs",      "bonusRates", "frenzies",      "expMeatPercentLv",
                    "dataChars",     "treeDatas",     "listQuest",  "dailyRewards",  "levelBonus",
                    "minBonusCount", "maxBonusCount", "minBonus",   "maxBonus",      "dataShadows"},
                   {"goldGrowth"}))
        return;
    p.Float(root, top, "dTmax", d.dTmax);
    p.Float(root, top, "dTmin", d.dTmin);
    p.Float(root, top, "tFrenzy", d.tFrenzy);
    auto levelRow = [&](const json& j, const std::string& path, DataByPlayerLv& r) {
        ReadLevelRow(p, j, path, r);
    };
    p.List(root, top, "listT", d.listT, levelRow);
    p.List(root, top, "listK", d.listK, levelRow);
    p.Float(root, top, "streakGrowth", d.streakGrowth);
    p.Float(root, top, "streakTStart", d.streakTStart);
    p.Float(root, top, "streakTMin", d.streakTMin);
    p.Float(root, top, "streakTGround", d.streakTGround);
    p.Float(root, top, "mPoint", d.mPoint);
    p.Float(root, top, "startPoint", d.startPoint);
    p.Float(root, top, "kKill", d.kKill);
    p.Int(root, top, "startKill", d.startKill);
    p.Float(root, top, "growthKill", d.growthKill);
    p.Int(root, top, "killRequireMax", d.killRequireMax);
    p.Int(root, top, "levelBoss", d.levelBoss);
    // The elements are plain numbers without a key, so IntValue is called directly with the
    // element's path, such as "enemyIDs[3]".
    p.List(root, top, "enemyIDs", d.enemyIDs,
           [&](const json& j, const std::string& path, int32_t& v) { p.IntValue(j, path, v); });
    p.List(root, top, "bonusRates", d.bonusRates,
           [&](const json& j, const std::string& path, DataBonusRate& r) {
               if (!p.Members(j, path, {"bonusType", "rate", "time", "desc"})) return;
               p.Enum(j, path, "bonusType", kBonusNames, r.bonusType);
               p.Float(j, path, "rate", r.rate);
               p.Float(j, path, "time", r.time);
               p.String(j, path, "desc", r.desc);
           });
    p.List(root, top, "frenzies", d.frenzies, [&](const json& j, const std::string& path, FrenzyType& v) {
        p.EnumValue(j, path, kFrenzyNames, v);
    });
    p.Float(root, top, "expMeatPercentLv", d.expMeatPercentLv);
    p.List(root, top, "dataChars", d.dataChars,
           [&](const json& j, const std::string& path, DataCharactor& c) {
               if (!p.Members(j, path,
                              {"id", "quality", "condition", "charName", "levelMax", "icon", "bonusExpBase",
                               "kBonusExp", "price", "priceBase", "kPrice", "percentPer", "name"}))
                   return;
               p.Int(j, path, "id", c.id);
               p.Int(j, path, "quality", c.quality);
               p.Int(j, path, "condition", c.condition);
               p.String(j, path, "charName", c.charName);
               p.Int(j, path, "levelMax", c.levelMax);
               p.String(j, path, "icon", c.icon);
               p.Float(j, path, "bonusExpBase", c.bonusExpBase);
               p.Float(j, path, "kBonusExp", c.kBonusExp);
               p.Int(j, path, "price", c.price);
               p.Float(j, path, "priceBase", c.priceBase);
               p.Float(j, path, "kPrice", c.kPrice);
               p.Float(j, path, "percentPer", c.percentPer);
               p.String(j, path, "name", c.name);
           });
    // The one nested object at the top level. It is looked up by hand, and its absence needs no
    // message because Members has reported it. Faults inside get paths such as
    // "treeDatas.prices[1]", so they still mark "treeDatas" as failed.
    if (auto it = root.find("treeDatas"); it != root.end()) {
        const std::string path = "treeDatas";
        if (p.Members(*it, path, {"prices", "rewards", "times", "bonus"})) {
            auto number = [&](const json& j, const std::string& q, float& v) { p.FloatValue(j, q, v); };
            p.List(*it, path, "prices", d.treeDatas.prices, number);
            p.List(*it, path, "rewards", d.treeDatas.rewards, number);
            p.List(*it, path, "times", d.treeDatas.times, number);
            p.Float(*it, path, "bonus", d.treeDatas.bonus);
        }
    }
    p.List(root, top, "listQuest", d.listQuest, [&](const json& j, const std::string& path, DataQuest& q) {
        if (!p.Members(j, path, {"id", "typeQuest", "des", "condition", "typeBonus", "count", "isAds"}))
            return;
        p.Int(j, path, "id", q.id);
        p.Enum(j, path, "typeQuest", kQuestNames, q.typeQuest);
        p.String(j, path, "des", q.des);
        p.Int(j, path, "condition", q.condition);
        // Uses the same name table as bonusRates, but the rules differ: NONE is allowed for a
        // quest and refused for a bonus rate.
        p.Enum(j, path, "typeBonus", kBonusNames, q.typeBonus);
        p.Int(j, path, "count", q.count);
        p.Bool(j, path, "isAds", q.isAds);
    });
    p.List(root, top, "dailyRewards", d.dailyRewards,
           [&](const json& j, const std::string& path, DataDailyReward& r) {
               if (!p.Members(j, path, {"id", "reward", "count"})) return;
               p.Int(j, path, "id", r.id);
               p.Int(j, path, "reward", r.reward);
               p.Int(j, path, "count", r.count);
           });
    p.Int(root, top, "levelBonus", d.levelBonus);
    p.Int(root, top, "minBonusCount", d.minBonusCount);
    p.Int(root, top, "maxBonusCount", d.maxBonusCount);
    p.Int(root, top, "minBonus", d.minBonus);
    p.Int(root, top, "maxBonus", d.maxBonus);
    // The only optional member: a table without it keeps the value GamePlayData starts with, and
    // the goldGrowth rule in Numbers then tests that value.
    p.Float(root, top, "goldGrowth", d.goldGrowth);
    p.List(root, top, "dataShadows", d.dataShadows,
           [&](const json& j, const std::string& path, DataShadow& s) {
               if (!p.Members(j, path, {"id", "rank", "size", "pos", "rotate"})) return;
               p.Int(j, path, "id", s.id);
               p.Int(j, path, "rank", s.rank);
               p.Vector3(j, path, "size", s.size);
               p.Vector3(j, path, "pos", s.pos);
               p.Vector3(j, path, "rotate", s.rotate);
           });
}

// The rules, applied to a table that read without problems in the fields concerned.
class Checker {
  public:
    // Data and skip set are held by reference, so a Checker must not outlive them. Check builds
    // one and runs it in a single expression.
    Checker(const GamePlayData& d, std::string_view file, const std::set<std::string>& skip)
        : d_(d), file_(file), skip_(skip) {}

    // Numbers tests each scalar against the skip set itself, while the list rules are switched on
    // or off here. The messages are moved out at the end, so a Checker gives its result once.
    std::vector<std::string> Run() {
        Numbers();
        if (Use("listT")) Coverage(d_.listT, "listT", 0.001f, 3600.0f, "seconds");
        if (Use("listK")) Coverage(d_.listK, "listK", 0.0f, 100.0f, "percent");
        if (Use("enemyIDs")) EnemyIds();
        if (Use("bonusRates")) BonusRates();
        if (Use("frenzies")) Frenzies();
        // Needs both lists, since each character id is matched to a species and each species to a
        // base form. With a half-read enemyIDs, good characters would be reported as having no
        // species.
        if (Use("dataChars") && Use("enemyIDs")) Characters();
        if (Use("treeDatas")) Tree();
        if (Use("listQuest")) Quests();
        if (Use("dailyRewards")) DailyRewards();
        if (Use("dataShadows")) Shadows();
        return std::move(problems_);
    }

  private:
    // Expects a top-level name. A nested one such as "treeDatas.prices" is never in a set filled
    // by Parser and would always count as usable.
    bool Use(const char* field) const { return skip_.count(field) == 0; }

    // The format string is typed, so where the library checks it at compile time, placeholders
    // that do not fit the arguments stop the build. Literal braces have to be doubled.
    template <typename... Args>
    void Problem(const std::string& path, fmt::format_string<Args...> f, Args&&... args) {
        problems_.push_back(file_ + ": " + path + ": " + fmt::format(f, std::forward<Args>(args)...));
    }

    void AtLeast(const char* field, double v, double min, bool strict) {
        if (!Use(field)) return;
        // The comparisons are negated instead of reversed so that a NaN, which fails every
        // comparison, is reported. Strict excludes the limit itself: with a limit of 10, a tFrenzy
        // of 10 is refused and 10.5 passes.
        if (strict ? !(v > min) : !(v >= min))
            Problem(field, "{} must be {} {}", v, strict ? "greater than" : "at least", min);
    }

    void Numbers() {
        AtLeast("dTmin", d_.dTmin, 0, false);
        // Rules on a pair run only when both fields were read; otherwise a default would be
        // compared with a value from the file. Equal values pass here, so dTmin and dTmax may be
        // the same.
        if (Use("dTmin") && Use("dTmax") && d_.dTmin > d_.dTmax)
            Problem("dTmax", "{} is below dTmin {}", d_.dTmax, d_.dTmin);
        // A run starts its first frenzy countdown at tFrenzy - 10 seconds.
        AtLeast("tFrenzy", d_.tFrenzy, 10, true);
        AtLeast("streakGrowth", d_.streakGrowth, 0, false);
        AtLeast("streakTMin", d_.streakTMin, 0, true);
        if (Use("streakTStart") && Use("streakTMin") && d_.streakTStart < d_.streakTMin)
            Problem("streakTStart", "{} is below streakTMin {}", d_.streakTStart, d_.streakTMin);
        AtLeast("streakTGround", d_.streakTGround, 0, false);
        AtLeast("mPoint", d_.mPoint, 0, true);
        AtLeast("startPoint", d_.startPoint, 0, true);
        AtLeast("kKill", d_.kKill, 0, true);
        AtLeast("startKill", d_.startKill, 1, false);
        AtLeast("growthKill", d_.growthKill, 0, false);
        if (Use("killRequireMax") && Use("startKill") && d_.killRequireMax < d_.startKill)
            Problem("killRequireMax", "{} is below startKill {}", d_.killRequireMax, d_.startKill);
        AtLeast("levelBoss", d_.levelBoss, 0, true);
        AtLeast("levelBonus", d_.levelBonus, 0, true);
        AtLeast("goldGrowth", d_.goldGrowth, 1, false);
        AtLeast("expMeatPercentLv", d_.expMeatPercentLv, 0, true);
        if (Use("expMeatPercentLv") && d_.expMeatPercentLv > 1)
            Problem("expMeatPercentLv", "{} is a share of one level and must be at most 1",
                    d_.expMeatPercentLv);
        AtLeast("minBonusCount", d_.minBonusCount, 1, false);
        // Equal bounds are refused because the upper one is excluded from the draw: 1 and 3 can
        // give 1 or 2, while 2 and 2 would leave nothing to draw.
        if (Use("minBonusCount") && Use("maxBonusCount") && d_.minBonusCount >= d_.maxBonusCount)
            Problem("maxBonusCount",
                    "{} must be greater than minBonusCount {} (the upper bound is never drawn)",
                    d_.maxBonusCount, d_.minBonusCount);
        AtLeast("minBonus", d_.minBonus, 1, false);
        if (Use("minBonus") && Use("maxBonus") && d_.minBonus >= d_.maxBonus)
            Problem("maxBonus", "{} must be greater than minBonus {} (the upper bound is never drawn)",
                    d_.maxBonus, d_.minBonus);
    }

    // Rows in level order that cover every level from 1 up, the last one open-ended.
    void Coverage(const std::vector<DataByPlayerLv>& rows, const std::string& field, float minValue,
                  float maxValue, const char* unit) {
        if (rows.empty()) {
            Problem(field, "is empty; every level from 1 up needs a row");
            return;
        }
        // `next` is the lowest level no row has covered yet. It has 64 bits because the open-ended
        // last row has lvMax 2147483647, and adding 1 to that would overflow 32 bits.
        int64_t next = 1;
        for (size_t i = 0; i < rows.size(); ++i) {
            const DataByPlayerLv& r = rows[i];
            std::string path = Row(field, i);
            if (r.value < minValue || r.value > maxValue)
                Problem(path + ".value", "{} is outside {} to {} {}", r.value, minValue, maxValue, unit);
            // A reversed row covers nothing, so it is skipped without moving `next`. The levels it
            // was meant to cover may then be reported as a gap at a later row or at the end.
            if (r.lvMin > r.lvMax) {
                Problem(path, "lvMin {} is greater than lvMax {}", r.lvMin, r.lvMax);
                continue;
            }
            // A gap of exactly one level gets its own wording. With rows 1 to 5 and 8 to 20,
            // `next` is 6 at the second row, so the other branch reports levels 6 to 7.
            if (r.lvMin == next + 1) {
                Problem(path, "level {} is not covered (this row starts at {})", next, r.lvMin);
            } else if (r.lvMin > next) {
                Problem(path, "levels {} to {} are not covered (this row starts at {})", next, r.lvMin - 1,
                        r.lvMin);
            } else if (r.lvMin < next) {
                Problem(path, "overlaps the rows before it (level {} is already covered)", r.lvMin);
            }
            // The maximum keeps a row lying inside an earlier one from moving `next` back. After
            // rows 1 to 10 and 3 to 5 it stays 11, so a following row that starts at 11 is
            // accepted.
            next = std::max<int64_t>(next, static_cast<int64_t>(r.lvMax) + 1);
        }
        // An open-ended last row leaves `next` at 2147483648, above the limit, and nothing is
        // reported. If the rows stop at level 50, `next` is 51 and the message names 51 as the
        // first uncovered level.
        if (next <= std::numeric_limits<int32_t>::max())
            Problem(Row(field, rows.size() - 1),
                    "levels from {} up are not covered; the last row must be open-ended (lvMax {})", next,
                    std::numeric_limits<int32_t>::max());
    }

    void EnemyIds() {
        if (d_.enemyIDs.empty()) {
            Problem("enemyIDs", "is empty; at least one enemy species is needed");
            return;
        }
        // Maps each id to the row where it first appeared. emplace does not overwrite, so a third
        // copy is also reported against the first. The other duplicate tests below work the same
        // way.
        std::map<int32_t, size_t> seen;
        for (size_t i = 0; i < d_.enemyIDs.size(); ++i) {
            int32_t id = d_.enemyIDs[i];
            // The limit of 999 follows from how character ids are built: Characters recovers the
            // model id with % 1000, which would turn 1000 into 0.
            if (id < 1 || id > 999) Problem(Row("enemyIDs", i), "{} must be a model id from 1 to 999", id);
            auto [it, fresh] = seen.emplace(id, i);
            if (!fresh) Problem(Row("enemyIDs", i), "{} repeats enemyIDs[{}]", id, it->second);
        }
    }

    void BonusRates() {
        std::map<BonusType, size_t> seen;
        float sum = 0;
        for (size_t i = 0; i < d_.bonusRates.size(); ++i) {
            const DataBonusRate& r = d_.bonusRates[i];
            std::string path = Row("bonusRates", i);
            if (r.bonusType == BonusType::NONE || r.bonusType == BonusType::MONEY)
                Problem(path + ".bonusType",
                        "{} is not an in-run bonus (HEART, LEVEL_MAX, EXP_X2, BOOM, IMMORTAL)",
                        NameOf(kBonusNames, r.bonusType));
            auto [it, fresh] = seen.emplace(r.bonusType, i);
            if (!fresh)
                Problem(path + ".bonusType", "{} repeats bonusRates[{}]", NameOf(kBonusNames, r.bonusType),
                        it->second);
            if (r.rate < 0) Problem(path + ".rate", "{} is negative", r.rate);
            // A negative rate counts as 0 so it cannot cancel a positive one. Rates of -5 and 5
            // give a sum of 5, and only the negative rate is reported, not a table without drops.
            sum += std::max(0.0f, r.rate);
            if (r.desc.empty()) Problem(path + ".desc", "is empty");
            // The doubled braces in the message print as {0}, the same text that is searched for
            // in desc. A bonus whose time is 0 needs no placeholder.
            if (r.time > 0 && r.desc.find("{0}") == std::string::npos)
                Problem(path + ".desc", "a timed bonus shows its duration: put {{0}} where the seconds go");
        }
        // The empty list is excluded because its sum is also 0; it gets the plainer message below
        // instead.
        if (!d_.bonusRates.empty() && !(sum > 0))
            Problem("bonusRates", "every rate is 0; no bonus would ever drop");
        if (d_.bonusRates.empty()) Problem("bonusRates", "is empty");
    }

    void Frenzies() {
        // Repeated entries are accepted: unlike the id lists, this one is not tested for
        // duplicates.
        if (d_.frenzies.empty()) Problem("frenzies", "is empty; the rotation needs at least one frenzy");
        for (size_t i = 0; i < d_.frenzies.size(); ++i)
            if (d_.frenzies[i] == FrenzyType::NONE) Problem(Row("frenzies", i), "NONE is not a frenzy");
    }

    void Characters() {
        // The list is copied into a set for quick lookup; duplicates in enemyIDs vanish here and
        // are reported by EnemyIds.
        std::set<int32_t> species(d_.enemyIDs.begin(), d_.enemyIDs.end());
        std::map<int32_t, size_t> seen;
        for (size_t i = 0; i < d_.dataChars.size(); ++i) {
            const DataCharactor& c = d_.dataChars[i];
            std::string path = Row("dataChars", i);
            auto [it, fresh] = seen.emplace(c.id, i);
            if (!fresh) Problem(path + ".id", "{} repeats dataChars[{}]", c.id, it->second);
            // Id 2007 is form 2 of model 7, so 7 must be in enemyIDs. The test against 1000
            // refuses a bare model id such as 7, whose remainder would otherwise match a species.
            if (c.id < 1000 || species.count(c.id % 1000) == 0)
                Problem(path + ".id", "{} is not a form of any species in enemyIDs (form x 1000 + model id)",
                        c.id);
            if (c.quality < 1) Problem(path + ".quality", "{} must be at least 1", c.quality);
            if (c.levelMax < 1) Problem(path + ".levelMax", "{} must be at least 1", c.levelMax);
            if (c.bonusExpBase < 0) Problem(path + ".bonusExpBase", "{} is negative", c.bonusExpBase);
            if (c.kBonusExp < 0) Problem(path + ".kBonusExp", "{} is negative", c.kBonusExp);
            if (c.price < 0) Problem(path + ".price", "{} is negative", c.price);
            if (c.priceBase < 0) Problem(path + ".priceBase", "{} is negative", c.priceBase);
            if (c.kPrice < 0) Problem(path + ".kPrice", "{} is negative", c.kPrice);
            if (!(c.percentPer > 0) || c.percentPer > 100)
                Problem(path + ".percentPer", "{} must be above 0 and at most 100", c.percentPer);
            if (c.name.empty()) Problem(path + ".name", "is empty");
        }
        for (size_t i = 0; i < d_.enemyIDs.size(); ++i) {
            // An id outside 1 to 999 is already reported and has no base form.
            if (d_.enemyIDs[i] < 1 || d_.enemyIDs[i] > 999) continue;
            // The opposite direction: every species must have its form 1 row, so enemyIDs entry 7
            // needs character 1007. `seen` holds all character ids by now, which is why this loop
            // comes second. An empty dataChars gets no message of its own but one for each valid
            // enemyIDs entry.
            int32_t base = 1000 + d_.enemyIDs[i];
            if (seen.count(base) == 0)
                Problem("dataChars", "no row for the base form {} of enemyIDs[{}] = {}", base, i,
                        d_.enemyIDs[i]);
        }
    }

    void Tree() {
        const DataTree& t = d_.treeDatas;
        if (t.prices.empty()) Problem("treeDatas.prices", "is empty");
        // The three lists belong together by index. Empty rewards or times beside filled prices
        // are caught here as a length difference, so only prices has its own test for being empty.
        if (t.prices.size() != t.rewards.size() || t.prices.size() != t.times.size())
            Problem("treeDatas",
                    "prices, rewards and times must have the same length (they have {}, {} and {})",
                    t.prices.size(), t.rewards.size(), t.times.size());
        // Each list is walked by its own length, so a mismatch reported above does not lead to
        // reading past the end of a shorter list.
        for (size_t i = 0; i < t.prices.size(); ++i)
            if (t.prices[i] < 0) Problem(Row("treeDatas.prices", i), "{} is negative", t.prices[i]);
        for (size_t i = 0; i < t.rewards.size(); ++i)
            if (!(t.rewards[i] > 0)) Problem(Row("treeDatas.rewards", i), "{} must be above 0", t.rewards[i]);
        for (size_t i = 0; i < t.times.size(); ++i)
            if (!(t.times[i] > 0))
                Problem(Row("treeDatas.times", i), "{} seconds must be above 0", t.times[i]);
        if (t.bonus < 1) Problem("treeDatas.bonus", "{} must be at least 1", t.bonus);
    }

    void Quests() {
        std::map<int32_t, size_t> seen;
        for (size_t i = 0; i < d_.listQuest.size(); ++i) {
            const DataQuest& q = d_.listQuest[i];
            std::string path = Row("listQuest", i);
            auto [it, fresh] = seen.emplace(q.id, i);
            if (!fresh) Problem(path + ".id", "{} repeats listQuest[{}]", q.id, it->second);
            if (q.id < 1) Problem(path + ".id", "{} must be at least 1", q.id);
            if (q.typeQuest == GameQuest::NONE) Problem(path + ".typeQuest", "NONE is not a quest kind");
            // The free-gold timer reads the claim time of the first quest.
            if (q.typeQuest == GameQuest::COIN_FREE && i != 0)
                Problem(path + ".typeQuest",
                        "a COIN_FREE quest must be the first row (its timer reads listQuest[0])");
            // Only these two kinds need a condition of at least 1. For a COIN_FREE quest the value
            // is not looked at.
            bool counted = q.typeQuest == GameQuest::VIEW_ADS || q.typeQuest == GameQuest::TOTAL_KILL;
            if (counted && q.condition < 1)
                Problem(path + ".condition", "{} must be at least 1", q.condition);
            if (q.typeBonus == BonusType::MONEY)
                Problem(path + ".typeBonus", "MONEY is not a quest reward; NONE pays gold");
            if (q.count < 1) Problem(path + ".count", "{} must be at least 1", q.count);
            if (q.des.empty()) Problem(path + ".des", "is empty");
        }
    }

    void DailyRewards() {
        const auto& rows = d_.dailyRewards;
        // A wrong number of rows does not end the check: the loop still runs over the rows
        // present, so their faults appear in the same report.
        if (rows.size() != static_cast<size_t>(GamePlayDataReader::kDailyRewardDays))
            Problem("dailyRewards", "has {} rows; the daily reward screen shows {} days", rows.size(),
                    GamePlayDataReader::kDailyRewardDays);
        for (size_t i = 0; i < rows.size(); ++i) {
            const DataDailyReward& r = rows[i];
            std::string path = Row("dailyRewards", i);
            // Rows must be in day order without gaps: the row at index 0 has id 1, the one at
            // index 6 has id 7. This also rules out duplicate ids, so no separate test is needed.
            if (r.id != static_cast<int32_t>(i) + 1)
                Problem(path + ".id", "{} should be day {}", r.id, i + 1);
            // A reward of 0 pays `count` gold; anything else must be a character id, and its count
            // is not checked. The lookup is left out when dataChars could not be read, since valid
            // ids might then seem unknown.
            if (r.reward == 0) {
                if (r.count < 1) Problem(path + ".count", "{} gold must be at least 1", r.count);
            } else if (Use("dataChars") && !d_.GetCharactorDataById(r.reward)) {
                Problem(path + ".reward", "{} is not a character id in dataChars (0 pays gold)", r.reward);
            }
        }
    }

    void Shadows() {
        const auto& rows = d_.dataShadows;
        if (rows.size() != static_cast<size_t>(GamePlayDataReader::kShadowCount))
            Problem("dataShadows", "has {} rows; the shadow screen pages through ids 1 to {}", rows.size(),
                    GamePlayDataReader::kShadowCount);
        for (size_t i = 0; i < rows.size(); ++i) {
            const DataShadow& s = rows[i];
            std::string path = Row("dataShadows", i);
            // As with the daily rewards, the id has to be the index plus 1, which rules out gaps,
            // repeats and a changed order at once.
            if (s.id != static_cast<int32_t>(i) + 1) Problem(path + ".id", "{} should be {}", s.id, i + 1);
            if (s.rank < 1) Problem(path + ".rank", "{} must be at least 1 (rank 1 is the best)", s.rank);
            // The three components are tested together and give a single message. The values of
            // pos and rotate have no limits here, so zero and negative numbers are fine.
            if (!(s.size.x > 0) || !(s.size.y > 0) || !(s.size.z > 0))
                Problem(path + ".size", "every component must be above 0");
        }
    }

    const GamePlayData& d_;
    std::string file_;
    const std::set<std::string>& skip_;
    std::vector<std::string> problems_;
};

// Finds where parsing stopped. The parser reports a number too large for a double without a
// position, so the text is read once more, building nothing, to name the line and column.
class StopFinder : public json::json_sax_t {
  public:
    // The value handlers return true to keep the reader going. Nothing is stored, so the second
    // pass costs little memory even for a large text.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // The library also sends a number overflow here, not just syntax errors, and at this point the
    // position is known. Returning false ends the reading.
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception&) override {
        // `position` is just past the token.
        start = position >= token.size() ? position - token.size() : 0;
        this->token = token;
        return false;
    }

    // Byte offset of the token in the text. It stays 0, with an empty token, if the reading ends
    // without an error.
    size_t start = 0;
    std::string token;
};

// "number out of range at line 2, column 9: 1e400".
std::string OverflowProblem(std::string_view text) {
    // Meant for text whose parsing has already failed with out_of_range, so the second pass stops
    // at the same number.
    StopFinder finder;
    json::sax_parse(text.begin(), text.end(), &finder);
    size_t line = 1, column = 1;
    for (size_t i = 0; i < finder.start && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return fmt::format("number out of range at line {}, column {}: {}", line, column, finder.token);
}

}  // namespace

GamePlayDataReadResult GamePlayDataReader::Read(std::string_view text, std::string_view fileName) {
    GamePlayDataReadResult result;
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 7: ..." without the tag.
        std::string what = e.what();
        // Only the first "] " is used, so brackets later in the message survive. A message without
        // a tag is kept whole.
        size_t tagEnd = what.find("] ");
        if (tagEnd != std::string::npos) what = what.substr(tagEnd + 2);
        result.problems.push_back(std::string(fileName) + ": " + what);
        return result;
    } catch (const json::out_of_range&) {
        // The only range fault of parsing: a number beyond the range of a double (1e400).
        result.problems.push_back(std::string(fileName) + ": " + OverflowProblem(text));
        return result;
    }
    // Filled by the parser during ReadTable and then passed to Check as the fields to skip, so the
    // reading has to be finished before the rules run.
    std::set<std::string> failed;
    Parser parser(fileName, result.problems, failed);
    ReadTable(parser, root, result.data);
    // For a root such as a list, the failed set holds just "(top level)", which matches no field
    // name. The rules would run on untouched defaults and bury the real fault.
    if (!root.is_object()) return result;
    std::vector<std::string> rules = Check(result.data, fileName, failed);
    // Reading faults stay ahead of broken rules in the final list.
    result.problems.insert(result.problems.end(), rules.begin(), rules.end());
    return result;
}

// The path doubles as the file name in front of each problem. A file that cannot be read becomes a
// problem in the result and does not throw, the same way Read reports bad text.
GamePlayDataReadResult GamePlayDataReader::ReadFile(const std::string& path) {
    std::optional<std::string> text = files::ReadAll(path);
    if (!text) {
        GamePlayDataReadResult result;
        result.problems.push_back(path + ": cannot be read (missing or not accessible)");
        return result;
    }
    return Read(*text, path);
}

// Also works on a GamePlayData that did not come from a file. With an empty `skip` every rule
// runs, so use that only when all fields hold real values.
std::vector<std::string> GamePlayDataReader::Check(const GamePlayData& data, std::string_view fileName,
                                                   const std::set<std::string>& skip) {
    return Checker(data, fileName, skip).Run();
}

GamePlayData GamePlayData::LoadFromFile(const std::string& path) {
    // The overload with an error code does not throw. If the path cannot be examined it returns
    // false, and the table is then treated as missing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw DataMissing("The tuning table " + path + " is missing");
    GamePlayDataReadResult r = GamePlayDataReader::ReadFile(path);
    if (!r.ok()) {
        // The text is put together before the list is moved into the exception, so a catcher gets
        // both the full message and the separate problems.
        std::string message = "The tuning table cannot be used:";
        for (const std::string& p : r.problems) message += "\n  " + p;
        throw DataError(message, std::move(r.problems));
    }
    // Returning a member of a local does not move it by itself; without std::move the lists of the
    // table would be copied.
    return std::move(r.data);
}

// Gives an empty string when no matching file is found. LoadShipped depends on that to tell a
// missing table from one that is present but faulty.
std::string GamePlayData::ShippedPath(const Resources& resources) {
    return resources.Resolve("Data/gameplay", {".json"}).value_or("");
}

GamePlayData GamePlayData::LoadShipped(const Resources& resources) {
    std::string path = ShippedPath(resources);
    if (path.empty())
        throw DataMissing("The tuning table Data/gameplay.json is missing from the asset folders (" +
                          resources.RootsText() + ")");
    return LoadFromFile(path);
}

}  // namespace zavrik
