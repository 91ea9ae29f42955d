/*
 * Runs the wheel from showing to prize. ShowLayer writes a level into each segment, StartSpin
 * picks the winning index before the wheel moves, and the wheel's callback leads through
 * OnSpinDone to OfferWonLevel, which opens the level offer. The spinning flag and won_ together
 * lock the buttons from the start of the turn until the next showing. The same index addresses the
 * weights, the items and the prizes, so their order has to agree.
 */
#include "screens/LLuckySpin.h"

#include "battle/GamePlayController.h"
#include "battle/NimbRemoteConfig.h"
#include "battle/data/GamePlayData.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/LLevelStart.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace zavrik {
using nlohmann::json;

// Walks the running sum of the weights until it exceeds the draw. With weights 50, 30, 20 a draw
// of 60 passes 50 and stops at 80, giving segment 1; a draw of exactly 50 also gives segment 1, as
// the comparison is strict.
int32_t LLuckySpin::ChooseSegment(double totalKill, int32_t frenzyUnlock, const std::vector<float>& rates,
                                  Random& random) {
    const int32_t k = int32_t(rates.size());
    if (k == 0) return 0;
    if (totalKill >= frenzyUnlock) {
        float r = random.Range(0.0f, 100.0f);
        float sum = 0;
        for (int32_t i = 0; i < k; ++i) {
            sum += rates[size_t(i)];
            if (sum > r) return i;
        }
        // Reached when the weights add up to no more than the draw, such as 40, 30, 20 with a draw
        // of 95; the min keeps a single-segment wheel at index 0.
        return std::min(1, k - 1);
    }
    // The test for a single segment keeps k - 2 below from becoming -1.
    if (totalKill <= 10 || k == 1) return k - 1;
    return random.Range(0, 2) == 0 ? k - 1 : k - 2;
}

void LLuckySpin::StartLayer() {
    RunPopup::StartLayer();
    goBtSpin = BindObject("btSpin");
    goBtSpinDisable = BindObject("btSpinDisable");
    goNothank = BindObject("btNoThank");
    spinWheel = Bind<SpinWheel>("wheel");
    for (const auto& child : spinWheel->gameObject()->children()) {
        GameObject* g = child.get();
        // A prefix test: only children whose name begins with "item" become segments, numbered in
        // child order.
        if (g->name.rfind("item", 0) != 0) continue;
        auto* item = g->GetComponent<SpinItem>();
        if (!item) item = g->AddComponent<SpinItem>();
        item->Bind();
        spinItems.push_back(item);
    }
    Bind<Button>("btSpin")->onClick.AddListener([this] { BtSpinClickListener(); });
    Bind<Button>("btNoThank")->onClick.AddListener([this] { BtCloseClickListener(); });
    for (const char* name : {"txtTitle", "txtSpin", "txtSpinDisable", "txtNoThank"})
        if (auto* t = Bind<Text>(name)) t->SetText(screens::Tr(t->text));
}

void LLuckySpin::ShowLayer() {
    RunPopup::ShowLayer();
    TakePrompt();
    // Unlocks the buttons again after an earlier win.
    won_ = false;
    goBtSpin->SetActive(true);
    goNothank->SetActive(true);
    goBtSpinDisable->SetActive(false);
    const DatabaseController* db = screens::Profile();
    const GamePlayData* data = screens::Tuning();
    // Stage 2 with levelBoss 10 gives a base of 20, so the segments offer 22, 23, 24 and so on.
    // Without a profile or tuning the base is 0 and the first segment offers 2.
    const int32_t base = (db ? db->_user.stage : 0) * (data ? data->levelBoss : 0);
    prizes.assign(spinItems.size(), 0);
    for (size_t k = 0; k < spinItems.size(); ++k) {
        prizes[k] = base + int32_t(k) + 2;
        spinItems[k]->Init(prizes[k], screens::AvatarSpriteForLevel(prizes[k]));
    }
}

void LLuckySpin::EnableLayer() {
    RunPopup::EnableLayer();
}

void LLuckySpin::ReloadLayer() {
    RunPopup::ReloadLayer();
}

void LLuckySpin::DisableLayer() {
    RunPopup::DisableLayer();
}

void LLuckySpin::HideLayer() {
    RunPopup::HideLayer();
    // Put away mid-turn (its routine ends with the object): the next showing starts still.
    spinWheel->spinning = false;
}

