/*
 * Fills a wheel segment with its level label and sprite; Bind must come first, and Init skips a
 * widget it did not find.
 */
#include "screens/SpinItem.h"

namespace zavrik {

void SpinItem::Bind() {
    if (GameObject* g = gameObject()->FindDeep("imgIcon")) imgIcon = g->GetComponent<Image>();
    if (GameObject* g = gameObject()->FindDeep("txtLevel")) txtLevel = g->GetComponent<Text>();
}

void SpinItem::Init(int32_t level, const std::string& sprite) {
    if (txtLevel) txtLevel->SetText("LV." + std::to_string(level));
    if (imgIcon) imgIcon->SetSprite(sprite);
}

}  // namespace zavrik
