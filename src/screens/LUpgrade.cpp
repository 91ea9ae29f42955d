/*
 * Pages through the characters by idChar and sells their unlocks and levels for gold or an
 * advertisement. LoadChar works out the prices and the next level from the profile and the tuning
 * table and leaves them in fields, which the button handlers then act on. Each purchase therefore
 * writes the profile first and calls LoadTotal and LoadChar afterwards to refresh both the display
 * and those fields. isRewarded is shared by the handlers: once something is bought, the
 * interstitials stop until the screen is shown again.
 */
#include "screens/LUpgrade.h"

#include <fmt/format.h>

#include "battle/GamePlayController.h"
#include "battle/data/GamePlayData.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/LMainMenu.h"
#include "screens/ScreenActions.h"
#include "screens/ShopAreaController.h"
#include "services/NimbGameConfig.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {

namespace {
std::string F0(double v) {
    return fmt::format("{:.0f}", v);
}

Color Hex(const char* hex) {
    Color c = Color::White();
    Color::FromHex(hex, c);
    return c;
}
}  // namespace

int32_t LUpgrade::UnlockLevelRequired(const DataCharactor& d, int32_t levelBoss) {
    // The authored condition is the stage the character belongs to (1 for the first one): buying
    // it asks the player to have beaten the bosses of the stages before.
    return d.condition > 1 ? (d.condition - 1) * levelBoss : 0;
}

void LUpgrade::StartLayer() {
    NimbLayer::StartLayer();
    txtBonusExpTotal = Bind<Text>("txtBonusExpTotal");
    txtBonusExp = Bind<Text>("txtBonusExp");
    txtLevel = Bind<Text>("txtLevel");
    txtBonusLevel = Bind<Text>("txtBonusLevel");
    txtUpgradeGold = Bind<Text>("txtUpgradeGold");
    txtUnlockGold = Bind<Text>("txtUnlockGold");
    txtName = Bind<Text>("txtName");
    goBtUnlockAds = BindObject("btUnlockAds");
    goBtUpgradeAds = BindObject("btUpgradeAds");
    goBtUpgradeGold = BindObject("btUpgradeGold");
    goBtUnlockGold = BindObject("btUnlockGold");
    goBtNext = BindObject("btNext");
    goBtBack = BindObject("btBack");
    goRaceDesc = BindObject("goRaceDesc");
    rect = BindObject("rect");
    GameObject* area = BindObject("showcase");
    showcase = area->GetComponent<ShopAreaController>();
    // The component is added only when the bound object does not already carry one.
    if (!showcase) showcase = area->AddComponent<ShopAreaController>();
    // Colours that were set beforehand are kept. The order matters, as LoadChar picks by quality.
    if (colors.empty()) colors = {Hex("#5FA83C"), Hex("#2F7FD6"), Hex("#9B4FD1"), Hex("#E08A1E")};

    // Binds a button to a member function. The method pointer is captured by value, so it stays
    // valid after StartLayer returns.
    auto on = [this](const char* button, void (LUpgrade::*handler)()) {
        Bind<Button>(button)->onClick.AddListener([this, handler] { (this->*handler)(); });
    };
    on("btUnlockAds", &LUpgrade::BtUnlockAdClickListener);
    on("btUnlockGold", &LUpgrade::BtUnlockGoldClickListener);
    on("btUpgradeAds", &LUpgrade::BtUpgradeAdClickListener);
    on("btUpgradeGold", &LUpgrade::BtUpgradeGoldClickListener);
    on("btBack", &LUpgrade::BtBackClickListener);
    on("btNext", &LUpgrade::BtNextClickListener);
    on("btClose", &LUpgrade::BtCloseClickListener);
    for (const char* name : {"txtTitle", "txtUnlockAds", "txtUpgradeAds", "txtBonusTitle"})
        if (auto* t = Bind<Text>(name)) t->SetText(screens::Tr(t->text));
}

void LUpgrade::ShowLayer() {
    NimbLayer::ShowLayer();
    if (auto* rt = rect->GetComponent<RectTransform>()) {
        // A slide still running from an earlier showing is stopped before the panel is placed, or
        // both would move it.
        world().tweens().Cancel(rect);
        rt->SetAnchoredPosition({0, kPanelFromY});
        world()
            .tweens()
            .Value(rect, kPanelFromY, kPanelToY, kPanelSeconds)
            .SetIgnoreTimeScale()
            .SetOnUpdate([rt](float y) {
                rt->SetAnchoredPosition({0, y});
            });
    }
    isRewarded = false;
    // idChar survives hiding, so the screen reopens on the character last viewed. A value below
    // the character range starts at the first one.
    if (idChar < 1000) idChar = 1001;
    LoadTotal();
    LoadChar();
}

