/*
 * Turns a press of the play button into a run request to the director, and closes the screen only
 * when that request is accepted.
 */
#include "screens/LTitleStart.h"

#include "engine/Log.h"
#include "screens/RunScreensDirector.h"
#include "screens/ScreenActions.h"
#include "ui/Button.h"

namespace zavrik {

void LTitleStart::StartLayer() {
    NimbLayer::StartLayer();
    Bind<Button>("btPlay")->onClick.AddListener([this] { BtPlayClickListener(); });
}

void LTitleStart::BtPlayClickListener() {
    screens::PlaySfx("sfx_buttonclick");
    RunScreensDirector* director = world().Find<RunScreensDirector>();
    std::string error;
    if (!director || !director->RequestRun(error)) {
        // Without a director, error is still empty and the fallback text is logged.
        log::Error("the run cannot start: {}", error.empty() ? "no run screens" : error);
        return;
    }
    Close();
}

}  // namespace zavrik
