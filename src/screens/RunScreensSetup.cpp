/*
 * Registers the layer classes under their names, then gives the world its single director.
 * InstallRunScreens is the full entry point and calls RegisterRunScreens itself; the latter alone
 * touches no world. The director outlives scene changes, so a run requested from one scene can
 * still be started after the next is built.
 */
#include "screens/RunScreensSetup.h"

#include "engine/World.h"
#include "framework/FrameworkTemplates.h"
#include "publisher/AdsViews.h"
#include "screens/LBlindBoxSelected.h"
#include "screens/LBonusSelect.h"
#include "screens/LBreakthrough.h"
#include "screens/LConnectionError.h"
#include "screens/LDailyReward.h"
#include "screens/LDeveloper.h"
#include "screens/LGameOver.h"
#include "screens/LGamePlay.h"
#include "screens/LGoodJob.h"
#include "screens/LKill.h"
#include "screens/LLevelStart.h"
#include "screens/LLuckySpin.h"
#include "screens/LMainMenu.h"
#include "screens/LMoney.h"
#include "screens/LMoneyBar.h"
#include "screens/LNewChar.h"
#include "screens/LOfflineReward.h"
#include "screens/LOnlineReward.h"
#include "screens/LPopupRate.h"
#include "screens/LQuest.h"
#include "screens/LRank.h"
#include "screens/LReward.h"
#include "screens/LSetting.h"
#include "screens/LShadow.h"
#include "screens/LStoreReview.h"
#include "screens/LTreeGold.h"
#include "screens/LUnlockChar.h"
#include "screens/LUpgrade.h"
#include "screens/LWidgetDemo.h"
#include "screens/RunScreensDirector.h"

namespace zavrik {

void RegisterRunScreens() {
    RegisterFrameworkTemplates();
    Tovra::RegisterAdsViewTemplates();
    // The string is the name the class is registered under, and these direct registrations keep it
    // equal to the class name.
    RegisterLayerClass<LGamePlay>("LGamePlay");
    RegisterLayerClass<LBonusSelect>("LBonusSelect");
    RegisterLayerClass<LBreakthrough>("LBreakthrough");
    RegisterLayerClass<LGameOver>("LGameOver");
    RegisterLayerClass<LGoodJob>("LGoodJob");
    RegisterLayerClass<LLevelStart>("LLevelStart");
    // Some screens register through a function of their own instead of RegisterLayerClass.
    RegisterLuckySpin();
    RegisterRankLadder();
    RegisterLayerClass<LConnectionError>("LConnectionError");
    RegisterLayerClass<LMoneyBar>("LMoneyBar");
    RegisterLayerClass<LMoney>("LMoney");
    RegisterLayerClass<LMainMenu>("LMainMenu");
    RegisterLayerClass<LSetting>("LSetting");
    RegisterLayerClass<LDeveloper>("LDeveloper");
    RegisterLayerClass<LPopupRate>("LPopupRate");
    RegisterQuests();
    RegisterLayerClass<LTreeGold>("LTreeGold");
    RegisterLayerClass<LDailyReward>("LDailyReward");
    RegisterOfflineReward();
    RegisterLayerClass<LOnlineReward>("LOnlineReward");
    RegisterLayerClass<LReward>("LReward");
    RegisterLayerClass<LShadow>("LShadow");
    RegisterKillCollection();
    RegisterBlindBoxScreens();
    RegisterLayerClass<LUpgrade>("LUpgrade");
    RegisterLayerClass<LUnlockChar>("LUnlockChar");
    RegisterLayerClass<LNewChar>("LNewChar");
    RegisterLayerClass<LWidgetDemo>("LWidgetDemo");
}

RunScreensDirector& InstallRunScreens(World& world) {
    RegisterRunScreens();
    // A repeated install returns the director already there and skips the steps below. Find can
    // see it because the director's Awake provides it to the world.
    if (RunScreensDirector* d = world.Find<RunScreensDirector>()) return *d;
    InstallStoreReview(world);
    GameObject* g = world.CreateObject("RunScreens");
    // Without this, SceneList::Load would unload the object with the current scene, and the
    // director's pending request would go with it.
    world.DontDestroyOnLoad(g);
    return *g->AddComponent<RunScreensDirector>();
}

}  // namespace zavrik
