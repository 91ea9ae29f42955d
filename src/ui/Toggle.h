#pragma once
// An on/off switch: a click flips `isOn`, shows or hides its check graphic and reports the new
// value. Toggles in one ToggleGroup behave as radio buttons.

#include "ui/PointerEvents.h"
#include "ui/Selectable.h"
#include "ui/UiEvent.h"

namespace zavrik {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  public:
    ZAVRIK_CLONEABLE(Toggle)
    Toggle() = default;
    Toggle(const Toggle& o)
        : Selectable(o), IPointerClickHandler(), graphic(o.graphic), group(o.group), isOn_(o.isOn_) {}
    ~Toggle() override;

    // Shown while on.
    Ref<GameObject> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* g);
    ToggleGroup* toggleGroup() const { return group.Get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnCloned(const CloneMap& map) override;

  protected:
    void OnEnable() override;

  private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    Ref<ToggleGroup> group;
    bool isOn_ = true;
};

class ToggleGroup : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(ToggleGroup)
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& o) : Behaviour(o), allowSwitchOff(o.allowSwitchOff) {}
    bool allowSwitchOff = false;

    // The first toggle of the group that is on, or null.
    Toggle* ActiveToggle() const;
    void NotifyToggleOn(Toggle* t);

  private:
    friend class Toggle;
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace zavrik
