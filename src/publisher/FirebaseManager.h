#pragma once
// The analytics service's start and its one fetch of the remote configuration. On the desktop the
// analytics service is the events log of FirebaseLogger, and the remote values come from
// TovraConfig `remoteConfigSource`: a JSON file (a path; relative paths are in the data folder) or
// an http(s) address, holding one object of key -> value text:
//
//   {"upAppVersion": "12", "logEnable": "true", "blockAdsStr": "LGameOver_BtRevive, UI_LKill_BtClose",
//    "adsConfigStr": "{\"listTimeStartToShowInterstitial\":[120]}"}
//
// The fetch runs once per process. The last document fetched is kept in the data folder and stays
// active when a later fetch fails (as the service keeps its activated values), so an offline start
// uses the values of the last online one, and a first start without network the built-in ones.

#include <functional>
#include <string>
#include <string_view>

#include "services/IAnalytics.h"

namespace zavrik::Tovra {

class FirebaseManager {
  public:
    static constexpr double kFetchTimeoutSeconds = 10;
    // The active document, kept between runs.
    static constexpr const char* kActiveValuesFile = "remote_config.json";

    // Told after each load of the remote configuration.
    static std::function<void()>& eventRemoteConfigLoaded();
    static bool& firebaseInitialized();

    // Starts the analytics service (the login event) and the remote-configuration fetch.
    static void Init();
    // The event `key` with "success" = 1, once the service has started.
    static void Log(const std::string& key);
    // The service's standard login event.
    static void EventLogin();

    // Loads a remote document into a new RemoteConfig record, decodes it and makes it the world's.
    // Keys the record does not have are ignored; a document that is not a JSON object of texts or
    // a value that does not convert to its field's type leaves the previous record in force (false
    // with `error`).
    static bool LoadRemoteConfig(std::string_view jsonText, std::string* error = nullptr);
};

}  // namespace zavrik::Tovra
