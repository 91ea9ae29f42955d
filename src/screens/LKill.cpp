/*
 * Fills a grid of cells, in level order, from the kills recorded in the player's profile. Each
 * showing runs LoadData, which takes the number of cells from RowCount, fetches each one through
 * RowAt and hands it its count. RowAt alone creates and places cells, so a cell's index in uiItems
 * is its level minus one. The registration at the end reads the authored colours and grid and
 * checks them against each other.
 */
#include "screens/LKill.h"

#include <algorithm>

#include <fmt/format.h>

#include "battle/data/GamePlayData.h"
#include "framework/FrameworkTemplates.h"
#include "profile/DatabaseController.h"
#include "screens/LayerTexts.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"
#include "ui/RectTransform.h"

namespace zavrik {
using nlohmann::json;

std::vector<Color> LKill::DefaultBackgrounds() {
    // no kills (grey), then the first wraps: green, blue, purple, gold
    return {{0.84f, 0.84f, 0.88f, 1},
            {0.72f, 0.94f, 0.48f, 1},
            {0.65f, 0.86f, 1, 1},
            {0.82f, 0.69f, 1, 1},
            {1, 0.95f, 0.66f, 1}};
}

std::vector<Color> LKill::DefaultStrips() {
    // Same length as DefaultBackgrounds, because the loader fails a layer with fewer strips than
    // backgrounds.
    return {{0.6f, 0.6f, 0.66f, 1},
            {0.18f, 0.6f, 0.23f, 1},
            {0.12f, 0.44f, 0.82f, 1},
            {0.42f, 0.21f, 0.72f, 1},
            {0.95f, 0.65f, 0.09f, 1}};
}

int32_t LKill::RowCount() {
    const GamePlayData* data = screens::Tuning();
    const DatabaseController* db = screens::Profile();
    // With 12 species and a highest level of 11 this gives max(12, 14) = 14 rows; with neither
    // tuning nor profile it gives 3.
    const int32_t species = data ? int32_t(data->enemyIDs.size()) : 0;
    const int32_t reached = db ? db->_user.UserKillLvMax() + 3 : 3;
    return std::max(species, reached);
}

void LKill::StartLayer() {
    NimbLayer::StartLayer();
    TranslateTexts(gameObject());
    goItemTemplate = BindObject("goItemTemplate");
    goItemContent = BindObject("goItemContent");
    txtTotalKill = Bind<Text>("txtTotalKill");
    Bind<Button>("btClose")->onClick.AddListener([this] { BtCloseClickListener(); });
    goItemTemplate->SetActive(false);
    uiItems.clear();
}

void LKill::ShowLayer() {
    NimbLayer::ShowLayer();
    const DatabaseController* db = screens::Profile();
    txtTotalKill->SetText(fmt::format("{:.0f}", db ? db->_user.totalKill : 0.0));
    LoadData();
}

void LKill::EnableLayer() {
    NimbLayer::EnableLayer();
}

void LKill::ReloadLayer() {
    NimbLayer::ReloadLayer();
}

void LKill::DisableLayer() {
    NimbLayer::DisableLayer();
}

void LKill::HideLayer() {
    NimbLayer::HideLayer();
}

UILKillItem* LKill::RowAt(size_t index) {
    while (uiItems.size() <= index) {
        GameObject* g = GameObject::Instantiate(*goItemTemplate, goItemContent);
        g->name = "row" + std::to_string(uiItems.size());
        auto* row = g->GetComponent<UILKillItem>();
        if (!row) row = g->AddComponent<UILKillItem>();
        row->Bind();
        row->goKill->SetActive(false);
        const int32_t cols = std::max(columns, 1), i = int32_t(uiItems.size());
        const float x = (float(i % cols) - float(cols - 1) / 2) * cellSize.x;
        const float y = -(float(i / cols) + 0.5f) * cellSize.y;
        g->GetComponent<RectTransform>()->SetAnchoredPosition({x, y});
        uiItems.push_back(row);
    }
    return uiItems[index];
}

void LKill::LoadData() {
    DatabaseController* db = screens::Profile();
    const int32_t rows = RowCount();
    for (int32_t level = 1; level <= rows; ++level) {
        const UserKill* recorded = db ? db->GetUserKillByLevel(level) : nullptr;
        const double k = recorded ? recorded->kill : 0;
        UILKillItem* row = RowAt(size_t(level - 1));
        // Needed on reuse too: an earlier, shorter list may have hidden this cell.
        row->gameObject()->SetActive(true);
        if (row->HasKills() && k > 0)
            row->LoadKill(k);
        else
            row->LoadKill(level, k, *this);
    }
    // Cells a larger collection left behind (another profile loaded since) are not part of this one.
    for (size_t i = size_t(rows); i < uiItems.size(); ++i) uiItems[i]->gameObject()->SetActive(false);
    // The height rounds up to whole lines: 14 rows in 3 columns give (14 + 2) / 3 = 5 lines, 1150
    // at the default cell height.
    const int32_t cols = std::max(columns, 1);
    if (auto* content = goItemContent->GetComponent<RectTransform>())
        content->SetSizeWithCurrentAnchors(1, float((rows + cols - 1) / cols) * cellSize.y);
}

void LKill::BtCloseClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    screens::ShowInterstitial("UI_LKill_BtClose");
    Close();
}

void RegisterKillCollection() {
    RegisterLayerClass<LKill>("LKill", [](LKill& l, const json& j, TemplateContext& ctx) {
        // A missing key keeps the current colours; a present one replaces the whole list.
        auto colours = [&](const char* key, std::vector<Color>& out) {
            auto it = j.find(key);
            if (it == j.end()) return;
            if (!it->is_array()) ctx.Fail(key, "a list of colours");
            out.clear();
            for (const json& c : *it) out.push_back(ctx.ColorField(json{{"c", c}}, "c", Color::White()));
        };
        colours("cBgs", l.cBgs);
        colours("cBg2s", l.cBg2s);
        l.cDisable = ctx.ColorField(j, "cDisable", l.cDisable);
        l.columns = ctx.Int(j, "columns", l.columns);
        l.cellSize = ctx.Vector2(j, "cellSize", l.cellSize);
        // Checked after both lists are read, since either may still be the default: six authored
        // cBgs without cBg2s fail against the five default strips.
        if (l.cBgs.size() < 2) ctx.Fail("cBgs", "needs at least two colours (no kills, first round)");
        if (l.cBg2s.size() < l.cBgs.size()) ctx.Fail("cBg2s", "needs at least as many colours as cBgs");
        if (l.columns < 1) ctx.Fail("columns", "needs at least one cell per line");
    });
}

}  // namespace zavrik
