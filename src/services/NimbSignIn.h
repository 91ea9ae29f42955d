#pragma once
// The two sign-in services of the phone builds, as placeholders: this build signs in with neither.
// Login reports failure, logout success, every query an empty answer, and a friend's picture none.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Texture2D.h"

namespace zavrik {

enum class FacebookAction : int32_t {
    Init = 0,
    Login = 1,
    Logout = 2,
    GetMyData = 3,
    GetAvatar = 4,
    GetFriend = 5
};

struct FacebookPlayer {
    std::string id;
    std::string name;
};

class NimbFacebookManager : public Behaviour {
  public:
    // The manager of the current world, or null.
    static NimbFacebookManager* Instance();

    std::string accessToken;
    FacebookPlayer fbPlayer;
    std::vector<FacebookPlayer> myFriends;
    bool isInitialized = false;
    // (action, success) after every operation.
    std::function<void(FacebookAction, bool)> OnFacebookResult;

    void Init() { Report(FacebookAction::Init, false); }
    void Login() { Report(FacebookAction::Login, false); }
    void Logout() { Report(FacebookAction::Logout, true); }
    void GetMyData() { Report(FacebookAction::GetMyData, false); }
    void GetAvatar() { Report(FacebookAction::GetAvatar, false); }
    void GetFriend() { Report(FacebookAction::GetFriend, false); }
    bool IsLoggedIn() const { return false; }
    void GetFriendPicture(const std::string&, const std::function<void(std::optional<Texture2D>)>& callback) {
        if (callback) callback(std::nullopt);
    }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Report(FacebookAction action, bool success) {
        if (OnFacebookResult) OnFacebookResult(action, success);
    }
    bool duplicate_ = false;
};

class NimbAppleSigninManager {
  public:
    bool initialized = false;
    std::string rawNonce;
    std::string nonce;
    std::string identityToken;
    std::string authorizationCode;

    bool IsSupported() const { return false; }
    void Init() {}
    // Reports failure at once.
    void SignIn(const std::function<void(bool success)>& callback) {
        if (callback) callback(false);
    }
};

}  // namespace zavrik
