/*
 * Converts a UserData to JSON text and back. Writing walks the members in a fixed order through a
 * JsonTextWriter; reading parses the text into a JSON tree, then fills a default UserData from the
 * members it finds. While reading, each helper receives the path of its value, and a wrong type or
 * range throws a ReadError that starts with that path. Read catches it and returns an Unreadable
 * result, so one bad value rejects the whole profile instead of giving a half-filled one. The key
 * names stand separately in the writer and the reader and must be changed together.
 */
#include "profile/UserDataJson.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace zavrik {
namespace {

using json = nlohmann::json;

// ---- writing ----

template <typename T, typename F>
void WriteList(JsonTextWriter& w, const char* key, const std::optional<std::vector<T>>& list, F writeOne) {
    // An absent list becomes null and an empty one becomes [], and ReadList keeps the two apart,
    // so the difference survives a save and a load.
    w.Key(key);
    if (!list) {
        w.Null();
        return;
    }
    w.BeginArray();
    for (const T& item : *list) {
        w.BeginObject();
        writeOne(item);
        w.EndObject();
    }
    w.EndArray();
}

// ---- reading ----

class ReadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Top-level members have an empty parent path and get the bare key; nested ones build up, as in
// "userTree.gold" or "kills[2].level".
std::string Join(const std::string& path, const char* key) {
    return path.empty() ? key : path + "." + key;
}

// Being noreturn, it lets the readers below go straight on to the conversion after a failed check.
// The text made here ends up in ProfileReadResult::error.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw ReadError(path + ": " + what);
}

double ReadDouble(const json& j, const std::string& path) {
    // is_number() is true for integers as well, so a stored 5 reads as 5.0.
    if (!j.is_number()) Fail(path, fmt::format("expected a number, found {}", j.type_name()));
    return j.get<double>();
}

int32_t ReadInt(const json& j, const std::string& path) {
    if (!j.is_number()) Fail(path, fmt::format("expected a whole number, found {}", j.type_name()));
    // This test must come before is_number_integer(), which is also true for unsigned values. Read
    // as int64_t, 18446744073709551615 would turn into -1 and pass the range check; as uint64_t it
    // is refused.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Fail(path, "out of the 32-bit range");
        return static_cast<int32_t>(u);
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            Fail(path, "out of the 32-bit range");
        return static_cast<int32_t>(v);
    }
    // A float with no fraction (3.0) is accepted as the integer it names.
    double d = j.get<double>();
    if (std::floor(d) != d) Fail(path, fmt::format("expected a whole number, found {}", j.dump()));
    // The range is tested before the cast because converting a double outside int32_t's range is
    // undefined behaviour. 3e9 has no fraction, so it passes the test above and is stopped here.
    if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
        Fail(path, "out of the 32-bit range");
    return static_cast<int32_t>(d);
}

bool ReadBool(const json& j, const std::string& path) {
    if (!j.is_boolean()) Fail(path, fmt::format("expected true or false, found {}", j.type_name()));
    return j.get<bool>();
}

// A null string reads as empty text: every rule treats both as "never".
std::string ReadString(const json& j, const std::string& path) {
    if (j.is_null()) return {};
    if (!j.is_string()) Fail(path, fmt::format("expected a text, found {}", j.type_name()));
    return j.get<std::string>();
}

// Calls `f(value, path)` for a member that is present.
template <typename F>
void Member(const json& obj, const std::string& path, const char* key, F f) {
    // A missing key is not an error: f is not called and the target keeps the value it had, which
    // for a fresh record is the default from its declaration.
    auto it = obj.find(key);
    if (it != obj.end()) f(*it, Join(path, key));
}

template <typename T, typename F>
void ReadList(const json& obj, const std::string& path, const char* key, std::optional<std::vector<T>>& out,
              F readOne) {
    Member(obj, path, key, [&](const json& j, const std::string& p) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_array()) Fail(p, fmt::format("expected a list, found {}", j.type_name()));
        // Entries are gathered in a local list that replaces `out` only once every one has been
        // read. The default content of `out` is replaced, not extended.
        std::vector<T> list;
        list.reserve(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            const json& e = j[i];
            if (e.is_null()) continue;  // a null entry carries nothing
            // The index counts positions in the file, skipped nulls included: in [null, {...}] the
            // object is reported as [1] although it becomes the first item of the list.
            std::string ep = p + "[" + std::to_string(i) + "]";
            if (!e.is_object()) Fail(ep, fmt::format("expected an object, found {}", e.type_name()));
            T item{};
            readOne(e, ep, item);
            list.push_back(std::move(item));
        }
        out = std::move(list);
    });
}

