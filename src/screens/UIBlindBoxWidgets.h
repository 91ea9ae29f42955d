#pragma once
// The blind-box screens' widgets: a pack row, a wish row, a box on the board, a figure, the floating
// count, a result cell and the animated figure view. Each finds its parts below its own object
// (Bind) the first time a screen makes or reuses it.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/data/BlindBoxConfig.h"
#include "engine/GameObject.h"
#include "profile/BlindBoxCount.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class LBlindBoxWish;

// The sprite names of a figure's frame: 0 = normal, 1 = wished (or selected), 2 = special.
std::string BlindBoxBorderSprite(int32_t index);
std::string BlindBoxMaskSprite(int32_t index);
// The box sprites of pack `packId`: part 0 = whole box, 1 = left half, 2 = right half.
std::string BlindBoxChestSprite(int32_t packId, int32_t part);

// A pack on sale: its box count and either its gold price or today's advertisement plays.
class UIBlindBox : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UIBlindBox)
    Text* txtCount = nullptr;
    Text* txtGold = nullptr;
    Text* txtAds = nullptr;
    GameObject* goAds = nullptr;
    GameObject* goGold = nullptr;
    Image* imgBox = nullptr;
    BuyBlindBoxConfig config;

    void Bind();
    void Init(const BuyBlindBoxConfig& pack);
    // The buy button: pays (gold or an advertisement) and starts the wish choice.
    void ButtonBuyClickListenner();
    void PlayGame();
};

// A kind offered as the wish.
class UILBlindBoxWish : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILBlindBoxWish)
    Image* imgMask = nullptr;
    Image* imgIcon = nullptr;
    Image* imgBorder = nullptr;
    GameObject* goCheck = nullptr;
    GameObject* goCheck2 = nullptr;
    LBlindBoxWish* layer = nullptr;
    const BlindBoxWishConfig* config = nullptr;

    void Bind();
    void Init(LBlindBoxWish* owner, const BlindBoxWishConfig& kind);
    void SetSelected(bool selected);
    void ButtonSelectClickListenner();
};

// A sealed box on the board; opened, it splits into its halves and releases a figure.
class UIBlindBoxChestItem : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UIBlindBoxChestItem)
    static constexpr float kArriveSeconds = 1;
    static constexpr float kOpenSeconds = 0.5f;

    Image* imgChest = nullptr;
    Image* imgChestLeft = nullptr;
    Image* imgChestRight = nullptr;
    bool isOpen = false;

    void Bind();
    // Flies from where it stands to `pos` (board space) with a random tilt; `packId` picks the art.
    void Init(Vec2 pos, int32_t packId);
    // Straightens and moves to `pos`, then splits; `onOpened` gets the box's position when the
    // figure comes out, and the box hides half a second later.
    void Open(Vec2 pos, std::function<void(Vec2)> onOpened);
};

// A figure: on the board, in the scored area, in the collection or in the results.
class UILBlindBox : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILBlindBox)
    static constexpr float kEatDelay = 0.5f;
    static constexpr float kTravelSeconds = 0.85f;

    Image* imgMask = nullptr;
    Image* imgBorder = nullptr;
    Image* imgIcon = nullptr;
    Text* txtNumber = nullptr;
    GameObject* light = nullptr;
    Color colorBlack{0.16f, 0.12f, 0.09f, 0.85f};
    int32_t configId = 0;  // authored for the collection cells: the kind shown there
    const BlindBoxWishConfig* config = nullptr;

    void Bind();
    void Init(const BlindBoxWishConfig& kind, bool selected, bool isKey);
    void InitCollected(const BlindBoxWishConfig& kind, double owned);
    void InitGameOver(const BlindBoxWishConfig& kind, bool isKey, int32_t number);
    // Glows, then travels to `pos` (board space) and settles.
    void Open(Vec2 pos);

  private:
    void SetFrame(int32_t index);
    void Tint(bool owned);
};

// The "+N" that rises over the board when boxes are earned.
class UITextCount : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UITextCount)
    static constexpr float kRiseSeconds = 0.5f;
    Text* txtValue = nullptr;
    void Bind();
    void Init(int32_t value);
};

// A result cell: a figure's icon and count.
class UILBlindBoxOver : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILBlindBoxOver)
    Image* imgIcon = nullptr;
    Text* txtCount = nullptr;
    void Bind();
    void Init(const BlindBoxCount& count, const std::string& sprite);
};

// A figure that moves: its icon bobbing on the spot (a figure without a rig of its own).
class UICharactorBlindBox : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UICharactorBlindBox)
    Image* imgIcon = nullptr;
    void Bind();
    void Init(const BlindBoxWishConfig& kind);
};

}  // namespace zavrik
