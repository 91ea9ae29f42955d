/*
 * Fills one cell of the kill collection with its level, icon, count and colours. Colour index 0 is
 * kept for levels without kills, and the kill badge's active state is what HasKills() reads later.
 * Bind() must have found every widget, since LoadKill() uses them unchecked.
 */
#include "screens/UILKillItem.h"

#include <algorithm>

#include <fmt/format.h>

#include "battle/data/GamePlayData.h"
#include "screens/LKill.h"
#include "screens/ScreenActions.h"

namespace zavrik {

void UILKillItem::Bind() {
    auto find = [this]<typename T>(const char* name, T*& out) {
        if (GameObject* g = gameObject()->FindDeep(name)) out = g->GetComponent<T>();
    };
    imgBackground = gameObject()->GetComponent<Image>();
    find("imgBackgroundBootom", imgBackgroundBootom);
    find("imgBackgroundTitle", imgBackgroundTitle);
    find("imgIcon", imgIcon);
    find("txtLevel", txtLevel);
    find("txtKill", txtKill);
    goKill = gameObject()->FindDeep("goKill");
}

void UILKillItem::LoadKill(int32_t level, double kill, const LKill& lKill) {
    txtLevel->SetText("Lv." + std::to_string(level));
    imgIcon->SetSprite(screens::AvatarSpriteForLevel(level));
    size_t b = 0;
    if (kill > 0) {
        const GamePlayData* data = screens::Tuning();
        const int32_t loop = data && !data->enemyIDs.empty() ? data->GetEnemyLoopNumber(level) : 0;
        const int32_t n = int32_t(lKill.cBgs.size());
        // Slot 0 is skipped and high loops share the last colour: with four backgrounds, loop 0
        // gives 1, loop 1 gives 2 and loop 5 gives 3. The list needs at least two entries for the
        // clamp range to be valid, and `cBg2s` must cover the same indices.
        b = size_t(std::clamp(loop, 0, n - 2) + 1);
        LoadKill(kill);
        imgIcon->color = Color::White();
    } else {
        imgIcon->color = lKill.cDisable;
    }
    goKill->SetActive(kill > 0);
    imgBackground->color = lKill.cBgs[b];
    imgBackgroundBootom->color = lKill.cBg2s[b];
    imgBackgroundTitle->color = lKill.cBg2s[b];
}

void UILKillItem::LoadKill(double kill) {
    txtKill->SetText(fmt::format("{:.0f}", kill));
}

}  // namespace zavrik
