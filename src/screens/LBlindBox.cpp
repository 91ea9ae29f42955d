/*
 * Runs one game on the board, from Init to the offer that ends it. The open button hands boxes to
 * Open; each box's callback enters ItemOpen, and the last one of the batch starts the CheckItem
 * coroutine, which scores the figures, adds boxes and then either frees the button or calls
 * EndGame. isChecking is the lock over this path: a click sets it, and CheckItem, a granted
 * continue or Init clears it. Boxes and figures are pooled, with an inactive object counting as
 * free.
 */
#include "screens/LBlindBox.h"

#include <algorithm>

#include <fmt/format.h>

#include "battle/GamePlayController.h"
#include "battle/HapticController.h"
#include "engine/World.h"
#include "framework/NimbLayerController.h"
#include "screens/BlindBoxRules.h"
#include "screens/LBlindBoxPopup.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {
namespace {

constexpr float kBoxBorder = 44;  // about half a box or figure: they stay inside their area
constexpr float kOpenBorder = 50;
constexpr float kSelectDelay = 1;
constexpr float kSelectMove = 0.5f;
constexpr float kSelectTop = 470;  // where the wish settles, above the progress bar

void Vibrate(World& world) {
    HapticController::Of(world).VibrateOne();
}

}  // namespace

// Meant to run once per layer object, since a repeat would add the widgets and click listeners a
// second time.
void LBlindBox::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    togleAuto = Bind<Toggle>("togleAuto");
    imgIconBonus = Bind<Image>("imgIconBonus");
    rectOpen = Bind<RectTransform>("rectOpen");
    rectReceive = Bind<RectTransform>("rectReceive");
    rectChest = Bind<RectTransform>("rectChest");
    goItems = BindObject("goItems");
    txtReceive = Bind<Text>("txtReceive");
    txtChest = Bind<Text>("txtChest");
    txtProgress = Bind<Text>("txtProgress");
    progress = Bind<Image>("progress");
    goChestTemplate = BindObject("goChestTemplate");
    goFigureTemplate = BindObject("goFigureTemplate");
    goChestTemplate->SetActive(false);
    goFigureTemplate->SetActive(false);
    uiSelect = BindObject("uiSelect")->AddComponent<UILBlindBox>();
    uiSelect->Bind();
    uiTextCount = BindObject("uiTextCount")->AddComponent<UITextCount>();
    uiTextCount->Bind();
    uiTextCount->gameObject()->SetActive(false);
    Bind<Button>("btOpen")->onClick.AddListener([this] { BtOpenClickListener(); });
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
    Bind<Button>("btHelp")->onClick.AddListener([this] { BtHelpClickListener(); });
}

void LBlindBox::ShowLayer() {
    NimbLayer::ShowLayer();
    if (GamePlayController* gc = screens::Run()) gc->CheckNetwork();
}

// isChecking is not touched here and may stay set, so a board shown again needs Init before its
// open button reacts.
void LBlindBox::HideLayer() {
    NimbLayer::HideLayer();
    // A game left by its close button ends here: nothing more is scored or paid.
    if (checking_) StopCoroutine(checking_);
    checking_ = 0;
    StopAllCoroutines();
    TweenEngine& tw = world().tweens();
    tw.Cancel(uiSelect->gameObject());
    // Boxes still opening release no figure into a closed board.
    for (UIBlindBoxChestItem* c : chestItems) tw.Cancel(c->gameObject());
    for (UILBlindBox* f : blindBoxPoolItems) tw.Cancel(f->gameObject());
}

// Starts from zero on a board that may have been played before. curMaxBonus has to be set before
// AddProgress(0), which draws the bar from it, and old boxes must be hidden before AddBoxes so
// that their objects can be reused.
void LBlindBox::Init(const BuyBlindBoxConfig& buyConfig, const BlindBoxWishConfig& selectItem) {
    GamePlayController* gc = screens::Run();
    _config = gc && gc->_dataBlindBox ? gc->_dataBlindBox : &world().Get<BlindBoxConfig>();
    _buyConfig = buyConfig;
    wishId = selectItem.id;
    imgIconBonus->SetSprite(BlindBoxChestSprite(buyConfig.id, 0));
    curProgress = countItem = countChest = 0;
    isChecking = false;
    curChest = buyConfig.count;
    curMaxBonus = _config->progressBonus;
    AddProgress(0);
    txtReceive->SetText(screens::Tr("Total:") + " 0");
    txtChest->SetText(fmt::format("{} {}", screens::Tr("Box:"), curChest));

    uiSelect->Init(selectItem, true, true);
    GameObject* sel = uiSelect->gameObject();
    TweenEngine& tw = world().tweens();
    // A move left from an earlier game would fight the new start position.
    tw.Cancel(sel);
    sel->transform().SetLocalPosition({0, 0, 0});
    sel->transform().SetLocalScale({1.3f, 1.3f, 1});
    tw.MoveLocal(sel, {0, kSelectTop, 0}, kSelectMove).SetDelay(kSelectDelay).SetEase(Ease::InOutQuad);
    tw.Scale(sel, {1, 1, 1}, kSelectMove).SetDelay(kSelectDelay);

    // Leftovers of an earlier game go back to the pools.
    for (UIBlindBoxChestItem* c : chestItems) {
        tw.Cancel(c->gameObject());
        c->gameObject()->SetActive(false);
    }
    for (UILBlindBox* f : blindBoxPoolItems) {
        tw.Cancel(f->gameObject());
        f->gameObject()->SetActive(false);
    }
    blindBoxItems.clear();
    blindBoxBoxItems.clear();
    reward.clear();
    // CheckItem adds only to entries made here, so a kind absent from wishConfig is not counted.
    for (const BlindBoxWishConfig& k : _config->wishConfig) reward.push_back({k.id, 0, false, k.special});
    AddBoxes(buyConfig.count);
}

