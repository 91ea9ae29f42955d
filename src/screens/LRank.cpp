/*
 * Builds a window of the opponent list around the player's place, worst entry at the bottom, with
 * one row's gap where the player's own row stands. The list is held best first without the player,
 * so entry j has rank j + 1 above the player and j + 2 below. RankNow places the player's row in
 * the gap; RankNew keeps that row still and slides the content until the gap reaches it. Either is
 * to be called after ShowLayer, which hides the buttons they bring up, and HideLayer puts back the
 * positions that the next showing starts from.
 */
#include "screens/LRank.h"

#include <algorithm>

#include "battle/GamePlayController.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLayerController.h"
#include "profile/DatabaseController.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace zavrik {
using nlohmann::json;

namespace {
constexpr float kMeScale = 1.1f;
constexpr float kSettleDelay = 0.1f;
constexpr float kSettleSeconds = 0.3f;
}  // namespace

// 0.15 s a place, held between 0.4 and 1.5 s: 2 places give 0.3 and so take 0.4, 6 take 0.9, and
// 10 or more take 1.5. A negative count, a fall in rank, is treated as 0.
float LRank::ClimbSeconds(int32_t places) {
    places = std::max(places, 0);
    float t = places <= 10 ? 0.15f * float(places) : 1.5f;
    return std::max(t, 0.4f);
}

void LRank::StartLayer() {
    NimbLayer::StartLayer();
    goRankTemplate = BindObject("goRankTemplate");
    goRankContent = BindObject("goRankContent");
    goRankAll = BindObject("goRankAll");
    GameObject* me = BindObject("uiRankMe");
    uiRankMe = me->GetComponent<UILRankItem>();
    if (!uiRankMe) uiRankMe = me->AddComponent<UILRankItem>();
    uiRankMe->Bind();
    goBtReset = BindObject("btReset");
    goBtHome = BindObject("btHome");
    goBtBack = BindObject("btBack");
    Bind<Button>("btReset")->onClick.AddListener([this] { BtOkClickListener(); });
    Bind<Button>("btHome")->onClick.AddListener([this] { BtCloseClickListener(); });
    Bind<Button>("btBack")->onClick.AddListener([this] { BtBackClickListener(); });
    for (const char* name : {"txtTitle", "txtReset", "txtHome", "txtBack"})
        if (auto* t = Bind<Text>(name)) t->SetText(screens::Tr(t->text));
    goRankTemplate->SetActive(false);
    uiRankItems.clear();
    // The authored position, which ResetRows restores after a climb has moved the content.
    posCache = goRankContent->transform().localPosition();
}

void LRank::ShowLayer() {
    NimbLayer::ShowLayer();
    goBtReset->SetActive(false);
    goBtHome->SetActive(false);
    goBtBack->SetActive(false);
}

void LRank::EnableLayer() {
    NimbLayer::EnableLayer();
}

void LRank::ReloadLayer() {
    NimbLayer::ReloadLayer();
}

void LRank::DisableLayer() {
    NimbLayer::DisableLayer();
}

void LRank::HideLayer() {
    NimbLayer::HideLayer();
    // Cancelled before the reset, or a climb still running would go on moving the content away
    // from its restored place.
    world().tweens().Cancel(goRankContent);
    world().tweens().Cancel(goRankAll);
    ResetRows();
}

void LRank::ResetRows() {
    goRankContent->transform().SetLocalPosition(posCache);
    goRankAll->transform().SetLocalPosition({0, 0, 0});
    uiRankMe->gameObject()->transform().SetLocalPosition({0, 0, 0});
    uiRankMe->gameObject()->transform().SetLocalScale({1, 1, 1});
    HideRows();
}

void LRank::HideRows() {
    for (UILRankItem* row : uiRankItems) row->gameObject()->SetActive(false);
}

