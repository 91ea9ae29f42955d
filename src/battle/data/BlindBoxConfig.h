#pragma once
// The blind-box mini game's authored configuration: the packs on sale (for gold, or for a rewarded
// advertisement a few times a day), the figure kinds with their draw weights and classes, the
// extra boxes scoring earns, the first progress target and the gold each collected figure is worth.
// Read from Data/blindbox.json and checked like the tuning table: every problem is reported as
// "<file>: <field>[<row>]...: <what is wrong>".

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Random.h"

namespace zavrik {

class Resources;
class World;

struct BuyBlindBoxConfig {
    int32_t id = 0;              // also picks the pack's box sprites
    int32_t money = 0;           // gold price of a gold pack
    int32_t count = 0;           // boxes in the pack
    int32_t countAdsPerday = 0;  // > 0: an advertisement pack with that many plays a day
    bool IsAdsPack() const { return countAdsPerday > 0; }
};

struct BlindBoxWishConfig {
    int32_t id = 0;
    int32_t idImage = 0;
    std::string sprIcon;       // the figure's sprite ("blindbox/figure_1")
    std::string SkeletonData;  // the figure's animated rig, when it has one (may be empty)
    bool special = false;      // scores alone, worth more progress and boxes; never a wish
    int32_t rate = 0;          // draw weight
};

class BlindBoxConfig {
  public:
    // Box sprite sets in the art ("blindbox/box_<id>" and its halves); a pack id picks one.
    static constexpr int32_t kBoxSets = 3;

    std::vector<BuyBlindBoxConfig> buyConfig;
    std::vector<BlindBoxWishConfig> wishConfig;
    int32_t progressBonus = 0;  // first progress target
    int32_t bonusChestNormal = 0;
    int32_t bonusChestSpecial = 0;
    int32_t goldRewardNormal = 0;
    int32_t goldRewardWish = 0;
    int32_t goldRewardSpecial = 0;

    // The kinds a player may wish for: every kind that is not special, in order.
    std::vector<const BlindBoxWishConfig*> GetListSelect() const;
    const BlindBoxWishConfig* FindKind(int32_t id) const;
    const BuyBlindBoxConfig* FindPack(int32_t id) const;

    // The draw weight of every kind, in order: its rate, the wished kind int(rate x 0.75).
    std::vector<int32_t> DrawWeights(int32_t idWish) const;
    // The kind a roll `r` in [0, total weight) lands on: the first whose running sum exceeds r, so
    // each kind wins exactly as many rolls as its weight (the first kind when none does).
    static size_t KindForRoll(const std::vector<int32_t>& weights, int64_t r);
    // One figure drawn for a game whose wish is `idWish`.
    const BlindBoxWishConfig& RandomRewardItem(int32_t idWish, Random& random) const;

    // Reading: `problems` lists everything wrong; the record is only usable when it is empty.
    struct ReadResult;
    static ReadResult Read(std::string_view text, std::string_view fileName);
    static ReadResult ReadFile(const std::string& path);
    static std::vector<std::string> Check(const BlindBoxConfig& config, std::string_view fileName,
                                          const std::set<std::string>& skip = {});
    // Data/blindbox.json under the asset roots, or empty when it is missing.
    static std::string ShippedPath(const Resources& resources);
    // The shipped configuration; throws DataMissing or DataError (see GamePlayData.h).
    static BlindBoxConfig LoadShipped(const Resources& resources);
    // A bare world reads the shipped file.
    static std::unique_ptr<BlindBoxConfig> CreateDefault(World& world);
};

struct BlindBoxConfig::ReadResult {
    BlindBoxConfig config;
    std::vector<std::string> problems;
    bool ok() const { return problems.empty(); }
};

}  // namespace zavrik
