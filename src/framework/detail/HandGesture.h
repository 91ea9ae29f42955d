#pragma once
// The gesture rules of a press: one swipe (beyond a distance) or one short click per press.

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/Math.h"

namespace zavrik {

enum class HandAction : int32_t { Up = 0, Down = 1, Next = 2, Back = 3, Click = 4 };

namespace detail {

struct HandGesture {
    float maxRange = 50;        // local units a swipe must exceed
    float maxTimeClick = 0.3f;  // seconds a click may last (strictly less)
    bool allowNextBack = true;
    bool allowUpDown = false;

    Vec2 posDown{};
    double timeDown = 0;
    bool isCallback = false;  // a gesture was reported for this press

    void Down(Vec2 localPos, double now) {
        posDown = localPos;
        timeDown = now;
        isCallback = false;
    }
    // The swipe this move completes, if any (at most one per press). Local space, y up.
    std::optional<HandAction> Drag(Vec2 localPos) {
        if (isCallback) return std::nullopt;
        Vec2 d = localPos - posDown;
        if (allowNextBack && std::abs(d.x) > maxRange)
            return Report(d.x < 0 ? HandAction::Back : HandAction::Next);
        if (allowUpDown && std::abs(d.y) > maxRange)
            return Report(d.y < 0 ? HandAction::Down : HandAction::Up);
        return std::nullopt;
    }
    // A click when nothing was reported and the press was short enough.
    std::optional<HandAction> Up(double now) {
        if (isCallback || now - timeDown >= maxTimeClick) return std::nullopt;
        return Report(HandAction::Click);
    }

  private:
    HandAction Report(HandAction a) {
        isCallback = true;
        return a;
    }
};

}  // namespace detail
}  // namespace zavrik
