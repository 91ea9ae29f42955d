/*
 * Turns JSON text into a blind-box configuration and answers lookups and weighted draws on it.
 * Loading runs from LoadShipped through ReadFile to Read, which parses the text, copies the fields
 * with ReadConfig and then applies the value rules in Check. Problems are gathered in one list
 * instead of stopping at the first, and the top-level fields that failed to read are passed on so
 * Check stays quiet about them. LoadShipped is where a non-empty list becomes an exception. A draw
 * computes the weights for a wish, rolls against their sum and maps the roll back to an index in
 * wishConfig.
 */
#include "battle/data/BlindBoxConfig.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "battle/data/GamePlayData.h"
#include "engine/Files.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace zavrik {
namespace {

using json = nlohmann::json;

// Words a JSON value for a problem message. Scalars show their value, while lists and objects are
// only named, so a large one cannot flood the message.
std::string Found(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return j.dump();
        case json::value_t::string:
            return "the text " + j.dump();
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return j.dump();
    }
}

// Reads the members of one object, reporting what is missing, mistyped or unknown. A field that
// could not be read is remembered so the rules do not report it a second time.
class Fields {
  public:
    // Keeps references to `j`, `problems` and `failed` and a view of `file`, so all four must
    // outlive this object. ReadConfig only uses it as a local.
    Fields(const json& j, std::string path, std::string_view file, std::vector<std::string>& problems,
           std::set<std::string>& failed)
        : j_(j), path_(std::move(path)), file_(file), problems_(problems), failed_(failed) {}

    // Must succeed before the other readers are used: NoOthers asks for member keys, and the JSON
    // library throws when the value is not an object.
    bool IsObject() {
        if (j_.is_object()) return true;
        Fail(path_.empty() ? "(top level)" : path_, fmt::format("expected an object, found {}", Found(j_)));
        return false;
    }
    // On any failure `out` is left alone, so the field keeps the default of its struct.
    void Int(const char* key, int32_t& out, bool required = true) {
        const json* v = Get(key, required);
        if (!v) return;
        // The type test comes first because get<double> throws on a value that is not a number.
        // Comparing with the floor lets 3.0 pass as 3 and refuses 3.5.
        if (!v->is_number() || std::floor(v->get<double>()) != v->get<double>())
            return Fail(Path(key), fmt::format("expected a whole number, found {}", Found(*v)));
        const double d = v->get<double>();
        // A double holds every 32-bit integer exactly, so this comparison is precise. It must
        // precede the cast, which is undefined for a value out of range.
        if (d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
            return Fail(Path(key), fmt::format("{} is out of the 32-bit range", v->dump()));
        out = static_cast<int32_t>(d);
    }
    void Bool(const char* key, bool& out, bool required = true) {
        const json* v = Get(key, required);
        if (!v) return;
        if (!v->is_boolean())
            return Fail(Path(key), fmt::format("expected true or false, found {}", Found(*v)));
        out = v->get<bool>();
    }
    void String(const char* key, std::string& out, bool required = true) {
        const json* v = Get(key, required);
        if (!v) return;
        if (!v->is_string()) return Fail(Path(key), fmt::format("expected a text, found {}", Found(*v)));
        out = v->get<std::string>();
    }
    // Null means a problem was already recorded. An empty list is returned as it is and left for
    // Check to judge.
    const json* List(const char* key) {
        const json* v = Get(key, true);
        if (v && !v->is_array()) {
            Fail(Path(key), fmt::format("expected a list, found {}", Found(*v)));
            return nullptr;
        }
        return v;
    }
    // Members besides `known` (names starting with "_" are comments).
    void NoOthers(std::initializer_list<std::string_view> known) {
        // An unknown name is a problem like the others, so it makes the result unusable, but it is
        // not put in `failed_`: the fields that were read still go through their rules.
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            const std::string& k = it.key();
            if (k.empty() || k[0] == '_' || std::find(known.begin(), known.end(), k) != known.end()) continue;
            problems_.push_back(fmt::format("{}: {}: unknown field", file_, Path(k.c_str())));
        }
    }
    std::string Path(const char* key) const { return path_.empty() ? key : path_ + "." + key; }

