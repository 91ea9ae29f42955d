/*
 * Keeps one chosen tab and brings the highlight, label colours and scale in line with it. A press
 * goes through ButtonSelectedClickListener, which updates the indexes, starts tweens and tells the
 * listeners of OnTabChange. SetupAll writes the exact final look when the timing tween completes,
 * or at once when timeChange is 0. Init goes straight to that final look and raises no event.
 */
#include "framework/NimbButtonSlide.h"

#include "engine/Routine.h"
#include "engine/World.h"
#include "ui/Button.h"
#include "ui/Selectable.h"

namespace zavrik {
namespace {

Routine AtEndOfFrame(NimbButtonSlide* slide) {
    co_await WaitEndOfFrame();
    slide->SetupAll();
}

// Blends each channel, alpha included: from 0.2 to 1.0 at t = 0.5 gives 0.6.
Color Lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

// Copies the authored fields only. The copy starts with no chosen tab, no tweens and no
// OnTabChange listeners, and wired_ is false so that its own Start connects its buttons.
NimbButtonSlide::NimbButtonSlide(const NimbButtonSlide& o)
    : Behaviour(o),
      goSelected(o.goSelected),
      buttons(o.buttons),
      transButtons(o.transButtons),
      txtButtons(o.txtButtons),
      cTextNormal(o.cTextNormal),
      cTextSelected(o.cTextSelected),
      timeChange(o.timeChange),
      scaleSelected(o.scaleSelected),
      scaleTarget(o.scaleTarget),
      scaleTime(o.scaleTime) {}

void NimbButtonSlide::OnCloned(const CloneMap& map) {
    RemapRef(goSelected, map);
    for (auto& r : buttons) RemapRef(r, map);
    for (auto& r : transButtons) RemapRef(r, map);
    for (auto& r : txtButtons) RemapRef(r, map);
}

void NimbButtonSlide::Start() {
    // Init and a press also call Start directly, so this flag keeps the buttons from being wired
    // twice.
    if (wired_) return;
    wired_ = true;
    for (size_t i = 0; i < buttons.size(); ++i) {
        NimbButton* b = buttons[i].Get();
        Button* press = b ? b->gameObject()->GetComponent<Button>() : nullptr;
        if (press) press->onClick.AddListener([this, i] { ButtonSelectedClickListener(int(i)); });
    }
}

// A tab without a stop of its own yields the highlight's present position, so the highlight stays
// where it is.
Vec3 NimbButtonSlide::TabPosition(int index) const {
    if (index >= 0 && size_t(index) < transButtons.size())
        if (GameObject* t = transButtons[size_t(index)].Get()) return t->transform().localPosition();
    GameObject* g = goSelected.Get();
    return g ? g->transform().localPosition() : Vec3{};
}

void NimbButtonSlide::SetScale(int index, float scale) {
    if (index < 0 || size_t(index) >= buttons.size()) return;
    if (NimbButton* b = buttons[size_t(index)].Get())
        b->gameObject()->transform().SetLocalScale({scale, scale, 1});
}

void NimbButtonSlide::CancelTweens() {
    for (TweenRef& t : tweens_) t.Cancel();
    tweens_.clear();
}

void NimbButtonSlide::ButtonSelectedClickListener(int index) {
    // Pressing the current tab again changes nothing and raises no event.
    if (index == currentIndex || index < 0 || size_t(index) >= buttons.size()) return;
    Start();
    CancelTweens();
    // The old index is still needed afterwards, to fade its label back and to let SetupAll reset
    // its scale.
    lastIndex = currentIndex;
    currentIndex = index;
    if (timeChange > 0) {
        TweenEngine& tw = world().tweens();
        if (GameObject* g = goSelected.Get()) {
            g->SetActive(true);
            // The highlight arrives 0.01 s before the timing tween ends: 0.19 s for a timeChange
            // of 0.2. The max keeps very short times from going negative.
            tweens_.push_back(tw.MoveLocal(g, TabPosition(index), std::max(0.0f, timeChange - 0.01f)));
        }
        if (scaleSelected)
            if (NimbButton* b = buttons[size_t(index)].Get())
                tweens_.push_back(tw.Scale(b->gameObject(), {scaleTarget, scaleTarget, 1}, scaleTime));
        Text* now = size_t(index) < txtButtons.size() ? txtButtons[size_t(index)].Get() : nullptr;
        Text* before = lastIndex >= 0 && size_t(lastIndex) < txtButtons.size()
                           ? txtButtons[size_t(lastIndex)].Get()
                           : nullptr;
        // The labels are held as references and looked up on each update, so one that is gone by
        // then is skipped.
        Ref<Text> nowRef(now), beforeRef(before);
        // This tween drives the label colours and also times the whole change, since its
        // completion calls SetupAll.
        tweens_.push_back(tw.Value(gameObject(), 0, 1, timeChange)
                              .SetOnUpdate([this, nowRef, beforeRef](float t) {
                                  if (Text* n = nowRef.Get()) n->color = Lerp(cTextNormal, cTextSelected, t);
                                  if (Text* b = beforeRef.Get())
                                      b->color = Lerp(cTextSelected, cTextNormal, t);
                              })
                              .SetOnComplete([this] { SetupAll(); }));
    } else {
        SetupAll();
    }
    // With animation on, listeners hear of the new tab while the highlight is still moving, not
    // when it arrives.
    OnTabChange.Invoke(index);
}

void NimbButtonSlide::SetupAll() {
    if (GameObject* g = goSelected.Get()) {
        g->SetActive(currentIndex >= 0);
        if (currentIndex >= 0) g->transform().SetLocalPosition(TabPosition(currentIndex));
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        if (NimbButton* b = buttons[i].Get()) b->SetupAll(int(i) != currentIndex);
    for (size_t i = 0; i < txtButtons.size(); ++i)
        if (Text* t = txtButtons[i].Get()) t->color = int(i) == currentIndex ? cTextSelected : cTextNormal;
    // The index is -1 when no tab was chosen before, and SetScale ignores that. When the same tab
    // is chosen again the reset is skipped.
    if (lastIndex != currentIndex) SetScale(lastIndex, 1);
    if (scaleSelected) SetScale(currentIndex, scaleTarget);
}

void NimbButtonSlide::Init(int index) {
    Start();
    CancelTweens();
    lastIndex = currentIndex;
    // An index outside the list means no choice: Init(5) with three tabs stores -1, and SetupAll
    // then hides the highlight.
    currentIndex = index >= 0 && size_t(index) < buttons.size() ? index : -1;
    SetupAll();
    StartCoroutine(AtEndOfFrame(this));
}

// Clears the choice without raising OnTabChange. With keepGoSelect the highlight and the label
// colour stay as they are, while looks and scales are still reset.
void NimbButtonSlide::SetNone(bool keepGoSelect) {
    CancelTweens();
    if (!keepGoSelect) {
        if (GameObject* g = goSelected.Get()) g->SetActive(false);
        if (currentIndex >= 0 && size_t(currentIndex) < txtButtons.size())
            if (Text* t = txtButtons[size_t(currentIndex)].Get()) t->color = cTextNormal;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (NimbButton* b = buttons[i].Get()) b->SetupAll(true);
        SetScale(int(i), 1);
    }
    lastIndex = currentIndex;
    // With no current tab, a press on the tab chosen before counts as a change again.
    currentIndex = -1;
}

// Stops presses only: the current choice stays, and Init can still change it.
void NimbButtonSlide::Disable() {
    for (auto& r : buttons)
        if (NimbButton* b = r.Get())
            if (Button* press = b->gameObject()->GetComponent<Button>()) press->SetInteractable(false);
}

void NimbButtonSlide::Enable() {
    for (auto& r : buttons)
        if (NimbButton* b = r.Get())
            if (Button* press = b->gameObject()->GetComponent<Button>()) press->SetInteractable(true);
}

}  // namespace zavrik
