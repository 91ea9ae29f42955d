/*
 * Drives the banner carousel, the tab strip and the two-look button through a simulated world,
 * then checks their public state after counted time steps. The fixtures build each widget under an
 * inactive root, fill its fields, and only then activate it, so activation finds a complete
 * widget. A test next hands over data through Init or SetupAll, triggers a move or a press, and
 * steps the world until the animation has ended. Fixture time is simulated, but picture loading
 * also needs real time to pass, so those tests sleep between steps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "WidgetFixture.h"
#include "engine/net/HttpClient.h"
#include "framework/NimbBannerSlide.h"
#include "framework/NimbButton.h"
#include "framework/NimbButtonSlide.h"
#include "services/FileHelper.h"
#include "test_support/LocalHttpServer.h"
#include "ui/Button.h"

using namespace zavrik;

namespace {

// A carousel of `slots` banners, built the way a template authors it.
struct BannerSlideTest : test::WidgetFixture {
    // The lists imgBanners, goLoadings and btDots are parallel: slot i of each belongs to the same
    // banner, so they must grow together. The two extra images hold copies of the end banners for
    // wrapping round. The slide is returned active but without addresses, so the caller must still
    // call Init. The numbers matter to the tests: pages lie 500 apart, a move takes 0.2 s, and
    // automatic sliding has a 1 s delay and a 3 s interval.
    NimbBannerSlide* Make(int slots) {
        GameObject* root = Inactive("slide");
        GameObject* strip = world.CreateObject("strip", root);
        auto* slide = root->AddComponent<NimbBannerSlide>();
        slide->goImgBanner = strip;
        slide->width = 500;
        slide->timeMove = 0.2f;
        slide->countDownDefault = 3;
        slide->delayFirst = 1;
        slide->imgBannerFakeTop = world.CreateObject("fakeTop", strip)->AddComponent<Image>();
        slide->imgBannerFakeBottom = world.CreateObject("fakeBottom", strip)->AddComponent<Image>();
        for (int i = 0; i < slots; ++i) {
            slide->imgBanners.emplace_back(world.CreateObject("b", strip)->AddComponent<Image>());
            slide->goLoadings.emplace_back(world.CreateObject("loading", root));
            slide->btDots.emplace_back(world.CreateObject("dot", root)->AddComponent<Button>());
        }
        root->SetActive(true);
        return slide;
    }
    // At rest the strip sits at minus index times width, so with a width of 500 banner 2 shows at
    // x = -1000.
    float StripX(NimbBannerSlide* s) { return s->goImgBanner->transform().localPosition().x; }
    // Waits on real time because a download does not advance with simulated frames. The 5 second
    // limit ends the wait without reporting anything, so the caller has to check the condition
    // again afterwards.
    template <typename Pred>
    void StepUntil(Pred done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            world.Step(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

// The last path segment is kept as the name after the query and fragment are cut off, so
// "b.png?v=2#top" gives "b.png". A segment that is empty, starts with a dot, or holds a percent
// escape, backslash or space gives a "banner_" name instead. That keeps the result a single file
// name that cannot lead to another folder.
TEST(BannerCacheName, IsAPlainFileNameOrAHash) {
    struct Case {
        const char* url;
        const char* name;  // empty: a hashed name
    };
    for (const Case& c :
         {Case{"https://cdn.example/a/b/banner_1.png", "banner_1.png"},
          Case{"https://cdn.example/b.png?v=2#top", "b.png"}, Case{"https://cdn.example/a/..", ""},
          Case{"https://cdn.example/", ""}, Case{"https://cdn.example/.hidden", ""},
          Case{"https://cdn.example/a%2F..%2Fb", ""}, Case{"https://cdn.example/x\\..\\y.png", ""},
          Case{"https://cdn.example/b nner.png", ""}}) {
        std::string got = NimbBannerSlide::CacheFileName(c.url);
        // An empty expected name selects the prefix check, since the hash itself is not spelled
        // out in the table.
        if (*c.name)
            EXPECT_EQ(got, c.name) << c.url;
        else
            EXPECT_EQ(got.rfind("banner_", 0), 0u) << c.url << " -> " << got;
        EXPECT_EQ(got.find('/'), std::string::npos) << c.url;
        EXPECT_NE(got.front(), '.') << c.url;
    }
    // Both addresses have an empty last segment, so the generated name has to depend on the rest
    // of the address or two banners would share one cached file.
    EXPECT_NE(NimbBannerSlide::CacheFileName("https://a/"), NimbBannerSlide::CacheFileName("https://b/"));
}

TEST_F(BannerSlideTest, LoadsBannersKeepsThemOnDiskAndMarksTheOnesThatFail) {
    // The picture is 8 pixels wide so that a sprite made from it can be recognised later by its
    // width.
    std::string png = *Texture2D::Filled(8, 4, 200, 40, 40).EncodePng();
    LocalHttpServer server;
    int fetched = 0;
    server.http.Get("/b/one.png", [&](const httplib::Request&, httplib::Response& res) {
        ++fetched;
        res.set_content(png, "image/png");
    });
    // This route answers successfully with text that is not an image, which shows that the content
    // decides and not only the response status. The address missing.png has no route at all and
    // covers the failed request.
    server.http.Get("/b/page.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<!DOCTYPE html>", "text/html");
    });
    server.Start();
    HttpClient& http = world.Emplace<HttpClient>();
    // Finished requests are handed over during world steps, so loading needs both the client
    // polling and the world stepping.
    http.PollEachFrame(world);
    std::vector<std::string> urls{server.Url("/b/one.png"), server.Url("/b/missing.png"),
                                  server.Url("/b/page.png")};

    // Four slots for three addresses: the count follows the addresses, and the slot left over is
    // switched off.
    NimbBannerSlide* slide = Make(4);
    slide->Init(urls);
    EXPECT_EQ(slide->count(), 3);
    EXPECT_FALSE(slide->imgBanners[3]->gameObject()->activeSelf());
    StepUntil([&] { return slide->texBanners[0].has_value(); });
    // The texture is set before the banner is fully visible, so these extra steps let its alpha
    // reach 1.
    Step(20);
    ASSERT_TRUE(slide->texBanners[0]);
    EXPECT_FLOAT_EQ(slide->imgBanners[0]->color.a, 1);
    EXPECT_FALSE(slide->goLoadings[0]->activeSelf());
    EXPECT_EQ(slide->imgBannerFakeBottom->sprite()->width, 8);  // the first banner's copy
    for (int i : {1, 2}) {
        EXPECT_FALSE(slide->texBanners[size_t(i)]) << i;
        EXPECT_TRUE(slide->goLoadings[size_t(i)]->activeSelf()) << i;
        EXPECT_FLOAT_EQ(slide->imgBanners[size_t(i)]->color.a, 0) << i;
    }
    EXPECT_TRUE(FileHelper::CheckFileExists("one.png"));
    EXPECT_FALSE(FileHelper::CheckFileExists("page.png"));  // not a picture: never kept

    // The kept file serves the next carousel without the network; a damaged kept file is fetched again.
    server.Stop();
    // The same address maps to the same cached file name. With the server stopped, a texture after
    // two steps can only come from disk, and the request counter staying at 1 confirms it.
    NimbBannerSlide* again = Make(3);
    again->Init({urls[0]});
    Step(2);
    EXPECT_TRUE(again->texBanners[0]);
    EXPECT_EQ(fetched, 1);
    // The file still exists but no longer decodes, so the third carousel has to turn to the
    // network, which no longer answers. Its banner therefore stays empty with the loading mark on.
    ASSERT_TRUE(FileHelper::WriteTextToFile("one.png", "garbage"));
    NimbBannerSlide* third = Make(3);
    third->Init({urls[0]});
    for (int i = 0; i < 60; ++i) {  // the refused fetch fails at once; a little wall time for the poll
        world.Step(0.016f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(third->texBanners[0]);
    EXPECT_TRUE(third->goLoadings[0]->activeSelf());
}

TEST_F(BannerSlideTest, SlidesEndlesslyThroughTheCopiesAndByItself) {
    NimbBannerSlide* slide = Make(3);
    std::vector<int> slid;
    slide->OnBannerSlide.AddListener([&](int i) { slid.push_back(i); });
    slide->Init({"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png", "http://127.0.0.1:9/c.png"});
    // The copies sit one page outside each end: the last banner's copy at -500, and the first
    // banner's copy at 3 * 500 = 1500.
    EXPECT_FLOAT_EQ(slide->imgBannerFakeTop->gameObject()->transform().localPosition().x, -500);
    EXPECT_FLOAT_EQ(slide->imgBannerFakeBottom->gameObject()->transform().localPosition().x, 1500);
    // The dot of the current page is the one that cannot be pressed.
    EXPECT_FALSE(slide->btDots[0]->interactable());

    // Back from the first banner: one step onto the copy of the last, then the jump to the last.
    slide->Back();
    // Two steps make 0.1 s, half of the 0.2 s move, so the strip is caught on its way. Four more
    // take it past the end, where the jump has happened. The manual moves add up to 18 steps or
    // 0.9 s, which stays inside the 1 s first delay, so automatic sliding cannot disturb the
    // positions.
    dt = 0.05f;
    Step(2);
    EXPECT_GT(StripX(slide), 0);
    Step(4);
    EXPECT_FLOAT_EQ(StripX(slide), -1000);
    EXPECT_EQ(slide->indexCurrent, 2);
    EXPECT_TRUE(slide->btDots[0]->interactable());
    EXPECT_FALSE(slide->btDots[2]->interactable());
    // Next from the last: onto the copy of the first past the end, then the jump home.
    slide->Next();
    Step(2);
    EXPECT_LT(StripX(slide), -1000);
    Step(4);
    EXPECT_FLOAT_EQ(StripX(slide), 0);
    // A dot goes straight there; the current page's dot does nothing.
    slide->DotClick(2);
    Step(6);
    EXPECT_FLOAT_EQ(StripX(slide), -1000);
    slide->DotClick(2);
    // Listeners receive the real banner index, not the position of a copy, and hear of each move
    // once. The second press on dot 2 adds no entry.
    EXPECT_EQ(slid, (std::vector<int>{2, 0, 2}));

    // Swipes: the "next" gesture goes back, the "back" gesture goes on, a click reports the banner.
    int clicked = -1;
    slide->OnBannerClick.AddListener([&](int i) { clicked = i; });
    slide->nimbHandAction = slide->gameObject()->AddComponent<NimbHandAction>();
    NimbBannerSlide* swiped = Make(3);
    swiped->nimbHandAction = swiped->gameObject()->AddComponent<NimbHandAction>();
    swiped->Init({"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png", "http://127.0.0.1:9/c.png"});
    // The index changes as soon as the gesture arrives, without a step. The second gesture comes
    // while the first move is still unfinished and is accepted too.
    swiped->nimbHandAction->OnHandActionCallback.Invoke(HandAction::Back);
    EXPECT_EQ(swiped->indexCurrent, 1);
    swiped->nimbHandAction->OnHandActionCallback.Invoke(HandAction::Next);
    EXPECT_EQ(swiped->indexCurrent, 0);
    // This carousel was left on banner 2 by the dot press, so 2 is the index reported.
    slide->BannerClick();
    EXPECT_EQ(clicked, 2);

    // By itself: nothing during the first delay, then one banner every countDownDefault seconds.
    NimbBannerSlide* autoSlide = Make(3);
    autoSlide->Init({"http://127.0.0.1:9/a.png", "http://127.0.0.1:9/b.png"});
    dt = 0.1f;
    // At 3.8 s the first automatic move, due at 1 + 3 = 4 s, has not begun. Four more steps reach
    // 4.2 s and show banner 1, and thirty more reach 7.2 s, where the second move wraps back to
    // banner 0.
    Step(38);  // 1 s delay + 3 s
    EXPECT_EQ(autoSlide->indexCurrent, 0);
    Step(4);
    EXPECT_EQ(autoSlide->indexCurrent, 1);
    Step(30);
    EXPECT_EQ(autoSlide->indexCurrent, 0);
}

struct ButtonSlideTest : test::WidgetFixture {
    NimbButtonSlide* tabs = nullptr;
    // Tabs stand at x = 0, 200 and 400, which are the places the highlight must reach. The
    // buttons, transforms and labels are parallel lists indexed by tab. White and black label
    // colours let a test read the state from the red channel alone, 1 for normal and 0 for
    // selected.
    void SetUp() override {
        GameObject* root = Inactive("tabs");
        tabs = root->AddComponent<NimbButtonSlide>();
        tabs->goSelected = world.CreateObject("highlight", root);
        tabs->cTextNormal = Color::White();
        tabs->cTextSelected = Color{0, 0, 0, 1};
        tabs->timeChange = 0.3f;
        tabs->scaleSelected = true;
        tabs->scaleTarget = 1.2f;
        tabs->scaleTime = 0.1f;
        for (int i = 0; i < 3; ++i) {
            GameObject* tab = world.CreateObject("tab", root);
            tab->transform().SetLocalPosition({200.0f * float(i), 0, 0});
            tab->AddComponent<Button>();
            auto* bg = tab->AddComponent<Image>();
            bg->SetSprite("ui/tab");
            auto* look = tab->AddComponent<NimbButton>();
            look->imageAll.emplace_back(bg);
            // This is the sprite of the look's switched-off state. A selected tab is the one whose
            // look is off, so "ui/tab_on" appears where isEnable() is false.
            look->spriteImageAll = {"ui/tab_on"};
            tabs->buttons.emplace_back(look);
            tabs->transButtons.emplace_back(tab);
            tabs->txtButtons.emplace_back(Label("label", tab));
        }
        root->SetActive(true);
        Step();
    }
    NimbButton* Tab(int i) { return tabs->buttons[size_t(i)].Get(); }
};

TEST_F(ButtonSlideTest, TheHighlightSlidesToThePressedTabAndTheLooksFollow) {
    std::vector<int> changes;
    tabs->OnTabChange.AddListener([&](int i) { changes.push_back(i); });
    // The listener is already attached here, yet the final list holds only the later press, so the
    // initial selection is not announced as a change.
    tabs->Init(0);
    Step();
    EXPECT_FLOAT_EQ(tabs->goSelected->transform().localPosition().x, 0);
    EXPECT_FALSE(Tab(0)->isEnable());

    Tab(2)->gameObject()->GetComponent<Button>()->Press();
    Step();  // half-way: the highlight is between, the labels blend
    float x = tabs->goSelected->transform().localPosition().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 400);
    Step(4);
    EXPECT_FLOAT_EQ(tabs->goSelected->transform().localPosition().x, 400);
    EXPECT_EQ(tabs->lastIndex, 0);
    EXPECT_EQ(tabs->currentIndex, 2);
    EXPECT_TRUE(Tab(0)->isEnable());
    EXPECT_FALSE(Tab(2)->isEnable());
    EXPECT_EQ(static_cast<Image*>(Tab(2)->imageAll[0].Get())->spriteName(), "ui/tab_on");
    EXPECT_EQ(static_cast<Image*>(Tab(0)->imageAll[0].Get())->spriteName(), "ui/tab");
    EXPECT_FLOAT_EQ(tabs->txtButtons[2]->color.r, 0);
    EXPECT_FLOAT_EQ(tabs->txtButtons[0]->color.r, 1);
    EXPECT_FLOAT_EQ(Tab(2)->gameObject()->transform().localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(Tab(0)->gameObject()->transform().localScale().x, 1);

    tabs->ButtonSelectedClickListener(2);  // the current tab: nothing
    EXPECT_EQ(changes, (std::vector<int>{2}));

    // With no duration the highlight is in place when the call returns, so the position is checked
    // without a step.
    tabs->timeChange = 0;  // jumps at once
    tabs->ButtonSelectedClickListener(1);
    EXPECT_FLOAT_EQ(tabs->goSelected->transform().localPosition().x, 200);

    // Clearing the selection uses index -1, hides the highlight and returns the last selected
    // label to its normal colour.
    tabs->SetNone();
    EXPECT_EQ(tabs->currentIndex, -1);
    EXPECT_FALSE(tabs->goSelected->activeSelf());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Tab(i)->isEnable()) << i;
    EXPECT_FLOAT_EQ(tabs->txtButtons[1]->color.r, 1);

    // Disable and Enable act on whether the buttons can be pressed, which is separate from the
    // isEnable() state that marks the selected look.
    tabs->Disable();
    EXPECT_FALSE(Tab(1)->gameObject()->GetComponent<Button>()->interactable());
    tabs->Enable();
    EXPECT_TRUE(Tab(1)->gameObject()->GetComponent<Button>()->interactable());
}

using NimbButtonTest = test::WidgetFixture;

// Only the second look is given to the component. The first is whatever the image and label
// carried beforehand, so switching back must restore "ui/bt_green", "BUY" and the old colours from
// remembered values.
TEST_F(NimbButtonTest, SwitchesBetweenItsTwoLooks) {
    GameObject* root = Inactive("button");
    auto* img = root->AddComponent<Image>();
    img->SetSprite("ui/bt_green");
    img->color = Color::White();
    Text* label = Label("label", root);
    label->SetText("BUY");
    label->outline = Color{0, 0.5f, 0, 1};
    GameObject* on = world.CreateObject("on", root);
    GameObject* off = world.CreateObject("off", root);
    auto* b = root->AddComponent<NimbButton>();
    b->imageAll.emplace_back(img);
    b->textAll.emplace_back(label);
    // One label may be listed for both its text and its outline; each list has its own values,
    // matched by index.
    b->outlineTextAll.emplace_back(label);
    b->colorImageAll = {Color{0.5f, 0.5f, 0.5f, 1}};
    b->spriteImageAll = {"ui/bt_grey"};
    b->valueTextAll = {"SOLD"};
    b->colorOutlineTextAll = {Color{0.2f, 0.2f, 0.2f, 1}};
    b->goActives.emplace_back(on);
    b->goInActives.emplace_back(off);
    root->SetActive(true);

    b->SetupAll(false);
    EXPECT_EQ(img->spriteName(), "ui/bt_grey");
    EXPECT_FLOAT_EQ(img->color.r, 0.5f);
    EXPECT_EQ(label->text, "SOLD");
    EXPECT_FLOAT_EQ(label->outline.g, 0.2f);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    b->SetupAll(true);
    EXPECT_EQ(img->spriteName(), "ui/bt_green");
    EXPECT_FLOAT_EQ(img->color.r, 1);
    EXPECT_EQ(label->text, "BUY");
    EXPECT_FLOAT_EQ(label->outline.g, 0.5f);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

}  // namespace
