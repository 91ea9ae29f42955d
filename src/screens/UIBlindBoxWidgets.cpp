/*
 * Drives the blind-box widgets from buying a pack to showing its figures. Bind finds a widget's
 * parts by name and must run before Init, which fills them for one pack, kind or count. A purchase
 * is paid in gold or by an advertisement, and both ways meet in PlayGame, which opens the wish
 * layer. Boxes and figures move through the world's tween engine, so reused widgets cancel old
 * tweens before starting again.
 */
#include "screens/UIBlindBoxWidgets.h"

#include <fmt/format.h>

#include "battle/GamePlayController.h"
#include "battle/HapticController.h"
#include "engine/World.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/LBlindBoxWish.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {
namespace {

// When no object has the name, `out` keeps its value, so a widget pointer that started null stays
// null and can be tested later.
template <typename T>
void Find(GameObject* root, const char* name, T*& out) {
    if (GameObject* g = root->FindDeep(name)) out = g->GetComponent<T>();
}

// Adds a listener instead of replacing one, so Bind belongs once per object; a second call would
// make one press run the handler twice.
void OnClick(GameObject* root, const char* name, std::function<void()> fn) {
    GameObject* g = root->FindDeep(name);
    if (auto* b = g ? g->GetComponent<Button>() : nullptr) b->onClick.AddListener(std::move(fn));
}

const char* const kFrames[] = {"normal", "wish", "special"};

Vec3 At(Vec2 p) {
    return {p.x, p.y, 0};
}

}  // namespace

// The index is clamped to the three frames: -1 reads as "normal" and 5 as "special".
std::string BlindBoxBorderSprite(int32_t index) {
    return std::string("blindbox/border_") + kFrames[std::clamp(index, 0, 2)];
}

std::string BlindBoxMaskSprite(int32_t index) {
    return std::string("blindbox/mask_") + kFrames[std::clamp(index, 0, 2)];
}

// Pack 0, part 1 gives "blindbox/box_0_left". Pack ids beyond the last art set share that set's
// sprites, and part is held to 0..2.
std::string BlindBoxChestSprite(int32_t packId, int32_t part) {
    const int32_t set = std::clamp(packId, 0, BlindBoxConfig::kBoxSets - 1);
    static const char* const kParts[] = {"", "_left", "_right"};
    return fmt::format("blindbox/box_{}{}", set, kParts[std::clamp(part, 0, 2)]);
}

// --- pack row ---

void UIBlindBox::Bind() {
    Find(gameObject(), "txtCount", txtCount);
    Find(gameObject(), "txtGold", txtGold);
    Find(gameObject(), "txtAds", txtAds);
    Find(gameObject(), "imgBox", imgBox);
    goAds = gameObject()->FindDeep("goAds");
    goGold = gameObject()->FindDeep("goGold");
    OnClick(gameObject(), "btBuy", [this] { ButtonBuyClickListenner(); });
}

void UIBlindBox::Init(const BuyBlindBoxConfig& pack) {
    // Keeps a copy, since the buy handler and PlayGame read the pack long after this call.
    config = pack;
    txtCount->SetText(fmt::format("x{}", pack.count));
    if (imgBox) imgBox->SetSprite(BlindBoxChestSprite(pack.id, 0));
    const bool ads = pack.IsAdsPack();
    goAds->SetActive(ads);
    goGold->SetActive(!ads);
    if (ads) {
        DatabaseController* db = screens::Profile();
        // Without a profile the row shows no plays yet; two plays of five would read "2/5".
        const int32_t played = db ? db->GetBlindBoxPlayAdsCountByID(pack.id) : 0;
        txtAds->SetText(fmt::format("{}/{}", played, pack.countAdsPerday));
    } else {
        txtGold->SetText(fmt::format("{}", pack.money));
    }
}