void LUpgrade::EnableLayer() {
    NimbLayer::EnableLayer();
}
void LUpgrade::ReloadLayer() {
    NimbLayer::ReloadLayer();
}
void LUpgrade::DisableLayer() {
    NimbLayer::DisableLayer();
}

void LUpgrade::HideLayer() {
    NimbLayer::HideLayer();
    world().tweens().Cancel(rect);
    showcase->HideAll();
}

void LUpgrade::LoadTotal() {
    GamePlayController* gc = screens::Run();
    // The total comes from the run, so without one it reads 0.
    const float total = gc ? gc->GetTotalBonusExp() : 0.f;
    txtBonusExpTotal->SetText(screens::Tr("Total: +") + F0(total) + screens::Tr("% EXP"));
}

void LUpgrade::LoadChar() {
    const GamePlayData* data = screens::Tuning();
    const DataCharactor* d = data ? data->GetCharactorDataById(idChar) : nullptr;
    // An unknown id returns before any field or text changes.
    if (!d) return;
    DatabaseController* db = screens::Profile();
    const UserSkin* s = db ? db->_user.GetUserSkinById(idChar) : nullptr;
    const bool ads = !world().Get<NimbGameConfig>().isDeveloper;

    maxLevel = d->levelMax;
    showcase->ShowDinoUnlock(d->id, "Run");
    // Reset before the early returns below. A locked or fully levelled character leaves nextLevel
    // at 0, which both upgrade handlers read as nothing to sell.
    goldPrice = 0;
    nextLevel = 0;
    goldPriceUnlock = d->price;
    if (!colors.empty()) {
        // Quality counts from 1 and the colours from 0. With four colours, quality 2 takes index
        // 1, while 0 and 7 are held to indexes 0 and 3.
        const size_t q = size_t(std::clamp(d->quality - 1, 0, int32_t(colors.size()) - 1));
        for (Text* t : {txtBonusExp, txtBonusLevel, txtLevel}) t->color = colors[q];
    }
    txtUnlockGold->SetText(F0(d->price));
    txtName->SetText(screens::Tr(d->name));
    goRaceDesc->SetActive(true);

    // No record in the profile counts as 0 percent. Anything short of 100 is locked: the base
    // bonus is shown and the upgrade buttons stay hidden.
    if (!s || s->percent < 100) {
        txtBonusExp->SetText("+" + F0(d->bonusExpBase) + screens::Tr("% EXP"));
        txtBonusLevel->SetText("");
        showcase->SetGrayScale();
        txtLevel->SetText(screens::Tr("UNLOCK ") + F0(s ? s->percent : 0) + "%");
        goBtUnlockAds->SetActive(ads);
        goBtUnlockGold->SetActive(true);
        goBtUpgradeAds->SetActive(false);
        goBtUpgradeGold->SetActive(false);
        return;
    }
    showcase->ClearGrayScale();
    goBtUnlockAds->SetActive(false);
    goBtUnlockGold->SetActive(false);
    if (s->level < d->levelMax) {
        txtBonusExp->SetText("+" + F0(d->GetExpBonus(s->level)) + screens::Tr("% EXP"));
        nextLevel = s->level + 1;
        txtLevel->SetText(screens::Tr("LV.") + std::to_string(s->level) + "  >>>  " + screens::Tr("LV.") +
                          std::to_string(nextLevel));
        txtBonusLevel->SetText("+" + F0(d->kBonusExp) + screens::Tr("% EXP"));
        // The price goes by the current level, while the sale leads to the next: at level 4 the
        // text reads from 4 to 5, the price is the one for 4, and the handlers store 5.
        goldPrice = d->GetPriceUpgrade(s->level);
        txtUpgradeGold->SetText(F0(goldPrice));
        goBtUpgradeAds->SetActive(ads);
        goBtUpgradeGold->SetActive(true);
        return;
    }
    // At the top level the bonus is still shown, but there is nothing left to buy.
    txtBonusExp->SetText("+" + F0(d->GetExpBonus(s->level)) + screens::Tr("% EXP"));
    txtLevel->SetText(screens::Tr("LEVEL MAX"));
    txtBonusLevel->SetText("");
    goRaceDesc->SetActive(false);
    goBtUpgradeAds->SetActive(false);
    goBtUpgradeGold->SetActive(false);
}

