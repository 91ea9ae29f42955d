#pragma once
// The new-character layer slot: registered so the name opens cleanly, with no behaviour of its own.

#include "framework/NimbLayer.h"

namespace zavrik {

class LNewChar : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LNewChar)
};

}  // namespace zavrik