  private:
    // A member whose value is null counts as present, so even an optional field set to null is
    // reported as mistyped rather than taken as absent.
    const json* Get(const char* key, bool required) {
        auto it = j_.find(key);
        if (it != j_.end()) return &*it;
        if (required) Fail(Path(key), "missing");
        return nullptr;
    }
    void Fail(const std::string& path, const std::string& what) {
        problems_.push_back(fmt::format("{}: {}: {}", file_, path, what));
        // Keeps only the top-level name: "buyConfig[2].id" is stored as "buyConfig". One
        // unreadable field in a row therefore mutes all of Check's rules for that whole list.
        failed_.insert(path.substr(0, path.find_first_of(".[")));
    }

    const json& j_;
    std::string path_;
    std::string_view file_;
    std::vector<std::string>& problems_;
    std::set<std::string>& failed_;
};

void ReadConfig(const json& root, std::string_view file, BlindBoxConfig& c,
                std::vector<std::string>& problems, std::set<std::string>& failed) {
    Fields top(root, "", file, problems, failed);
    if (!top.IsObject()) return;
    top.NoOthers({"buyConfig", "wishConfig", "progressBonus", "bonusChestNormal", "bonusChestSpecial",
                  "goldRewardNormal", "goldRewardWish", "goldRewardSpecial"});
    top.Int("progressBonus", c.progressBonus);
    top.Int("bonusChestNormal", c.bonusChestNormal);
    top.Int("bonusChestSpecial", c.bonusChestSpecial);
    top.Int("goldRewardNormal", c.goldRewardNormal);
    top.Int("goldRewardWish", c.goldRewardWish);
    top.Int("goldRewardSpecial", c.goldRewardSpecial);
    if (const json* packs = top.List("buyConfig"))
        for (size_t i = 0; i < packs->size(); ++i) {
            Fields f((*packs)[i], fmt::format("buyConfig[{}]", i), file, problems, failed);
            // A row that is not an object adds no element, so later rows sit at lower positions
            // than in the file. Check does not print those shifted numbers, because IsObject has
            // marked the list as failed.
            if (!f.IsObject()) continue;
            f.NoOthers({"id", "money", "count", "countAdsPerday"});
            BuyBlindBoxConfig& p = c.buyConfig.emplace_back();
            f.Int("id", p.id);
            f.Int("money", p.money);
            f.Int("count", p.count);
            f.Int("countAdsPerday", p.countAdsPerday);
        }
    if (const json* kinds = top.List("wishConfig"))
        for (size_t i = 0; i < kinds->size(); ++i) {
            Fields f((*kinds)[i], fmt::format("wishConfig[{}]", i), file, problems, failed);
            if (!f.IsObject()) continue;
            f.NoOthers({"id", "idImage", "sprIcon", "SkeletonData", "special", "rate"});
            BlindBoxWishConfig& k = c.wishConfig.emplace_back();
            f.Int("id", k.id);
            // The fields passed with false may be absent and then keep their defaults (0, empty
            // text, not special). A wrong type is still a problem.
            f.Int("idImage", k.idImage, false);
            f.String("sprIcon", k.sprIcon);
            f.String("SkeletonData", k.SkeletonData, false);
            f.Bool("special", k.special, false);
            f.Int("rate", k.rate);
        }
}

}  // namespace

// The pointers refer to elements of wishConfig and dangle once that vector is changed or
// destroyed. The same goes for FindKind and FindPack.
std::vector<const BlindBoxWishConfig*> BlindBoxConfig::GetListSelect() const {
    std::vector<const BlindBoxWishConfig*> out;
    for (const BlindBoxWishConfig& k : wishConfig)
        if (!k.special) out.push_back(&k);
    return out;
}

const BlindBoxWishConfig* BlindBoxConfig::FindKind(int32_t id) const {
    for (const BlindBoxWishConfig& k : wishConfig)
        if (k.id == id) return &k;
    return nullptr;
}

const BuyBlindBoxConfig* BlindBoxConfig::FindPack(int32_t id) const {
    for (const BuyBlindBoxConfig& p : buyConfig)
        if (p.id == id) return &p;
    return nullptr;
}

