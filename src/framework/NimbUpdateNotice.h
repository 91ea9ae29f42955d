#pragma once
// The update notice as a message box: "UPDATE" opens the notice's link in the system browser and
// closes the box; "LATE" closes it. A forced notice shows only "UPDATE", has no close button and
// stays open, so the game cannot be used until it is updated.

#include "services/NimbCheckData.h"

namespace zavrik {

class LPopup;
class NimbGameConfig;

class NimbUpdateNotice {
  public:
    // Opens the notice; null when the layer cannot be shown.
    static LPopup* Show(const UpdateNotice& notice);
    // Lets `config` show its notices through Show.
    static void Install(NimbGameConfig& config);
    // The configuration's notice when it is due (shown), else null.
    static LPopup* CheckLock(NimbGameConfig& config);
};

}  // namespace zavrik