// Returns the pooled row at `index`, or appends a new one when the index lies outside the pool.
// Callers count up from 0, which keeps a new row's place in the pool equal to the index asked for.
UILRankItem* LRank::CreateItem(int32_t index) {
    if (index >= 0 && size_t(index) < uiRankItems.size()) return uiRankItems[size_t(index)];
    GameObject* g = GameObject::Instantiate(*goRankTemplate, goRankContent);
    g->name = "row" + std::to_string(uiRankItems.size());
    auto* row = g->GetComponent<UILRankItem>();
    if (!row) row = g->AddComponent<UILRankItem>();
    row->Bind();
    uiRankItems.push_back(row);
    return row;
}

void LRank::RankNow() {
    DatabaseController* db = screens::Profile();
    if (!db) return;
    HideRows();
    const std::vector<RankItem>& datas = db->_rank.datas;
    const int32_t R = db->_user.rank, S = int32_t(datas.size());
    int32_t b = -99;
    if (S > 0) {
        const int32_t a = std::clamp(R - 1, 0, S - 1);
        // Two entries below the player's, but at least index 5 so that six rows fill the view near
        // the top of the ladder. With R = 10 and 100 opponents, a = 9 and top = 11: the rows read
        // 13, 12, 11, then the gap for rank 10, then 9, 8, 7. With R = 1, top = 5 and all six rows
        // lie below the player.
        const int32_t top = std::min(a + 2 < 5 ? 5 : a + 2, S - 1);
        int32_t label = top + 2, j = top;
        float y = posStart;
        for (int32_t q = -2; q <= 3 && j >= 0; ++q, --j) {
            const RankItem& e = datas[size_t(j)];
            UILRankItem* row = CreateItem(q + 2);
            row->Load(e.country, e.name, label, e.point);
            row->gameObject()->transform().SetLocalPosition({0, y, 0});
            row->gameObject()->SetActive(true);
            --label;
            y += itemRange;
            if (j == a) {  // the player holds this entry's place: a row's gap above it
                --label;
                y += itemRange;
                b = q;
            }
        }
    }
    // The gap's height in row spacings from the centre: 0 in the R = 10 case, 3 for R = 1. With no
    // opponents b stays -99 and the player's row takes the topmost slot, 3.
    const int32_t slot = (b > -11 && b < 3) ? b : 3;
    uiRankMe->gameObject()->transform().SetLocalPosition({0, itemRange * float(slot), 0});
    uiRankMe->Load(db->_user.country, screens::Tr("YOU"), R, db->_user.totalKill);
    goBtBack->SetActive(true);
}

