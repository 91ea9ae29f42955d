#include "screens/LMoneyBar.h"

#include <any>
#include <iterator>
#include <string_view>

#include <fmt/format.h>

#include "engine/EventBus.h"
#include "profile/DatabaseController.h"
#include "screens/ScreenActions.h"
#include "ui/Canvas.h"

namespace zavrik {

void LMoneyBar::StartLayer() {
    NimbLayer::StartLayer();
    txtGold = Bind<Text>("txtGold");
    imgGold = Bind<RectTransform>("imgGold");
    goUIs = {BindObject("goldBar")};
}

void LMoneyBar::ShowLayer() {
    NimbLayer::ShowLayer();
    if (!goldListener_)
        goldListener_ = world().events().AddListener(DatabaseController::kGoldChangedEvent,
                                                     [this](const BusEvent& e) { ChangeGold(e); });
    world().Provide<IGoldCounter>(this);
    DatabaseController* db = screens::Profile();
    ShowGold(db ? db->_user.gold : 0);
    ShowHideUI(hidden_);
}

void LMoneyBar::HideLayer() {
    NimbLayer::HideLayer();
    Unsubscribe();
}

void LMoneyBar::DestroyLayer() {
    NimbLayer::DestroyLayer();
    Unsubscribe();
}

void LMoneyBar::OnDestroy() {
    NimbLayer::OnDestroy();
    Unsubscribe();
}

void LMoneyBar::Unsubscribe() {
    if (goldListener_) world().events().RemoveListener(DatabaseController::kGoldChangedEvent, goldListener_);
    goldListener_ = 0;
    world().Withdraw<IGoldCounter>(this);
}

void LMoneyBar::ShowGold(double gold) {
    // Formatted on the stack and compared first: a steady run changes the text only when the
    // number does, and a short number fits the text's own memory.
    char buf[64];
    auto end = fmt::format_to_n(buf, sizeof buf, "{:.0f}", gold).out;
    std::string_view shown(buf, size_t(std::distance(buf, end)));
    if (txtGold->text != shown) txtGold->text.assign(shown);
}

void LMoneyBar::ChangeGold(const BusEvent& e) {
    if (const double* gold = std::any_cast<double>(&e.data)) ShowGold(*gold);
}

void LMoneyBar::ShowHideUI(bool hidden) {
    hidden_ = hidden;
    SetUIsHidden(goUIs, hidden);
}

void LMoneyBar::SetUIsHidden(const std::vector<GameObject*>& uis, bool hidden) {
    for (GameObject* g : uis) {
        auto* group = g->GetComponent<CanvasGroup>();
        if (!group) group = g->AddComponent<CanvasGroup>();
        group->alpha = hidden ? 0.0f : 1.0f;
    }
}

Vec2 LMoneyBar::GoldIconScreenPoint() {
    // Lay the bar out for the window as it is now (it may have changed size since the last frame).
    if (Canvas* c = gameObject()->GetComponent<Canvas>()) c->Layout();
    return imgGold->ScreenCenter();
}

float LMoneyBar::GoldIconScreenSize() {
    return ScreenBounds(*imgGold).height;
}

}  // namespace zavrik
