/*
 * Converts message records to and from JSON through a single field list per record. Visit names
 * the fields and hands them to a visitor: Writer puts them into a JSON object, Reader checks them
 * and fills them in from one. Write and Read wrap the two, and a macro turns them into each
 * record's ToJson and FromJson; nested user records go back through that same pair. The last
 * functions prepare a session request with the device's time zone name.
 */
#include "publisher/SocketMessages.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include <fmt/format.h>

namespace zavrik::Tovra::message {

namespace {

// Writes each field under its name, in the order visited.
struct Writer {
    // Starts as an object rather than null, so the result is an object whatever the visit adds.
    Json j = Json::object();

    void operator()(const char* name, const std::string& v) { j[name] = v; }
    void operator()(const char* name, int32_t v) { j[name] = v; }
    void operator()(const char* name, int64_t v) { j[name] = v; }
    void operator()(const char* name, bool v) { j[name] = v; }
    void operator()(const char* name, double v) { j[name] = v; }
    // A float goes out as its shortest decimal form (12.1, not 12.100000381469727).
    void operator()(const char* name, float v) {
        j[name] = std::strtod(fmt::format("{}", v).c_str(), nullptr);
    }
    void operator()(const char* name, const std::vector<std::string>& v) { j[name] = v; }
    void operator()(const char* name, const std::vector<int32_t>& v) { j[name] = v; }
    void operator()(const char* name, const StringMap& v) {
        Json o = Json::object();
        for (const auto& [k, val] : v) o[k] = val;
        j[name] = std::move(o);
    }
    // Runs the whole Write and Visit round again for the nested record, so its field list is not
    // repeated here.
    void operator()(const char* name, const UserInfo& v) { j[name] = ToJson(v); }
    void operator()(const char* name, const std::vector<UserInfo>& v) {
        Json a = Json::array();
        for (const UserInfo& u : v) a.push_back(ToJson(u));
        j[name] = std::move(a);
    }
};

// Reads each field present under its name; the first field of the wrong kind stops the record.
struct Reader {
    // Both references belong to the caller of Read and must outlive the visit. `j` has to be an
    // object, which Read checks before it makes a Reader.
    const Json& j;
    std::string& error;
    bool ok = true;

    const Json* Find(const char* name) {
        // After a failure each later field looks absent, so the visit runs to its end without
        // changing anything more and the first error is the one reported.
        if (!ok) return nullptr;
        auto it = j.find(name);
        if (it == j.end() || it->is_null()) return nullptr;  // kept at its default
        return &*it;
    }
    void Fail(const char* name, const char* want) {
        ok = false;
        error = fmt::format("\"{}\" is not {}", name, want);
    }
    template <class Int>
    void ReadInt(const char* name, Int& v) {
        const Json* x = Find(name);
        if (!x) return;
        // The JSON parser stores non-negative whole numbers as unsigned. Comparing them as
        // uint64_t matters because a value above the int64_t maximum would turn negative if read
        // as signed. For an int32_t field, 3000000000 exceeds 2147483647 and is refused.
        if (x->is_number_unsigned()) {
            if (x->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<Int>::max()))
                return Fail(name, "a whole number in range");
            v = static_cast<Int>(x->get<uint64_t>());
        } else if (x->is_number_integer()) {
            // Negative numbers arrive here. A number written with a fraction, even 1.0, is stored
            // as floating point and falls to the last branch.
            int64_t n = x->get<int64_t>();
            if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max())
                return Fail(name, "a whole number in range");
            v = static_cast<Int>(n);
        } else {
            Fail(name, "a whole number");
        }
    }

