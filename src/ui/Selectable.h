#pragma once
// Base of pressable widgets: interactable state and a colour tint on the target graphic (normal,
// pressed, disabled). A widget is usable when it is interactable and no CanvasGroup above it
// forbids interaction.

#include "engine/GameObject.h"
#include "ui/Graphic.h"
#include "ui/PointerEvents.h"

namespace zavrik {

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    Selectable() = default;
    Selectable(const Selectable& o)
        : Behaviour(o),
          IPointerDownHandler(),
          IPointerUpHandler(),
          targetGraphic(o.targetGraphic),
          normalColor(o.normalColor),
          pressedColor(o.pressedColor),
          disabledColor(o.disabledColor),
          interactable_(o.interactable_) {}

    // The graphic that shows the state (defaults to the graphic on this object).
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable, active and allowed by the groups above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnCloned(const CloneMap& map) override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void ApplyTint();

  private:
    bool interactable_ = true;
    bool pressed_ = false;
};

// Remaps a reference held by a copied widget to the copy of its target (when it was copied too).
template <typename T>
void RemapRef(Ref<T>& ref, const CloneMap& map) {
    T* t = ref.Get();
    if (!t) return;
    auto it = map.find(static_cast<const Object*>(t));
    if (it != map.end()) ref = Ref<T>(dynamic_cast<T*>(it->second));
}

}  // namespace zavrik
