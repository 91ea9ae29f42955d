#include "app/Views.h"

#include <algorithm>
#include <cmath>

#include "app/BattleStart.h"
#include "engine/Render.h"
#include "services/NimbAudioController.h"

namespace zavrik {

void GalleryView::Draw(DrawList& list, const Camera& camera) {
    list.AddQuad(0, -1000, nullptr, 0, 0, camera.screenSize.x, camera.screenSize.y,
                 Color(0.93f, 0.96f, 0.9f));
    gallery_.Draw(list, camera.screenSize, 0);
}

void TitleView::Start() {
    NimbAudioController::Instance()->PlayMusic("bgm_menu");
    if (!content_.modelsLoaded) return;
    const auto& ids = content_.models.SpeciesIds();
    for (size_t i = 0; i < 9 && !ids.empty(); ++i) {
        Roamer r;
        const anim::Model* m = content_.models.ForCharacter(1000 + ids[i % ids.size()]);
        if (!m) continue;
        r.model = std::make_unique<anim::ModelInstance>(*m);
        roamers_.push_back(std::move(r));
        Spawn(roamers_.back(), true);
    }
}

void TitleView::Spawn(Roamer& r, bool anywhere) {
    Random& rnd = world().random();
    bool right = rnd.Range(0, 2) == 0;
    r.speed = rnd.Range(0.05f, 0.12f) * (right ? 1.0f : -1.0f);
    r.pos = {anywhere ? rnd.Range(0.0f, 1.0f) : (right ? -0.15f : 1.15f), rnd.Range(0.45f, 0.95f)};
    r.scale = rnd.Range(0.8f, 1.2f);
    r.model->SetVariant(rnd.Range(0, std::max(1, r.model->VariantCount())));
    r.model->Play("Run", true);
}

Vec2 TitleView::RoamerScreenPosition(size_t i) const {
    Vec2 size = world().camera().screenSize;
    return {roamers_[i].pos.x * size.x, roamers_[i].pos.y * size.y};
}

bool TitleView::StartBattle(std::string& error) {
    if (!StartBattleScene(world(), content_, error)) return false;
    GameObject::Destroy(gameObject());
    return true;
}

void TitleView::Roar(Vec2 screen) {
    Vec2 size = world().camera().screenSize;
    Roamer* nearest = nullptr;
    float best = 1e30f;
    for (size_t i = 0; i < roamers_.size(); ++i) {
        float d = Vec2::Distance(RoamerScreenPosition(i), screen);
        if (d < best) best = d, nearest = &roamers_[i];
    }
    if (!nearest || best > size.x * 0.25f) return;
    NimbAudioController::Instance()->PlaySound("sfx_dino", false);
    if (nearest->model->Play("Attack", false)) nearest->model->state().AddAnimation(0, "Run", true, 0);
}

void TitleView::Update() {
    float dt = time().unscaledDeltaTime;
    clock_ += dt;
    if (world().input().PointerWentDown()) Roar(world().input().PointerPosition());
    for (auto& r : roamers_) {
        r.pos.x += r.speed * dt;
        if (r.pos.x < -0.2f || r.pos.x > 1.2f) Spawn(r, false);
        r.model->Update(dt);
    }
}

void TitleView::Draw(DrawList& list, const Camera& camera) {
    Vec2 s = camera.screenSize;
    // Ground: the grassland tile repeated over the screen.
    const Sprite* grass = content_.atlas ? content_.atlas->Find("env/grass") : nullptr;
    float tile = grass && grass->width > 0 ? grass->width : 256;
    for (float y = 0; y < s.y; y += tile)
        for (float x = 0; x < s.x; x += tile) list.AddQuad(0, -1000, grass, x, y, tile, tile, Color::White());
    // Dinosaurs, nearer (lower on screen) drawn later.
    order_.clear();
    for (auto& r : roamers_) order_.push_back(&r);
    std::sort(order_.begin(), order_.end(), [](auto* a, auto* b) { return a->pos.y < b->pos.y; });
    // One unit per pixel of the 540x960 portrait reference; a wider or shorter window fits the smaller side.
    float unit = std::min(s.x / 540.0f, s.y / 960.0f);
    for (const Roamer* r : order_) {
        float ppu = 0.45f * unit * r->scale * (0.7f + 0.5f * r->pos.y);
        auto xf = anim::Affine2::ModelToScreen({r->pos.x * s.x, r->pos.y * s.y}, ppu, r->speed < 0);
        r->model->Draw(list, xf, 0, r->pos.y * 100);
    }
    // The name, gently bobbing, and the line under it. Their texts are made once; the draw list
    // copies them into memory it keeps from frame to frame.
    if (title_.text.empty()) {
        title_.text = "ZAVRIK";
        title_.bold = true;
        title_.color = Color(1.0f, 0.85f, 0.2f);
        title_.outline = Color(0.25f, 0.12f, 0.05f);
        tagline_ = title_;
        tagline_.text = "Eat the small ones. Grow. Survive.";
        tagline_.color = Color::White();
    }
    float bob = std::sin(clock_ * 2.0f) * 6.0f * unit;
    title_.fontSize = 96 * unit;
    title_.x = 0;
    title_.y = s.y * 0.12f + bob;
    title_.width = s.x;
    title_.height = 120 * unit;
    // The name belongs to the field (the world's layer 0, above the dinosaurs), under every UI layer.
    list.AddText(0, 1000, title_);
    tagline_.fontSize = 28 * unit;
    tagline_.x = 0;
    tagline_.y = s.y * 0.12f + 120 * unit;
    tagline_.width = s.x;
    tagline_.height = 40 * unit;
    list.AddText(0, 1000, tagline_);
}

}  // namespace zavrik
