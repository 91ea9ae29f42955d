#pragma once
// The desktop's store-review sheet, standing in for the store's in-app review: the player may give
// one to five stars and send, or leave with "not now". Either way the flow has ended when the sheet
// is hidden (as with the store's own sheet, the ending says nothing about what was chosen).
//
// `DesktopStoreReview` is the store-review client over this sheet; InstallStoreReview gives the
// world's rating controller one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/NimbLayer.h"
#include "services/IStoreReview.h"

namespace zavrik {

class World;

class LStoreReview : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LStoreReview)

    static constexpr int32_t kStars = 5;

    std::array<GameObject*, kStars> goStars{};
    int32_t star = 0;
    // Runs once when the sheet is hidden.
    std::function<void()> onFlowEnded;

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;
    // Above every camera canvas, as the store's own sheet lies above the whole game: screens the
    // game opens meanwhile stay beneath it.
    void SetSortOrder(int32_t order) override;

    void BtSelectStarClickListener(int32_t index);
    void BtSubmitClickListener();
    void BtNotNowClickListener();
};

class DesktopStoreReview : public IStoreReview {
  public:
    explicit DesktopStoreReview(World& world) : world_(world) {}
    // Granted in the next frame while the screens can show the sheet.
    void RequestReviewFlow(std::function<void(std::optional<StoreReviewRequest>)> done) override;
    // Opens "LStoreReview"; false at once when it cannot be shown.
    void LaunchReviewFlow(StoreReviewRequest request, std::function<void(bool ok)> done) override;
    // The publisher configuration's store page.
    std::string StorePageUrl() const override;

  private:
    World& world_;
    int64_t nextId_ = 1;
};

// Gives the world's rating controller (made here when there is none) the desktop client.
void InstallStoreReview(World& world);

}  // namespace zavrik
