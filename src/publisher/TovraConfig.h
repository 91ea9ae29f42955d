#pragma once
// The publisher's authored configuration: the ad unit of each format, the free-ads switch, the
// application keys and the addresses of every outside service. One record per world
// (`world.Get<Tovra::TovraConfig>()`); a new record has every unit and every address empty, which
// switches every format off and keeps the game fully offline: a service without an address sends
// nothing. The session fills the record from the authored asset.

#include <memory>
#include <string>
#include <vector>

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

    // Addresses of the outside services. Empty = the service is off.
    std::string eventLogBaseUrl;     // the event-log service, e.g. "https://host:8181/log/v1"
    std::string gameLogUrl;          // the maker's game-log endpoint, e.g. "https://host:6060/game-logs"
    std::string updateNoticeUrl;     // the update-notice document (fetched only over https)
    std::string searchSiteUrl;       // web search used when an update notice names no link
    std::string remoteConfigSource;  // a JSON file or an http(s) address of the remote values
    std::string webServiceBaseUrl;   // the web service of the game's server
    std::vector<std::string> connectivitySites;  // the two sites the connectivity check asks
    std::string rankSocketUrl;                   // the rank socket server (Socket.IO)
    std::string storePageUrl;                    // the store page the rating flow opens

    // Secrets kept as settings, never as constants in the code, and never logged.
    std::string prefPassphrase;  // passphrase of the encrypted preferences

    static std::unique_ptr<TovraConfig> CreateDefault(World&) { return std::make_unique<TovraConfig>(); }
};

}  // namespace zavrik::Tovra
