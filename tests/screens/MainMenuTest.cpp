// The main menu opened by the run controller's start, its settings and rating popups and the
// developer overlay, driven through their buttons.
#include <cmath>

#include "ScreensFixture.h"
#include "battle/HapticController.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/AnimatedButton.h"
#include "framework/NotifyDot.h"
#include "screens/LDeveloper.h"
#include "screens/LGameOver.h"
#include "screens/LGamePlay.h"
#include "screens/LMainMenu.h"
#include "screens/LPopupRate.h"
#include "screens/LSetting.h"
#include "services/NimbAudioController.h"
#include "services/NimbGameConfig.h"

using namespace zavrik;
using namespace zavrik::test;

namespace {

// The tests change the profile, install time or quest dates and then look at what the main menu
// shows and opens. The menu applies its rules when it is shown, so changes are followed by Reopen,
// which closes and shows it again. Buttons are pressed by name, and the layers they open are
// looked up in lc. RateTest below builds on this fixture, while a few small parts of the menu are
// tested in worlds of their own.
struct MenuTest : ScreensTest {
    NimbGameConfig& config = world.Get<NimbGameConfig>();

    // An hour after install all the waiting times are over, so tests that are not about them find
    // the timed buttons in place.
    MenuTest() { SetInstalledAgo(3600); }

