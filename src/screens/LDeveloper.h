#pragma once
// The developer overlay (developer builds only): one button that hides or shows the game's
// interface for clean captures. The switch lives for the session of its world and is not stored.

#include <memory>

#include "framework/NimbLayer.h"

namespace zavrik {

class World;

// A screen whose listed elements the developer switch fades out.
class IDeveloperHideable {
  public:
    virtual ~IDeveloperHideable() = default;
    // Alpha 0 on the listed elements while the switch hides the interface, 1 otherwise.
    virtual void ShowHideUI() = 0;
};

class LDeveloper : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LDeveloper)

    // The hide switch of one world.
    struct HideSwitch {
        bool isHide = false;
        static std::unique_ptr<HideSwitch> CreateDefault(World&) { return std::make_unique<HideSwitch>(); }
    };
    static bool IsHide(World& world);

    void StartLayer() override;
    void BtHideClickListener();
};

}  // namespace zavrik
