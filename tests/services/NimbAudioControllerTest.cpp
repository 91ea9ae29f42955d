/*
 * Drives the audio controller frame by frame against a recording device, which keeps the play and
 * stop events and the state of its sources. Sound effects borrow players from a pool and give them
 * back when the clip ends, while music runs on one channel whose volume is faded between tracks.
 * Switches and volumes go through a preference store. Time moves only through world.Step, so the
 * frame counts in the tests are clip and fade lengths divided by the frame time.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/storage/PreferenceStore.h"
#include "services/NimbAudioController.h"
#include "services/NimbAudioItem.h"
#include "services/NimbAudioSub.h"
#include "services/NimbObjectPoolManager.h"
#include "test_support/RecordingAudioDevice.h"

using namespace zavrik;
using Kind = RecordingAudioDevice::Event::Kind;

namespace {

// 0.125 is exact in binary, so eight steps add up to exactly one second.
constexpr float kDt = 0.125f;  // eight frames make one fade

// The world is declared after the device and the preferences, so it is destroyed first, while both
// still exist. The controller saves its switches when it goes, so this order matters.
struct AudioTest : ::testing::Test {
    RecordingAudioDevice audio;
    PreferenceStore prefs{":memory:"};
    World world;
    NimbAudioController* ctl = nullptr;

    AudioTest() {
        audio.Attach(world);
        // The numbers are lengths in seconds: 0.3 s is over within three frames (0.375 s) and 1 s
        // takes eight. The 30 s tracks outlast the fades, so music does not end by itself during a
        // test.
        audio.AddClip("Sounds/sfx_buttonclick", 0.3f);
        audio.AddClip("Sounds/sfx_win", 1.0f);
        audio.AddClip("Sounds/bgm_menu", 30);
        audio.AddClip("Sounds/bgm_gameplay", 30);
    }
    // Makes the controller and runs its first frame.
    void Boot() {
        ctl = world.CreateObject("Audio")->AddComponent<NimbAudioController>();
        // The store is handed over before the first frame because that frame reads the saved
        // switches.
        ctl->preferences = &prefs;
        world.Step(kDt);
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    // Reads the device's record of the channel, so the checks see what was really applied and not
    // what the controller believes.
    const RecordingAudioDevice::SourceState& Music() const { return audio.State(*ctl->musicSource); }
    std::vector<RecordingAudioDevice::Event> MusicEvents() const {
        std::vector<RecordingAudioDevice::Event> out;
        // Effects are recorded on the same device, so events are picked by the id of the music
        // source.
        for (auto& e : audio.Events())
            if (e.source == Music().id) out.push_back(e);
        return out;
    }
};

}  // namespace

TEST_F(AudioTest, SoundEffectHoldsAPlayerUntilTheFrameAfterItEnds) {
    Boot();
    NimbAudioItem* item = ctl->PlaySound("sfx_win", true);  // a loop request is ignored
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(audio.Events().size(), 1u);
    const auto& e = audio.Events()[0];
    EXPECT_EQ(e.clip, "sfx_win");
    EXPECT_FLOAT_EQ(e.volume, 1.0f);
    EXPECT_FALSE(e.loop);
    EXPECT_FLOAT_EQ(e.spatialBlend, 0.0f);
    EXPECT_TRUE(item->isPlay);

    Step(7);  // 0.875 s: still sounding
    EXPECT_TRUE(item->isPlay);
    EXPECT_EQ(ctl->poolNimbAudioItem->InUseCount(), 1u);
    Step(1);  // the clip ends in this frame's playback step and the player notices it
    EXPECT_FALSE(item->isPlay);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    EXPECT_EQ(ctl->poolNimbAudioItem->InUseCount(), 0u);
    EXPECT_EQ(ctl->PlaySound("sfx_buttonclick", false), item) << "a returned player is lent again";
}

TEST_F(AudioTest, PoolGrowsWhenEveryPlayerIsBusy) {
    Boot();
    size_t made = ctl->poolNimbAudioItem->pool.size();
    std::vector<NimbAudioItem*> items;
    // Asking for two more than the pool holds, with none given back in between, forces exactly two
    // new players.
    for (size_t i = 0; i < made + 2; ++i) items.push_back(ctl->PlaySound("sfx_buttonclick", false));
    EXPECT_EQ(ctl->poolNimbAudioItem->pool.size(), made + 2);
    EXPECT_EQ(audio.PlayingCount(), made + 2);
    // Four frames are 0.5 s, past the end of the 0.3 s clip.
    Step(4);
    EXPECT_EQ(ctl->poolNimbAudioItem->InUseCount(), 0u);
    EXPECT_EQ(audio.PlayingCount(), 0u);
}

TEST_F(AudioTest, SwitchesAndVolumesGateSoundEffects) {
    Boot();
    ctl->SetSoundOn(false);
    EXPECT_EQ(ctl->PlaySound("sfx_win", false), nullptr);
    EXPECT_EQ(ctl->PlaySound(ctl->GetAudioByName("sfx_win"), false), nullptr);
    EXPECT_EQ(ctl->PlaySound3D("sfx_win", 1, 2, 3), nullptr);
    EXPECT_EQ(ctl->poolNimbAudioItem->InUseCount(), 0u) << "no player is borrowed while sound is off";
    EXPECT_TRUE(audio.Played().empty());

    ctl->SetSoundVolume(0.3f);  // a volume above 0 switches sound back on
    EXPECT_TRUE(ctl->isSoundOn);
    ASSERT_NE(ctl->PlaySound("sfx_win", false), nullptr);
    EXPECT_FLOAT_EQ(audio.Events().back().volume, 0.3f);

    // Volume 0 also turns the switch off and saves it, the mirror of the step above.
    ctl->SetSoundVolume(0);
    EXPECT_FALSE(ctl->isSoundOn);
    EXPECT_EQ(ctl->PlaySound("sfx_win", false), nullptr);
    EXPECT_EQ(prefs.GetInt(NimbAudioController::KEY_SOUND_ON, -1), 0);
}

TEST_F(AudioTest, SpatialSoundPlaysAtItsPositionAndGoesBack) {
    Boot();
    NimbAudioItem* item = ctl->PlaySound3D("sfx_buttonclick", 4, 0, -2);
    ASSERT_NE(item, nullptr);
    // 1 is fully positional; the plain effect in the first test has 0.
    EXPECT_FLOAT_EQ(audio.Events().back().spatialBlend, 1.0f);
    Vec3 p = item->gameObject()->transform().position();
    EXPECT_FLOAT_EQ(p.x, 4);
    EXPECT_FLOAT_EQ(p.z, -2);
    Step(4);
    EXPECT_EQ(ctl->poolNimbAudioItem->InUseCount(), 0u);
}

TEST_F(AudioTest, ClipLookupOrderAndCache) {
    Boot();
    // The authored list wins over resources of the same name.
    auto authored = std::make_shared<AudioClip>(AudioClip{"sfx_win", audio.AddClip("Authored/win", 1), 1});
    ctl->audios.push_back(authored);
    EXPECT_EQ(ctl->GetAudioByName("sfx_win"), authored);
    EXPECT_EQ(audio.LoadCount("Sounds/sfx_win"), 0);

    // A resource is loaded once and then found in the cache under the requested name.
    AudioClipPtr first = ctl->GetAudioByName("sfx_buttonclick");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "sfx_buttonclick");
    EXPECT_EQ(ctl->GetAudioByName("sfx_buttonclick"), first);
    EXPECT_EQ(audio.LoadCount("Sounds/sfx_buttonclick"), 1);
    EXPECT_EQ(ctl->audioCaches.size(), 1u);

    // Lookup is exact: another case is another name.
    EXPECT_EQ(ctl->GetAudioByName("SFX_BUTTONCLICK"), nullptr);

    // A missing name is asked for again every time and plays nothing.
    EXPECT_EQ(ctl->GetAudioByName("sfx_nope"), nullptr);
    EXPECT_EQ(ctl->PlaySound("sfx_nope", false), nullptr);
    // The direct lookup and PlaySound each asked the device once, so a failed lookup is not
    // cached.
    EXPECT_EQ(audio.LoadCount("Sounds/sfx_nope"), 2);
    EXPECT_EQ(ctl->poolNimbAudioItem->InUseCount(), 0u);

    ctl->ClearAudioCache();
    // The emptied cache makes this a second load of the same resource.
    ctl->GetAudioByName("sfx_buttonclick");
    EXPECT_EQ(audio.LoadCount("Sounds/sfx_buttonclick"), 2);
}

TEST_F(AudioTest, ChangeOfTrackFadesOutThenIn) {
    Boot();
    // With no earlier track there is nothing to fade out: the clip starts at once at volume 0 and
    // rises to 0.5 over eight frames, passing 0.25 after four.
    ctl->PlayMusic("bgm_menu");
    EXPECT_EQ(audio.ClipName(Music().clip), "bgm_menu");
    EXPECT_TRUE(Music().playing);
    EXPECT_TRUE(Music().loop);
    EXPECT_FLOAT_EQ(Music().volume, 0.0f);
    Step(4);
    EXPECT_FLOAT_EQ(Music().volume, 0.25f);
    Step(4);
    EXPECT_FLOAT_EQ(Music().volume, 0.5f);
    Step(4);
    EXPECT_FLOAT_EQ(Music().volume, 0.5f) << "the fade-in ends exactly at the music volume";

    // The same track again: no restart, no fade.
    size_t volumesSet = Music().volumes.size();
    ctl->PlayMusic("bgm_menu");
    Step(8);
    EXPECT_EQ(Music().volumes.size(), volumesSet);
    EXPECT_EQ(audio.Played(), (std::vector<std::string>{"bgm_menu"}));

    // Another track: 1 s out, then 1 s in. Fades run even while the game is paused.
    world.time().timeScale = 0;
    audio.ClearEvents();
    ctl->PlayMusic("bgm_gameplay");
    EXPECT_TRUE(ctl->IsChangingTrack());
    // Halfway through the fade-out the volume is 0.5 * 0.5 = 0.25 and the old clip is still on the
    // channel; the swap waits for silence.
    Step(4);
    EXPECT_FLOAT_EQ(Music().volume, 0.25f);
    EXPECT_EQ(audio.ClipName(Music().clip), "bgm_menu");
    Step(4);
    // The eighth frame ends the fade-out and makes the swap, so stop and play are both recorded by
    // now.
    auto ev = MusicEvents();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].kind, Kind::Stop);
    EXPECT_EQ(ev[0].clip, "bgm_menu");
    EXPECT_EQ(ev[1].kind, Kind::Play);
    EXPECT_EQ(ev[1].clip, "bgm_gameplay");
    EXPECT_FLOAT_EQ(ev[1].volume, 0.0f);
    EXPECT_DOUBLE_EQ(ev[1].at - ev[0].at, 0.0) << "the new track starts as the old one stops";
    ASSERT_NE(ctl->lastMusicClip, nullptr);
    EXPECT_EQ(ctl->lastMusicClip->name, "bgm_menu");
    Step(8);
    EXPECT_FLOAT_EQ(Music().volume, 0.5f);

    // Going back to the last track clears the memory of it.
    ctl->PlayMusicLast();
    // Going back is a full change of track: eight frames out and eight in.
    Step(16);
    EXPECT_EQ(audio.ClipName(Music().clip), "bgm_menu");
    EXPECT_EQ(ctl->lastMusicClip, nullptr);
}

TEST_F(AudioTest, MusicSwitchStopsAtOnceAndRestartsTheTrack) {
    Boot();
    ctl->PlayMusic("bgm_menu");
    // Three of eight frames bring the volume to about 0.19, so a fade is really under way when
    // music is switched off.
    Step(3);  // mid fade-in
    audio.ClearEvents();
    ctl->SetMusicOn(false);
    auto ev = MusicEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, Kind::Stop);
    EXPECT_FALSE(Music().playing);
    EXPECT_FLOAT_EQ(Music().volume, 0.0f);
    // Ten frames are longer than the rest of the fade, so a fade still running would have raised
    // the volume.
    Step(10);
    EXPECT_FLOAT_EQ(Music().volume, 0.0f) << "the fade-in that was running is dropped";
    EXPECT_EQ(prefs.GetInt(NimbAudioController::KEY_MUSIC_ON, -1), 0);

    // While off, a change of track only puts the clip on the channel.
    ctl->PlayMusic("bgm_gameplay");
    EXPECT_EQ(audio.ClipName(Music().clip), "bgm_gameplay");
    EXPECT_FALSE(Music().playing);

    ctl->SetMusicOn(true);
    EXPECT_TRUE(Music().playing);
    // Switching music on plays the clip from its start and fades it in again; it does not resume
    // at an old position.
    EXPECT_FLOAT_EQ(Music().position, 0.0f);
    EXPECT_EQ(audio.Played().back(), "bgm_gameplay");
    Step(8);
    EXPECT_FLOAT_EQ(Music().volume, 0.5f);
    EXPECT_EQ(prefs.GetInt(NimbAudioController::KEY_MUSIC_ON, -1), 1);
}

TEST_F(AudioTest, ComingBackToTheFadingTrackCancelsTheChange) {
    Boot();
    ctl->PlayMusic("bgm_menu");
    Step(8);
    ctl->PlayMusic("bgm_gameplay");
    // Stops halfway through the fade-out, before the swap, so the menu track is still the one
    // playing.
    Step(4);
    ctl->PlayMusic("bgm_menu");
    EXPECT_FALSE(ctl->IsChangingTrack());
    // Sixteen frames would complete a whole change, so a change that was merely postponed would
    // show up here.
    Step(16);
    EXPECT_EQ(audio.ClipName(Music().clip), "bgm_menu");
    EXPECT_TRUE(Music().playing);
    EXPECT_FLOAT_EQ(Music().volume, 0.5f);
    EXPECT_EQ(audio.Played(), (std::vector<std::string>{"bgm_menu"})) << "never restarted";
}

TEST_F(AudioTest, UnknownTrackFallsBackToTheDefault) {
    Boot();
    ctl->musicClipDefault = ctl->GetAudioByName("bgm_menu");
    ctl->PlayMusic("bgm_missing");
    EXPECT_EQ(audio.ClipName(Music().clip), "bgm_menu");
    ctl->musicClipDefault = nullptr;
    ctl->PlayMusic("bgm_missing");  // nothing to fall back on: the channel is left alone
    Step(8);
    EXPECT_EQ(audio.ClipName(Music().clip), "bgm_menu");
    EXPECT_TRUE(Music().playing);
}

TEST_F(AudioTest, SwitchesPersistAndVolumesResetAtStart) {
    // Stored before the controller exists. The switch is honoured at start, but the volumes 0.2
    // and 0.9 give way to the fixed 1.0 and 0.5.
    prefs.SetInt(NimbAudioController::KEY_SOUND_ON, 0);
    prefs.SetFloat(NimbAudioController::KEY_SOUND_VOLUME, 0.2f);
    prefs.SetFloat(NimbAudioController::KEY_MUSIC_VOLUME, 0.9f);
    Boot();
    EXPECT_FALSE(ctl->isSoundOn);
    EXPECT_TRUE(ctl->isMusicOn);
    EXPECT_FLOAT_EQ(ctl->soundVolume, 1.0f);
    EXPECT_FLOAT_EQ(ctl->musicVolume, 0.5f);
    // Music is already on; the call is made because it saves, writing the reset volumes over the
    // stored ones and leaving the sound switch at 0.
    ctl->SetMusicOn(true);
    EXPECT_FLOAT_EQ(prefs.GetFloat(NimbAudioController::KEY_SOUND_VOLUME, -1), 1.0f);
    EXPECT_FLOAT_EQ(prefs.GetFloat(NimbAudioController::KEY_MUSIC_VOLUME, -1), 0.5f);
    EXPECT_EQ(prefs.GetInt(NimbAudioController::KEY_SOUND_ON, -1), 0);

    ctl->isSoundOn = true;  // changed without a save...
    GameObject::Destroy(ctl->gameObject());
    // One frame lets the destruction take effect, and with it the save.
    Step(1);
    EXPECT_EQ(prefs.GetInt(NimbAudioController::KEY_SOUND_ON, -1), 1)
        << "...and saved when the controller goes";
    EXPECT_EQ(NimbAudioController::InstanceOrNull(), nullptr);
}

TEST_F(AudioTest, OneControllerPerWorldAndAutoPlay) {
    Boot();
    // The second copy does not take over the instance, and its whole object is gone after one
    // frame.
    auto* second = world.CreateObject("Audio2")->AddComponent<NimbAudioController>();
    EXPECT_EQ(NimbAudioController::Instance(), ctl);
    world.Step(kDt);
    EXPECT_EQ(world.Find("Audio2"), nullptr) << "a second copy destroys itself";
    (void)second;

    // A new world starts clean; the authored default track starts when asked to.
    {
        // While this inner world exists the instance lookup refers to it, so the controller of the
        // outer world is not found. Once the block ends the lookup finds the outer one again.
        World other;
        audio.Attach(other);
        EXPECT_EQ(NimbAudioController::InstanceOrNull(), nullptr);
        auto* c = other.CreateObject("Audio")->AddComponent<NimbAudioController>();
        // Both fields are set before the first frame, since that is when the controller decides
        // whether to start the default track.
        c->isAutoPlayMusic = true;
        c->musicClipDefault = c->GetAudioByName("bgm_gameplay");
        other.Step(kDt);
        EXPECT_EQ(audio.ClipName(audio.State(*c->musicSource).clip), "bgm_gameplay");
        EXPECT_TRUE(audio.State(*c->musicSource).playing);
    }
    EXPECT_EQ(NimbAudioController::Instance(), ctl);
}

TEST_F(AudioTest, SubSourceFollowsTheSoundSwitchWhenEnabled) {
    Boot();
    auto source = audio.CreateSource();
    GameObject* g = world.CreateObject("Ambient");
    // Inactive while it is set up, so the component is first enabled after its source is assigned
    // and the sound switch is off.
    g->SetActive(false);
    g->AddComponent<NimbAudioSub>()->mAudio = source.get();
    ctl->SetSoundOn(false);
    g->SetActive(true);
    EXPECT_FALSE(audio.State(*source).enabled);
    ctl->SetSoundOn(true);
    EXPECT_FALSE(audio.State(*source).enabled) << "only an enabling looks at the switch";
    // Off and on again gives the component a new enabling, and this time it finds the switch on.
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_TRUE(audio.State(*source).enabled);
}

TEST(AudioWithoutDevice, MadeOnDemandAndSilent) {
    World world;
    // No controller was created in this world, so the first call makes one and the second returns
    // the same.
    NimbAudioController* c = NimbAudioController::Instance();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(NimbAudioController::Instance(), c);
    EXPECT_EQ(c->PlaySound("sfx_win", false), nullptr);
    c->PlayMusic("bgm_menu");
    c->SetMusicOn(false);
    c->SetMusicOn(true);
    // Twenty frames of 0.1 s are 2 s, enough for a full fade out and in to run without a device.
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    EXPECT_EQ(c->musicClip(), nullptr);
}