void LRank::RankNew() {
    DatabaseController* db = screens::Profile();
    if (!db) return;
    HideRows();
    const std::vector<RankItem>& datas = db->_rank.datas;
    const int32_t R = db->_user.rank, S = int32_t(datas.size());
    const double P = db->_user.totalKill;
    const int32_t n = itemCount, h = n / 2;

    // Finds the first opponent the player equals or beats, so a tie goes to the player. This
    // relies on the entries being sorted by falling points.
    auto reached = std::find_if(datas.begin(), datas.end(), [P](const RankItem& e) { return P >= e.point; });
    int32_t i = int32_t(reached - datas.begin());
    if (reached != datas.end()) {
        newRank = i + 1;
    } else {
        // Below every opponent: no place is taken, the player keeps the one held.
        i = std::clamp(R - 1, 0, std::max(S - 1, 0));
        newRank = std::max(R, 1);
    }

    // The window runs from h + 1 entries above the landing place down to the old place, so the
    // overtaken opponents are there to slide past, and is cut off at a + itemMax. With the default
    // layout, R = 20, i = 9 and at least 20 opponents: a = 5, b = 19 and the rows show entries 19
    // down to 5.
    const int32_t a = std::max(i - h - 1, 0);
    const int32_t b = std::max(R - 1, a + n);
    const int32_t c = std::min(b, a + itemMax);
    const int32_t top = std::min(c, S - 1);
    float D = 0;
    if (top >= a) {
        float y0 = posStart;
        int32_t label = top + 2;
        for (int32_t k = 0, j = top; j >= a; ++k, --j) {
            const RankItem& e = datas[size_t(j)];
            UILRankItem* row = CreateItem(k);
            row->Load(e.country, e.name, label, e.point);
            row->gameObject()->transform().SetLocalPosition({0, y0 + itemRange * float(k), 0});
            row->gameObject()->SetActive(true);
            --label;
            if (j == i) {  // the gap above entry i, where the player lands
                --label;
                y0 += itemRange;
                // The height of the gap when h is 3. In the same example k = 10 and y0 has just
                // become -220, so D = 330 + (-220 + 1100 - 330) = 880, and moving the content to y
                // = -880 brings the gap to the player's row at 0.
                D = 3 * itemRange + (y0 + itemRange * float(k) - itemRange * float(h));
            }
        }
    }

    GameObject* me = uiRankMe->gameObject();
    uiRankMe->Load(db->_user.country, screens::Tr("YOU"), newRank, P);
    me->transform().SetLocalPosition({0, 0, 0});
    me->transform().SetLocalScale({kMeScale, kMeScale, 1});

    const float t = ClimbSeconds(R - newRank);
    TweenEngine& tweens = world().tweens();
    tweens.Cancel(goRankContent);
    tweens.Cancel(goRankAll);
    Vec3 to = goRankContent->transform().localPosition();
    to.y = -D;
    // Unscaled, so the climb also runs while game time is stopped. The buttons appear only after
    // the player's row has shrunk back to normal size.
    tweens.MoveLocal(goRankContent, to, t).SetIgnoreTimeScale().SetOnComplete([this, me] {
        screens::PlaySfx("sfx_win");
        world()
            .tweens()
            .Scale(me, {1, 1, 1}, kSettleSeconds)
            .SetDelay(kSettleDelay)
            .SetIgnoreTimeScale()
            .SetOnComplete([this] {
                goBtReset->SetActive(true);
                goBtHome->SetActive(true);
            });
    });
    // Near the top too few rows are left above the player to fill the view, so the whole ladder
    // moves up as well: with h = 3, rank 1 lifts it by 330 and rank 3 by 110.
    if (h >= newRank) {
        Vec3 all = goRankAll->transform().localPosition();
        all.y = itemRange * float(h - newRank + 1);
        tweens.MoveLocal(goRankAll, all, t).SetIgnoreTimeScale();
    }
    // R was read before this, so the climb is measured from the old rank.
    db->UpdateRank(newRank);
}

// Replays the menu view with the authored rank and kills, which overwrite those held in the
// profile.
void LRank::FakeRank() {
    world().tweens().Cancel(uiRankMe->gameObject());
    world().tweens().Cancel(goRankContent);
    world().tweens().Cancel(goRankAll);
    ResetRows();
    if (DatabaseController* db = screens::Profile()) {
        db->_user.rank = rankOld;
        db->_user.totalKill = totalKill;
    }
    RankNow();
}

void LRank::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LRank_BtHome");
    Close();
    NimbLayerController* lc = NimbLayerController::Instance();
    // The main menu is opened only if its layout file exists; otherwise the ladder just closes.
    if (lc && world().resources().Resolve(lc->path + "/LMainMenu", {".json"})) lc->ShowLayer("LMainMenu");
}

void LRank::BtOkClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LRank_BtNext");
    Close();
    if (GamePlayController* gc = screens::Run()) gc->PrepareGame(false);
}

void LRank::BtBackClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LRank_BtBack");
    Close();
}

void RegisterRankLadder() {
    RegisterLayerClass<LRank>("LRank", [](LRank& l, const json& j, TemplateContext& ctx) {
        l.itemCount = ctx.Int(j, "itemCount", l.itemCount);
        l.itemMax = ctx.Int(j, "itemMax", l.itemMax);
        l.itemRange = ctx.Float(j, "itemRange", l.itemRange);
        l.posStart = ctx.Float(j, "posStart", l.posStart);
        l.rankOld = ctx.Int(j, "rankOld", l.rankOld);
        l.totalKill = ctx.Float(j, "totalKill", float(l.totalKill));
        // At least one row in view, and a window that cannot end above its own start.
        if (l.itemCount < 1 || l.itemMax < 0) ctx.Fail("itemCount", "the ladder needs at least one row");
    });
}

}  // namespace zavrik
