#pragma once
// A world with the game scene built the way the game builds it: the shipped tuning table and scene
// file, the real dinosaur models, a profile store in a temporary data folder. Frames are stepped at
// a fixed 1/60 s and the player steers through pointer events, as on a device.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "anim/ModelLibrary.h"
#include "battle/BattleAutopilot.h"
#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/GamePlaySceneBuilder.h"
#include "battle/data/GamePlayData.h"
#include "engine/World.h"
#include "profile/DatabaseController.h"
#include "services/FileHelper.h"
#include "test_support/TempDir.h"

namespace zavrik {

class BattleWorld {
  public:
    static constexpr float kDt = 1.0f / 60;

    explicit BattleWorld(uint64_t seed, std::string dataFolder) : world(seed) {
        FileHelper::SetDataFolder(dataFolder);
        world.Emplace<GamePlayData>(GamePlayData::LoadShipped(world.resources()));
        world.Provide<anim::ModelLibrary>(&Models());
        GameObject* services = world.CreateObject("Services");
        db = services->AddComponent<DatabaseController>();
        db->SetGamePlayData(&world.Get<GamePlayData>());
        db->SetDeviceCountrySource([] { return std::string("VN"); });
        db->Load();
        std::string error;
        gc = BuildGamePlayScene(world, error);
        EXPECT_NE(gc, nullptr) << error;
    }
    ~BattleWorld() { world.Withdraw<anim::ModelLibrary>(&Models()); }

    static anim::ModelLibrary& Models() {
        static anim::ModelLibrary* lib = [] {
            auto* l = new anim::ModelLibrary;
            std::string error;
            EXPECT_TRUE(l->Load(
                anim::ModelLibrary::DefaultDir(), [](std::string_view) { return nullptr; }, &error))
                << error;
            return l;
        }();
        return *lib;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(kDt);
    }
    // Steps until the scene's start routine is done.
    void StartScene() {
        for (int i = 0; i < 10 && !gc->Ready(); ++i) Step();
        ASSERT_TRUE(gc->Ready());
    }
    // Prepares and starts a run at `level`, with the regular spawn stopped when `quiet`.
    void StartRun(int32_t level, bool quiet) {
        StartScene();
        gc->PrepareGame(false);
        ASSERT_TRUE(gc->CurrentPrompt());
        ASSERT_EQ(gc->CurrentPrompt()->kind, PromptKind::LuckySpin);
        gc->AnswerPrompt(true);  // the spin gives no level
        gc->StartGame(level);    // ... and the level-start screen does
        if (quiet) gc->StopSpwan();
        Step();
    }

    // A finger pressed on the player's dinosaur and dragged to `to` in `frames` steps, then held.
    void DragPlayerTo(Vec3 to, int frames = 20) {
        Vec3 from = gc->dinoMe()->gameObject()->transform().position();
        const Camera& cam = world.camera();
        if (!fingerDown_) {
            world.input().Push({PointerEvent::Type::Down, 0, cam.WorldToScreenPoint(from)});
            Step();
            fingerDown_ = true;
        }
        for (int i = 1; i <= frames; ++i) {
            Vec3 p = Vec3::Lerp(from, to, float(i) / float(frames));
            world.input().Push({PointerEvent::Type::Move, 0, cam.WorldToScreenPoint(p)});
            Step();
        }
    }
    void Lift() {
        world.input().Push({PointerEvent::Type::Up, 0, world.input().PointerPosition()});
        fingerDown_ = false;
        Step();
    }
    Vec3 PlayerPos() const { return gc->dinoMe()->gameObject()->transform().position(); }

    World world;
    DatabaseController* db = nullptr;
    GamePlayController* gc = nullptr;

  private:
    bool fingerDown_ = false;
};

}  // namespace zavrik
