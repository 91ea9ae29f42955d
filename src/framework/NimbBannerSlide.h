#pragma once
// An endless carousel of banner pictures fetched from addresses and kept in the data folder. It
// slides by itself every `countDownDefault` seconds (after `delayFirst`), by swipe (through a
// NimbHandAction) and by its page dots. Two extra slots hold copies of the last and the first banner
// before and after the strip, so the wrap-around from the last banner to the first (and back) is
// animated as one more step before the strip jumps to the real slot.
//
//   slide->OnBannerClick.AddListener([](int i) { Open(links[i]); });
//   slide->Init({"https://cdn.example/b/1.png", "https://cdn.example/b/2.png"});

#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Render.h"
#include "engine/Tween.h"
#include "framework/NimbHandAction.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/UiEvent.h"

namespace zavrik {

class NimbBannerSlide : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbBannerSlide)
    NimbBannerSlide() = default;
    NimbBannerSlide(const NimbBannerSlide& o);

    Ref<NimbHandAction> nimbHandAction;
    Ref<Image> imgBannerFakeTop;     // copy of the last banner, one slot before the first
    Ref<Image> imgBannerFakeBottom;  // copy of the first banner, one slot after the last
    std::vector<Ref<Image>> imgBanners;
    std::vector<Ref<Button>> btDots;
    std::vector<Ref<GameObject>> goLoadings;
    Ref<GameObject> goImgBanner;  // the strip that moves
    float width = 600;            // distance between banners
    float timeMove = 0.4f;
    float countDownDefault = 4;
    float delayFirst = 2;

    int indexClick = 0;
    int indexCurrent = 0;
    float countDown = 0;
    std::vector<std::string> urlBanners;
    std::vector<std::optional<Sprite>> texBanners;  // the loaded pictures, by banner

    UiEvent<int> OnBannerClick;
    UiEvent<int> OnBannerSlide;

    // Shows the banners of `urls` (as many as there are slots). The same addresses in the same order
    // only restart the automatic sliding.
    void Init(const std::vector<std::string>& urls);
    void SlideBannner(int index, bool ignoreFake = false);
    void Next();
    void Back();
    void DotClick(int index);
    void BannerClick();
    int count() const { return count_; }
    bool isAutoSliding() const { return autoSlide_; }

    // The file a banner address is kept under in the data folder: the part after the last "/",
    // without a query or fragment, when it is a plain file name; otherwise a name made from the
    // address's hash. Never a path.
    static std::string CacheFileName(const std::string& url);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnCloned(const CloneMap& map) override;

  private:
    void StartAutoSlide(bool withDelay);
    Routine LoadBanner(int index, std::string url, uint64_t generation);
    void ShowBanner(int index, const Sprite& sprite);
    void SetDotCurrent(int index);
    void MoveStrip(float x, std::function<void()> done = nullptr);

    int count_ = 0;
    bool autoSlide_ = false;
    float delayLeft_ = 0;
    uint64_t generation_ = 0;  // bumped by every Init: late downloads of an earlier set are dropped
    std::vector<uint64_t> loads_;
    TweenRef move_;
    bool wired_ = false;
};

}  // namespace zavrik