void UIBlindBox::ButtonBuyClickListenner() {
    screens::PlaySfx("sfx_buttonclick");
    DatabaseController* db = screens::Profile();
    if (!db) return;
    if (!config.IsAdsPack()) {
        // Gold equal to the price is enough: 100 gold buys a pack of 100.
        if (db->_user.gold < config.money) {
            screens::ToastError(screens::kNotEnoughGold);
            return;
        }
        // The price goes in as a negative change and is taken before the wish layer opens.
        db->UpdateGold(-double(config.money));
        PlayGame();
        return;
    }
    // The daily limit is tested before the advertisement is shown, so nobody watches one that
    // cannot pay out.
    if (db->GetBlindBoxPlayAdsCountByID(config.id) >= config.countAdsPerday) {
        screens::ToastError("Today's ads views are over. Please come back tomorrow.");
        return;
    }
    const int32_t id = config.id;
    // The id is copied so that the play count and the event name the pack the advertisement was
    // started for, even if the row is filled again meanwhile. The profile is fetched anew in the
    // callback instead of being kept across the wait.
    screens::ShowRewarded("LBlindBoxSelected", {"blindbox_adsplay_" + std::to_string(id)}, [this, id] {
        // Counted before PlayGame, whose Init reads the count again for the label.
        if (DatabaseController* d = screens::Profile()) d->UpdateBlindBoxPlayAdsCountByID(id);
        PlayGame();
        screens::LogEvent("ad_blindbox_play_" + std::to_string(id));
    });
}

void UIBlindBox::PlayGame() {
    Init(config);  // today's plays after this one
    if (NimbLayerController* lc = NimbLayerController::Instance())
        if (auto* wish = lc->ShowLayer<LBlindBoxWish>("LBlindBoxWish")) wish->Init(config);
    if (GamePlayController* gc = screens::Run()) gc->CheckNetwork();
}

// --- wish row ---

void UILBlindBoxWish::Bind() {
    Find(gameObject(), "imgMask", imgMask);
    Find(gameObject(), "imgIcon", imgIcon);
    Find(gameObject(), "imgBorder", imgBorder);
    goCheck = gameObject()->FindDeep("goCheck");
    goCheck2 = gameObject()->FindDeep("goCheck2");
    if (auto* b = gameObject()->GetComponent<Button>())
        b->onClick.AddListener([this] { ButtonSelectClickListenner(); });
}

void UILBlindBoxWish::Init(LBlindBoxWish* owner, const BlindBoxWishConfig& kind) {
    layer = owner;
    // Only the address is kept, so the kind must outlive this row's use of it.
    config = &kind;
    imgIcon->SetSprite(kind.sprIcon);
    SetSelected(false);
}

// Selection swaps both frame sprites ("wish" when selected, "normal" otherwise) and toggles both
// check marks, so the four stay in step.
void UILBlindBoxWish::SetSelected(bool selected) {
    imgBorder->SetSprite(BlindBoxBorderSprite(selected ? 1 : 0));
    imgMask->SetSprite(BlindBoxMaskSprite(selected ? 1 : 0));
    goCheck->SetActive(selected);
    goCheck2->SetActive(selected);
}

void UILBlindBoxWish::ButtonSelectClickListenner() {
    screens::PlaySfx("sfx_buttonclick");
    // The row does not mark itself; it hands itself to the layer, which decides on the selection.
    if (layer) layer->SetSelect(this);
}

// --- box ---

void UIBlindBoxChestItem::Bind() {
    Find(gameObject(), "imgChest", imgChest);
    Find(gameObject(), "imgChestLeft", imgChestLeft);
    Find(gameObject(), "imgChestRight", imgChestRight);
}

