#include "app/App.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/AppContent.h"
#include "app/GameBoot.h"
#include "app/Views.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "framework/LPopup.h"
#include "framework/NimbLayerController.h"
#include "framework/NimbNotifyController.h"
#include "platform/LeakChecks.h"
#include "platform/headless/HeadlessRenderer.h"
#include "platform/headless/NullAudioDevice.h"
#include "platform/headless/NullHaptics.h"
#include "platform/sdl/SdlPlatform.h"
#include "services/FileHelper.h"
#include "ui/UiSprites.h"

namespace zavrik {
namespace {

std::string HeadlessDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zavrik";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/zavrik";
    return (std::filesystem::temp_directory_path() / "zavrik").string();
}

// The first view: the gallery or the title view, over the screen framework's layer root.
void ShowFirstView(World& world, AppContent& content, bool gallery) {
    UiSprites::UseAtlas(content.atlas.get());
    NimbLayerController::Create();
    GameObject* view = world.CreateObject(gallery ? "Gallery" : "Title");
    if (gallery)
        view->AddComponent<GalleryView>(content);
    else
        view->AddComponent<TitleView>(content);
}

// The screen framework at work: a popup that closes itself through its own button and toasts.
void StartLayerDemo() {
    LPopup::OpenPopup("Zavrik", "A message box of the screen framework. Press OK to close it.", "OK", "",
                      nullptr, true, false);
    auto* notify = NimbNotifyController::Instance();
    notify->AddNotify("Welcome back!", TypeNotify::Normal);
    notify->AddNotify("Gold collected", TypeNotify::Success);
    notify->AddNotify("Not enought Gold", TypeNotify::Error);
}

// One line about what the gallery showed (the window test reads it).
void ReportGallery(World& world, std::ostream& out) {
    if (auto* g = world.FindObjectOfType<GalleryView>())
        out << fmt::format("gallery: {} models in {} cells ({} x {})\n", g->gallery().ModelCount(),
                           g->gallery().cells().size(), g->gallery().columns(), g->gallery().rows());
}

}  // namespace

bool ParseAppOptions(int argc, char** argv, AppOptions& o, int& exitCode, std::ostream& err) {
    CLI::App cli{"Zavrik: a dinosaur arcade game"};
    cli.add_flag("--headless", o.headless, "Run without a window: step the world and print a summary");
    cli.add_flag("--gallery", o.gallery, "Show every dinosaur model in every animation and colour");
    cli.add_flag("--layer-demo", o.layerDemo,
                 "Open a popup and show one toast of each kind over the first view");
    cli.add_option("--seconds", o.seconds, "Simulated seconds to run headless")
        ->check(CLI::Number)
        ->check(CLI::Range(0.0, 1e7));
    cli.add_option("--frames", o.frames, "Frames to run (headless), or the frame to screenshot")
        ->check(CLI::Range(int64_t(0), int64_t(1) << 40));
    cli.add_option("--seed", o.seed, "Seed of the world's random generator");
    cli.add_option("--data-dir", o.dataDir, "Folder for the profile and preferences");
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the window after --frames frames, then quit");
    cli.add_flag("--software-renderer", o.softwareRenderer, "Draw with SDL's software renderer");
    cli.add_flag("--mute", o.mute, "No sound device");
    std::string size;
    cli.add_option("--size", size, "Window size in points, WIDTHxHEIGHT (default 540x960)")
        ->check([](const std::string& v) -> std::string {
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || (x != 'x' && x != 'X') || w < 100 ||
                h < 100 || w > 8192 || h > 8192)
                return "expected WIDTHxHEIGHT between 100x100 and 8192x8192";
            return "";
        });
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitCode = cli.exit(e, err, err);
        return false;
    }
    if (!size.empty()) {
        char x = 0;
        std::sscanf(size.c_str(), "%d%c%d", &o.width, &x, &o.height);
    }
    if (!o.screenshot.empty() && o.headless) {
        err << "--screenshot needs the window; leave out --headless\n";
        exitCode = 2;
        return false;
    }
    return true;
}