    void operator()(const char* name, int32_t& v) { ReadInt(name, v); }
    void operator()(const char* name, int64_t& v) { ReadInt(name, v); }
    void operator()(const char* name, std::string& v) {
        // The cast to void gives both arms of the conditional the same type, as Fail returns
        // nothing.
        if (const Json* x = Find(name))
            x->is_string() ? void(v = x->get<std::string>()) : Fail(name, "a text");
    }
    void operator()(const char* name, bool& v) {
        if (const Json* x = Find(name))
            x->is_boolean() ? void(v = x->get<bool>()) : Fail(name, "true or false");
    }
    void operator()(const char* name, double& v) {
        // Whole numbers are accepted as well, so 3 reads as 3.0.
        if (const Json* x = Find(name)) x->is_number() ? void(v = x->get<double>()) : Fail(name, "a number");
    }
    void operator()(const char* name, float& v) {
        const Json* x = Find(name);
        if (!x) return;
        // Infinity stands in for a value that is not a number, so one range test refuses both
        // cases. The negated comparison also catches NaN, and 1e39 fails because a float ends near
        // 3.4e38.
        double d = x->is_number() ? x->get<double>() : std::numeric_limits<double>::infinity();
        if (!(std::abs(d) <= std::numeric_limits<float>::max())) return Fail(name, "a number in range");
        v = static_cast<float>(d);
    }
    void operator()(const char* name, std::vector<std::string>& v) {
        const Json* x = Find(name);
        if (!x) return;
        if (!x->is_array()) return Fail(name, "a list of texts");
        // Collected aside and moved in at the end, so a bad element halfway leaves the field as it
        // was. The other list and map readers do the same.
        std::vector<std::string> out;
        for (const Json& e : *x) {
            if (!e.is_string()) return Fail(name, "a list of texts");
            out.push_back(e.get<std::string>());
        }
        v = std::move(out);
    }
    void operator()(const char* name, std::vector<int32_t>& v) {
        const Json* x = Find(name);
        if (!x) return;
        if (!x->is_array()) return Fail(name, "a list of whole numbers");
        std::vector<int32_t> out;
        for (const Json& e : *x) {
            if (!e.is_number_integer() || e.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                e.get<int64_t>() > std::numeric_limits<int32_t>::max())
                return Fail(name, "a list of whole numbers");
            out.push_back(static_cast<int32_t>(e.get<int64_t>()));
        }
        v = std::move(out);
    }
    void operator()(const char* name, StringMap& v) {
        const Json* x = Find(name);
        if (!x) return;
        if (!x->is_object()) return Fail(name, "an object of texts");
        StringMap out;
        // Values are not converted: a number or a null inside the map refuses the whole field,
        // although a null for the field itself counts as absent.
        for (auto it = x->begin(); it != x->end(); ++it) {
            if (!it.value().is_string()) return Fail(name, "an object of texts");
            out[it.key()] = it.value().get<std::string>();
        }
        v = std::move(out);
    }
    void operator()(const char* name, UserInfo& v) {
        const Json* x = Find(name);
        if (!x) return;
        // The nested reader reports into its own string so that the field's name can be put in
        // front: a "userInfo" that is a number gives `"userInfo": not a JSON object`.
        std::string inner;
        if (!FromJson(*x, v, inner)) {
            ok = false;
            error = fmt::format("\"{}\": {}", name, inner);
        }
    }
    void operator()(const char* name, std::vector<UserInfo>& v) {
        const Json* x = Find(name);
        if (!x) return;
        if (!x->is_array()) return Fail(name, "a list of user records");
        std::vector<UserInfo> out;
        for (const Json& e : *x) {
            std::string inner;
            // A new record for each element, so a field missing in one entry takes its default and
            // not the value of the entry before. One bad entry refuses the list; the error names
            // the list but not the position.
            UserInfo u;
            if (!FromJson(e, u, inner)) {
                ok = false;
                error = fmt::format("\"{}\": {}", name, inner);
                return;
            }
            out.push_back(std::move(u));
        }
        v = std::move(out);
    }
};