// The result is parallel to wishConfig, which RandomRewardItem relies on to turn a position back
// into a kind. The cast drops the fraction: a wished rate of 10 gives 7.5 and so 7. An `idWish`
// that matches no kind leaves all rates unchanged.
std::vector<int32_t> BlindBoxConfig::DrawWeights(int32_t idWish) const {
    std::vector<int32_t> w;
    w.reserve(wishConfig.size());
    for (const BlindBoxWishConfig& k : wishConfig)
        w.push_back(k.id == idWish ? int32_t(double(k.rate) * 0.75) : k.rate);
    return w;
}

// With weights {5, 0, 3} the rolls 0 to 4 give index 0 and 5 to 7 give index 2. The zero weight
// never wins, since it does not raise the sum.
size_t BlindBoxConfig::KindForRoll(const std::vector<int32_t>& weights, int64_t r) {
    int64_t sum = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // A negative weight counts as 0, as it does in the total of RandomRewardItem; the two sums
        // must agree or rolls would land on the wrong kinds.
        sum += std::max(weights[i], 0);
        if (sum > r) return i;
    }
    return 0;
}

// Returns a reference into wishConfig. With an empty list, at() throws std::out_of_range; with a
// total of 0 no random number is drawn and the first kind is returned.
const BlindBoxWishConfig& BlindBoxConfig::RandomRewardItem(int32_t idWish, Random& random) const {
    const std::vector<int32_t> w = DrawWeights(idWish);
    int64_t total = 0;
    for (int32_t x : w) total += std::max(x, 0);
    // The checked configuration keeps the total positive and within 32 bits.
    const int64_t r = total > 0 ? random.Range(0, int32_t(std::min<int64_t>(total, INT32_MAX))) : 0;
    return wishConfig.at(KindForRoll(w, r));
}

BlindBoxConfig::ReadResult BlindBoxConfig::Read(std::string_view text, std::string_view fileName) {
    ReadResult result;
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        std::string what = e.what();
        // The library starts its messages with a bracketed tag such as
        // "[json.exception.parse_error.101] ". It is cut off, leaving the readable part with the
        // position of the error.
        const size_t tagEnd = what.find("] ");
        if (tagEnd != std::string::npos) what = what.substr(tagEnd + 2);
        result.problems.push_back(fmt::format("{}: {}", fileName, what));
        return result;
    }
    std::set<std::string> failed;
    ReadConfig(root, fileName, result.config, result.problems, failed);
    // Nothing was copied from a root that is not an object. Running Check on the defaults would
    // add misleading problems, such as progressBonus being 0.
    if (!root.is_object()) return result;
    std::vector<std::string> rules = Check(result.config, fileName, failed);
    result.problems.insert(result.problems.end(), rules.begin(), rules.end());
    return result;
}

// An unreadable file is returned as a problem, not thrown. The path also serves as the file name
// in the messages.
BlindBoxConfig::ReadResult BlindBoxConfig::ReadFile(const std::string& path) {
    std::optional<std::string> text = files::ReadAll(path);
    if (!text) {
        ReadResult result;
        result.problems.push_back(path + ": cannot be read (missing or not accessible)");
        return result;
    }
    return Read(*text, path);
}

