/*
 * Pairs the tuning's quest list with a pool of rows on each showing, sorts the rows and places
 * them by hand. SortItem sets the sibling order and LayOut turns that order into positions, so a
 * change of a row's state shows in the list only after SortItem has run. While the screen is open,
 * Update polls the free gold rows and sorts again when one becomes claimable. The reward summary
 * and the flying gold are extras that are skipped when the screen or battle they need is absent.
 */
#include "screens/LQuest.h"

#include <algorithm>

#include "battle/GamePlayController.h"
#include "battle/Pickups.h"
#include "battle/data/GamePlayData.h"
#include "engine/Log.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLayerController.h"
#include "screens/LReward.h"
#include "screens/ScreenActions.h"
#include "services/Extensions.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {
using nlohmann::json;

void LQuest::StartLayer() {
    NimbLayer::StartLayer();
    goContent = BindObject("goContent");
    goRowTemplate = BindObject("goRowTemplate");
    scroll = Bind<ScrollRect>("scroll");
    goRowTemplate->SetActive(false);
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
    // The authored text is itself the translation key.
    if (auto* t = Bind<Text>("txtTitle")) t->SetText(screens::Tr(t->text));
    uiItems.clear();
}

void LQuest::ShowLayer() {
    NimbLayer::ShowLayer();
    const GamePlayData* tuning = screens::Tuning();
    // A named empty list, so that the reference below stays valid for the whole method when there
    // is no tuning; every existing row is then hidden.
    const std::vector<DataQuest> none;
    const std::vector<DataQuest>& quests = tuning ? tuning->listQuest : none;
    // One row per quest, made on the first showing and reused by every later one.
    for (size_t i = 0; i < quests.size(); ++i) {
        if (i == uiItems.size()) {
            GameObject* g = GameObject::Instantiate(*goRowTemplate, goContent);
            g->name = "quest" + std::to_string(quests[i].id);
            auto* row = g->GetComponent<UILQuest>();
            if (!row) row = g->AddComponent<UILQuest>();
            uiItems.push_back(row);
        }
        UILQuest* row = uiItems[i];
        row->gameObject()->SetActive(true);
        // SortItem reorders uiItems, so row i may have stood for another quest last time; Init
        // hands it the current one, while the object's name keeps the id it was made with.
        row->Init(quests[i], sprBgs, sprProgresses, sprIcons, this);
    }
    for (size_t i = quests.size(); i < uiItems.size(); ++i) uiItems[i]->gameObject()->SetActive(false);
    SortItem();
    sinceRefresh_ = 0;
    if (scroll) {
        scroll->SetVerticalNormalizedPosition(1);
        // Scrolling stays off until the end of the frame, so the list starts from the top (1) with
        // the rows already laid out.
        scroll->SetEnabled(false);
        Extensions::StartActionEndOfFrame(this, [this] {
            if (scroll) scroll->SetEnabled(true);
        });
    }
}

void LQuest::Update() {
    NimbLayer::Update();
    // Unscaled time, so the wait keeps counting down while the game is paused or slowed.
    sinceRefresh_ += world().time().unscaledDeltaTime;
    if (sinceRefresh_ < kRefreshSeconds) return;
    sinceRefresh_ = 0;
    bool ready = false;
    for (UILQuest* row : uiItems) {
        if (!row->gameObject()->activeSelf() || row->data.typeQuest != GameQuest::COIN_FREE) continue;
        if (row->isReceived || row->complete) continue;  // claimed in this showing, or waiting for a press
        row->GetCount(sprBgs, sprProgresses);
        ready = ready || row->complete;
    }
    // One sort after the loop, and only when a row has just become claimable: its place changes
    // then, not with each new minute count.
    if (ready) SortItem();
}

void LQuest::HideLayer() {
    NimbLayer::HideLayer();
    if (scroll) scroll->SetEnabled(false);
}

void LQuest::SortItem() {
    if (uiItems.empty()) return;
    // Stable, so rows that compare equal keep their relative order from one sort to the next
    // instead of swapping places on screen.
    std::stable_sort(uiItems.begin(), uiItems.end(),
                     [](const UILQuest* a, const UILQuest* b) { return a->CompareTo(*b) < 0; });
    // Each row in turn goes first: the row that sorts last ends at the top.
    for (UILQuest* row : uiItems) row->gameObject()->SetAsFirstSibling();
    LayOut();
}

// Walks the siblings from first to last and skips hidden rows and children that are not rows, so
// they leave no gap. With a spacing of 150, three visible rows sit at 0, -150 and -300 and the
// content becomes 450 high, which is the range the scroll works with.
void LQuest::LayOut() {
    auto* content = goContent->GetComponent<RectTransform>();
    float y = 0;
    for (size_t i = 0; i < goContent->childCount(); ++i) {
        GameObject* child = goContent->GetChild(i);
        if (!child->activeSelf() || !child->GetComponent<UILQuest>()) continue;
        if (auto* rt = child->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0, -y});
        y += rowSpacing;
    }
    if (content) content->SetSizeWithCurrentAnchors(1, y);
}

void LQuest::ShowRewards(const std::vector<RewardData>& rewards) {
    NimbLayerController* lc = NimbLayerController::Instance();
    if (!lc) return;
    const bool authored = std::any_of(lc->layerTemplates.begin(), lc->layerTemplates.end(),
                                      [](const Ref<GameObject>& t) { return t && t->name == "LReward"; });
    // The screen can come from a loaded template or from a file; with neither, the method returns
    // before asking the controller for it.
    if (!authored && !world().resources().Resolve(lc->path + "/LReward", {".json"})) {
        log::Info("the reward summary does not exist yet; the quest's reward is paid without it");
        return;
    }
    if (auto* reward = lc->ShowLayer<LReward>("LReward")) reward->ShowReward(rewards, false);
}

void LQuest::FlyGold(GameObject* from, int number) {
    GamePlayController* gc = screens::Run();
    FlyItemController* fly = gc ? gc->flyItems() : nullptr;
    auto* rt = from ? from->GetComponent<RectTransform>() : nullptr;
    if (fly && rt) fly->FlyGold(rt->ScreenCenter(), number, nullptr);
}

void LQuest::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

void RegisterQuests() {
    RegisterLayerClass<LQuest>("LQuest", [](LQuest& l, const json& j, TemplateContext& ctx) {
        auto list = [&](const char* key, std::vector<std::string>& out, size_t least) {
            auto it = j.find(key);
            // An absent key keeps the list the layer already has and skips the minimum count too.
            if (it == j.end()) return;
            if (!it->is_array()) ctx.Fail(key, "expected a list of sprite names");
            out.clear();
            for (const json& s : *it) {
                if (!s.is_string()) ctx.Fail(key, "expected a list of sprite names");
                out.push_back(s.get<std::string>());
            }
            if (out.size() < least) ctx.Fail(key, "expected at least " + std::to_string(least) + " sprites");
        };
        // Two each, because the incomplete and the complete look are both picked from these lists.
        list("sprBgs", l.sprBgs, 2);
        list("sprProgresses", l.sprProgresses, 2);
        list("sprIcons", l.sprIcons, 1);
        l.rowSpacing = ctx.Float(j, "rowSpacing", l.rowSpacing);
    });
}

}  // namespace zavrik
