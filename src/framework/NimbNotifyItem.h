#pragma once
// One toast object: shows queued messages one after another (fading each in, holding it for
// `timeDelay` seconds of real time), then slides away and deactivates itself.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

enum class TypeNotify : int32_t { Normal = 0, Error = 1, Success = 2, Other = 3 };

struct NotifyItemData {
    TypeNotify type = TypeNotify::Normal;
    std::string content;
};

class NimbNotifyItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbNotifyItem)
    NimbNotifyItem() = default;
    NimbNotifyItem(const NimbNotifyItem& o)
        : Behaviour(o),
          txtNoti(o.txtNoti),
          imgBackground(o.imgBackground),
          group(o.group),
          cBackgrounds(o.cBackgrounds),
          cTexts(o.cTexts),
          timeDelay(o.timeDelay) {}

    Ref<Text> txtNoti;
    Ref<Image> imgBackground;
    Ref<CanvasGroup> group;
    std::vector<Color> cBackgrounds;  // by TypeNotify
    std::vector<Color> cTexts;        // by TypeNotify
    float timeDelay = 2;
    bool isActive = false;
    std::vector<NotifyItemData> contents;
    NotifyItemData currentItem;

    static constexpr float kFadeInSeconds = 0.2f;
    static constexpr float kSlideOutSeconds = 0.6f;
    static constexpr float kStartY = -100;
    static constexpr float kSlideOutY = 350;

    void Init();
    // Starts showing `item` (an idle toast) or queues it behind the current one; an item equal to
    // the one on display or to the last queued one is dropped.
    void Show(const NotifyItemData& item);
    void OnCloned(const CloneMap& map) override;

  private:
    Routine Display();
};

}  // namespace zavrik