// Looks at values only, so it also works on a configuration built in code. `skip` holds top-level
// names, as Fields records them.
std::vector<std::string> BlindBoxConfig::Check(const BlindBoxConfig& c, std::string_view file,
                                               const std::set<std::string>& skip) {
    std::vector<std::string> out;
    auto problem = [&](const std::string& path, const std::string& what) {
        out.push_back(fmt::format("{}: {}: {}", file, path, what));
    };
    auto atLeast = [&](const char* name, int32_t v, int32_t min) {
        if (!skip.count(name) && v < min) problem(name, fmt::format("{} must be at least {}", v, min));
    };
    atLeast("progressBonus", c.progressBonus, 1);
    atLeast("bonusChestNormal", c.bonusChestNormal, 0);
    atLeast("bonusChestSpecial", c.bonusChestSpecial, 0);
    atLeast("goldRewardNormal", c.goldRewardNormal, 0);
    atLeast("goldRewardWish", c.goldRewardWish, 0);
    atLeast("goldRewardSpecial", c.goldRewardSpecial, 0);

    if (!skip.count("buyConfig")) {
        if (c.buyConfig.empty()) problem("buyConfig", "needs at least one pack");
        std::set<int32_t> ids;
        for (size_t i = 0; i < c.buyConfig.size(); ++i) {
            const BuyBlindBoxConfig& p = c.buyConfig[i];
            const std::string row = fmt::format("buyConfig[{}]", i);
            if (p.id < 0 || p.id >= kBoxSets)
                problem(row + ".id", fmt::format("{} has no box sprites (0 to {})", p.id, kBoxSets - 1));
            // The later of two rows is blamed, because FindPack would return the first and never
            // reach it.
            if (!ids.insert(p.id).second)
                problem(row + ".id", fmt::format("{} is used by an earlier pack", p.id));
            if (p.count < 1) problem(row + ".count", fmt::format("{} must be at least 1", p.count));
            // The price is ignored for an advertisement pack. A countAdsPerday of 0 or below makes
            // it a gold pack, whose price may be 0.
            if (!p.IsAdsPack() && p.money < 0)
                problem(row + ".money", fmt::format("{} must not be negative", p.money));
        }
    }
    if (!skip.count("wishConfig")) {
        if (c.wishConfig.empty()) problem("wishConfig", "needs at least one figure kind");
        std::set<int32_t> ids;
        int64_t total = 0;
        for (size_t i = 0; i < c.wishConfig.size(); ++i) {
            const BlindBoxWishConfig& k = c.wishConfig[i];
            const std::string row = fmt::format("wishConfig[{}]", i);
            if (!ids.insert(k.id).second)
                problem(row + ".id", fmt::format("{} is used by an earlier kind", k.id));
            if (k.sprIcon.empty()) problem(row + ".sprIcon", "must name a sprite");
            if (k.rate < 0) problem(row + ".rate", fmt::format("{} must not be negative", k.rate));
            // Summed in 64 bits so that the test against INT32_MAX below can see an overflow.
            // RandomRewardItem needs that limit because it passes the total on as a 32-bit bound.
            total += std::max(k.rate, 0);
        }
        // An empty list was reported above, so it is excluded here and in the next test to avoid
        // repeated problems.
        if (!c.wishConfig.empty() && c.GetListSelect().empty())
            problem("wishConfig", "needs at least one kind that is not special (the wishes)");
        if (!c.wishConfig.empty() && total == 0) problem("wishConfig", "the weights add up to 0");
        if (total > INT32_MAX)
            problem("wishConfig", fmt::format("the weights add up to {}, beyond 32 bits", total));
    }
    return out;
}

std::string BlindBoxConfig::ShippedPath(const Resources& resources) {
    return resources.Resolve("Data/blindbox", {".json"}).value_or("");
}

BlindBoxConfig BlindBoxConfig::LoadShipped(const Resources& resources) {
    const std::string path = ShippedPath(resources);
    // A missing file gets its own exception type. DataMissing derives from DataError, so a caller
    // that tells them apart must catch DataMissing first.
    if (path.empty())
        throw DataMissing(
            "The blind-box configuration Data/blindbox.json is missing from the asset folders (" +
            resources.RootsText() + ")");
    ReadResult r = ReadFile(path);
    if (!r.ok()) {
        // The message is put together before the problems are moved into the exception, which
        // carries both.
        std::string message = "The blind-box configuration cannot be used:";
        for (const std::string& p : r.problems) message += "\n  " + p;
        throw DataError(message, std::move(r.problems));
    }
    // The explicit move is needed: a member of a local object is not moved implicitly on return,
    // and the vectors would be copied.
    return std::move(r.config);
}

std::unique_ptr<BlindBoxConfig> BlindBoxConfig::CreateDefault(World& world) {
    return std::make_unique<BlindBoxConfig>(LoadShipped(world.resources()));
}

}  // namespace zavrik
