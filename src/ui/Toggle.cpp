/*
 * Keeps an on/off switch, its check graphic and its radio group in step. Clicks and setters pass
 * through Set, which stores the state, then has the group switch the other members off, then
 * reports the change. Group and toggle hold references to each other, which SetGroup and the
 * destructor keep matched.
 */
#include "ui/Toggle.h"

#include <algorithm>

namespace zavrik {

Toggle::~Toggle() {
    SetGroup(nullptr);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (GameObject* g = graphic.Get()) g->SetActive(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    // Leaving the old group also sweeps out references that have gone null.
    if (ToggleGroup* old = group.Get())
        std::erase_if(old->toggles_, [this](const Ref<Toggle>& t) { return !t || t == this; });
    group = Ref<ToggleGroup>(g);
    if (g) {
        g->toggles_.emplace_back(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    ToggleGroup* g = group.Get();
    // The last toggle of a group that allows no switch-off stays on.
    if (!on && g && !g->allowSwitchOff && g->ActiveToggle() == this) {
        // Two toggles can be on for a moment, so being the first one on is not proof of being the
        // last.
        bool otherOn = false;
        for (auto& t : g->toggles_)
            if (t && t.Get() != this && t->isOn_) otherOn = true;
        if (!otherOn) return;
    }
    isOn_ = on;
    ShowGraphic();
    if (on && g) g->NotifyToggleOn(this);
    if (notify) onValueChanged.Invoke(on);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    RemapRef(graphic, map);
    ToggleGroup* g = group.Get();
    // Dropped first because the copy is not yet in that group's list; SetGroup then joins the
    // copied group, or the original's when the group was not copied.
    group.Reset();
    if (g) {
        auto it = map.find(static_cast<const Object*>(g));
        SetGroup(it != map.end() ? dynamic_cast<ToggleGroup*>(it->second) : g);
    }
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (auto& t : toggles_)
        if (t && t->isOn()) return t.Get();
    return nullptr;
}

void ToggleGroup::NotifyToggleOn(Toggle* on) {
    for (auto& t : toggles_)
        if (Toggle* x = t.Get(); x && x != on && x->isOn_) {
            x->isOn_ = false;
            x->ShowGraphic();
            x->onValueChanged.Invoke(false);
        }
}

}  // namespace zavrik