int RunHeadless(const AppOptions& o, std::ostream& out) {
    constexpr float kDt = 1.0f / 60.0f;
    HeadlessRenderer renderer;
    NullAudioDevice audio;
    NullHaptics haptics;
    World world(o.seed);
    world.platform().renderer = &renderer;
    world.platform().audio = &audio;
    world.platform().haptics = &haptics;
    world.camera().screenSize = renderer.ScreenSize();
    std::string error;
    if (!BootGame(world, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    AppContent content;
    content.Load(&renderer);
    ShowFirstView(world, content, o.gallery);
    if (o.layerDemo) StartLayerDemo();
    DrawList list;
    int hook = world.AddHook(World::Phase::PostUpdate, [&] {
        list.Clear();
        world.BuildDrawList(list);
        list.Sort();
        renderer.Present(list);
    });
    int64_t frames = o.frames >= 0 ? o.frames : static_cast<int64_t>(std::llround(o.seconds * 60.0));
    for (int64_t i = 0; i < frames; ++i) world.Step(kDt);
    world.RemoveHook(hook);
    world.SendApplicationQuit();
    ReportGallery(world, out);
    out << fmt::format(
        "zavrik headless: {} frames, {:.2f} s simulated, seed {}, {} objects, {} behaviours, "
        "{} routines, {} tweens, {} draw commands in the last frame\n",
        world.time().frameCount, world.time().time, o.seed, world.roots().size(), world.BehaviourCount(),
        world.routines().Count(), world.tweens().ActiveCount(), renderer.LastList().commands.size());
    return 0;
}

int RunWindow(const AppOptions& o) {
    platform::RunOptions ro;
    ro.softwareRenderer = o.softwareRenderer;
    ro.width = o.width;
    ro.height = o.height;
    ro.audio = !o.mute;
    if (!o.screenshot.empty()) {
        ro.screenshotPath = o.screenshot;
        ro.screenshotFrames = o.frames > 0 ? int(o.frames) : 1;
    }
    std::string error;
    auto sdl = SdlPlatform::Create(ro, &error);
    if (!sdl) {
        std::cerr << "Cannot open the game window: " << error << "\n"
                  << "Run with --headless to play without a display.\n";
        return 1;
    }
    World world(o.seed);
    world.platform() = sdl->Services();
    world.camera().screenSize = sdl->ScreenSize();
    sdl->SetPauseCallback([&](bool paused) { world.SendApplicationPause(paused); });
    sdl->SetQuitCallback([&] { world.SendApplicationQuit(); });
    sdl->SetBackCallback([&] { sdl->RequestQuit(); });
    if (!BootGame(world, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    AppContent content;
    content.Load(&sdl->renderer());
    int clips = content.PreloadSounds(&sdl->audio());
    ShowFirstView(world, content, o.gallery);
    if (o.layerDemo) StartLayerDemo();
    DrawList list;
    while (!sdl->QuitRequested()) {
        float dt = sdl->BeginFrame(world.input());
        world.camera().screenSize = sdl->ScreenSize();
        world.Step(dt);
        list.Clear();
        world.BuildDrawList(list);
        list.Sort();
        sdl->EndFrame(list);
    }
    bool shotMissing = !o.screenshot.empty() && !sdl->ScreenshotWritten();
    log::Info("{} atlas textures and {} sound clips loaded; resident memory {:.1f} MB",
              content.atlas->TextureCount(), clips, AppContent::ResidentMegabytes());
    ReportGallery(world, std::cout);
    world.UnloadScene();
    platform::PinLoadedLibraries();
    if (shotMissing) {
        std::cerr << "The screenshot " << o.screenshot << " could not be written\n";
        return 1;
    }
    return 0;
}

int RunApp(int argc, char** argv) {
    AppOptions o;
    int code = 0;
    if (!ParseAppOptions(argc, argv, o, code, std::cerr)) return code;
    if (o.headless) {
        FileHelper::SetDataFolder(o.dataDir.empty() ? HeadlessDataDir() : o.dataDir);
        return RunHeadless(o, std::cout);
    }
    std::string folder = o.dataDir.empty() ? platform::DefaultDataFolder() : o.dataDir;
    FileHelper::SetDataFolder(folder.empty() ? HeadlessDataDir() : folder);
    return RunWindow(o);
}

}  // namespace zavrik
