/*
 * Tints a panel's character icons by ownership. BindItems() gathers the icons by sprite name, so
 * it must run once the sprites are set and before Init(), which matches each character's avatar
 * sprite against that list.
 */
#include "screens/UILMainMenuCollection.h"

#include "battle/data/GamePlayData.h"
#include "profile/DatabaseController.h"
#include "screens/ScreenActions.h"

namespace zavrik {
namespace {

void CollectIcons(GameObject* g, std::vector<Image*>& out) {
    for (const auto& child : g->children()) {
        GameObject* c = child.get();
        if (auto* img = c->GetComponent<Image>(); img && img->spriteName().starts_with("avatar/"))
            out.push_back(img);
        // Descends into every child, matching or not, so icons nested at any depth are found in
        // depth-first order.
        CollectIcons(c, out);
    }
}

}  // namespace

void UILMainMenuCollection::BindItems() {
    imgItem.clear();
    CollectIcons(gameObject(), imgItem);
}

Image* UILMainMenuCollection::GetImage(std::string_view sprite) const {
    for (Image* img : imgItem)
        if (img && img->spriteName() == sprite) return img;
    return nullptr;
}

void UILMainMenuCollection::Init() {
    // Everything starts as not owned, so an early return below, or an icon no character matches,
    // leaves the dark tint.
    for (Image* img : imgItem)
        if (img) img->color = colors[0];
    const GamePlayData* data = screens::Tuning();
    DatabaseController* db = screens::Profile();
    if (!data || !db || !db->_user.skins) return;
    for (const DataCharactor& c : data->dataChars) {
        // The table names each icon by its original resource path; the atlas holds the same head
        // under the character's avatar name.
        Image* img = GetImage(screens::AvatarSprite(c.id));
        if (!img) continue;
        for (const UserSkin& s : *db->_user.skins)
            if (s.id == c.id && s.level > 0) {
                img->color = colors[1];
                break;
            }
    }
}

}  // namespace zavrik
