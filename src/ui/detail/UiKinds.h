#pragma once
// Fast component look-ups for the toolkit's hot paths (drawing, raycasts, layout): the kind of a
// behaviour is found with dynamic_cast once per concrete type and remembered.

#include <cstdint>

#include "engine/GameObject.h"

namespace zavrik::detail {

enum class UiKind : uint8_t { Other, Rect, Graphic, Canvas, Group, Raycaster, Mask, Scaler };

UiKind KindOf(const Behaviour* b);

// The first behaviour of kind `k` on `g` (as GetComponent would find it), or null.
template <typename T>
T* FindUi(const GameObject* g, UiKind k) {
    for (auto& b : g->behaviours())
        if (KindOf(b.get()) == k) return static_cast<T*>(b.get());
    return nullptr;
}

}  // namespace zavrik::detail
