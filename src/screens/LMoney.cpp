/*
 * Credits a gain to the profile at once, then plays it as coins that grow, rest and travel to a
 * target on the gold counter's icon. AddMoney finds or opens the layer and passes the amount
 * through ShowMoney to ShowEffect, which launches pooled coins on tweens; a finished flight ends
 * in CoinArrived. Overlapping gains share the counters max and count, and the layer closes when
 * count reaches max. Both CoinArrived and HideLayer empty onDone before calling it, so a stored
 * callback runs once.
 */
#include "screens/LMoney.h"

#include <algorithm>

#include "battle/Pickups.h"
#include "engine/Tween.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/LMoneyBar.h"
#include "screens/ScreenActions.h"
#include "services/NimbCommon.h"
#include "ui/Canvas.h"
#include "ui/UiSpace.h"

namespace zavrik {
namespace {

constexpr float kLabelGrowDelay = 0.5f;
constexpr float kLabelGrowSeconds = 0.3f;
constexpr float kLabelShrinkDelay = 1.6f;
constexpr float kLabelShrinkSeconds = 0.25f;
constexpr float kCoinGrowMin = 0.3f, kCoinGrowMax = 0.5f;
constexpr float kCoinDelayMax = 0.3f;
constexpr float kCoinRest = 1.0f;  // between growing and leaving for the bar
constexpr float kCoinShrinkSeconds = 0.4f;
constexpr float kCoinFlySeconds = 0.3f;
// Zero scale keeps z at 1 so the coin's matrix stays invertible.
constexpr Vec3 kGone{0, 0, 1};

}  // namespace

void LMoney::AddMoney(double money, std::function<void()> callback) {
    // The negated test also turns away NaN, which a plain "money <= 0" would let through.
    if (!(money > 0)) return;
    NimbLayerController* lc = NimbLayerController::Instance();
    // A gain while another is still arriving joins it: its coins add to the same count.
    LMoney* layer = lc ? lc->GetLayer<LMoney>() : nullptr;
    if (!layer && lc) layer = lc->ShowLayer<LMoney>("LMoney");
    if (layer && callback) {
        // Joined gains end together: with A stored and B added, A and then B run after the last
        // coin of both gains.
        if (layer->onDone)
            layer->onDone = [first = std::move(layer->onDone), next = std::move(callback)] {
                first();
                next();
            };
        else
            layer->onDone = std::move(callback);
    }
    if (DatabaseController* db = screens::Profile()) db->UpdateGold(money);
    // The callback was moved only if a layer exists, so it is still intact here.
    if (!layer) {
        if (callback) callback();
        return;
    }
    layer->ShowMoney(money);
}

void LMoney::StartLayer() {
    NimbLayer::StartLayer();
    txtMoney = Bind<Text>("txtMoney");
    tranMoney = BindObject("tranMoney");
    goTxt = BindObject("goTxt");
    goTxtMoney = BindObject("goTxtMoney");
    goMoneyTemplate = BindObject("goMoneyTemplate");
    goMoneyContent = BindObject("goMoneyContent");
    goUIs = {BindObject("content")};
}

void LMoney::ShowLayer() {
    NimbLayer::ShowLayer();
    count = 0;
    ShowHideUI(hidden_);
}

void LMoney::HideLayer() {
    NimbLayer::HideLayer();
    TweenEngine& tweens = world().tweens();
    for (GameObject* coin : goMoneys) {
        // A flight left running would still reach CoinArrived and count toward a later opening.
        // Deactivating the coin returns it to the pool.
        tweens.Cancel(coin);
        coin->SetActive(false);
    }
    tweens.Cancel(goTxt);
    goTxtMoney->SetActive(false);
    max = count = 0;
    // Closed from outside before every coin arrived: the gain is over all the same.
    if (onDone) {
        // Emptied before the call, so a callback that starts another gain can store its own onDone
        // without losing it here.
        auto done = std::move(onDone);
        onDone = nullptr;
        done();
    }
}

void LMoney::ShowMoney(double money) {
    txtMoney->SetText("+" + NimbCommon::ConvertStringMoney(money, "."));
    goTxtMoney->SetActive(money > 1);
    ShowEffect(money, goMoneyTemplate, tranMoney, goMoneys);
}

int32_t LMoney::CoinCount(double number) {
    // Both limits are strict, and the larger is tested first: 15 launches exactly 15 coins, 16 and
    // 25 draw from the middle range, and 26 draws from the top one.
    if (number > kManyCoins) return world().random().Range(15, 25);
    if (number > kFewCoins) return world().random().Range(10, 15);
    // A gain below one coin still shows one, so the layer has an arrival to close on.
    return std::max<int32_t>(1, int32_t(number));
}

void LMoney::ShowEffect(double number, GameObject* templ, GameObject* target,
                        std::vector<GameObject*>& pool) {
    screens::PlaySfx("sfx_reward");
    TweenEngine& tweens = world().tweens();
    Random& random = world().random();
    // A joining gain restarts the label. It grows from 0.5 to 0.8 s and shrinks from 1.6 to 1.85
    // s.
    tweens.Cancel(goTxt);
    goTxt->transform().SetLocalScale(kGone);
    tweens.Scale(goTxt, {1, 1, 1}, kLabelGrowSeconds).SetDelay(kLabelGrowDelay).SetIgnoreTimeScale();
    tweens.Scale(goTxt, kGone, kLabelShrinkSeconds).SetDelay(kLabelShrinkDelay).SetIgnoreTimeScale();

    const int32_t n = CoinCount(number);
    // Added, not assigned, because earlier coins may still be in flight: 5 launched plus 8 more
    // makes the layer wait for 13 arrivals.
    max += n;
    // Must come before the conversion below, since it may move the target. Coins are children of
    // goMoneyContent and move in local space, so the end point is needed in that space too.
    FollowGoldBar(target);
    Vec3 to = goMoneyContent->transform().InverseTransformPoint(target->transform().position());
    to.z = 0;
    for (int32_t i = 0; i < n; ++i) {
        GameObject* coin = TakeCoin(templ, pool);
        Vec3 start{0, kSingleCoinY, 0};
        float size = 0;
        if (n == 1) {
            size = random.Range(0.8f, 1.0f);
        } else {
            start = {random.Range(-kSpread, kSpread), random.Range(-kSpread, kSpread), 0};
            size = random.Range(0.8f, 1.4f);
        }
        // A coin lands between 1.6 s (no delay, 0.3 grow, 1.0 rest, 0.3 flight) and 2.1 s (0.3
        // delay, 0.5 grow) after launch.
        const float grow = random.Range(kCoinGrowMin, kCoinGrowMax);
        const float delay = random.Range(0.0f, kCoinDelayMax);
        tweens.Cancel(coin);
        coin->transform().SetLocalPosition(start);
        coin->transform().SetLocalScale(kGone);
        // Has to be active before the next pass, or TakeCoin would hand out the same coin again.
        coin->SetActive(true);
        tweens.Scale(coin, {size, size, 1}, grow)
            .SetDelay(delay)
            .SetIgnoreTimeScale()
            .SetOnComplete([this, coin, to] {
                TweenEngine& tw = world().tweens();
                tw.Scale(coin, kGone, kCoinShrinkSeconds).SetDelay(kCoinRest).SetIgnoreTimeScale();
                tw.MoveLocal(coin, to, kCoinFlySeconds)
                    .SetDelay(kCoinRest)
                    .SetIgnoreTimeScale()
                    .SetOnComplete([this, coin] { CoinArrived(coin); });
            });
    }
}

// An inactive coin counts as free, so the pool grows only when every coin in it is in use.
GameObject* LMoney::TakeCoin(GameObject* templ, std::vector<GameObject*>& pool) {
    for (GameObject* coin : pool)
        if (!coin->activeSelf()) return coin;
    GameObject* coin = GameObject::Instantiate(*templ, goMoneyContent);
    coin->SetActive(false);
    pool.push_back(coin);
    return coin;
}

void LMoney::FollowGoldBar(GameObject* target) {
    auto* bar = world().Find<IGoldCounter>();
    // Without a counter the target keeps its present position and the coins fly there.
    if (!bar) return;
    const Vec2 icon = bar->GoldIconScreenPoint();
    // Place this canvas for the window as it is now, then the target on the icon.
    if (Canvas* c = gameObject()->GetComponent<Canvas>()) c->Layout();
    target->transform().SetPosition(ScreenToUiWorld(world(), icon));
}

void LMoney::CoinArrived(GameObject* coin) {
    // The shrink lasts 0.4 s but the flight only 0.3 s, so a shrink tween is still running on
    // arrival and must not carry over into the coin's next use.
    world().tweens().Cancel(coin);
    coin->SetActive(false);
    if (++count < max) return;
    // Taken out before Close so that hiding the layer finds no callback to run; it then runs here,
    // after the close.
    auto done = std::move(onDone);
    onDone = nullptr;
    Close();
    if (done) done();
}

void LMoney::ShowHideUI(bool hidden) {
    hidden_ = hidden;
    LMoneyBar::SetUIsHidden(goUIs, hidden);
}

}  // namespace zavrik