    LMainMenu* Menu() const { return Open<LMainMenu>(); }
    void SetInstalledAgo(int64_t seconds) {
        // The seconds since install plus the install time give the present, from which the wanted
        // age is taken. With an install at 9000 and 1000 s passed, an age of 3600 gives 10000 -
        // 3600 = 6400.
        config._timeInstall = config.SecondsSinceInstall(world) + config._timeInstall - seconds;
    }
    // Closes and opens the menu again: every rule of its show runs on the current profile.
    LMainMenu* Reopen() {
        // The menu may already be closed, in which case there is nothing to hide.
        if (LMainMenu* m = Menu()) lc->HideLayer(m);
        auto* m = lc->ShowLayer<LMainMenu>("LMainMenu");
        // Kept short: the daily reward opens half a second after the menu shows, and it must not
        // do so in here.
        StepFor(world, 0.1f);
        return m;
    }
    // A stand-in for a feature screen that comes later, so that a button can be seen to open it.
    void ProvideLayer(const std::string& name) {
        GameObject* g = world.CreateObject(name, lc->gameObject());
        g->AddComponent<NimbLayer>();
        // A template stays inactive, so that it does not appear as an open layer itself. It must
        // be added before the button that looks for it is pressed.
        g->SetActive(false);
        lc->layerTemplates.emplace_back(g);
    }
    void GiveSkin(int32_t id, int32_t level) {
        // The list is optional and may be absent in a new profile, so it is created before the
        // first entry goes in. Each call appends; an id given twice is stored twice.
        if (!bw.db->_user.skins) bw.db->_user.skins.emplace();
        UserSkin s;
        s.id = id;
        s.percent = 100;
        s.level = level;
        bw.db->_user.skins->push_back(s);
    }
};

TEST_F(MenuTest, TheRunControllerOpensTheMenuWithTheLifetimeKillsAndTheStageStrip) {
    LMainMenu* menu = Menu();
    ASSERT_NE(menu, nullptr);
    // The fraction above one half shows that the total is rounded and not cut off, which would
    // give 1234.
    bw.db->_user.totalKill = 1234.6;
    bw.db->_user.stage = 7;  // seven stages beaten: the eighth is played, the third step of 6..10
    menu = Reopen();
    EXPECT_EQ(menu->txtTotalKill->text, "1235");
    UILMainMenuStageProgress& strip = *menu->stageProgress;
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(strip.txtStages[i]->text, std::to_string(6 + i));
    // Stage 7 is behind the player and takes colour 1, stage 8 is the current one with colour 2,
    // stage 9 lies ahead with colour 0.
    EXPECT_EQ(strip.imgStages[1]->color, strip.cBgs[1]);
    EXPECT_EQ(strip.imgStages[2]->color, strip.cBgs[2]);
    EXPECT_EQ(strip.txtStages[2]->color, strip.cTexts[2]);
    EXPECT_FLOAT_EQ(strip.goStages[2]->transform().localScale().x, 1.3f);
    EXPECT_EQ(strip.imgStages[3]->color, strip.cBgs[0]);
    EXPECT_EQ(strip.imgStages[4]->color, strip.cBgs[3]);  // the group's last step is marked
}

TEST(StageStrip, TheLastStepOfAGroupIsCurrentAtNormalSize) {
    World w;
    GameObject* g = w.CreateObject("strip");
    auto* strip = g->AddComponent<UILMainMenuStageProgress>();
    // The strip finds its steps among its children, so they must exist before BindSteps: the image
    // sits on the step and the text on a child of it.
    for (size_t i = 0; i < 5; ++i) {
        GameObject* s = w.CreateObject("stage" + std::to_string(i + 1), g);
        s->AddComponent<Image>();
        w.CreateObject("txt", s)->AddComponent<Text>();
    }
    strip->BindSteps();
    // The argument is the stage being played, counted from 1. Stage 5 still belongs to the group 1
    // to 5 and does not open the next one.
    strip->LoadStage(5);
    EXPECT_EQ(strip->txtStages[0]->text, "1");
    EXPECT_EQ(strip->imgStages[3]->color, strip->cBgs[1]);
    EXPECT_EQ(strip->imgStages[4]->color, strip->cBgs[2]);
    // Other current steps are enlarged to 1.3; the last one keeps its size.
    EXPECT_FLOAT_EQ(strip->goStages[4]->transform().localScale().x, 1);
    EXPECT_EQ(strip->txtStages[4]->color, strip->cTexts[2]);
}

TEST_F(MenuTest, FeatureButtonsAppearWithLifetimeKillsAndTheDailyRewardEndsAfterSevenClaims) {
    struct Case {
        double kills;
        double dailyClaims;
        bool quest, daily, kill, rank, tutorial, shadow;
    };
    // The rows stand on both sides of each limit: 0 and 1 kill, 10 and 11, 50 and 51. Two more set
    // 7 claims against 6, where only the daily button changes.
    const Case cases[] = {
        {0, 0, false, false, false, false, true, false}, {1, 0, false, false, true, true, false, false},
        {10, 0, false, false, true, true, false, false}, {11, 0, true, true, true, true, false, false},
        {11, 7, true, false, true, true, false, false},  {50, 6, true, true, true, true, false, false},
        {51, 0, true, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        SCOPED_TRACE(c.dailyClaims);
        bw.db->_user.totalKill = c.kills;
        // The entry of quest 1 keeps the number of daily rewards claimed and is changed in place
        // through the returned reference.
        bw.db->GetQuestInfo(1).count = c.dailyClaims;
        LMainMenu* m = Reopen();
        EXPECT_EQ(Shown(m->goBtDailyQuest), c.quest);
        EXPECT_EQ(Shown(m->goBtDailyReward), c.daily);
        EXPECT_EQ(Shown(m->goBtGrulk), c.kill);
        EXPECT_EQ(Shown(m->goBtRank), c.rank);
        EXPECT_EQ(Shown(m->goTutorial), c.tutorial);
        EXPECT_EQ(Shown(m->goBtShadow), c.shadow);
    }
}

TEST_F(MenuTest, TimedRewardsAndTheBlindBoxWaitAfterInstall) {
    struct Case {
        int64_t installedAgo;
        bool timedRewards, blindBox;
    };
    // Both waits must be exceeded and not just reached: 120 s shows nothing yet and 121 s does,
    // and likewise for the blind box at 180 and 181.
    for (const Case& c : {Case{5, false, false}, Case{120, false, false}, Case{121, true, false},
                          Case{180, true, false}, Case{181, true, true}}) {
        SCOPED_TRACE(c.installedAgo);
        SetInstalledAgo(c.installedAgo);
        LMainMenu* m = Reopen();
        EXPECT_EQ(Shown(m->goOnlineReward), c.timedRewards);
        EXPECT_EQ(Shown(m->goTreeGold), c.timedRewards);
        EXPECT_EQ(Shown(m->goBlindBox), c.blindBox);
    }
}

TEST_F(MenuTest, TheOnlineRewardCountsDownThenItsButtonOpensTheRewardScreen) {
    ProvideLayer("LOnlineReward");
    const DateTime now = world.Get<IWallClock>().Now();
    // With 298 s gone the countdown is still running when the menu opens, yet it ends within the
    // few seconds stepped below.
    bw.db->_user.lastOnlineReward = now.AddSeconds(-298).Format("yyyyMMddHHmmss");
    LMainMenu* m = Reopen();
    ASSERT_TRUE(Shown(m->goOnlineRewardTime));
    EXPECT_FALSE(Shown(m->goOnlineRewardNotify));
    EXPECT_FALSE(Shown(m->goCharGold));
    // Not ready: the press does nothing.
    ASSERT_TRUE(ClickButton(m, "btOnlineReward"));
    EXPECT_EQ(lc->GetLayer("LOnlineReward"), nullptr);
    // The countdown's end turns the button ready without a reload.
    StepFor(world, 3.2f);
    EXPECT_FALSE(Shown(m->goOnlineRewardTime));
    EXPECT_TRUE(Shown(m->goOnlineRewardNotify));
    EXPECT_TRUE(Shown(m->goCharGold));
    ASSERT_TRUE(ClickButton(m, "btOnlineReward"));
    EXPECT_NE(lc->GetLayer("LOnlineReward"), nullptr);
}

TEST_F(MenuTest, ButtonsOpenTheirScreensByNameAndAMissingScreenLeavesTheMenuAsItWas) {
    bw.db->_user.totalKill = 100;
    SetInstalledAgo(3600);
    bw.db->GetQuestInfo(1).timeUpdate = world.Get<IWallClock>().Now().Format("yyyyMMdd");  // no daily popup
    LMainMenu* m = Reopen();
    // Pairs each button with the layer it opens; the names differ in places, as with btMission and
    // LQuest.
    const std::pair<const char*, const char*> buttons[] = {
        {"btSetting", "LSetting"},   {"btKill", "LKill"},         {"btRank", "LRank"},
        {"btUpgrade", "LUpgrade"},   {"btTreeGold", "LTreeGold"}, {"btMission", "LQuest"},
        {"btDaily", "LDailyReward"}, {"btShadow", "LShadow"},     {"btBlindBox", "LBlindBoxSelected"},
    };
    for (auto [button, layer] : buttons) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(ClickButton(m, button));
        Settle();
        // A screen that exists opens; one still to come leaves the menu as it was.
        const bool exists = world.resources().Resolve(lc->path + "/" + layer, {".json"}).has_value();
        NimbLayer* opened = lc->GetLayer(layer);
        EXPECT_EQ(opened != nullptr, exists) << layer;
        if (opened) {
            opened->Close();
            Settle();
        }
        // Checked after both outcomes: a closed screen must give the menu back, and a failed
        // opening must not have taken it away.
        EXPECT_TRUE(lc->IsCurrentLayer("LMainMenu")) << "after " << button;
    }
    ProvideLayer("LKill");
    ASSERT_TRUE(ClickButton(m, "btKill"));
    EXPECT_NE(lc->GetLayer("LKill"), nullptr);
}

TEST_F(MenuTest, AnUnclaimedDayOpensTheDailyRewardHalfASecondAfterTheMenuShows) {
    ProvideLayer("LDailyReward");
    // More than 10 kills, since below that the menu does not offer the daily reward at all.
    bw.db->_user.totalKill = 20;
    bw.db->GetQuestInfo(1).timeUpdate = world.Get<IWallClock>().Now().AddDays(-1).Format("yyyyMMdd");
    LMainMenu* m = Reopen();
    EXPECT_TRUE(Shown(m->goDailyRewardNotify));
    EXPECT_EQ(lc->GetLayer("LDailyReward"), nullptr);
    // Together with the 0.1 s in Reopen this makes 0.6 s, just past the delay.
    StepFor(world, 0.5f);
    EXPECT_NE(lc->GetLayer("LDailyReward"), nullptr);
    lc->HideLayer("LDailyReward");
    bw.db->GetQuestInfo(1).timeUpdate = world.Get<IWallClock>().Now().Format("yyyyMMdd");
    m = Reopen();
    // Waits well beyond the delay, so the missing popup means that it is not coming and not that
    // it is late.
    StepFor(world, 1);
    EXPECT_FALSE(Shown(m->goDailyRewardNotify));
    EXPECT_EQ(lc->GetLayer("LDailyReward"), nullptr);
}

// A login claim dated after today (the clock was set back) shows no dot and is taken as today's, so
// the reward comes back tomorrow instead of in some distant year.
TEST_F(MenuTest, ALoginClaimDatedInTheFutureShowsNoDotAndCountsAsToday) {
    bw.db->_user.totalKill = 20;
    bw.db->GetQuestInfo(1).timeUpdate = "20300101";
    LMainMenu* m = Reopen();
    EXPECT_FALSE(Shown(m->goDailyRewardNotify));
    // The corrected date is in the profile after the menu has merely been shown, without a claim
    // or a press.
    EXPECT_EQ(bw.db->GetQuestInfo(1).timeUpdate, world.Get<IWallClock>().Now().Format("yyyyMMdd"));
}

TEST_F(MenuTest, TheStartButtonClosesTheMenuAndPreparesARun) {
    LMainMenu* m = Menu();
    for (const char* b : {"btStart", "btSetting", "btOnlineReward"})
        EXPECT_NE(m->gameObject()->FindDeep(b)->GetComponent<AnimatedButton>(), nullptr) << b;
    ASSERT_TRUE(ClickButton(m, "btStart"));
    StepFor(world, 0.2f);
    EXPECT_EQ(Menu(), nullptr);
    EXPECT_NE(Open<LGamePlay>(), nullptr);
    ASSERT_NE(lc->GetLayer("LLuckySpin"), nullptr);  // the run is prepared and the wheel offered
}

TEST(Parade, EntriesAreTheFirstTwoAndEveryMaxedCharacterWithDelaysOfAtLeastSevenTenths) {
    std::vector<UserSkin> skins;
    // The entry is the id less 1000. 1001 gives 1, which is there anyway and is not repeated, 1004
    // is one level short of 10, and 2002 gives 1002.
    for (auto [id, level] : {std::pair{1001, 10}, {1003, 10}, {1004, 9}, {1012, 10}, {2002, 10}}) {
        UserSkin s;
        s.id = id;
        s.level = level;
        skins.push_back(s);
    }
    EXPECT_EQ(LMainMenu::ParadeEntries({}), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(LMainMenu::ParadeEntries(skins), (std::vector<int32_t>{0, 1, 3, 12, 1002}));
    struct Case {
        size_t n;
        float gap, delayEnd;
    };
    // The gap is 2.8 s shared among the runners but at least 0.7: two get 1.4 and five would get
    // 0.56, so 0.7. What goes beyond 2.8 s becomes the delay at the end: 8 * 0.7 - 2.8 = 2.8.
    for (const Case& c : {Case{2, 1.4f, 0}, Case{4, 0.7f, 0}, Case{5, 0.7f, 0.7f}, Case{8, 0.7f, 2.8f}}) {
        SCOPED_TRACE(c.n);
        for (size_t k = 0; k < c.n; ++k) EXPECT_FLOAT_EQ(LMainMenu::ParadeDelay(k, c.n), c.gap * float(k));
        EXPECT_FLOAT_EQ(LMainMenu::ParadeDelayEnd(c.n), c.delayEnd);
    }
}

TEST_F(MenuTest, TheParadeRunsTheUnlockedCharactersInTurnAndStopsWhenTheMenuCloses) {
    // These six at level 10 join the two that always run, which makes entries 0 to 7.
    for (int32_t id = 1002; id <= 1007; ++id) GiveSkin(id, 10);
    GiveSkin(2002, 10);  // a special form has no runner: left out
    GiveSkin(1008, 3);
    LMainMenu* m = Reopen();
    EXPECT_EQ(m->CharRunEntries(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (size_t i = 0; i < m->gUICharactors.size(); ++i)
        EXPECT_EQ(m->gUICharactors[i]->gameObject()->activeSelf(), i <= 7) << i;
    UILMainMenuCharRun* first = m->gUICharactors[0];
    UILMainMenuCharRun* last = m->gUICharactors[7];
    EXPECT_FLOAT_EQ(last->delayEnd, 2.8f);
    EXPECT_LT(first->pointStart.x, 0);
    // The runners cross the screen symmetrically, from the left to the same distance on the right.
    EXPECT_FLOAT_EQ(first->pointEnd.x, -first->pointStart.x);
    // Real time: a paused game does not hold the parade.
    world.time().timeScale = 0;
    StepFor(world, 1.0f);
    // The first runner has moved although the time scale is 0, while the last one is still waiting
    // out its delay.
    EXPECT_GT(first->gameObject()->transform().localPosition().x, first->pointStart.x);
    EXPECT_FLOAT_EQ(last->gameObject()->transform().localPosition().x,
                    last->pointStart.x);  // starts at 4.9 s
    world.time().timeScale = 1;
    // In the background the parade stops; back in front it starts again from the first runner.
    world.SendApplicationPause(true);
    for (UILMainMenuCharRun* r : m->gUICharactors) EXPECT_FALSE(r->gameObject()->activeSelf());
    world.SendApplicationPause(false);
    // The parade begins again on the frames after the return, so they must pass before the runners
    // are checked.
    StepFor(world, 2 * kFrame);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(last->gameObject()->activeSelf());
    // The last runner is active but back at its start, so its delay counts from the beginning
    // again.
    EXPECT_FLOAT_EQ(last->gameObject()->transform().localPosition().x, last->pointStart.x);
    lc->HideLayer(m);
    for (UILMainMenuCharRun* r : m->gUICharactors) EXPECT_FALSE(r->gameObject()->activeSelf());
}

TEST_F(MenuTest, TheCollectionPanelOfTheCurrentGroupLightsTheOwnedCharacters) {
    GiveSkin(1007, 1);
    GiveSkin(1009, 0);  // found but not unlocked
    bw.db->_user.collection = 1;
    LMainMenu* m = Reopen();
    // The group number in the profile is the index of the only panel shown.
    for (size_t i = 0; i < m->collections.size(); ++i)
        EXPECT_EQ(Shown(m->collections[i]->gameObject()), i == 1);
    UILMainMenuCollection& panel = *m->collections[1];
    ASSERT_EQ(panel.imgItem.size(), 5u);
    // Three states are compared: 7 at level 1 is lit, while 9 at level 0 and 6 without any record
    // share the unlit colour.
    EXPECT_EQ(panel.GetImage("avatar/7")->color, panel.colors[1]);
    EXPECT_EQ(panel.GetImage("avatar/9")->color, panel.colors[0]);
    EXPECT_EQ(panel.GetImage("avatar/6")->color, panel.colors[0]);
}

TEST_F(MenuTest, SettingsSwitchesAreStoredAndReadBack) {
    ASSERT_TRUE(ClickButton(Menu(), "btSetting"));
    Settle();
    auto* s = Open<LSetting>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->txtVersion->text, "Version 1.0");
    auto& audio = *NimbAudioController::Instance();
    auto& haptic = HapticController::Of(world);
    auto& prefs = world.Get<PreferenceStore>();
    // The presses below only switch, so they turn everything off only if all three are on to begin
    // with.
    ASSERT_TRUE(audio.isSoundOn && audio.isMusicOn && haptic.isHapticOn);
    EXPECT_EQ(s->imgSound->spriteName(), s->sprSoundOn);
    for (const char* b : {"btSound", "btMusic", "btVibration"}) ASSERT_TRUE(ClickButton(s, b));
    EXPECT_FALSE(audio.isSoundOn || audio.isMusicOn || haptic.isHapticOn);
    // The fallback is 1, so a switch that was never stored would read as on and fail here.
    EXPECT_EQ(prefs.GetInt(NimbAudioController::KEY_SOUND_ON, 1), 0);
    EXPECT_EQ(prefs.GetInt(NimbAudioController::KEY_MUSIC_ON, 1), 0);
    EXPECT_EQ(prefs.GetInt("HAPTIC_ON", 1), 0);
    ASSERT_TRUE(ClickButton(s, "btClose"));
    Settle(3);  // the close may show an interstitial
    EXPECT_EQ(Open<LSetting>(), nullptr);
    // Opened again, the icons show what is stored.
    audio.isSoundOn = prefs.GetInt(NimbAudioController::KEY_SOUND_ON, 1) == 1;
    s = lc->ShowLayer<LSetting>("LSetting");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->imgSound->spriteName(), s->sprSoundOff);
    EXPECT_EQ(s->imgMusic->spriteName(), s->sprMusicOff);
    EXPECT_EQ(s->imgVibration->spriteName(), s->sprVibrationOff);
    EXPECT_EQ(s->imgCountry->spriteName(), "flags/" + bw.db->_user.country);
    Settle();
    ASSERT_TRUE(ClickButton(s, "btSound"));
    EXPECT_TRUE(audio.isSoundOn);
    EXPECT_EQ(s->imgSound->spriteName(), s->sprSoundOn);
}

// The end of a run with enough kills asks for a rating before the reward screen.
struct RateTest : MenuTest {
    // Leads from a fresh run through the game over screen to the rating. It returns a pointer,
    // which rules out ASSERT macros inside, so callers must check the result for null.
    LPopupRate* EndRunToRating() {
        StartRun();
        // Set back on each call, so that an earlier offer does not count and the caller can expect
        // exactly 1 afterwards.
        bw.db->_user.countShowRate = 0;
        gc.totalKill = 11;
        gc.GameOver();
        Settle();
        EXPECT_TRUE(ClickButton(Open<LGameOver>(), "btNoThank"));
        Settle(1.5f);
        EXPECT_TRUE(PromptOpen(PromptKind::PopupRate));
        return Open<LPopupRate>();
    }
};

TEST_F(RateTest, FiveStarsEndTheOffersAndLeadToTheRewardScreen) {
    LPopupRate* p = EndRunToRating();
    ASSERT_NE(p, nullptr);
    // Without a star the submit only shows a message, and the same popup stays open.
    ASSERT_TRUE(ClickButton(p, "btSubmit"));
    EXPECT_TRUE(Toasted(LPopupRate::kChooseStar));
    EXPECT_EQ(Open<LPopupRate>(), p);
    ASSERT_TRUE(ClickButton(p, "btStar5"));
    for (GameObject* s : p->goStars) EXPECT_TRUE(s->activeSelf());
    ASSERT_TRUE(ClickButton(p, "btSubmit"));
    Settle(3);
    EXPECT_EQ(Open<LPopupRate>(), nullptr);
    // Five stars raise the count to at least the mark for a given rating, where other answers add
    // just one.
    EXPECT_GE(bw.db->_user.countShowRate, LPopupRate::kRatedShowCount);
    EXPECT_TRUE(bw.db->_user.isShowRate);
    EXPECT_TRUE(PromptOpen(PromptKind::GoodJob));
}

TEST_F(RateTest, FewerStarsOrTheCloseButtonOnlyCountTheOffer) {
    // The empty name stands for leaving through the close button without choosing a star.
    for (const char* star : {"btStar1", "btStar4", ""}) {
        SCOPED_TRACE(star);
        LPopupRate* p = EndRunToRating();
        ASSERT_NE(p, nullptr);
        if (*star) {
            ASSERT_TRUE(ClickButton(p, star));
            // The digit is the seventh character of the name: "btStar4" gives '4' - '0' = 4.
            EXPECT_EQ(p->star, star[6] - '0');
            // Choosing a star lights it and those before it: for 4, the indexes 0 to 3.
            for (size_t i = 0; i < p->goStars.size(); ++i)
                EXPECT_EQ(p->goStars[i]->activeSelf(), int32_t(i) < p->star);
        }
        ASSERT_TRUE(ClickButton(p, *star ? "btSubmit" : "btClose"));
        Settle(3);
        EXPECT_EQ(Open<LPopupRate>(), nullptr);
        EXPECT_EQ(bw.db->_user.countShowRate, 1);
        ASSERT_TRUE(PromptOpen(PromptKind::GoodJob));
        gc.AnswerPrompt(true);  // the next run
        StepFor(world, 0.2f);
    }
}

TEST_F(MenuTest, ARatingPopupOpenedByAScreenRunsItsActionWhenHidden) {
    int done = 0;
    auto* p = lc->ShowLayer<LPopupRate>("LPopupRate");
    ASSERT_NE(p, nullptr);
    // The action is handed over after the popup is shown; it then runs once on hiding, with or
    // without a rating.
    p->Init([&] { ++done; });
    Settle();
    ASSERT_TRUE(ClickButton(p, "btClose"));
    Settle();
    EXPECT_EQ(done, 1);
    // A popup opened this way is not one of the offers at a run's end, so closing it leaves their
    // count alone.
    EXPECT_EQ(bw.db->_user.countShowRate, 0);
}

TEST_F(MenuTest, TheDeveloperSwitchFadesTheMenuOfItsOwnWorldOnly) {
    auto* dev = lc->ShowLayer<LDeveloper>("LDeveloper");
    ASSERT_NE(dev, nullptr);
    StepFor(world, 0.1f);
    ASSERT_TRUE(ClickButton(dev, "btHide"));
    EXPECT_TRUE(LDeveloper::IsHide(world));
    LMainMenu* m = Menu();
    // Guards the loops below, which would pass without checking anything if the list were empty.
    ASSERT_FALSE(m->goUIs.empty());
    for (GameObject* g : m->goUIs) EXPECT_EQ(g->GetComponent<CanvasGroup>()->alpha, 0);
    // The switch belongs to a world: a second one alive at the same time still reports it as off.
    World other;
    EXPECT_FALSE(LDeveloper::IsHide(other));
    ASSERT_TRUE(ClickButton(dev, "btHide"));
    for (GameObject* g : m->goUIs) EXPECT_EQ(g->GetComponent<CanvasGroup>()->alpha, 1);
}

TEST(ButtonDecorations, APressedButtonShrinksToNinetyPercentAndGrowsBackOnRealTime) {
    World w;
    GameObject* g = w.CreateObject("bt");
    // A scale other than 1 shows that the 90 % are taken of the button's own size. It is set
    // before the component is added, which remembers it as the original.
    g->transform().SetLocalScale({2, 2, 1});
    auto* b = g->AddComponent<AnimatedButton>();
    EXPECT_FLOAT_EQ(b->originalScale, 2);
    PointerEventData e;
    // Stops game time, so whatever moves from here on runs on real time.
    w.time().timeScale = 0;
    b->OnPointerDown(e);
    // A single step of 0.01 s, to see the speed before the limit is reached.
    StepFor(w, 0.01f, 0.01f);
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 2 - 0.1f);  // 10 units a second
    // At that speed half a second would shrink the button by 5 units, so this also shows that it
    // stops at the limit.
    StepFor(w, 0.5f);
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 1.8f);  // stops on 90 %
    b->OnPointerUp(e);
    StepFor(w, 0.5f);
    EXPECT_FLOAT_EQ(g->transform().localScale().x, 2);
}

