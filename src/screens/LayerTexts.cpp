/*
 * Walks the object tree depth first, setting a node's own non-empty Text before its children; null
 * ends it.
 */
#include "screens/LayerTexts.h"

#include "engine/GameObject.h"
#include "screens/ScreenActions.h"
#include "ui/Text.h"

namespace zavrik {

void TranslateTexts(GameObject* root) {
    if (!root) return;
    if (auto* t = root->GetComponent<Text>(); t && !t->text.empty()) t->SetText(screens::Tr(t->text));
    for (const auto& child : root->children()) TranslateTexts(child.get());
}

}  // namespace zavrik
