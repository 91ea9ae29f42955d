/*
 * Records a game frame by frame and checks a later replay against it. While recording, a
 * pre-update hook takes the frame's real delta and pointer events, answers arrive through Answered
 * during the frame, and a post-update hook digests the world, writes the frame and empties the
 * buffer. During playback the caller pushes the events before the frame, ReplayAnswers gives the
 * answers within it, and a post-update hook compares digests and moves on. Both sides share
 * DigestWorld, so changing what it adds, or in which order, makes existing recordings diverge.
 */
#include "app/ReplaySession.h"

#include <cstring>
#include <type_traits>

#include "battle/DinoEnemy.h"
#include "battle/DinoMe.h"
#include "battle/GamePlayController.h"
#include "battle/Pickups.h"
#include "battle/data/GamePlayData.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "profile/DatabaseController.h"
#include "publisher/AppUtils.h"
#include "services/FileHelper.h"

namespace zavrik {
namespace {

// FNV-1a over the bytes of plain values, folded to 32 bits.
struct Digest {
    // A part that nothing was added to has the folded start value, not 0.
    uint64_t h = 0xcbf29ce484222325ull;
    template <typename T>
    void Add(const T& v) {
        // A string or vector would put its pointers into the hash, and those differ from run to
        // run.
        static_assert(std::is_trivially_copyable_v<T>);
        char bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        // The previous hash seeds the next one, so the order of the Add calls counts as much as
        // the values.
        h = HashBytes(std::string_view(bytes, sizeof(T)), h);
    }
    void AddPosition(const GameObject* go) {
        Vec3 p = go->transform().position();
        Add(p.x), Add(p.y), Add(p.z);
    }
    // Folds the high half into the low one, so a difference in either half can show in the 32
    // bits.
    uint32_t Value() const { return uint32_t(h ^ (h >> 32)); }
};

// Gives the recorded answers in the frame they were given, from the autopilot's place in the frame.
class ReplayAnswers : public Behaviour {
  protected:
    // Gives the frame's answers in recorded order. Each one must carry the serial of the prompt
    // open at that moment.
    void Update() override {
        auto* playback = world().Find<ReplayPlayback>();
        const ReplayFrame* frame = playback ? playback->Current() : nullptr;
        if (!frame) return;
        for (const ReplayAnswer& a : frame->answers) {
            // Looked up again for every answer, because the previous answer may have closed its
            // prompt or opened another.
            auto* gc = world().Find<GamePlayController>();
            const RunPrompt* p = gc ? gc->CurrentPrompt() : nullptr;
            if (!p || p->serial != a.serial) {
                playback->Diverge("the recording answers question " + std::to_string(a.serial) +
                                  ", which is not the open question here");
                // The frame's remaining answers are dropped, since they belong to a course of the
                // game that was not reached.
                return;
            }
            gc->AnswerPrompt(a.accept);
        }
    }
};

}  // namespace

// When the controller or the database is absent its parts keep the start value, so presence itself
// is compared too.
ReplayDigest DigestWorld(World& w) {
    ReplayDigest d;
    Digest clock, run, field, profile;
    const Time& t = w.time();
    clock.Add(t.frameCount), clock.Add(t.time), clock.Add(t.timeScale);
    std::mt19937_64 stream = w.random().Engine();  // a copy: the game's stream is left alone
    // One draw from the copy stands for the stream's position: a game that drew a different number
    // of values gets a different result here.
    clock.Add(stream());
    if (auto* gc = w.Find<GamePlayController>()) {
        run.Add(gc->isPlaying), run.Add(gc->level), run.Add(gc->exp), run.Add(gc->stage);
        run.Add(gc->reviveCount), run.Add(gc->streakCount), run.Add(gc->curBonusType);
        if (const RunPrompt* p = gc->CurrentPrompt()) run.Add(p->serial), run.Add(p->kind);
        if (gc->_dinoMe) {
            run.Add(gc->_dinoMe->hp);
            run.AddPosition(gc->_dinoMe->gameObject());
        }
        // The count goes in before the entries, so an extra inactive enemy still shows.
        field.Add(gc->enemies.size());
        for (const DinoEnemy* e : gc->enemies) {
            bool active = e->gameObject()->activeInHierarchy();
            field.Add(active);
            // An inactive enemy adds its flag but no position, so the place where it was left
            // cannot cause a divergence.
            if (active) field.AddPosition(e->gameObject());
        }
        for (const BonusItem* b : gc->bonusItems) {
            bool active = b->gameObject()->activeInHierarchy();
            field.Add(active);
            if (active) field.AddPosition(b->gameObject());
        }
    }
    if (auto* db = w.Find<DatabaseController>()) {
        const UserData& u = db->_user;
        profile.Add(u.gold), profile.Add(u.totalKill), profile.Add(u.stage), profile.Add(u.rank);
    }
    // The order must match ReplayDigest::kPartNames, which playback uses to name the part that
    // differs.
    d.parts = {clock.Value(), run.Value(), field.Value(), profile.Value()};
    return d;
}

uint64_t ShippedTableHash(const Resources& resources) {
    std::string path = GamePlayData::ShippedPath(resources);
    std::optional<std::string> text = path.empty() ? std::nullopt : files::ReadAll(path);
    return text ? HashBytes(*text) : 0;
}

DateTime SteppedClock::Now() const {
    // Unscaled time keeps the clock running whatever the time scale is. The fraction of a
    // millisecond is cut: 1.2345 s adds 1234 ms.
    return start_.AddMilliseconds(int64_t(world_.time().unscaledTime * 1000.0));
}

DateTime SteppedClock::UtcNow() const {
    // The offset is local minus UTC, so 60 minutes takes off 3600000 ms and 13:00 local becomes
    // 12:00 UTC.
    return Now().AddMilliseconds(-int64_t(offsetMinutes_) * 60000);
}

ReplayRecorder::ReplayRecorder(World& world, const std::string& path, const ReplayHeader& header,
                               std::string& error)
    : world_(world), out_(path, std::ios::binary | std::ios::trunc) {
    if (!out_) {
        error = "Cannot write the recording " + path + ": " + std::strerror(errno);
        // Leaves before the hooks are added. The destructor recognises this case by the file not
        // being open.
        return;
    }
    out_ << ReplayHeaderText(header);
    preHook_ = world.AddHook(World::Phase::PreUpdate, [this] {
        frame_.dt = world_.time().unscaledDeltaTime;
        frame_.events = world_.input().FrameEvents();
    });
    postHook_ = world.AddHook(World::Phase::PostUpdate, [this] {
        frame_.digest = DigestWorld(world_);
        out_ << ReplayFrameText(frame_);
        // Clears the answers as well; otherwise they would be written again with every later
        // frame.
        frame_ = ReplayFrame{};
        ++frames_;
    });
}

ReplayRecorder::~ReplayRecorder() {
    if (!out_.is_open()) return;
    // The hooks capture this recorder, so they must be gone before its members are.
    world_.RemoveHook(preHook_);
    world_.RemoveHook(postHook_);
    out_ << ReplayEndText(frames_);
    // The stream buffers, so a write failure such as a full disk may show only after the flush.
    // The check below depends on it.
    out_.flush();
    if (!out_)
        log::Error("The recording could not be finished: {}", std::strerror(errno));
    else
        log::Info("Recorded {} frames", frames_);
}

bool StartRecording(World& world, const AppOptions& o, std::string& error) {
    SystemClock system;
    DateTime now = system.Now();
    ReplayHeader h;
    h.version = Tovra::AppUtils::GetVersionText();
    h.tableHash = ShippedTableHash(world.resources());
    h.seed = o.seed;
    h.bot = o.bot;
    h.botSkill = o.botSkill;
    h.developer = o.developer;
    // The autopilot's game is recorded as GamePlay whatever scene the options name.
    h.scene = o.bot || o.scene == "GamePlay" ? "GamePlay" : o.scene;
    h.width = int(world.camera().screenSize.x);
    h.height = int(world.camera().screenSize.y);
    h.clockMs = now.UnixMilliseconds();
    // The two clock reads are a moment apart, so the difference falls just short of whole minutes
    // and is rounded away from zero before the cut: 59.9999 + 0.5 gives 60, and -300.0001 - 0.5
    // gives -300.
    h.utcOffsetMinutes =
        int(now.SecondsSince(system.UtcNow()) / 60.0 + (now >= system.UtcNow() ? 0.5 : -0.5));
    h.profile = files::ReadAll(FileHelper::GetPath("user.dino")).value_or("");
    // Starts from the same `now` as the header's clock, so playback can rebuild the same times
    // from the file.
    world.Add<IWallClock>(std::make_unique<SteppedClock>(world, now, h.utcOffsetMinutes));
    auto recorder = std::make_unique<ReplayRecorder>(world, o.record, h, error);
    // The constructor sets `error` only on failure, so the caller must pass it in empty.
    if (!error.empty()) return false;
    // Registered under the interface too, which is how the autopilot finds it to report its
    // answers.
    world.Provide<PromptAnswerLog>(&world.Add<ReplayRecorder>(std::move(recorder)));
    return true;
}

// Keeps a reference to the replay, which must outlive this object.
ReplayPlayback::ReplayPlayback(World& world, const Replay& replay) : world_(world), replay_(replay) {
    hook_ = world.AddHook(World::Phase::PostUpdate, [this] {
        const ReplayFrame* frame = Current();
        // After a divergence next_ stays where it is, so played() gives the number of frames that
        // matched.
        if (!frame || divergence_) return;
        ReplayDigest now = DigestWorld(world_);
        for (int i = 0; i < ReplayDigest::kParts; ++i)
            if (now.parts[i] != frame->digest.parts[i]) {
                Diverge(std::string(ReplayDigest::kPartNames[i]) + " differs from the recording");
                return;
            }
        ++next_;
    });
}

ReplayPlayback::~ReplayPlayback() {
    world_.RemoveHook(hook_);
}

// Null past the last frame, and from the start for an empty recording. The frame stays the same
// until the post-update hook has compared it.
const ReplayFrame* ReplayPlayback::Current() const {
    return next_ < int64_t(replay_.frames.size()) ? &replay_.frames[size_t(next_)] : nullptr;
}

// Call it once before each step. It does not advance next_, so a second call would queue the same
// events again.
bool ReplayPlayback::PushInput() {
    const ReplayFrame* frame = Current();
    if (!frame || divergence_) return false;
    for (const PointerEvent& e : frame->events) world_.input().Push(e);
    return true;
}

void ReplayPlayback::Diverge(std::string what) {
    // The first divergence is kept, because later ones may merely follow from it.
    if (!divergence_) divergence_ = ReplayDivergence{next_, std::move(what)};
}

void StartReplayAnswers(World& world) {
    world.CreateObject("Autopilot")->AddComponent<ReplayAnswers>();
}

}  // namespace zavrik
