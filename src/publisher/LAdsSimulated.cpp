/*
 * Plays a simulated full-screen advertisement as a timed layer. StartLayer binds the widgets and
 * must run before Init, which writes to them and starts a showing. Update then counts down frame
 * by frame, and at zero Refresh replaces the skip button with the close button. Both buttons end
 * in Finish, which closes the layer and reports whether the showing was watched. Two flags carry
 * the state: open_ lasts from Init to Finish, and watched_ is set when the countdown ends.
 */
#include "publisher/LAdsSimulated.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "framework/NimbLanguage.h"
#include "framework/NimbLayerController.h"
#include "ui/CanvasScaler.h"
#include "ui/UiSpace.h"

namespace zavrik::Tovra {

void LAdsSimulated::StartLayer() {
    NimbLayer::StartLayer();
    txtTitle = Bind<Text>("txtTitle");
    txtKind = Bind<Text>("txtKind");
    txtPlacement = Bind<Text>("txtPlacement");
    txtCountdown = Bind<Text>("txtCountdown");
    imgProgress = Bind<Image>("imgProgress");
    btClose = Bind<Button>("btClose");
    btSkip = Bind<Button>("btSkip");
    btClose->onClick.AddListener([this] { BtCloseClickListener(); });
    btSkip->onClick.AddListener([this] { BtSkipClickListener(); });
}

// Returns 1 to match the height and 0 to match the width. With a 1080x1920 reference (ratio 0.56),
// a 1920x1080 screen (1.78) gives 1 and a 1080x2400 screen (0.45) gives 0. Heights of zero or less
// return 0 before the division.
float LAdsSimulated::FitInside(Vec2 screen, Vec2 reference) {
    if (screen.y <= 0 || reference.y <= 0) return 0;
    return screen.x / screen.y > reference.x / reference.y ? 1.0f : 0.0f;
}

void LAdsSimulated::ReloadCanvasScale(float, float) {
    if (CanvasScaler* s = canvasScaler.Get())
        s->matchWidthOrHeight = FitInside(UiScreenSize(world()), s->referenceResolution);
}

void LAdsSimulated::Init(const std::string& kind, const std::string& placement, float seconds, bool skippable,
                         std::function<void()> onWatched, std::function<void(bool)> onClosed) {
    // A negative length counts as zero. Even then the showing ends in a later Update, so onWatched
    // does not run inside Init.
    seconds_ = std::max(0.0f, seconds);
    remaining_ = seconds_;
    watched_ = false;
    open_ = true;
    onWatched_ = std::move(onWatched);
    onClosed_ = std::move(onClosed);
    txtTitle->SetText(NimbLanguage::GetLanguageTranslation("Advertisement"));
    txtKind->SetText(NimbLanguage::GetLanguageTranslation(kind));
    txtPlacement->SetText(placement);
    btSkip->gameObject()->SetActive(skippable);
    btClose->gameObject()->SetActive(false);
    Refresh();
}

void LAdsSimulated::DisableLayer() {
    if (!open_) NimbLayer::DisableLayer();
}

// Moves this layer only when an active layer has an equal or higher order. With this one at 30,
// others at 30 and 40 and a deepOrder of 10, it goes to 50; on the next frame nothing reaches 50,
// so the order stops climbing.
void LAdsSimulated::KeepInFront() {
    NimbLayerController* lc = NimbLayerController::Instance();
    Canvas* mine = canvas.Get();
    if (!lc || !mine) return;
    std::optional<int32_t> highest;  // the highest order of the other layers at or above this one
    for (Position p : {Position::Bootom, Position::Middle, Position::Top})
        for (const auto& l : lc->Layers(p)) {
            Canvas* other =
                l && l.Get() != this && l->gameObject()->activeInHierarchy() ? l->canvas.Get() : nullptr;
            if (other && other->sortingOrder >= mine->sortingOrder)
                highest = std::max(highest.value_or(other->sortingOrder), other->sortingOrder);
        }
    if (highest) SetSortOrder(*highest + lc->deepOrder);
}

void LAdsSimulated::Update() {
    // The arguments are ignored by the override; calling it each frame makes the canvas follow a
    // resized window.
    ReloadCanvasScale(0, 0);
    if (open_) KeepInFront();
    if (!open_ || watched_) return;
    // Real time: a paused game (time scale 0) does not hold the advertisement.
    remaining_ -= time().unscaledDeltaTime;
    if (remaining_ <= 0) {
        remaining_ = 0;
        watched_ = true;
        if (onWatched_) {
            // Runs a copy because the callback may lead to Abandon, which would otherwise destroy
            // the function while it is executing.
            auto fn = onWatched_;
            fn();
        }
    }
    Refresh();
}

void LAdsSimulated::Refresh() {
    if (watched_) {
        txtCountdown->SetText(NimbLanguage::GetLanguageTranslation("Thanks for watching"));
        btSkip->gameObject()->SetActive(false);
        btClose->gameObject()->SetActive(true);
    } else {
        // Rounding up keeps the text from reading 0 while time is left: 4.2 shows as "5 s" and 0.1
        // as "1 s".
        txtCountdown->SetText(fmt::format("{} s", int(std::ceil(remaining_))));
    }
    // The bar fills as time passes: 2 seconds left of 5 gives 0.6. A zero-length showing counts as
    // full, which avoids dividing by zero.
    imgProgress->SetFillAmount(seconds_ > 0 ? 1.0f - remaining_ / seconds_ : 1.0f);
}

void LAdsSimulated::BtCloseClickListener() {
    if (watched_) Finish(true);
}

void LAdsSimulated::BtSkipClickListener() {
    if (!watched_) Finish(false);
}

// Reports at most once per showing, since a second click finds open_ false. open_ is cleared
// before Close so that DisableLayer no longer refuses. The callback is moved out first and called
// last, so it can start another showing without having its new callbacks wiped here.
void LAdsSimulated::Finish(bool watched) {
    if (!open_) return;
    open_ = false;
    auto fn = std::move(onClosed_);
    onClosed_ = nullptr;
    onWatched_ = nullptr;
    Close();
    if (fn) fn(watched);
}

}  // namespace zavrik::Tovra
