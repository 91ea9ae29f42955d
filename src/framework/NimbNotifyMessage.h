#pragma once
// A stand-alone scrolling message strip: the text runs from its start to off the left edge, again
// and again, until the strip is hidden or given a new text.

#include <string>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace zavrik {

class NimbNotifyMessage : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(NimbNotifyMessage)
    NimbNotifyMessage() = default;
    NimbNotifyMessage(const NimbNotifyMessage& o)
        : Behaviour(o),
          txtInfo(o.txtInfo),
          rectParent(o.rectParent),
          rectText(o.rectText),
          rectScreen(o.rectScreen),
          speed(o.speed) {}

    Ref<Text> txtInfo;
    Ref<RectTransform> rectParent;
    Ref<RectTransform> rectText;
    Ref<RectTransform> rectScreen;
    float speed = 100;  // units per second

    static constexpr float kMargin = 190;

    void Init(const std::string& str);
    void OnCloned(const CloneMap& map) override;

  private:
    Routine Run();
    uint64_t routine_ = 0;
};

}  // namespace zavrik
