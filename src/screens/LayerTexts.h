#pragma once
// The authored labels of a layer in the player's language: every Text below `root` whose text is a
// term is replaced by its translation (numbers and unknown texts stay as they are).

namespace zavrik {

class GameObject;

void TranslateTexts(GameObject* root);

}  // namespace zavrik
