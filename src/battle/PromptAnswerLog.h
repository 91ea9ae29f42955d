#pragma once
// Hears the answers the autopilot gives to the run's questions straight through the controller,
// without a press on the screen (a question with no layer up). A recording of the game keeps them so
// that its replay gives each one at the same frame; answers pressed on screen arrive as pointer
// events and need no log.

#include <cstdint>

namespace zavrik {

class PromptAnswerLog {
  public:
    virtual ~PromptAnswerLog() = default;
    // `serial` is the question's RunPrompt::serial; `accept` the answer about to be given.
    virtual void Answered(uint64_t serial, bool accept) = 0;
};

}  // namespace zavrik
