#pragma once
// Gameplay switches and thresholds that the run and several screens read. One record per world
// (`world.Get<NimbRemoteConfig>()`), created with these built-in values; the game never changes them.

#include <cstdint>
#include <memory>
#include <string>

namespace zavrik {

class World;

struct NimbRemoteConfig {
    bool enableShowInGame = false;    // the in-run stored-bonus offer after kills
    bool checkInternet = true;        // connectivity check during a run
    bool bonusDrop = true;            // bonus drops
    bool bonusEatFast = false;        // bonus pick-up on contact
    float timeShowInGame = 0;         // s of real time between two in-run offers
    int32_t frenzyUnlock = 20;        // kills before frenzies start
    int32_t specialUnlock = 15;       // lifetime plus run kills before special enemies
    int32_t reviveMax = 100;          // revives per run
    bool interAdsLuckySpin = false;   // interstitial after the lucky spin
    bool heartByLevel = true;         // damage by level difference
    float specialGrulkRate = 10;      // percent chance of a special enemy
    float skinGrulkRate = 100;        // percent chance of a skinned enemy
    std::string frenzyList;           // frenzy list override ("" keeps the table's)
    int32_t playerBattleUnlock = 50;  // lifetime kills before the boss wears a ladder name
    float waitAFKTime = 30;           // s without touching an enemy before the idle meteor rain

    static std::unique_ptr<NimbRemoteConfig> CreateDefault(World&) {
        return std::make_unique<NimbRemoteConfig>();
    }
};

}  // namespace zavrik
