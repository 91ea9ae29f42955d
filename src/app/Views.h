#pragma once
// The views the app shows instead of the game: the model gallery.

#include "anim/Gallery.h"
#include "app/AppContent.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace zavrik {

class GalleryView : public Behaviour, public IDrawable {
  public:
    explicit GalleryView(AppContent& content) : gallery_(content.models) {}
    void Draw(DrawList& list, const Camera& camera) override;
    const anim::Gallery& gallery() const { return gallery_; }

  protected:
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }
    void Update() override { gallery_.Update(time().unscaledDeltaTime); }

  private:
    anim::Gallery gallery_;
};

}  // namespace zavrik