// Places boxes only. The caller has to bring curChest in step, because BtOpenClickListener tests
// both the counter and the pile.
void LBlindBox::AddBoxes(int32_t n) {
    for (int32_t i = 0; i < n; ++i)
        CreateChestObject()->Init(GetRandomPositionInImage(rectChest, kBoxBorder), _buyConfig.id);
}

// Takes the first hidden box, or clones the template when none is free. The caller must Init the
// result, since nothing is reset here.
UIBlindBoxChestItem* LBlindBox::CreateChestObject() {
    for (UIBlindBoxChestItem* c : chestItems)
        if (!c->gameObject()->activeSelf()) return c;
    GameObject* g = GameObject::Instantiate(*goChestTemplate, goItems);
    g->name = "chest" + std::to_string(chestItems.size());
    auto* c = g->AddComponent<UIBlindBoxChestItem>();
    c->Bind();
    // New boxes fly in from the pack's icon.
    g->transform().SetLocalPosition({0, -520, 0});
    chestItems.push_back(c);
    return c;
}

int32_t LBlindBox::ClosedBoxes() const {
    int32_t n = 0;
    for (const UIBlindBoxChestItem* c : chestItems) n += c->gameObject()->activeSelf() && !c->isOpen;
    return n;
}

Vec2 LBlindBox::GetRandomPositionInImage(RectTransform* rect, float border) {
    const Vec2 size = rect->Size();
    const Vec2 c = rect->anchoredPosition();
    // The border is cut to half the size so the range cannot turn inside out: a width of 400 with
    // border 50 gives -150 to 150 around the centre, while a width of 60 with border 44 uses 30
    // and gives the centre itself.
    const float bx = std::clamp(border, 0.0f, size.x / 2), by = std::clamp(border, 0.0f, size.y / 2);
    Random& r = world().random();
    return {c.x + r.Range(bx - size.x / 2, size.x / 2 - bx), c.y + r.Range(by - size.y / 2, size.y / 2 - by)};
}

void LBlindBox::BtOpenClickListener() {
    // With no box to open, no figure would come out to start CheckItem, and isChecking would stay
    // set and block the button.
    if (isChecking || curChest <= 0 || ClosedBoxes() == 0) return;
    screens::PlaySfx("sfx_buttonclick");
    countItem = countChest = 0;
    isChecking = true;
    if (togleAuto->isOn()) {
        std::vector<UIBlindBoxChestItem*> pile;
        for (UIBlindBoxChestItem* c : chestItems)
            if (c->gameObject()->activeSelf() && !c->isOpen) pile.push_back(c);
        for (UIBlindBoxChestItem* c : pile) Open(c);
    } else {
        Open(nullptr);
    }
}

void LBlindBox::Open(UIBlindBoxChestItem* item) {
    if (chestItems.empty() || curChest <= 0) return;
    if (!item)
        for (UIBlindBoxChestItem* c : chestItems)
            if (c->gameObject()->activeSelf() && !c->isOpen) {
                item = c;
                break;
            }
    if (!item) return;
    Vibrate(world());
    item->Open(GetRandomPositionInImage(rectOpen, kOpenBorder), [this](Vec2 pos) { ItemOpen(pos); });
    // countChest is the number of figures ItemOpen waits for, curChest what is left to open:
    // opening 5 of 12 makes them 5 and 7.
    ++countChest;
    --curChest;
    txtChest->SetText(fmt::format("{} {}", screens::Tr("Box:"), curChest));
}

void LBlindBox::ItemOpen(Vec2 pos) {
    UILBlindBox* f = CreateUIBlindBox(pos);
    blindBoxItems.push_back(f);
    world().tweens().Scale(f->gameObject(), {1, 1, 1}, 0.5f);
    // For five opened boxes the first four calls only count, and the fifth starts a single scoring
    // pass for the batch.
    if (++countItem >= countChest) checking_ = StartCoroutine(CheckItem());
}

