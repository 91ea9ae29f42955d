/*
 * Wraps a character's model instance so that an actor can animate and draw it. Prepare looks the
 * model up by `id` in the world's library; with no library or no such model the instance stays
 * null, and the other methods then skip it or return a fallback.
 */
#include "battle/SubCharactor.h"

#include "anim/ModelLibrary.h"
#include "engine/Render.h"

namespace zavrik {

void SubCharactor::Awake() {
    Prepare();
}

void SubCharactor::Prepare() {
    // Awake calls this again after a pool has warmed the object up; the instance already made is
    // kept.
    if (instance_) return;
    if (auto* lib = world().Find<anim::ModelLibrary>())
        if (const anim::Model* m = lib->ForCharacter(id)) {
            instance_ = std::make_unique<anim::ModelInstance>(*m);
            speed = m->speed();
        }
}

void SubCharactor::LoadSkin(int32_t idSkin) {
    skin_ = idSkin;
    if (instance_) instance_->SetVariant(idSkin);
}

bool SubCharactor::Play(const std::string& anim, bool loop) {
    return instance_ && instance_->Play(anim, loop) != nullptr;
}

void SubCharactor::SetTimeScale(float scale) {
    if (instance_) instance_->SetTimeScale(scale);
}

float SubCharactor::Height() const {
    return instance_ ? instance_->model().reference.maxY * modelScale : 1.2f;
}

void SubCharactor::Update() {
    if (instance_) instance_->Update(time().deltaTime);
}

void SubCharactor::Draw(DrawList& list, const Camera& camera) {
    Vec3 pos = gameObject()->transform().position();
    Vec2 screen = camera.WorldToScreenPoint(pos);
    Vec3 scale = gameObject()->transform().lossyScale();
    // The absolute value keeps the size positive; only the sign of x mirrors the model.
    float ppu = camera.PixelsPerUnit() * modelScale * std::fabs(scale.y);
    // Nearer the bottom of the screen is nearer the viewer: drawn later.
    float depth = screen.y;
    if (instance_) instance_->Draw(list, anim::Affine2::ModelToScreen(screen, ppu, scale.x < 0), 0, depth);
}

}  // namespace zavrik