void UIBlindBoxChestItem::Init(Vec2 pos, int32_t packId) {
    TweenEngine& tw = world().tweens();
    // A reused box may still have a flight or the delayed hide of Open pending, which would
    // disturb the new arrival.
    tw.Cancel(gameObject());
    isOpen = false;
    imgChest->SetSprite(BlindBoxChestSprite(packId, 0));
    imgChestLeft->SetSprite(BlindBoxChestSprite(packId, 1));
    imgChestRight->SetSprite(BlindBoxChestSprite(packId, 2));
    imgChest->gameObject()->SetActive(true);
    imgChestLeft->gameObject()->SetActive(false);
    imgChestRight->gameObject()->SetActive(false);
    // Open leaves the halves 40 units to either side, so they are put back together before the
    // next split.
    imgChestLeft->gameObject()->transform().SetLocalPosition({});
    imgChestRight->gameObject()->transform().SetLocalPosition({});
    gameObject()->transform().SetLocalScale({1, 1, 1});
    gameObject()->SetActive(true);
    gameObject()->SetAsLastSibling();
    tw.MoveLocal(gameObject(), At(pos), kArriveSeconds).SetEase(Ease::InOutQuad);
    // The tilt is a whole number of degrees and takes as long as the flight, so both end together.
    tw.Rotate(gameObject(), {0, 0, float(world().random().Range(0, 360))}, kArriveSeconds);
}

// Runs in steps of half a second: the box arrives at 0.5 s and splits, onOpened fires at 1 s, and
// the box is hidden at 1.5 s. Each step is started by the one before it.
void UIBlindBoxChestItem::Open(Vec2 pos, std::function<void(Vec2)> onOpened) {
    TweenEngine& tw = world().tweens();
    tw.Cancel(gameObject());
    isOpen = true;
    gameObject()->SetAsLastSibling();
    tw.Rotate(gameObject(), {0, 0, 0}, kOpenSeconds);
    tw.MoveLocal(gameObject(), At(pos), kOpenSeconds)
        .SetEase(Ease::InOutQuad)
        .SetOnComplete([this, pos, onOpened = std::move(onOpened)] {
            TweenEngine& t = world().tweens();
            // The rotation is a separate tween and may not have finished when the move does, so
            // the box is set straight before the halves appear.
            gameObject()->transform().SetLocalEulerAngles({});
            // The lid halves fall apart, the figure comes out, the halves fade away.
            imgChest->gameObject()->SetActive(false);
            imgChestLeft->gameObject()->SetActive(true);
            imgChestRight->gameObject()->SetActive(true);
            t.MoveLocal(imgChestLeft->gameObject(), {-40, -10, 0}, kOpenSeconds);
            t.MoveLocal(imgChestRight->gameObject(), {40, -10, 0}, kOpenSeconds);
            // Both delayed calls are registered on the box's own object, the one that Init and
            // Open pass to Cancel.
            t.DelayedCall(gameObject(), kOpenSeconds, [this, pos, onOpened] {
                if (onOpened) onOpened(pos);
                world().tweens().DelayedCall(gameObject(), kOpenSeconds,
                                             [this] { gameObject()->SetActive(false); });
            });
        });
}

// --- figure ---

void UILBlindBox::Bind() {
    Find(gameObject(), "imgMask", imgMask);
    Find(gameObject(), "imgBorder", imgBorder);
    Find(gameObject(), "imgIcon", imgIcon);
    Find(gameObject(), "txtNumber", txtNumber);
    light = gameObject()->FindDeep("light");
}

void UILBlindBox::SetFrame(int32_t index) {
    imgBorder->SetSprite(BlindBoxBorderSprite(index));
    imgMask->SetSprite(BlindBoxMaskSprite(index));
}

// An owned figure is drawn in its own colours; one not owned gets the dark, partly transparent
// tint on frame, mask and icon alike.
void UILBlindBox::Tint(bool owned) {
    const Color c = owned ? Color::White() : colorBlack;
    imgBorder->color = c;
    imgMask->color = c;
    imgIcon->color = c;
}

void UILBlindBox::Init(const BlindBoxWishConfig& kind, bool selected, bool isKey) {
    config = &kind;
    // The wished kind wins over the special one: a special figure that is also the key gets frame
    // 1, not 2.
    SetFrame(isKey ? 1 : kind.special ? 2 : 0);
    imgIcon->SetSprite(kind.sprIcon);
    // Restores full colour on a reused cell that an earlier count of zero had darkened.
    Tint(true);
    if (light) light->SetActive(selected);
    if (txtNumber) txtNumber->gameObject()->SetActive(false);
    gameObject()->SetActive(true);
}