// The fields of each record, in their order on the wire.
template <class V>
void Visit(UserInfo& m, V& v) {
    // These strings are the wire names for both directions, so changing one alters what is sent
    // and what is accepted at once. The order also decides which error is reported when several
    // fields are wrong.
    v("id", m.id);
    v("rank", m.rank);
    v("country", m.country);
    v("properties", m.properties);
}
template <class V>
void Visit(CSInitSession& m, V& v) {
    v("accessToken", m.accessToken);
    v("platform", m.platform);
    v("version", m.version);
    v("timeZone", m.timeZone);
    v("advertId", m.advertId);
    v("remoteConfigId", m.remoteConfigId);
    v("launchCount", m.launchCount);
    v("packageName", m.packageName);
    v("appId", m.appId);
    v("properties", m.properties);
}
template <class V>
void Visit(SCInitSession& m, V& v) {
    v("accessToken", m.accessToken);
    // A nested record: the visitor's UserInfo overload handles it, and a failure inside it fails
    // the whole reply.
    v("userInfo", m.userInfo);
}
template <class V>
void Visit(CSGameSession& m, V& v) {
    v("sessionTime", m.sessionTime);
    v("launchCount", m.launchCount);
    v("sessionId", m.sessionId);
    v("actions", m.actions);
}
template <class V>
void Visit(SCGameSession& m, V& v) {
    // Even a single field travels inside an object, since Read refuses a bare value.
    v("id", m.id);
}
template <class V>
void Visit(CSLeaderBoard& m, V& v) {
    v("leaderBoardId", m.leaderBoardId);
    v("from", m.from);
    v("to", m.to);
    v("properties", m.properties);
}
template <class V>
void Visit(SCLeaderBoard& m, V& v) {
    // The order of the entries is kept in both directions.
    v("userInfos", m.userInfos);
    v("leaderBoardId", m.leaderBoardId);
}
template <class V>
void Visit(CSMyRank& m, V& v) {
    v("leaderBoardId", m.leaderBoardId);
    v("above", m.above);
    v("below", m.below);
    v("properties", m.properties);
}
template <class V>
void Visit(SCMyRank& m, V& v) {
    v("userInfos", m.userInfos);
    v("leaderBoardId", m.leaderBoardId);
}
template <class V>
void Visit(CSRangeBoard& m, V& v) {
    v("leaderBoardId", m.leaderBoardId);
    v("startScore", m.startScore);
    v("startScoreInclusive", m.startScoreInclusive);
    v("endScore", m.endScore);
    v("endScoreInclusive", m.endScoreInclusive);
    v("offset", m.offset);
    v("count", m.count);
    v("properties", m.properties);
}
template <class V>
void Visit(SCRangeBoard& m, V& v) {
    v("userInfos", m.userInfos);
    v("leaderBoardId", m.leaderBoardId);
    v("offset", m.offset);
    v("count", m.count);
}
template <class V>
void Visit(CSFetchRank& m, V& v) {
    v("leaderBoardId", m.leaderBoardId);
    v("userId", m.userId);
}
template <class V>
void Visit(CSUserInfo& m, V& v) {
    v("userId", m.userId);
    v("properties", m.properties);
}
template <class V>
void Visit(SCUserInfo& m, V& v) {
    v("userInfo", m.userInfo);
    v("userId", m.userId);
}
template <class V>
void Visit(CSUpdateProperty& m, V& v) {
    // Two separate keys on the wire; neither is merged into the other.
    v("keyValues", m.keyValues);
    v("properties", m.properties);
}
template <class V>
void Visit(SCRankNotify& m, V& v) {
    // A key left out of the notification is no error; its member keeps the default, so the
    // receiver cannot tell it from a default that was sent.
    v("rankBelowFrom", m.rankBelowFrom);
    v("rankBelowTo", m.rankBelowTo);
    v("below", m.below);
    v("above", m.above);
    v("rankAboveFrom", m.rankAboveFrom);
    v("rankAboveTo", m.rankAboveTo);
    v("leaderBoardId", m.leaderBoardId);
}
template <class V>
void Visit(SCUpdateRank& m, V& v) {
    v("id", m.id);
    v("rank", m.rank);
    v("total", m.total);
    v("leaderBoardId", m.leaderBoardId);
}

