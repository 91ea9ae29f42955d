/*
 * Fills a page of widgets with sample data. StartLayer binds the widgets by name and hooks up
 * their listeners; ShowLayer then loads and starts them, so it relies on the pointers StartLayer
 * left. The banner pictures are painted in memory and saved under the same file names that end the
 * carousel's addresses, which is how the two halves meet.
 */
#include "screens/LWidgetDemo.h"

#include <array>
#include <cmath>

#include "engine/Texture2D.h"
#include "framework/NimbNotifyController.h"
#include "screens/ScreenActions.h"
#include "services/FileHelper.h"
#include "ui/Button.h"
#include "ui/Canvas.h"

namespace zavrik {
namespace {

// A banner-shaped picture: a diagonal band of one palette colour over its shade, with soft stripes.
Texture2D SampleBanner(int index) {
    struct Tone {
        uint8_t base[3], shade[3];
    };
    static constexpr std::array<Tone, 3> tones{{{{0x3F, 0xA7, 0xF5}, {0x1F, 0x6F, 0xD1}},
                                                {{0xFF, 0x8A, 0x2B}, {0xD9, 0x60, 0x1C}},
                                                {{0x9B, 0x5D, 0xE5}, {0x6A, 0x36, 0xB8}}}};
    const Tone& t = tones[size_t(index) % tones.size()];
    constexpr int w = 560, h = 230;
    Texture2D pic = Texture2D::Filled(w, h, t.shade[0], t.shade[1], t.shade[2]);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // At y = 0 the limit of 675 exceeds every x up to 559, so the whole row is band; at y
            // = 229 only x below 217 is.
            bool band = x + y * 2 < w + h / 2;
            bool stripe = ((x + y) / 24) % 2 == 0;
            const uint8_t* c = band ? t.base : t.shade;
            uint8_t* p = &pic.rgba[size_t(y * w + x) * 4];
            // Clamped because a lightened channel can pass a byte: 0xF5 is 245, and 245 + 14 = 259
            // would wrap to 3. Alpha, p[3], keeps what Filled gave it.
            for (int k = 0; k < 3; ++k) p[k] = uint8_t(std::min(255, c[k] + (stripe ? 14 : 0)));
        }
    return pic;
}

std::string SampleFile(int index) {
    return "widget_demo_banner_" + std::to_string(index + 1) + ".png";
}

}  // namespace

std::vector<std::string> LWidgetDemo::BannerUrls() {
    // Port 9 (discard) on this machine: nothing answers, so a banner not kept on disk stays loading.
    std::vector<std::string> urls;
    // The bound is inclusive, one more than SeedSampleBanners writes: i = 3 gives
    // widget_demo_banner_4.png, the address left without a file.
    for (int i = 0; i <= kSampleBanners; ++i)
        urls.push_back("http://127.0.0.1:9/widget-demo/" + SampleFile(i));
    return urls;
}

void LWidgetDemo::SeedSampleBanners() {
    for (int i = 0; i < kSampleBanners; ++i)
        if (!FileHelper::CheckFileExists(SampleFile(i)))
            FileHelper::SaveTextureToFile(SampleBanner(i), SampleFile(i));
}

void LWidgetDemo::StartLayer() {
    NimbLayer::StartLayer();
    bannerSlide = Bind<NimbBannerSlide>("bannerSlide");
    tabBar = Bind<NimbButtonSlide>("tabBar");
    txtTab = Bind<Text>("txtTab");
    countDown = Bind<NimbCountDownLite>("countDown");
    countUp = Bind<NimbCountUpLite>("countUp");
    flipClock = Bind<NimbClock>("flipClock");
    progress = Bind<NimbProgressBar>("progress");
    textRun = Bind<NimbTextRun>("textRun");
    Bind<Text>("txtTitle")->SetText(screens::Tr("Widget showcase"));
    Bind<Button>("btClose")->onClick.AddListener([this] {
        screens::PlaySfx("sfx_buttonclick");
        Close();
    });
    tabBar->OnTabChange.AddListener([this](int i) {
        static constexpr std::array<const char*, 3> names{"Daily", "Weekly", "Rank"};
        // An index outside the three names leaves the label as it was.
        if (i >= 0 && size_t(i) < names.size())
            txtTab->SetText("OnTabChange: " + screens::Tr(names[size_t(i)]));
    });
    bannerSlide->OnBannerClick.AddListener([](int i) {
        screens::PlaySfx("sfx_buttonclick");
        if (NimbNotifyController* n = NimbNotifyController::Instance())
            n->AddNotify("Banner " + std::to_string(i + 1), TypeNotify::Normal);
    });
}

void LWidgetDemo::ShowLayer() {
    NimbLayer::ShowLayer();
    // The files have to be on disk before Init gets their addresses, since nothing answers there.
    SeedSampleBanners();
    bannerSlide->Init(BannerUrls());
    tabBar->Init(0);
    // Set by hand to match tab 0, so the label is right whether or not Init raises OnTabChange.
    txtTab->SetText("OnTabChange: " + screens::Tr("Daily"));
    countDown->SetSeconds(3600);
    countDown->StartCountDown();
    countUp->SetSeconds(0);
    countUp->StartCountUp();
    flipClock->Setup(5 * 60);
    textRun->Init(
        screens::Tr("Every widget of the screen framework on one page: swipe the banners, press a tab."));
    // A loop left from an earlier showing is stopped first, or two would reset the same bar out of
    // step.
    if (progressLoop_) StopCoroutine(progressLoop_);
    progressLoop_ = StartCoroutine(IEProgressLoop());
}

void LWidgetDemo::SetSortOrder(int32_t order) {
    NimbLayer::SetSortOrder(order);
    if (Canvas* c = canvas.Get()) c->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
}

Routine LWidgetDemo::IEProgressLoop() {
    for (;;) {
        progress->SetProgress(0);
        progress->RunFakeProgress(4);
        co_await WaitSeconds(5);
    }
}

}  // namespace zavrik
