#pragma once
// The views the app can show before the game's screens take over: the model gallery and the title
// view (the field with dinosaurs roaming under the game's name).

#include <memory>
#include <string>
#include <vector>

#include "anim/Gallery.h"
#include "anim/ModelInstance.h"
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

class TitleView : public Behaviour, public IDrawable {
  public:
    explicit TitleView(AppContent& content) : content_(content) {}
    void Draw(DrawList& list, const Camera& camera) override;
    size_t RoamerCount() const { return roamers_.size(); }
    // Where roamer `i` stands on the screen, in pixels.
    Vec2 RoamerScreenPosition(size_t i) const;
    // Leaves the title for the battle: the game scene is built in its place and this view goes at
    // the end of the frame (the main menu's start button will come through here). False with
    // `error` when the scene cannot start; the title stays then.
    bool StartBattle(std::string& error);

  protected:
    void OnEnable() override { world().AddDrawable(this); }
    void OnDisable() override { world().RemoveDrawable(this); }
    void Start() override;
    void Update() override;

  private:
    struct Roamer {
        std::unique_ptr<anim::ModelInstance> model;
        Vec2 pos;         // screen fraction: x 0..1 across, y 0..1 down
        float speed = 0;  // screen widths per second, negative to the left
        float scale = 1;
    };
    void Spawn(Roamer& r, bool anywhere);
    // A tap makes the dinosaur nearest to it roar.
    void Roar(Vec2 screen);

    AppContent& content_;
    std::vector<Roamer> roamers_;
    std::vector<const Roamer*> order_;  // drawing order, reused every frame
    TextRun title_, tagline_;           // the name and the line under it
    float clock_ = 0;
};

}  // namespace zavrik