template <class T>
Json Write(const T& m) {
    Writer w;
    // Visit takes a plain reference because Reader has to assign through it. Writer's overloads
    // take values or const references, so dropping const here changes nothing in `m` and spares a
    // second set of field lists.
    Visit(const_cast<T&>(m), w);  // the writer only reads
    // A member of a local is not moved on return by itself; without std::move the whole JSON tree
    // would be copied.
    return std::move(w.j);
}

template <class T>
bool Read(const Json& j, T& out, std::string& error) {
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Fields are read into a fresh record, so absent ones get the record's defaults and not what
    // `out` held before. `out` is assigned only on success and stays untouched otherwise. Keys
    // that no field asks for are ignored.
    T m;
    Reader r{j, error};
    Visit(m, r);
    if (!r.ok) return false;
    out = std::move(m);
    return true;
}

}  // namespace

// Defines the two public functions of a record as thin calls to the templates above, which stay
// private to this file. A new record needs its own Visit and a line in the list below.
#define ZAVRIK_SOCKET_MESSAGE(T)                               \
    Json ToJson(const T& m) {                                  \
        return Write(m);                                       \
    }                                                          \
    bool FromJson(const Json& j, T& out, std::string& error) { \
        return Read(j, out, error);                            \
    }

ZAVRIK_SOCKET_MESSAGE(UserInfo)
ZAVRIK_SOCKET_MESSAGE(CSInitSession)
ZAVRIK_SOCKET_MESSAGE(SCInitSession)
ZAVRIK_SOCKET_MESSAGE(CSGameSession)
ZAVRIK_SOCKET_MESSAGE(SCGameSession)
ZAVRIK_SOCKET_MESSAGE(CSLeaderBoard)
ZAVRIK_SOCKET_MESSAGE(SCLeaderBoard)
ZAVRIK_SOCKET_MESSAGE(CSMyRank)
ZAVRIK_SOCKET_MESSAGE(SCMyRank)
ZAVRIK_SOCKET_MESSAGE(CSRangeBoard)
ZAVRIK_SOCKET_MESSAGE(SCRangeBoard)
ZAVRIK_SOCKET_MESSAGE(CSFetchRank)
ZAVRIK_SOCKET_MESSAGE(CSUserInfo)
ZAVRIK_SOCKET_MESSAGE(SCUserInfo)
ZAVRIK_SOCKET_MESSAGE(CSUpdateProperty)
ZAVRIK_SOCKET_MESSAGE(SCRankNotify)
ZAVRIK_SOCKET_MESSAGE(SCUpdateRank)

#undef ZAVRIK_SOCKET_MESSAGE

CSInitSession CSInitSession::Create() {
    // Only the time zone and the package name are filled in; the other fields keep their defaults
    // for the caller to set. The zone is looked up anew at each call.
    CSInitSession m;
    m.timeZone = DeviceTimeZone();
    m.packageName = kPackageName;
    return m;
}

// Tries the TZ variable, then /etc/timezone, then the target of /etc/localtime, and takes the
// first that yields a name. It always returns some text, "UTC" at worst.
std::string DeviceTimeZone() {
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // A leading colon is allowed in TZ and is not part of the name: ":Europe/Rome" gives
        // "Europe/Rome". An absolute path is a file and not a zone name, so it is passed over for
        // the next source.
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        if (!name.empty() && name.front() != '/') return name;
    }
    if (std::ifstream f("/etc/timezone"); f) {
        std::string line;
        if (std::getline(f, line) && !line.empty()) return line;
    }
    std::error_code ec;
    // The error_code form does not throw when the link is missing or is a plain file; the path is
    // then empty and the search finds nothing.
    auto target = std::filesystem::read_symlink("/etc/localtime", ec).string();
    // "zoneinfo/" has 9 characters. In "/usr/share/zoneinfo/Europe/Rome" it starts at 11, so the
    // name is taken from 20 on: "Europe/Rome".
    if (auto at = target.find("zoneinfo/"); !ec && at != std::string::npos) return target.substr(at + 9);
    return "UTC";
}

}  // namespace zavrik::Tovra::message
