#pragma once
// A seeded autopilot that plays the run the way a player does: it presses on its dinosaur and drags
// toward enemies it can eat (and coins), away from stronger ones, from meteor warnings and from the
// boss unless it can eat it, taps bonus pickups now and then, and answers the run's prompts
// after a short moment: it spins the lucky wheel or declines it, takes or declines the won start
// level, sometimes takes the breakthrough jump, revives up to `maxRevives` times, and ends (or, with
// `keepPlaying`, starts the next run from the ladder: play again, or home and the menu's start).

#include <cstdint>
#include <string>

#include "battle/RunScreens.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace zavrik {

class GamePlayController;

class BattleAutopilot : public Behaviour {
  public:
    explicit BattleAutopilot(uint64_t seed = 1) : random_(seed) {}

    int32_t maxRevives = 1;
    float jumpChance = 0.25f;   // takes the breakthrough jump this often
    float answerDelay = 0.4f;   // real seconds before answering a prompt
    float fingerSpeed = 7.0f;   // world units per second the finger may move
    float dangerRadius = 2.6f;  // keeps this far from stronger enemies
    bool keepPlaying = false;   // after the end screen: prepare the next run
    // Off: it only steers during the run and leaves every screen and advertisement to someone else.
    bool answerPrompts = true;
    // Like a player, it does not always look: each half second it overlooks the danger this often.
    float carelessChance = 0.15f;
    float meteorRadius = 1.9f;      // keeps this far from a meteor's marker or impact
    float bossRadius = 3.4f;        // ... and from the boss it cannot eat
    float tapChance = 0.25f;        // taps a bonus pickup it sees this often
    float spinChance = 0.75f;       // spins the lucky wheel this often (else declines it)
    float levelStartChance = 0.5f;  // takes the won start level for a video this often
    float homeChance = 0.3f;        // leaves the ladder for the menu this often, when there is one

    // The run is over and the end screen answered (never when keepPlaying).
    bool finished() const { return finished_; }
    int32_t runsEnded() const { return runsEnded_; }

  protected:
    void Update() override;

  private:
    void AnswerPrompts(GamePlayController& gc);
    void Steer(GamePlayController& gc);
    void Release();
    // Taps the first bonus pickup not looked at yet (with `tapChance`); true when it tapped.
    bool TapBonus(GamePlayController& gc);
    // A simulated advertisement on screen: hands off the field, closes it once watched. True while
    // one shows.
    bool WatchAd();
    bool AdShowing() const;
    Vec3 Hazards(GamePlayController& gc, Vec3 p) const;

    // The run screens: a prompt shown in a layer is answered through its buttons, pressed where a
    // finger would; a press that changes nothing (no advertisement) is followed by the decline.
    bool AnswerOnScreen(GamePlayController& gc, const RunPrompt& p);
    bool Press(const std::string& layer, const std::string& button);
    // The screens between two runs that no prompt stands behind: the level-start offer after a won
    // spin, the ladder after the end screen and the menu it may lead to. True while one is up.
    bool BetweenRuns(GamePlayController& gc);
    std::string betweenLayer_, betweenAccept_, betweenDecline_;
    int32_t betweenPresses_ = 0;
    float betweenWait_ = 0;
    uint64_t screenPrompt_ = 0;  // the serial of the prompt being answered
    PromptKind screenKind_ = PromptKind::LuckySpin;
    std::string accept_, decline_;
    int32_t presses_ = 0;
    float sincePress_ = 0;
    float menuWait_ = 0;

    Random random_;
    bool down_ = false;
    bool started_ = false;
    bool finished_ = false;
    int32_t runsEnded_ = 0;
    float waited_ = 0;
    float glance_ = 0;  // time to the next look around
    bool careless_ = false;
    const void* bonusSeen_ = nullptr;  // the pickup flight last looked at
};

}  // namespace zavrik
