/*
 * Records the enabled look of the listed elements once, then switches between that record and the
 * authored disabled look. Awake and SetupAll both go through CaptureBase, so whichever runs first
 * takes the record before SetupAll changes anything. The base lists run parallel to the element
 * lists: index i means the same element in both.
 */
#include "framework/NimbButton.h"

#include "ui/Selectable.h"

namespace zavrik {

void NimbButton::OnCloned(const CloneMap& map) {
    for (auto& r : imageAll) RemapRef(r, map);
    for (auto& r : textAll) RemapRef(r, map);
    for (auto& r : outlineTextAll) RemapRef(r, map);
    for (auto& r : goActives) RemapRef(r, map);
    for (auto& r : goInActives) RemapRef(r, map);
    // The copied record is dropped, so the next CaptureBase reads the look from the clone's own
    // elements.
    captured_ = false;
}

void NimbButton::CaptureBase() {
    // A second capture could run while the disabled look is showing and would store that as the
    // enabled one.
    if (captured_) return;
    captured_ = true;
    baseColorImageAll_.clear();
    baseSpriteImageAll_.clear();
    for (const auto& r : imageAll) {
        Image* img = r.Get();
        // An empty reference still gets a filler entry to keep the indexes aligned. SetupAll skips
        // such elements, so the filler is not applied.
        baseColorImageAll_.push_back(img ? img->color : Color::White());
        baseSpriteImageAll_.push_back(img ? img->spriteName() : std::string());
    }
    baseColorTextAll_.clear();
    baseValueTextAll_.clear();
    for (const auto& r : textAll) {
        Text* t = r.Get();
        baseColorTextAll_.push_back(t ? t->color : Color::White());
        baseValueTextAll_.push_back(t ? t->text : std::string());
    }
    baseColorOutlineTextAll_.clear();
    for (const auto& r : outlineTextAll) {
        Text* t = r.Get();
        baseColorOutlineTextAll_.push_back(t ? t->outline : Color::Clear());
    }
}

void NimbButton::SetupAll(bool isEnable) {
    CaptureBase();
    isEnable_ = isEnable;
    // The base lists are read at the element's index, so the element lists must keep their length
    // once the capture is done.
    for (size_t i = 0; i < imageAll.size(); ++i) {
        Image* img = imageAll[i].Get();
        if (!img) continue;
        if (isEnable) {
            img->color = baseColorImageAll_[i];
            if (img->spriteName() != baseSpriteImageAll_[i]) img->SetSprite(baseSpriteImageAll_[i]);
        } else {
            if (i < colorImageAll.size()) img->color = colorImageAll[i];
            if (i < spriteImageAll.size() && !spriteImageAll[i].empty()) img->SetSprite(spriteImageAll[i]);
        }
    }
    for (size_t i = 0; i < textAll.size(); ++i) {
        Text* t = textAll[i].Get();
        if (!t) continue;
        if (isEnable) {
            t->color = baseColorTextAll_[i];
            t->SetText(baseValueTextAll_[i]);
        } else {
            if (i < colorTextAll.size()) t->color = colorTextAll[i];
            if (i < valueTextAll.size() && !valueTextAll[i].empty()) t->SetText(valueTextAll[i]);
        }
    }
    for (size_t i = 0; i < outlineTextAll.size(); ++i) {
        Text* t = outlineTextAll[i].Get();
        if (!t) continue;
        if (isEnable)
            t->outline = baseColorOutlineTextAll_[i];
        else if (i < colorOutlineTextAll.size())
            t->outline = colorOutlineTextAll[i];
    }
    for (const auto& g : goActives)
        if (GameObject* o = g.Get()) o->SetActive(isEnable);
    for (const auto& g : goInActives)
        if (GameObject* o = g.Get()) o->SetActive(!isEnable);
}

}  // namespace zavrik
