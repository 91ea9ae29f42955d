#pragma once
// The character showcase behind the character screens: one animated dinosaur drawn in its
// rectangle, in colour or grey (locked). It keeps animating on real time, so it moves behind popups
// that pause the run.

#include <cstdint>
#include <memory>
#include <string>

#include "anim/ModelInstance.h"
#include "ui/Graphic.h"

namespace zavrik {

class ShopAreaController : public Graphic {
  public:
    ZAVRIK_CLONEABLE(ShopAreaController)
    ShopAreaController() = default;
    ShopAreaController(const ShopAreaController& o) : Graphic(o) {}

    // Shows character `id` playing `animName` ("Run", "Idle" or "Die"; looping unless "Die"). The
    // model is kept while the same character is shown again.
    void ShowDinoUnlock(int32_t id, const std::string& animName);
    void SetGrayScale();
    void ClearGrayScale();
    // Hides the showcase and lets the model go.
    void HideAll();

    int32_t shownId() const { return model_ ? shownId_ : 0; }
    const std::string& animName() const { return anim_; }
    bool grey() const { return grey_; }

    void Populate(DrawList& list, const UiDrawContext& ctx) override;
    bool Raycast(Vec2) const override { return false; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    int32_t shownId_ = 0;
    std::string anim_;
    bool grey_ = false;
    std::unique_ptr<anim::ModelInstance> model_;
};

}  // namespace zavrik