TEST(ButtonDecorations, TheNotificationDotPulsesBetweenOneAndOnePointThreeEveryFourTenths) {
    // The size rises evenly for 0.2 s and falls for 0.2 s, so 0.1 gives 1 + 0.3 / 2 = 1.15, and
    // 0.5 repeats the value of 0.1.
    const std::pair<double, float> table[] = {{0, 1},       {0.1, 1.15f}, {0.2, 1.3f},
                                              {0.3, 1.15f}, {0.4, 1},     {0.5, 1.15f}};
    for (auto [t, s] : table) EXPECT_NEAR(NotifyDot::ScaleAt(t), s, 1e-5) << t;
}

}  // namespace

namespace {

TEST(DeveloperOverlay, TheSceneStartOpensItOnlyInDeveloperBuilds) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        // Each pass gets its own directory and world, so no save or open layer carries over. The
        // directory is declared first and thus outlives the world that uses it.
        TempDir dir;
        BattleWorld bw{7, dir.path};
        bw.world.camera().screenSize = {720, 1280};
        NimbLayerController* lc = NimbLayerController::Create();
        InstallRunScreens(bw.world);
        // Must be set before StartScene, since the overlay is opened or left out as the scene
        // starts.
        bw.world.Get<NimbGameConfig>().isDeveloper = developer;
        bw.StartScene();
        StepFor(bw.world, 0.5f);
        EXPECT_NE(lc->GetLayer<LMainMenu>(), nullptr);
        // Checked in both directions: present in a developer build and absent otherwise, while the
        // menu opens either way.
        EXPECT_EQ(lc->GetLayer<LDeveloper>() != nullptr, developer);
    }
}

}  // namespace
