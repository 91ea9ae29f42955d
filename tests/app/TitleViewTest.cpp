/*
 * Runs the title view in a real world, stepped by hand in frames of 1/60 s. One test wires a
 * recording audio device and a headless renderer into the world, so that the sounds played and the
 * picture drawn can be read back after a tap. The other starts from a booted world and follows the
 * handover to the game scene up to a running game.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AppContent.h"
#include "app/GameBoot.h"
#include "app/Views.h"
#include "battle/GamePlayController.h"
#include "engine/World.h"
#include "platform/headless/HeadlessRenderer.h"
#include "services/FileHelper.h"
#include "test_support/BootedWorld.h"
#include "test_support/RecordingAudioDevice.h"
#include "test_support/TempDir.h"

using namespace zavrik;

// The title view as a player meets it: menu music starts, and tapping a dinosaur makes it roar.
TEST(TitleView, PlaysTheMenuMusicAndATapMakesADinosaurRoar) {
    TempDir dir;
    RecordingAudioDevice audio;
    HeadlessRenderer renderer;
    World world(3);
    // Set before BootGame, so that whatever the boot reads or saves goes to the temporary folder.
    FileHelper::SetDataFolder(dir.path);
    audio.Attach(world);
    audio.AddClip("Sounds/bgm_menu", 20);
    audio.AddClip("Sounds/sfx_dino", 1);
    world.platform().audio = &audio;
    world.platform().renderer = &renderer;
    // The tap below is given in screen coordinates, so the camera needs the renderer's size before
    // a dinosaur's position is asked for.
    world.camera().screenSize = renderer.ScreenSize();
    std::string error;
    ASSERT_TRUE(BootGame(world, error)) << error;
    AppContent& content = world.Emplace<AppContent>();
    content.Load(&renderer, world.resources());
    ASSERT_TRUE(content.modelsLoaded);
    auto* title = world.CreateObject("Title")->AddComponent<TitleView>(content);
    world.Step(1.0f / 60);
    // An assertion rather than an expectation, because asking for roamer 0 needs at least one
    // roamer.
    ASSERT_GT(title->RoamerCount(), 0u);
    Vec2 at = title->RoamerScreenPosition(0);
    world.input().Push({PointerEvent::Type::Down, 0, at});
    world.Step(1.0f / 60);
    // Press and release are pushed in separate frames at the same point, so the gesture is a tap
    // and not a drag.
    world.input().Push({PointerEvent::Type::Up, 0, at});
    world.Step(1.0f / 60);
    auto played = audio.Played();
    EXPECT_NE(std::find(played.begin(), played.end(), "bgm_menu"), played.end());
    EXPECT_NE(std::find(played.begin(), played.end(), "sfx_dino"), played.end());
    // The frame's picture holds the field, the dinosaurs and the name.
    DrawList list;
    // The comparison is strict: one draw command per dinosaur would not be enough, the field has
    // to add its own.
    world.BuildDrawList(list);
    EXPECT_GT(list.commands.size(), title->RoamerCount());
    EXPECT_FALSE(list.texts.empty());
}

// The title's way into the battle: the game scene takes its place and its start routine runs.
TEST(TitleView, StartBattleReplacesTheTitleWithTheGameScene) {
    zavrik::testing::BootedWorld booted(3);
    ASSERT_TRUE(booted.Boot()) << booted.error;
    World& world = booted.world;
    AppContent& content = *booted.content;
    auto* title = world.CreateObject("Title")->AddComponent<TitleView>(content);
    world.Step(1.0f / 60);
    std::string error;
    ASSERT_TRUE(title->StartBattle(error)) << error;
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60);
    EXPECT_EQ(world.FindObjectOfType<TitleView>(), nullptr);
    auto* gc = world.Find<GamePlayController>();
    ASSERT_NE(gc, nullptr);
    EXPECT_TRUE(gc->Ready());
    // PrepareGame leaves a prompt open, and the run counts as playing once that prompt is
    // answered.
    gc->PrepareGame(false);
    ASSERT_TRUE(gc->CurrentPrompt());
    gc->AnswerPrompt(true);
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_EQ(gc->level, 1);
}