void LLuckySpin::BtCloseClickListener() {
    // won_ covers the wait between the stop and the offer, when declining would start a run that
    // the offer is about to decide.
    if (spinWheel->spinning || won_) return;
    screens::PlaySfx("sfx_buttonclick");
    GamePlayController* gc = screens::Run();
    if (gc && gc->remote().interAdsLuckySpin) screens::ShowInterstitial("UI_LLuckySpin_BtNoThank");
    if (Answered()) {  // opened without the run's prompt: start the run here
        Close();
        if (gc) gc->StartGameLevel();
        return;
    }
    Finish(false);  // the run starts at the stage's level
}

void LLuckySpin::BtSpinClickListener() {
    if (spinWheel->spinning || won_) return;
    screens::PlaySfx("sfx_buttonclick");
    screens::PlaySfx("sfx_spining");
    StartSpin();
}

void LLuckySpin::StartSpin() {
    // Repeated here because StartSpin is public and can be called without the button.
    if (spinWheel->spinning || won_) return;
    goNothank->SetActive(false);
    goBtSpin->SetActive(false);
    goBtSpinDisable->SetActive(true);
    const DatabaseController* db = screens::Profile();
    GamePlayController* gc = screens::Run();
    // Without a run controller the threshold comes from the world's own remote configuration.
    const int32_t unlock = gc ? gc->remote().frenzyUnlock : world().Get<NimbRemoteConfig>().frenzyUnlock;
    spinIndex = ChooseSegment(db ? db->_user.totalKill : 0, unlock, prizeRates, world().random());
    // There may be more weights than items: with 8 weights and 6 items, segment 7 becomes 5. This
    // also keeps the later lookup in prizes in range, as that list has one entry per item.
    if (!spinItems.empty()) spinIndex = std::min(spinIndex, int32_t(spinItems.size()) - 1);
    spinWheel->StartSpin(spinIndex, [this] { OnSpinDone(); });
}

void LLuckySpin::OnSpinDone() {
    won_ = true;
    screens::PlaySfx("sfx_reward");
    StartCoroutine(OfferWonLevel());
}

Routine LLuckySpin::OfferWonLevel() {
    co_await WaitSeconds(kOfferDelay);
    // A wheel without items has no prizes, so the offer falls back to level 1.
    const int32_t level = prizes.empty() ? 1 : prizes[size_t(spinIndex)];
    HandOver();  // the level-start offer starts the run, at the won level or the stage's
    if (NimbLayerController* lc = NimbLayerController::Instance())
        if (auto* offer = lc->ShowLayer<LLevelStart>("LLevelStart")) offer->Init(level);
}

void RegisterLuckySpin() {
    RegisterLayerClass<LLuckySpin>("LLuckySpin", [](LLuckySpin& l, const json& j, TemplateContext& ctx) {
        // Without this key the list stays empty and ChooseSegment returns segment 0 whatever the
        // kill count.
        auto it = j.find("prizeRates");
        if (it == j.end()) return;
        if (!it->is_array()) ctx.Fail("prizeRates", "expected a list of percentages");
        for (auto& r : *it) {
            if (!r.is_number()) ctx.Fail("prizeRates", "expected a list of percentages");
            l.prizeRates.push_back(r.get<float>());
        }
    });
    UiTemplates::RegisterComponent(
        "SpinWheel", [](GameObject& g, const json& j, TemplateContext& ctx) -> Behaviour* {
            auto* w = g.AddComponent<SpinWheel>();
            w->anglePerItem = ctx.Float(j, "anglePerItem", w->anglePerItem);
            auto it = j.find("animationCurves");
            // The curves are optional; without the key the wheel keeps those it was constructed
            // with.
            if (it == j.end()) return w;
            const char* shape = "expected a list of curves, each a list of [t, value, slope] keys";
            if (!it->is_array()) ctx.Fail("animationCurves", shape);
            for (auto& c : *it) {
                if (!c.is_array()) ctx.Fail("animationCurves", shape);
                EaseCurve curve;
                for (auto& k : c) {
                    // Each key needs exactly three numbers, tested before the conversions to float
                    // below.
                    if (!k.is_array() || k.size() != 3 || !k[0].is_number() || !k[1].is_number() ||
                        !k[2].is_number())
                        ctx.Fail("animationCurves", shape);
                    curve.keys.push_back({k[0].get<float>(), k[1].get<float>(), k[2].get<float>()});
                }
                w->animationCurves.push_back(std::move(curve));
            }
            return w;
        });
}

}  // namespace zavrik
