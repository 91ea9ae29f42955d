/*
 * Runs a star-rating sheet as a review client for the rating controller. InstallStoreReview
 * registers the sheet and gives the controller a factory for clients. A client first hands out a
 * numbered request, then LaunchReviewFlow opens the sheet and stores the caller's callback on it,
 * and HideLayer fires that callback. The chosen stars stay in the sheet and reach only the log.
 */
#include "screens/LStoreReview.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLayerController.h"
#include "framework/NimbNotifyController.h"
#include "publisher/TovraConfig.h"
#include "screens/LPopupRate.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "services/NimbRateAppController.h"
#include "ui/Button.h"
#include "ui/Canvas.h"

namespace zavrik {

void LStoreReview::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    for (int32_t i = 0; i < kStars; ++i) {
        const std::string n = std::to_string(i + 1);
        goStars[size_t(i)] = BindObject("star" + n);
        // i is captured by value, so each button keeps its own number: the button bound at i = 2
        // is "btStar3" and selects 3 stars.
        Bind<Button>("btStar" + n)->onClick.AddListener([this, i] { BtSelectStarClickListener(i + 1); });
    }
    Bind<Button>("btSubmit")->onClick.AddListener([this] { BtSubmitClickListener(); });
    Bind<Button>("btNotNow")->onClick.AddListener([this] { BtNotNowClickListener(); });
}

void LStoreReview::ShowLayer() {
    NimbLayer::ShowLayer();
    star = 0;
    for (GameObject* g : goStars) g->SetActive(false);
}

void LStoreReview::HideLayer() {
    NimbLayer::HideLayer();
    // The callback is moved out and the field cleared before the call, so it cannot run twice, and
    // a callback that opens the sheet again can set a new onFlowEnded without losing it.
    if (auto done = std::move(onFlowEnded)) {
        onFlowEnded = nullptr;
        done();
    }
}

void LStoreReview::SetSortOrder(int32_t order) {
    NimbLayer::SetSortOrder(order);
    // Set after the base call, so this render mode has the last word.
    if (Canvas* c = canvas.Get()) c->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
}

void LStoreReview::BtSelectStarClickListener(int32_t index) {
    screens::PlaySfx("sfx_buttonclick");
    // Lights every star below the chosen count: index 3 turns on 0, 1 and 2 and turns off 3 and 4.
    for (int32_t i = 0; i < kStars; ++i) goStars[size_t(i)]->SetActive(i < index);
    star = index;
}

void LStoreReview::BtSubmitClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // With no star chosen the sheet stays open and asks for one.
    if (star <= 0) {
        if (auto* n = NimbNotifyController::Instance())
            n->AddNotify(screens::Tr(LPopupRate::kChooseStar), TypeNotify::Normal);
        return;
    }
    log::Info("[LStoreReview] review sent: {} of {} stars", star, kStars);
    Close();
}

void LStoreReview::BtNotNowClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

void DesktopStoreReview::RequestReviewFlow(std::function<void(std::optional<StoreReviewRequest>)> done) {
    std::optional<StoreReviewRequest> request;
    if (NimbLayerController::Instance()) request = StoreReviewRequest{nextId_++};
    // Answered in a later frame, as the store answers.
    auto* rate = world_.Find<NimbRateAppController>();
    // With no controller to carry the coroutine, the answer comes before this method returns, so
    // callers must cope with both timings.
    if (!rate) {
        done(request);
        return;
    }
    // The callback and request are passed as parameters, not captured. Parameters are kept in the
    // coroutine's own frame, while captures would die with this temporary lambda before the next
    // frame.
    rate->StartCoroutine([](std::function<void(std::optional<StoreReviewRequest>)> cb,
                            std::optional<StoreReviewRequest> r) -> Routine {
        co_await NextFrame();
        cb(r);
    }(std::move(done), request));
}

void DesktopStoreReview::LaunchReviewFlow(StoreReviewRequest request, std::function<void(bool ok)> done) {
    NimbLayerController* lc = NimbLayerController::Instance();
    auto* sheet = lc ? lc->ShowLayer<LStoreReview>("LStoreReview") : nullptr;
    if (!sheet) {
        log::Warn("[DesktopStoreReview] the review sheet cannot be shown (request {})", request.id);
        done(false);
        return;
    }
    // Reports true however the player leaves the sheet, with or without stars.
    sheet->onFlowEnded = [done = std::move(done)] { done(true); };
}

std::string DesktopStoreReview::StorePageUrl() const {
    auto* config = world_.Find<Tovra::TovraConfig>();
    return config ? config->storePageUrl : std::string();
}

void InstallStoreReview(World& world) {
    RegisterLayerClass<LStoreReview>("LStoreReview");
    auto* rate = world.Find<NimbRateAppController>();
    if (!rate) {
        GameObject* g = world.CreateObject("NimbRateAppController");
        rate = g->AddComponent<NimbRateAppController>();
    }
    // The factory holds the world by reference, so the world must outlive each use of it.
    rate->makeClient = [&world] { return std::make_unique<DesktopStoreReview>(world); };
    // Already started: the new client serves from now on.
    if (rate->client) rate->Init();
}

}  // namespace zavrik
