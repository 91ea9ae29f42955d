#pragma once
// The simulated network's full-screen advertisement: a dark panel with the word "Advertisement", the
// kind and placement of the advertisement, a countdown in real time (it runs on while the game is
// paused), and a close button that appears when the countdown ends. A rewarded video also has a skip
// button while it plays: skipping closes it without the reward.

#include <functional>
#include <string>

#include "framework/NimbLayer.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik::Tovra {

class LAdsSimulated : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LAdsSimulated)
    static constexpr const char* kLayerName = "LAdsSimulated";

    Text* txtTitle = nullptr;
    Text* txtKind = nullptr;
    Text* txtPlacement = nullptr;
    Text* txtCountdown = nullptr;
    Image* imgProgress = nullptr;
    Button* btClose = nullptr;
    Button* btSkip = nullptr;

    // Starts a showing of `seconds`. `onWatched` runs when the countdown ends, `onClosed(watched)`
    // after the layer was closed (by the close button, or early by the skip button).
    void Init(const std::string& kind, const std::string& placement, float seconds, bool skippable,
              std::function<void()> onWatched, std::function<void(bool watched)> onClosed);
    // Forgets the callbacks (the network that showed it is gone); the layer still closes.
    void Abandon() {
        onWatched_ = nullptr;
        onClosed_ = nullptr;
    }
    float RemainingSeconds() const { return remaining_; }
    bool Watched() const { return watched_; }

    void BtCloseClickListener();
    void BtSkipClickListener();

    void StartLayer() override;
    // While it shows it stays answerable: a layer pushed over it on its stack does not take its
    // raycasts away.
    void DisableLayer() override;
    // The whole advertisement stays inside any window: the canvas matches the side that is short
    // against the reference resolution.
    void ReloadCanvasScale(float screenRatio, float screenScale) override;
    // matchWidthOrHeight that keeps a `reference` canvas inside `screen`.
    static float FitInside(Vec2 screen, Vec2 reference);

  protected:
    void Update() override;

  private:
    void Refresh();
    // A full-screen advertisement covers the whole app: a layer opened while it shows (the money bar
    // of the game scene under the start-up one) is put under it again.
    void KeepInFront();
    void Finish(bool watched);

    float seconds_ = 0;
    float remaining_ = 0;
    bool watched_ = false;
    bool open_ = false;
    std::function<void()> onWatched_;
    std::function<void(bool)> onClosed_;
};

}  // namespace zavrik::Tovra