// Fills a collection cell. The wish frame is not used here, and a kind with no copies still shows
// its "0", darkened. Unlike Init, this needs txtNumber to be present.
void UILBlindBox::InitCollected(const BlindBoxWishConfig& kind, double owned) {
    config = &kind;
    SetFrame(kind.special ? 2 : 0);
    imgIcon->SetSprite(kind.sprIcon);
    if (light) light->SetActive(false);
    txtNumber->gameObject()->SetActive(true);
    // The count is a double, so it is printed without decimals: 12.0 reads "12".
    txtNumber->SetText(fmt::format("{:.0f}", owned));
    Tint(owned > 0);
    gameObject()->SetActive(true);
}

void UILBlindBox::InitGameOver(const BlindBoxWishConfig& kind, bool isKey, int32_t number) {
    // Must come first: Init hides the number and resets the tint, and the lines below set both
    // again.
    Init(kind, false, isKey);
    txtNumber->gameObject()->SetActive(true);
    txtNumber->SetText(fmt::format("{}", number));
    Tint(number > 0);
}

void UILBlindBox::Open(Vec2 pos) {
    TweenEngine& tw = world().tweens();
    if (light) light->SetActive(true);
    gameObject()->SetAsLastSibling();
    // The figure glows in place for 0.5 s and travels for 0.85 s, so it shrinks to 0.8 and loses
    // its light 1.35 s after the call.
    tw.MoveLocal(gameObject(), At(pos), kTravelSeconds)
        .SetDelay(kEatDelay)
        .SetEase(Ease::InOutQuad)
        .SetOnComplete([this] {
            gameObject()->transform().SetLocalScale({0.8f, 0.8f, 1});
            if (light) light->SetActive(false);
        });
}

// --- floating count ---

void UITextCount::Bind() {
    Find(gameObject(), "txtValue", txtValue);
}

void UITextCount::Init(int32_t value) {
    TweenEngine& tw = world().tweens();
    // Stops a rise still under way; otherwise its completion would hide the new number early.
    tw.Cancel(gameObject());
    txtValue->SetText(fmt::format("+{}", value));
    gameObject()->transform().SetLocalPosition({0, -200, 0});
    gameObject()->SetActive(true);
    // Rises 200 units to the centre of its parent space in half a second, then hides itself for
    // the next use.
    tw.MoveLocal(gameObject(), {0, 0, 0}, kRiseSeconds).SetOnComplete([this] {
        gameObject()->SetActive(false);
    });
}

// --- result cell ---

void UILBlindBoxOver::Bind() {
    Find(gameObject(), "imgIcon", imgIcon);
    Find(gameObject(), "txtCount", txtCount);
}

// The count record supplies only the number; the caller looks up the sprite for its kind.
void UILBlindBoxOver::Init(const BlindBoxCount& count, const std::string& sprite) {
    imgIcon->SetSprite(sprite);
    txtCount->SetText(fmt::format("{}", count.count));
}

// --- animated figure ---

void UICharactorBlindBox::Bind() {
    // The image sits on this object itself, so no child is searched for.
    imgIcon = gameObject()->GetComponent<Image>();
}

void UICharactorBlindBox::Init(const BlindBoxWishConfig& kind) {
    if (imgIcon) imgIcon->SetSprite(kind.sprIcon);
    TweenEngine& tw = world().tweens();
    tw.Cancel(gameObject());
    // The cancelled bob may have stopped half squashed, so the scale is reset to give the new one
    // an even start.
    gameObject()->transform().SetLocalScale({1, 1, 1});
    // Widens to 1.06 while flattening to 0.94 and back, 0.4 s each way, so one full bob takes 0.8
    // s.
    tw.Scale(gameObject(), {1.06f, 0.94f, 1}, 0.4f).SetEase(Ease::InOutQuad).SetLoopPingPong();
}

}  // namespace zavrik
