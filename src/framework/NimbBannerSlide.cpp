/*
 * Shows a strip of banner pictures that slides by hand, by dot or on a timer. Init lays out the
 * slots and starts a LoadBanner routine for each banner, which takes the picture from the data
 * folder, or downloads it there first, and hands it to ShowBanner. Slides go through SlideBannner,
 * which sets indexCurrent, moves the strip, restarts the countdown and raises OnBannerSlide. Two
 * extra images at the ends of the strip repeat the last and first pictures, so that wrapping round
 * looks like one more step.
 */
#include "framework/NimbBannerSlide.h"

#include <algorithm>
#include <cstdio>

#include "engine/Log.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/net/HttpClient.h"
#include "services/FileHelper.h"
#include "ui/Selectable.h"

namespace zavrik {
namespace {

constexpr size_t kMaxFileName = 96;

// Allows ASCII letters, digits, dot, underscore and hyphen but no leading dot, so a name cannot be
// ".." or point into another folder.
bool PlainFileName(const std::string& name) {
    if (name.empty() || name.size() > kMaxFileName || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

// The unsigned char stops bytes above 127 from being sign-extended, and the product wraps modulo
// 2^64. The result ends up in file names on disk, so a change here would make those banners
// download again.
uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The picture of a banner file of the data folder as a sprite; none when the file is missing or is
// not a picture. The renderer keeps the texture (by path) for the rest of the run.
std::optional<Sprite> LoadSprite(World& world, const std::string& fileName) {
    std::optional<Texture2D> picture = FileHelper::LoadTexture(fileName);
    if (!picture) return std::nullopt;
    Sprite s;
    s.name = "banner/" + fileName;
    s.width = float(picture->width);
    s.height = float(picture->height);
    if (IRenderer* renderer = world.platform().renderer) {
        int w = 0, h = 0;
        s.texture = renderer->LoadTexture(FileHelper::GetPath(fileName), w, h);
        if (s.texture == 0) return std::nullopt;
    }
    return s;
}

}  // namespace

// Copies the setup only. Run state such as wired_, count_, loads_ and move_ is left out, so a
// clone adds its own listeners, does not hold the original's routines or tween, and needs its own
// Init. A new setup field must be added here.
NimbBannerSlide::NimbBannerSlide(const NimbBannerSlide& o)
    : Behaviour(o),
      nimbHandAction(o.nimbHandAction),
      imgBannerFakeTop(o.imgBannerFakeTop),
      imgBannerFakeBottom(o.imgBannerFakeBottom),
      imgBanners(o.imgBanners),
      btDots(o.btDots),
      goLoadings(o.goLoadings),
      goImgBanner(o.goImgBanner),
      width(o.width),
      timeMove(o.timeMove),
      countDownDefault(o.countDownDefault),
      delayFirst(o.delayFirst) {}

void NimbBannerSlide::OnCloned(const CloneMap& map) {
    RemapRef(nimbHandAction, map);
    RemapRef(imgBannerFakeTop, map);
    RemapRef(imgBannerFakeBottom, map);
    for (auto& r : imgBanners) RemapRef(r, map);
    for (auto& r : btDots) RemapRef(r, map);
    for (auto& r : goLoadings) RemapRef(r, map);
    RemapRef(goImgBanner, map);
}

// Takes the last path segment without query or fragment: "shop/a.png?v=2" gives "a.png". A name
// that PlainFileName refuses, such as "a%20b.png" or an empty one, becomes "banner_" plus 16 hex
// digits hashed from the whole URL.
std::string NimbBannerSlide::CacheFileName(const std::string& url) {
    std::string name = url.substr(url.find_last_of('/') == std::string::npos ? 0 : url.find_last_of('/') + 1);
    name = name.substr(0, name.find_first_of("?#"));
    if (PlainFileName(name)) return name;
    char buf[40];
    std::snprintf(buf, sizeof buf, "banner_%016llx", static_cast<unsigned long long>(Fnv1a(url)));
    return buf;
}

// Init calls this too, as it may run first; wired_ keeps the listeners from being added twice.
void NimbBannerSlide::Start() {
    if (wired_) return;
    wired_ = true;
    if (NimbHandAction* hand = nimbHandAction.Get()) {
        hand->OnHandActionCallback.AddListener([this](HandAction a) {
            if (count_ == 0) return;
            if (a == HandAction::Next)
                Back();
            else if (a == HandAction::Back)
                Next();
            else if (a == HandAction::Click)
                BannerClick();
        });
    }
    for (size_t i = 0; i < btDots.size(); ++i)
        if (Button* b = btDots[i].Get()) b->onClick.AddListener([this, i] { DotClick(int(i)); });
}

void NimbBannerSlide::Init(const std::vector<std::string>& urls) {
    Start();
    bool allLoaded =
        std::all_of(texBanners.begin(), texBanners.end(), [](const auto& t) { return t.has_value(); });
    // The same list with its pictures all in place keeps its position and skips the first delay;
    // if one is absent, the full path below tries again.
    if (count_ > 0 && urls == urlBanners && allLoaded) {
        StartAutoSlide(false);
        return;
    }
    // Routines of the previous list are stopped, and the new number makes a leftover one drop its
    // picture.
    ++generation_;
    for (uint64_t id : loads_) StopCoroutine(id);
    loads_.clear();
    move_.Cancel();
    urlBanners = urls;
    count_ = int(std::min(urls.size(), imgBanners.size()));
    if (urls.size() > imgBanners.size())
        log::Warn("NimbBannerSlide: {} banners for {} slots; the rest are not shown", urls.size(),
                  imgBanners.size());
    texBanners.assign(size_t(count_), std::nullopt);
    indexCurrent = 0;
    for (auto& r : imgBanners)
        if (Image* img = r.Get()) img->gameObject()->SetActive(false);
    for (auto& r : btDots)
        if (Button* b = r.Get()) b->gameObject()->SetActive(false);
    for (auto& r : goLoadings)
        if (GameObject* g = r.Get()) g->SetActive(false);
    if (GameObject* strip = goImgBanner.Get()) strip->transform().SetLocalPosition({0, 0, 0});

    for (int i = 0; i < count_; ++i) {
        Image* img = imgBanners[size_t(i)].Get();
        if (img) {
            // With width 400 and three banners the slots sit at 0, 400 and 800, and the extra
            // images below at -400 and 1200. Alpha stays 0 until a picture arrives.
            img->gameObject()->transform().SetLocalPosition({width * float(i), 0, 0});
            img->color.a = 0;
            img->gameObject()->SetActive(true);
        }
        if (size_t(i) < goLoadings.size())
            if (GameObject* g = goLoadings[size_t(i)].Get()) g->SetActive(true);
        if (size_t(i) < btDots.size())
            if (Button* b = btDots[size_t(i)].Get()) {
                b->gameObject()->SetActive(true);
                b->SetInteractable(true);
            }
    }
    for (Image* fake : {imgBannerFakeTop.Get(), imgBannerFakeBottom.Get()})
        if (fake) {
            fake->color.a = 0;
            fake->gameObject()->SetActive(count_ > 0);
        }
    if (Image* top = imgBannerFakeTop.Get()) top->gameObject()->transform().SetLocalPosition({-width, 0, 0});
    if (Image* bottom = imgBannerFakeBottom.Get())
        bottom->gameObject()->transform().SetLocalPosition({width * float(count_), 0, 0});

    for (int i = 0; i < count_; ++i)
        if (uint64_t id = StartCoroutine(LoadBanner(i, urls[size_t(i)], generation_))) loads_.push_back(id);
    SetDotCurrent(0);
    StartAutoSlide(true);
}

Routine NimbBannerSlide::LoadBanner(int index, std::string url, uint64_t generation) {
    World& w = world();
    std::string fileName = CacheFileName(url);
    std::optional<Sprite> sprite = LoadSprite(w, fileName);
    if (!sprite) {
        HttpClient* http = w.Find<HttpClient>();
        if (!http) {
            log::Warn("NimbBannerSlide: no HTTP client; banner {} not fetched", index);
            co_return;
        }
        HttpRequestHandle request = http->Get(url);
        co_await WaitUntil([&request] { return request.IsDone(); });
        const HttpResponse& r = request.Result();
        if (!r.IsSuccess()) {
            log::Warn("NimbBannerSlide: banner {} not loaded ({})", index,
                      r.error.empty() ? "status " + std::to_string(r.status) : r.error);
            co_return;
        }
        // Checked before writing, so an error page sent with a success status is not kept as the
        // banner's file.
        if (!Texture2D::Decode(r.body)) {
            log::Warn("NimbBannerSlide: banner {} is not a picture", index);
            co_return;
        }
        if (!FileHelper::WriteTextToFile(fileName, r.body)) co_return;
        sprite = LoadSprite(w, fileName);
        if (!sprite) co_return;
    }
    // The list may have changed during the download, and index could now lie past the end of
    // texBanners.
    if (generation != generation_) co_return;
    ShowBanner(index, *sprite);
}

void NimbBannerSlide::ShowBanner(int index, const Sprite& sprite) {
    texBanners[size_t(index)] = sprite;
    auto show = [&sprite](Image* img) {
        if (!img) return;
        img->SetOwnSprite(sprite);
        img->color.a = 1;
    };
    show(imgBanners[size_t(index)].Get());
    // The first picture is repeated after the last slot and the last one before the first, for the
    // wrap in SlideBannner.
    if (index == 0) show(imgBannerFakeBottom.Get());
    if (index == count_ - 1) show(imgBannerFakeTop.Get());
    if (size_t(index) < goLoadings.size())
        if (GameObject* g = goLoadings[size_t(index)].Get()) g->SetActive(false);
}

void NimbBannerSlide::SetDotCurrent(int index) {
    for (int i = 0; i < count_ && size_t(i) < btDots.size(); ++i)
        if (Button* b = btDots[size_t(i)].Get()) b->SetInteractable(i != index);
}

// With no strip or no move time, done runs at once, so a caller must set the state it reads
// beforehand.
void NimbBannerSlide::MoveStrip(float x, std::function<void()> done) {
    move_.Cancel();
    GameObject* strip = goImgBanner.Get();
    if (!strip) {
        if (done) done();
        return;
    }
    Vec3 to{x, strip->transform().localPosition().y, 0};
    if (timeMove <= 0) {
        strip->transform().SetLocalPosition(to);
        if (done) done();
        return;
    }
    move_ = world().tweens().MoveLocal(strip, to, timeMove).SetEase(Ease::OutQuad);
    if (done) move_.SetOnComplete(std::move(done));
}

void NimbBannerSlide::SlideBannner(int index, bool ignoreFake) {
    if (count_ == 0 || index < 0 || index >= count_) return;
    int from = indexCurrent;
    indexCurrent = index;
    auto jump = [this] {
        if (GameObject* strip = goImgBanner.Get())
            strip->transform().SetLocalPosition({-width * float(indexCurrent), 0, 0});
    };
    // From 0 to 2 with width 400, the strip moves to 400, where the top image shows banner 2, then
    // jumps to -800, where the real one looks the same. Two banners are left out because an
    // ordinary step from 0 to 1 also goes from the first index to the last.
    if (!ignoreFake && count_ >= 3 && from == 0 && index == count_ - 1)
        MoveStrip(width, jump);
    else if (!ignoreFake && count_ >= 3 && from == count_ - 1 && index == 0)
        MoveStrip(-width * float(count_), jump);
    else
        MoveStrip(-width * float(index));
    SetDotCurrent(index);
    // With a default of 5 and a move of 0.5, the next automatic slide starts about 4.5 seconds
    // after this one, even if this one was made by hand.
    countDown = countDownDefault - timeMove;
    OnBannerSlide.Invoke(index);
}

void NimbBannerSlide::Next() {
    if (count_ > 0) SlideBannner(indexCurrent + 1 >= count_ ? 0 : indexCurrent + 1);
}

void NimbBannerSlide::Back() {
    if (count_ > 0) SlideBannner(indexCurrent - 1 < 0 ? count_ - 1 : indexCurrent - 1);
}

void NimbBannerSlide::DotClick(int index) {
    // Ignoring the extra images makes a click from the first dot to the last travel across the
    // whole strip.
    if (index != indexCurrent) SlideBannner(index, true);
}

void NimbBannerSlide::BannerClick() {
    if (count_ == 0) return;
    indexClick = indexCurrent;
    OnBannerClick.Invoke(indexClick);
}

void NimbBannerSlide::StartAutoSlide(bool withDelay) {
    autoSlide_ = count_ > 1;
    delayLeft_ = withDelay ? delayFirst : 0;
    countDown = countDownDefault;
}

void NimbBannerSlide::Update() {
    if (!autoSlide_) return;
    float dt = time().deltaTime;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        return;
    }
    countDown -= dt;
    // Next sets countDown again through SlideBannner, so this fires once per period.
    if (countDown <= 0) Next();
}

void NimbBannerSlide::OnDisable() {
    // Sliding stays off until StartAutoSlide runs again, as it does from Init.
    autoSlide_ = false;
    move_.Cancel();
}

}  // namespace zavrik
