#pragma once
// The no-connection screen: shown when the device has no network, it holds the run paused and asks
// the connectivity check again every second of real time until the answer is anything but "network
// card disabled", then closes itself. It has no button and draws above every other layer.

#include <cstdint>
#include <memory>

#include "framework/NimbLayer.h"
#include "services/NimbNetworkManager.h"
#include "ui/Text.h"

namespace zavrik {

class LConnectionError : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LConnectionError)

    static constexpr float kCheckInterval = 1;  // real seconds between checks

    Text* txtTitle = nullptr;
    Text* txtInfo = nullptr;
    bool networkChecking = false;

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;
    // Above every camera canvas: the screen's canvas becomes an overlay.
    void SetSortOrder(int32_t order) override;
    void OnNetworkStatus(ConnectionResult result);

  private:
    Routine IEWaitCheckNetwork();
    uint64_t routine_ = 0;
    bool shown_ = false;
    // Answers that arrive after the screen is gone are dropped (made in StartLayer, per copy).
    std::shared_ptr<bool> alive_;
};

}  // namespace zavrik
