#pragma once
// The publisher's authored configuration: the ad unit of each format and the free-ads switch. One
// record per world (`world.Get<Tovra::TovraConfig>()`); a new record has every unit empty, which
// switches every format off. The session adds the record of the mediation it runs on.

#include <memory>
#include <string>

namespace zavrik {
class World;
}

namespace zavrik::Tovra {

struct TovraConfig {
    std::string appToken = "test";
    bool freeAds = false;  // every rewarded request is granted and every interstitial closed at once
    std::string maxInterstitial;
    std::string maxRewarded;
    std::string maxBanner;
    std::string maxMREC;
    std::string maxAppOpen;
    std::string adjustAppToken;

    static std::unique_ptr<TovraConfig> CreateDefault(World&) { return std::make_unique<TovraConfig>(); }
};

}  // namespace zavrik::Tovra