UILBlindBox* LBlindBox::CreateUIBlindBox(Vec2 pos) {
    UILBlindBox* f = nullptr;
    for (UILBlindBox* p : blindBoxPoolItems)
        if (!p->gameObject()->activeSelf()) {
            f = p;
            break;
        }
    if (!f) {
        GameObject* g = GameObject::Instantiate(*goFigureTemplate, goItems);
        g->name = "figure" + std::to_string(blindBoxPoolItems.size());
        f = g->AddComponent<UILBlindBox>();
        f->Bind();
        blindBoxPoolItems.push_back(f);
    }
    // A reused figure may still have a tween running, which would override the pose set next. It
    // starts at zero size and ItemOpen grows it.
    world().tweens().Cancel(f->gameObject());
    f->gameObject()->transform().SetLocalScale({0, 0, 1});
    f->gameObject()->transform().SetLocalPosition({pos.x, pos.y, 0});
    const BlindBoxWishConfig& kind = _config->RandomRewardItem(wishId, world().random());
    f->Init(kind, false, kind.id == wishId);
    f->gameObject()->SetAsLastSibling();
    return f;
}

// With 20 figures on display the 21st hides the oldest, which thereby becomes free for
// CreateUIBlindBox.
void LBlindBox::SaveItem(UILBlindBox* item) {
    blindBoxBoxItems.push_back(item);
    while (blindBoxBoxItems.size() > kShownScored) {
        blindBoxBoxItems.front()->gameObject()->SetActive(false);
        blindBoxBoxItems.erase(blindBoxBoxItems.begin());
    }
}

// Adding 0 only redraws the texts and the bar. A target of zero or less shows a full bar instead
// of dividing by zero.
void LBlindBox::AddProgress(int32_t bonus) {
    curProgress += bonus;
    txtProgress->SetText(fmt::format("{}/{}", curProgress, curMaxBonus));
    progress->SetFillAmount(curMaxBonus > 0 ? float(curProgress) / float(curMaxBonus) : 1.0f);
    txtReceive->SetText(fmt::format("{} {}", screens::Tr("Total:"), curProgress));
}

Routine LBlindBox::CheckItem() {
    std::vector<int32_t> kinds;
    for (UILBlindBox* f : blindBoxItems) kinds.push_back(f->config ? f->config->id : 0);
    const BlindBoxScoring scoring = ScoreBlindBoxBoard(*_config, kinds, wishId);
    // The scoring steps hold indexes into the list as it was passed, so this copy keeps them valid
    // after blindBoxItems is cut down to the figures that stay for the next batch.
    const std::vector<UILBlindBox*> board = blindBoxItems;
    std::vector<UILBlindBox*> left;
    for (size_t i : scoring.remaining) left.push_back(board[i]);
    blindBoxItems = left;
    for (const BlindBoxScoreStep& step : scoring.steps) {
        for (size_t i : step.figures) {
            board[i]->Open(GetRandomPositionInImage(rectReceive, kBoxBorder));
            SaveItem(board[i]);
        }
        AddProgress(step.progress);
        for (BlindBoxCount& c : reward)
            if (c.id == step.kindId) c.count += step.tally;
        uiTextCount->Init(step.boxes);
        co_await WaitSeconds(kScoreBeat);
    }
    co_await WaitSeconds(0.5f);
    // These boxes appear before curChest counts them; isChecking is still set, so no click can
    // fall in between.
    AddBoxes(scoring.extraBoxes);
    co_await WaitSeconds(0.5f);
    const int32_t more = BlindBoxMilestone(curProgress, curMaxBonus, world().random());
    if (more > 0) {
        AddProgress(0);
        uiTextCount->Init(more);
        AddBoxes(more);
    }
    curChest += scoring.extraBoxes + more;
    txtChest->SetText(fmt::format("{} {}", screens::Tr("Box:"), curChest));
    checking_ = 0;
    if (curChest > 0) {
        isChecking = false;
        co_return;
    }
    // isChecking stays set from here, which keeps the open button dead while the offer is up.
    co_await WaitSeconds(0.5f);
    EndGame();
}

void LBlindBox::EndGame() {
    NimbLayerController* lc = NimbLayerController::Instance();
    auto* popup = lc ? lc->ShowLayer<LBlindBoxPopup>("LBlindBoxPopup") : nullptr;
    if (!popup) return;
    // The popup gets its own copy of reward, so the tally here can go on growing if the player
    // continues.
    popup->Init(reward, wishId, [this](bool granted) { OnContinue(granted); });
}

// When the popup reports false it has already asked for the results screen, so the board only
// closes. On true, curChest rises from 0 to 10 and the tally is kept.
void LBlindBox::OnContinue(bool granted) {
    if (!granted) {
        Close();
        return;
    }
    screens::PlaySfx("sfx_win");
    AddBoxes(kContinueBoxes);
    curChest += kContinueBoxes;
    txtChest->SetText(fmt::format("{} {}", screens::Tr("Box:"), curChest));
    isChecking = false;
}

void LBlindBox::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    Close();
}

void LBlindBox::BtHelpClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (NimbLayerController* lc = NimbLayerController::Instance()) lc->ShowLayer("LBlindBoxHelp");
}

}  // namespace zavrik
