#pragma once
// A world with the layer controller built from its real template, the test layers of tests/data
// and a log of every layer hook.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "framework/FrameworkTemplates.h"
#include "framework/NimbLanguage.h"
#include "framework/NimbLayerController.h"
#include "services/NimbAudioController.h"
#include "test_support/RecordingAudioDevice.h"
#include "test_support/UiDriver.h"
#include "ui/Button.h"
#include "ui/UiTemplate.h"

namespace zavrik::test {

inline std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

// Records every hook as "<key>:<hook>".
class RecordingLayer : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(RecordingLayer)
    int shown = 0;
    void Note(const char* hook) { HookLog().push_back(layerKey + ":" + hook); }
    void StartLayer() override {
        NimbLayer::StartLayer();
        Note("StartLayer");
        Bind<Button>("btClose")->onClick.AddListener([this] { Close(); });
    }
    void FirstLoadLayer() override { Note("FirstLoadLayer"); }
    void ShowLayer() override {
        ++shown;
        Note("ShowLayer");
    }
    void EnableLayer() override {
        NimbLayer::EnableLayer();
        Note("EnableLayer");
    }
    void ReloadLayer() override { Note("ReloadLayer"); }
    void BeforeHideLayer() override { Note("BeforeHideLayer"); }
    void DisableLayer() override {
        NimbLayer::DisableLayer();
        Note("DisableLayer");
    }
    void HideLayer() override { Note("HideLayer"); }
    void DestroyLayer() override { Note("DestroyLayer"); }
};

// Binds a widget its template does not have.
class BindingLayer : public NimbLayer {
  public:
    void StartLayer() override {
        NimbLayer::StartLayer();
        Bind<Button>("btStart");
    }
};

struct FrameworkFixture : ::testing::Test {
    RecordingAudioDevice audio;  // outlives the world
    PreferenceStore prefs{":memory:"};
    World world;
    NimbLayerController* controller = nullptr;

    FrameworkFixture() {
        world.camera().screenSize = {1080, 1920};
        // The test layers first: one may share its name with a shipped screen.
        world.resources().SetRoots({ZAVRIK_TEST_DATA_DIR, ZAVRIK_ASSET_DIR, ZAVRIK_GEN_ASSET_DIR});
        UiTemplates::ClearCache();
        NimbLanguage::Reset();
        RegisterFrameworkTemplates();
        RegisterLayerClass<RecordingLayer>("RecordingLayer");
        RegisterLayerClass<BindingLayer>("BindingLayer");
        HookLog().clear();
        audio.Attach(world);
        audio.AddClip("Sounds/done");
        audio.AddClip("Sounds/buttonclick_1");
        NimbAudioController::Instance()->preferences = &prefs;
        controller = NimbLayerController::Create();
        EXPECT_NE(controller, nullptr);
        world.Step(kFrame);  // the controller starts
    }
    ~FrameworkFixture() override { NimbLanguage::Reset(); }

    RecordingLayer* Show(const std::string& key) {
        return dynamic_cast<RecordingLayer*>(controller->ShowLayer(key));
    }
    // Hook log entries since the last call.
    std::vector<std::string> TakeLog() {
        auto out = HookLog();
        HookLog().clear();
        return out;
    }
    static bool InputOn(NimbLayer* l) { return l->graphicRaycaster && l->graphicRaycaster->enabled(); }
};

}  // namespace zavrik::test
