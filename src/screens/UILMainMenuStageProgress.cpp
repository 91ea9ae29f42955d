/*
 * Draws the group of five stages around the player's stage. BindSteps() caches each step's object,
 * image and label, leaving null for missing ones, and LoadStage() restyles whichever exist.
 */
#include "screens/UILMainMenuStageProgress.h"

#include <string>

namespace zavrik {

void UILMainMenuStageProgress::BindSteps() {
    for (size_t i = 0; i < kSteps; ++i) {
        GameObject* g = gameObject()->FindDeep("stage" + std::to_string(i + 1));
        goStages[i] = g;
        imgStages[i] = g ? g->GetComponent<Image>() : nullptr;
        GameObject* t = g ? g->FindDeep("txt") : nullptr;
        txtStages[i] = t ? t->GetComponent<Text>() : nullptr;
    }
}

void UILMainMenuStageProgress::LoadStage(int32_t stage) {
    // Floor division: a stage below 1 (a profile that has not finished one) still lands in a group.
    auto floorDiv = [](int32_t a, int32_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); };
    // Stage 7 gives group 1, first 6 and p 1: step 6 is done, 7 is current, 8 to 10 lie ahead.
    // Stage 0 gives group -1, first -4 and p 4, so p stays within 0 to 4.
    const int32_t group = floorDiv(stage - 1, int32_t(kSteps));
    const int32_t first = group * int32_t(kSteps) + 1;
    const int32_t p = stage - first;
    for (size_t i = 0; i < kSteps; ++i) {
        const int32_t k = int32_t(i);
        const size_t colour = k < p ? 1 : k == p ? 2 : 0;
        if (txtStages[i]) {
            txtStages[i]->SetText(std::to_string(first + k));
            txtStages[i]->color = cTexts[colour];
        }
        if (imgStages[i]) imgStages[i]->color = cBgs[colour];
        const float s = k == p ? kCurrentScale : 1.0f;
        if (goStages[i]) goStages[i]->transform().SetLocalScale({s, s, s});
    }
    GameObject* last = goStages[kSteps - 1];
    // The final step keeps normal size even when current; otherwise its own colour replaces the
    // future colour set in the loop.
    if (p == int32_t(kSteps) - 1) {
        if (last) last->transform().SetLocalScale({1, 1, 1});
    } else if (imgStages[kSteps - 1]) {
        imgStages[kSteps - 1]->color = cBgs[3];
    }
}

}  // namespace zavrik
