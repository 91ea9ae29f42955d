#pragma once
// The main menu's five-step stage strip: the group of five stages the player is in, the ones done,
// the current one enlarged, and the last step of the group (the boss stage) marked.

#include <array>
#include <cstdint>

#include "engine/GameObject.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace zavrik {

class UILMainMenuStageProgress : public Behaviour {
  public:
    ZAVRIK_CLONEABLE(UILMainMenuStageProgress)

    static constexpr size_t kSteps = 5;
    static constexpr float kCurrentScale = 1.3f;

    // 0 future, 1 done, 2 current; backgrounds also 3 for the final step of the group.
    std::array<Color, 4> cBgs{Color(0.42f, 0.33f, 0.27f), Color(0.36f, 0.72f, 0.29f),
                              Color(1.0f, 0.74f, 0.16f), Color(0.86f, 0.26f, 0.25f)};
    std::array<Color, 3> cTexts{Color(0.85f, 0.8f, 0.74f), Color::White(), Color(0.24f, 0.14f, 0.06f)};
    std::array<GameObject*, kSteps> goStages{};
    std::array<Image*, kSteps> imgStages{};
    std::array<Text*, kSteps> txtStages{};

    // Binds "stage1".."stage5" below the strip, each an Image with a Text child "txt".
    void BindSteps();
    // Shows the group of `stage` (1-based).
    void LoadStage(int32_t stage);
};

}  // namespace zavrik
