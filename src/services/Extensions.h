#pragma once
// Delayed callbacks owned by a behaviour (they die with its object), and list-item helpers.

#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "services/NimbCommon.h"

namespace zavrik {

class Extensions {
  public:
    // After `time` seconds of game time (frozen while paused). When `mono`'s object is inactive
    // logs "[StartDelayAction] <name> inactive" and never calls back. Returns the routine id or 0.
    static uint64_t StartDelayAction(Behaviour* mono, float time, std::function<void()> callback);
    // After `time` seconds of real time (goes on while paused).
    static uint64_t StartDelayIgnoreUnscaleAction(Behaviour* mono, float time,
                                                  std::function<void()> callback);
    // At the end of the current frame, after drawing.
    static uint64_t StartActionEndOfFrame(Behaviour* mono, std::function<void()> callback);
    // In the first frame in which `predicate` returns true (tested once per frame).
    static uint64_t StartActionWaitUntil(Behaviour* mono, std::function<bool()> predicate,
                                         std::function<void()> callback);

    static GameObject* CreateCopy(const GameObject& templ, GameObject* parent, bool autoActive = true) {
        return NimbCommon::CreateCopy(templ, parent, autoActive);
    }
    template <typename T>
    static T* CreateCopy(const T& templ, GameObject* parent, bool autoActive = true) {
        return NimbCommon::CreateCopy(templ, parent, autoActive);
    }

    // The first item whose object is inactive (returned as it is, still inactive), else a new active
    // copy of `templ` under `content`, appended to `uiItems`.
    template <typename T>
    static T* GetUIItem(std::vector<T*>& uiItems, const T& templ, GameObject* content) {
        for (T* item : uiItems)
            if (item && !item->gameObject()->activeSelf()) return item;
        T* made = NimbCommon::CreateCopy(templ, content, true);
        uiItems.push_back(made);
        return made;
    }
    // Deactivates the object of every item.
    template <typename T>
    static void HideUIItems(const std::vector<T*>& uiItems) {
        for (T* item : uiItems)
            if (item) item->gameObject()->SetActive(false);
    }
};

}  // namespace zavrik
