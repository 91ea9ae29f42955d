/*
 * Fills one ladder row: Bind looks the widgets up by object name and must run before Load, which
 * skips each widget that was not found.
 */
#include "screens/UILRankItem.h"

#include <fmt/format.h>

#include "profile/AssetStaticController.h"

namespace zavrik {

void UILRankItem::Bind() {
    auto find = [this]<typename T>(const char* name, T*& out) {
        if (GameObject* g = gameObject()->FindDeep(name)) out = g->GetComponent<T>();
    };
    find("imgCountry", imgCountry);
    find("txtRank", txtRank);
    find("txtName", txtName);
    find("txtScore", txtScore);
}

void UILRankItem::Load(const std::string& countryCode, const std::string& name, int32_t rank, double point) {
    if (imgCountry) {
        const AssetStaticController* assets = AssetStaticController::Instance();
        // Without the asset controller the sprite is named by path instead, so code "fr" gives
        // "flags/fr".
        imgCountry->SetSprite(assets ? assets->GetSpriteFlag(countryCode) : "flags/" + countryCode);
    }
    if (txtRank) txtRank->SetText("#" + std::to_string(rank));
    if (txtName) txtName->SetText(name);
    // No decimals are shown: 1234.6 becomes "1235".
    if (txtScore) txtScore->SetText(fmt::format("{:.0f}", point));
}

}  // namespace zavrik
