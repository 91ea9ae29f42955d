#pragma once
// The star-rating popup offered at the end of some runs: choose one to five stars and send; five
// stars lead to the store's rating page and end the offers. Opened by the run for its question (the
// answer goes back when the popup is hidden) or by a screen with Init(onClose).

#include <array>
#include <cstdint>
#include <functional>

#include "screens/RunPopup.h"

namespace zavrik {

class LPopupRate : public RunPopup {
  public:
    ZAVRIK_CLONEABLE(LPopupRate)

    static constexpr int32_t kStars = 5;
    static constexpr int32_t kRatedShowCount = 12;  // stored after a five-star rating
    static constexpr const char* kChooseStar = "You need to choose a star first!";

    std::array<GameObject*, kStars> goStars{};
    std::function<void()> doneCallback;
    int32_t star = 0;

    void Init(std::function<void()> onClose);

    void StartLayer() override;
    void ShowLayer() override;
    void HideLayer() override;

    void BtSelectStarClickListener(int32_t index);
    void BtSubmitClickListener();
    void BtCloseClickListener();

  private:
    // The store's review flow (the rating controller's).
    void ShowStoreRating();
};

}  // namespace zavrik
