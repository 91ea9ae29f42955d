/*
 * Calls the placeholder sign-in classes and checks that their actions answer at once, that logging
 * out alone succeeds and that no account data appears.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/World.h"
#include "services/NimbSignIn.h"

using namespace zavrik;

TEST(NimbSignIn, ThePlaceholdersSignInWithNothing) {
    World world;
    auto* fb = world.CreateObject("Facebook")->AddComponent<NimbFacebookManager>();
    // Results are kept in call order, so the comparison also shows that each call reports exactly
    // once and before the next one is made.
    std::vector<std::pair<FacebookAction, bool>> results;
    fb->OnFacebookResult = [&](FacebookAction a, bool ok) { results.emplace_back(a, ok); };
    fb->Init();
    fb->Login();
    fb->Logout();
    fb->GetMyData();
    fb->GetAvatar();
    fb->GetFriend();
    const std::vector<std::pair<FacebookAction, bool>> want = {
        {FacebookAction::Init, false},      {FacebookAction::Login, false},
        {FacebookAction::Logout, true},     {FacebookAction::GetMyData, false},
        {FacebookAction::GetAvatar, false}, {FacebookAction::GetFriend, false},
    };
    EXPECT_EQ(results, want);
    EXPECT_FALSE(fb->IsLoggedIn());
    EXPECT_TRUE(fb->accessToken.empty() && fb->fbPlayer.id.empty() && fb->myFriends.empty());
    bool called = false;
    fb->GetFriendPicture("42", [&](std::optional<Texture2D> picture) {
        called = true;
        EXPECT_FALSE(picture);
    });
    // Without this flag, a callback that never ran would skip the expectation inside it unnoticed.
    EXPECT_TRUE(called);

    NimbAppleSigninManager apple;
    apple.Init();
    std::optional<bool> signedIn;
    apple.SignIn([&](bool ok) { signedIn = ok; });
    // An optional that was never set does not equal false, so this also proves that the callback
    // ran.
    EXPECT_EQ(signedIn, false);
    EXPECT_FALSE(apple.IsSupported() || apple.initialized);
}
