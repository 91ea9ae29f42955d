#pragma once
// Marks a pooled copy: whether it is lent out, and what to do when it comes back.

#include <functional>
#include <vector>

#include "engine/GameObject.h"

namespace zavrik {

class NimbObjectPoolItem : public Behaviour {
public:
    ZAVRIK_CLONEABLE(NimbObjectPoolItem)

    bool isUsing = false;
    // Raised when the copy is returned (bind with AddListener).
    std::vector<std::function<void()>> onGiveBack;

    void AddGiveBackListener(std::function<void()> fn) { onGiveBack.push_back(std::move(fn)); }
    void RaiseGiveBack() {
        for (size_t i = 0; i < onGiveBack.size(); ++i) onGiveBack[i]();
    }
    // Marks the copy returned and raises onGiveBack; does not deactivate it.
    void GiveBack() {
        isUsing = false;
        RaiseGiveBack();
    }
};

}  // namespace zavrik