// These macros use the field name both as the JSON key (#field) and as the member to set, so
// renaming a struct member also changes the key that is looked up, while the literal keys in Write
// stay as they are. The arguments `obj` and `path` may be called j and p, since they are evaluated
// outside the lambda; `target` may not, because inside the lambda those names mean the member's
// value and path.
#define READ_D(obj, path, field, target) \
    Member(obj, path, #field, [&](const json& j, const std::string& p) { target.field = ReadDouble(j, p); })
#define READ_I(obj, path, field, target) \
    Member(obj, path, #field, [&](const json& j, const std::string& p) { target.field = ReadInt(j, p); })
#define READ_B(obj, path, field, target) \
    Member(obj, path, #field, [&](const json& j, const std::string& p) { target.field = ReadBool(j, p); })
#define READ_S(obj, path, field, target) \
    Member(obj, path, #field, [&](const json& j, const std::string& p) { target.field = ReadString(j, p); })

// Starts from a default UserData and overwrites what the file holds. Members are found by key, so
// their order in the file does not matter here. An absent "quests" stays without a value, while
// the other lists start out empty.
UserData ReadUser(const json& root) {
    UserData u;
    const std::string top;
    READ_D(root, top, gold, u);
    ReadList(root, top, "kills", u.kills, [](const json& j, const std::string& p, UserKill& k) {
        READ_I(j, p, level, k);
        READ_D(j, p, kill, k);
    });
    ReadList(root, top, "skins", u.skins, [](const json& j, const std::string& p, UserSkin& s) {
        READ_I(j, p, id, s);
        READ_I(j, p, quality, s);
        READ_D(j, p, percent, s);
        READ_D(j, p, bonusExp, s);
        READ_I(j, p, level, s);
        READ_B(j, p, isUse, s);
    });
    READ_D(root, top, totalKill, u);
    READ_I(root, top, rank, u);
    READ_I(root, top, stage, u);
    READ_I(root, top, collection, u);
    READ_I(root, top, shadow, u);
    READ_S(root, top, country, u);
    READ_B(root, top, isShowRate, u);
    READ_I(root, top, countShowRate, u);
    READ_S(root, top, lastSignin, u);
    READ_S(root, top, lastSignout, u);
    Member(root, top, "userTree", [&](const json& j, const std::string& p) {
        if (j.is_null()) {
            u.userTree.reset();
            return;
        }
        if (!j.is_object()) Fail(p, fmt::format("expected an object, found {}", j.type_name()));
        // The record is filled from defaults and then assigned whole, so a tree object lacking
        // "gold" gets 0. A null instead clears the default tree that UserData starts with.
        UserTree t;
        READ_I(j, p, index, t);
        READ_D(j, p, gold, t);
        READ_D(j, p, time, t);
        READ_S(j, p, lastPlant, t);
        u.userTree = std::move(t);
    });
    ReadList(root, top, "quests", u.quests, [](const json& j, const std::string& p, UserQuest& q) {
        READ_I(j, p, id, q);
        READ_S(j, p, timeRecieved, q);
    });
    ReadList(root, top, "questInfo", u.questInfo, [](const json& j, const std::string& p, QuestInfo& q) {
        READ_I(j, p, id, q);
        READ_D(j, p, count, q);
        READ_S(j, p, timeUpdate, q);
    });
    ReadList(root, top, "bonusItems", u.bonusItems, [](const json& j, const std::string& p, StorageBonus& b) {
        READ_I(j, p, id, b);
        READ_I(j, p, count, b);
    });
    READ_S(root, top, lastOnlineReward, u);
    ReadList(root, top, "onineRewards", u.onineRewards,
             [](const json& j, const std::string& p, RewardData& r) {
                 // Read without READ_I because an int32_t does not convert to the enumeration
                 // implicitly; the integer needs the explicit cast.
                 Member(j, p, "type", [&](const json& v, const std::string& q) {
                     r.type = static_cast<BonusType>(ReadInt(v, q));
                 });
                 READ_I(j, p, quantity, r);
             });
    ReadList(root, top, "userBlindBox", u.userBlindBox,
             [](const json& j, const std::string& p, UserBlindBox& b) {
                 READ_I(j, p, id, b);
                 READ_D(j, p, count, b);
             });
    ReadList(root, top, "userBlindBoxPlayAds", u.userBlindBoxPlayAds,
             [](const json& j, const std::string& p, UserBlindBoxPlayAds& b) {
                 READ_I(j, p, id, b);
                 READ_I(j, p, count, b);
                 READ_S(j, p, lastPlay, b);
             });
    return u;
}

#undef READ_D
#undef READ_I
#undef READ_B
#undef READ_S

}  // namespace

// Each Key must be followed by exactly one value, or the output is no longer a JSON object. A new
// member needs its key here and a matching read in ReadUser; without the read, the saved value is
// ignored on load and the default comes back.
void UserDataJson::Write(const UserData& u, JsonTextWriter& w) {
    w.Clear();
    w.BeginObject();
    w.Key("gold");
    w.Double(u.gold);
    WriteList(w, "kills", u.kills, [&](const UserKill& k) {
        w.Key("level");
        w.Int(k.level);
        w.Key("kill");
        w.Double(k.kill);
    });
    WriteList(w, "skins", u.skins, [&](const UserSkin& s) {
        w.Key("id");
        w.Int(s.id);
        w.Key("quality");
        w.Int(s.quality);
        w.Key("percent");
        w.Double(s.percent);
        w.Key("bonusExp");
        w.Double(s.bonusExp);
        w.Key("level");
        w.Int(s.level);
        w.Key("isUse");
        w.Bool(s.isUse);
    });
    w.Key("totalKill");
    w.Double(u.totalKill);
    w.Key("rank");
    w.Int(u.rank);
    w.Key("stage");
    w.Int(u.stage);
    w.Key("collection");
    w.Int(u.collection);
    w.Key("shadow");
    w.Int(u.shadow);
    w.Key("country");
    w.String(u.country);
    w.Key("isShowRate");
    w.Bool(u.isShowRate);
    w.Key("countShowRate");
    w.Int(u.countShowRate);
    w.Key("lastSignin");
    w.String(u.lastSignin);
    w.Key("lastSignout");
    w.String(u.lastSignout);
    w.Key("userTree");
    // The null branch mirrors the reader, which clears the record on null. Leaving the key out
    // instead would make a load bring back the default tree.
    if (u.userTree) {
        w.BeginObject();
        w.Key("index");
        w.Int(u.userTree->index);
        w.Key("gold");
        w.Double(u.userTree->gold);
        w.Key("time");
        w.Double(u.userTree->time);
        w.Key("lastPlant");
        w.String(u.userTree->lastPlant);
        w.EndObject();
    } else {
        w.Null();
    }
    WriteList(w, "quests", u.quests, [&](const UserQuest& q) {
        w.Key("id");
        w.Int(q.id);
        w.Key("timeRecieved");
        w.String(q.timeRecieved);
    });
    WriteList(w, "questInfo", u.questInfo, [&](const QuestInfo& q) {
        w.Key("id");
        w.Int(q.id);
        w.Key("count");
        w.Double(q.count);
        w.Key("timeUpdate");
        w.String(q.timeUpdate);
    });
    WriteList(w, "bonusItems", u.bonusItems, [&](const StorageBonus& b) {
        w.Key("id");
        w.Int(b.id);
        w.Key("count");
        w.Int(b.count);
    });
    w.Key("lastOnlineReward");
    w.String(u.lastOnlineReward);
    // The key's spelling is part of the file format and matches the one in ReadUser. Changing it
    // on one side only would make the stored list count as missing.
    WriteList(w, "onineRewards", u.onineRewards, [&](const RewardData& r) {
        w.Key("type");
        w.Int(static_cast<int32_t>(r.type));
        w.Key("quantity");
        w.Int(r.quantity);
    });
    WriteList(w, "userBlindBox", u.userBlindBox, [&](const UserBlindBox& b) {
        w.Key("id");
        w.Int(b.id);
        w.Key("count");
        w.Double(b.count);
    });
    WriteList(w, "userBlindBoxPlayAds", u.userBlindBoxPlayAds, [&](const UserBlindBoxPlayAds& b) {
        w.Key("id");
        w.Int(b.id);
        w.Key("count");
        w.Int(b.count);
        w.Key("lastPlay");
        w.String(b.lastPlay);
    });
    w.EndObject();
}

// Uses a writer of its own for each call; the other overload lets a caller reuse one.
std::string UserDataJson::Write(const UserData& user) {
    JsonTextWriter w;
    Write(user, w);
    return w.Take();
}

ProfileReadResult UserDataJson::Read(std::string_view text) {
    ProfileReadResult r;
    // This must be caught before parsing, because the parser treats blank text as a syntax error
    // and the result would be Unreadable instead of NoProfile.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return r;  // empty: no profile
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        r.status = ProfileReadResult::Status::Unreadable;
        std::string what = e.what();
        // The library's messages begin with a tag such as "[json.exception.parse_error.101] ".
        // Cutting two characters past the first "] " start leaves only the readable part; a
        // message without a tag is kept whole.
        size_t tagEnd = what.find("] ");
        r.error = tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
        return r;
    }
    // r still has its initial status here, so a null document counts as NoProfile.
    if (root.is_null()) return r;
    if (!root.is_object()) {
        r.status = ProfileReadResult::Status::Unreadable;
        r.error = fmt::format("expected an object at the top level, found {}", root.type_name());
        return r;
    }
    try {
        // The status changes only after ReadUser returns. If it throws, `user` stays without a
        // value and the handler below supplies the status and the path-prefixed message.
        r.user = ReadUser(root);
        r.status = ProfileReadResult::Status::Read;
    } catch (const std::exception& e) {
        r.status = ProfileReadResult::Status::Unreadable;
        r.error = e.what();
    }
    return r;
}

}  // namespace zavrik
