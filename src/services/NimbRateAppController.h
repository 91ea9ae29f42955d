#pragma once
// The store-review flow: a review request is prepared early (at start, when the game scene is set
// up, and after every return from the background) and launched when the player gives five stars.
// A flow that ran ends the asking for good ("Nimb_RATE_IGNORE" = 1); a flow that could not be shown
// opens the store's page instead, and the asking goes on in later runs.
//
// The store-review client comes from `makeClient` (the platform's, installed with the screens); a
// controller without one prepares nothing and opens the store page directly.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "services/IStoreReview.h"

namespace zavrik {

class NimbRateAppController : public Behaviour {
  public:
    static constexpr const char* kIgnoreKey = "Nimb_RATE_IGNORE";
    static constexpr const char* kApplicationId = "com.tovra.zavrik";
    static constexpr const char* kOpenedEvent = "open_ratenative";

    // The controller of the current world, or null.
    static NimbRateAppController* Instance();

    bool allowShowRate = false;
    std::unique_ptr<IStoreReview> client;
    std::optional<StoreReviewRequest> _playReviewInfo;
    // Makes the store-review client (each Init makes a new one).
    std::function<std::unique_ptr<IStoreReview>()> makeClient;

    // Reads "Nimb_RATE_IGNORE" and makes a new store-review client.
    void Init();
    // Prepares a review request when asking is allowed and none is prepared (answers later).
    void StartWaitReviewInfo();
    // Launches the prepared review flow; nothing without a prepared request.
    void ShowRate();
    // Opens the store page: its address with "id" = the application identifier.
    void OpenLinkRateApp();
    // Never asks again.
    void IgnoreRate();

    // The store page address with the application identifier; empty without a store page.
    static std::string StoreLink(const std::string& storePage);
    bool IsWaitingForReviewInfo() const { return waiting_; }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

  private:
    // Cleared when this controller goes, so late answers of a store client find nobody.
    std::shared_ptr<NimbRateAppController*> self_;
    bool waiting_ = false;
    bool duplicate_ = false;
};

}  // namespace zavrik
