#pragma once
// Shared pictures (dino icons and avatars, bonus icons, country flags) and the list of random player
// names. A picture is referred to by its sprite name ("<atlas>/<name>", e.g. "flags/US"); its name is
// the last part ("US"). The bonus icons and flags are sprites of the art atlases; the dino icons and
// avatars have no pictures of their own yet, so their look-ups answer placeholder names.
// A behaviour on a process-wide object: the first one registers with the world and survives scene
// unloads, a second one destroys its own object.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "battle/data/GameEnums.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Resources.h"

namespace zavrik {

using SpriteRef = std::string;

class AssetStaticController : public Behaviour {
  public:
    AssetStaticController() = default;
    AssetStaticController(const AssetStaticController&) = delete;
    AssetStaticController& operator=(const AssetStaticController&) = delete;

    // The controller of the current world (found in the scene on first use), or nullptr.
    static AssetStaticController* Instance();

    // Authored fields.
    std::string usernameData;  // names separated by "|"
    std::vector<SpriteRef> sprDinoIcon;
    std::vector<SpriteRef> sprDinoAvatar;
    std::vector<SpriteRef> sprBonusIcon;
    SpriteRef sprFlagDefault;
    std::vector<SpriteRef> sprCountryFlag;  // each named by its upper-case two-letter code

    // Built by Start.
    std::vector<std::string> usernames;
    std::map<std::string, SpriteRef, std::less<>> dictCountryFlag;

    // The shipped authored values: the name list of assets/data/usernames.txt, placeholder names for
    // the twelve species, the five bonus sprites and one flag per picture of the flag atlas.
    void LoadShipped(const Resources& resources = Resources());
    // Splits the name list and builds the flag map (runs as the behaviour's Start).
    void Start() override;
    void InitCountryFlag();

    // A random name, or "" when the list is empty.
    std::string GetUsernameRandom(Random& random) const;
    // Pictures by 1-based index (an enemy model id; a BonusType value for bonuses, HEART being
    // element 0); an index past the end gives element 0; "" for an empty list.
    SpriteRef GetSpriteDino(int32_t index) const { return ByIndex(sprDinoIcon, index); }
    SpriteRef GetAvatarDino(int32_t index) const { return ByIndex(sprDinoAvatar, index); }
    SpriteRef GetSpriteBonus(BonusType bType) const {
        return ByIndex(sprBonusIcon, static_cast<int32_t>(bType));
    }
    // The flag of the code (any letter case), or the default flag.
    SpriteRef GetSpriteFlag(std::string_view countryCode) const;

    static std::string SpriteName(const SpriteRef& sprite);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static SpriteRef ByIndex(const std::vector<SpriteRef>& list, int32_t index);

    bool duplicate_ = false;
};

}  // namespace zavrik