// Makes the main menu reload its running characters. The upgrade handlers call it when a character
// reaches its top level; without a menu layer it does nothing.
void LUpgrade::RestartParade() {
    if (NimbLayerController* lc = NimbLayerController::Instance())
        if (auto* menu = lc->GetLayer<LMainMenu>()) menu->LoadCharRun();
}

void LUpgrade::BtUnlockAdClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // The player may page on before the reward arrives, so the unlock goes to the character shown
    // at the press. LoadChar afterwards redraws whichever one is on screen then.
    const int32_t id = idChar;
    screens::ShowRewarded("LUpgrade_BtUnlockAd", {}, [this, id] {
        screens::PlaySfx("sfx_dino");
        if (DatabaseController* db = screens::Profile()) db->UpdateSkin(id, 100);
        screens::LogEvent("ad_upgrade_unlockskin");
        isRewarded = true;
        LoadTotal();
        LoadChar();
    });
}

void LUpgrade::BtUnlockGoldClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    DatabaseController* db = screens::Profile();
    const GamePlayData* data = screens::Tuning();
    const DataCharactor* d = data ? data->GetCharactorDataById(idChar) : nullptr;
    if (!db || !d) return;
    if (db->_user.gold < goldPriceUnlock) {
        screens::ToastError(screens::Tr(screens::kNotEnoughGold));
        return;
    }
    // Gold is checked first, so a player short of both is told only about the gold.
    const int32_t need = UnlockLevelRequired(*d, data->levelBoss);
    // With 10 levels to a boss, a player at stage 2 stands at 20: enough for a need of 20, too
    // little for 30.
    if (db->_user.stage * data->levelBoss < need) {
        screens::ToastError(screens::Tr("Not enought Level: ") + std::to_string(need));
        return;
    }
    screens::PlaySfx("sfx_dino");
    // The price field must be used before LoadChar runs, which overwrites it.
    db->UpdateGold(-goldPriceUnlock);
    db->UpdateSkin(idChar, 100);
    isRewarded = true;
    LoadTotal();
    LoadChar();
    screens::LogEvent("gold_upgrade");
}

void LUpgrade::BtUpgradeAdClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    // The level and its limit are copied along with the id, as paging during the advertisement
    // would replace all three fields.
    const int32_t id = idChar, level = nextLevel, top = maxLevel;
    if (level <= 0) return;
    screens::ShowRewarded("LUpgrade_BtUpgradeAd", {}, [this, id, level, top] {
        screens::PlaySfx("sfx_dinoup");
        if (DatabaseController* db = screens::Profile()) db->UpdateLevel(id, level);
        screens::LogEvent("ad_upgrade_levelup");
        isRewarded = true;
        // Compares the copies, since maxLevel may belong to another character by now.
        if (level >= top) RestartParade();
        LoadTotal();
        LoadChar();
    });
}

void LUpgrade::BtUpgradeGoldClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    DatabaseController* db = screens::Profile();
    if (!db || nextLevel <= 0) return;
    if (db->_user.gold < goldPrice) {
        screens::ToastError(screens::Tr(screens::kNotEnoughGold));
        return;
    }
    screens::PlaySfx("sfx_dinoup");
    db->UpdateGold(-goldPrice);
    db->UpdateLevel(idChar, nextLevel);
    // Must come before LoadChar, which sets nextLevel back to 0 at the top level, so the test
    // would then fail.
    if (nextLevel >= maxLevel) RestartParade();
    LoadTotal();
    LoadChar();
    screens::LogEvent("gold_upgrade");
}

void LUpgrade::BtBackClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (!isRewarded) screens::ShowInterstitial("UI_LUpgrade_BtBack");
    const GamePlayData* data = screens::Tuning();
    if (!data) return;
    --idChar;
    // Stepping back from the first character wraps to the last. Character ids are enemy ids plus
    // 1000, so a list ending in 12 leads to 1012.
    if (!data->GetCharactorDataById(idChar) && !data->enemyIDs.empty()) idChar = data->enemyIDs.back() + 1000;
    LoadChar();
}

void LUpgrade::BtNextClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (!isRewarded) screens::ShowInterstitial("UI_LUpgrade_BtNext");
    const GamePlayData* data = screens::Tuning();
    if (!data) return;
    ++idChar;
    // The first id missing from the table ends the round and leads back to 1001, so a gap in the
    // ids would hide the characters after it from this button.
    if (!data->GetCharactorDataById(idChar)) idChar = 1001;
    LoadChar();
}

void LUpgrade::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    if (!isRewarded) screens::ShowInterstitial("UI_LUpgrade_BtNoThank");
    Close();
}

}  // namespace zavrik
