#pragma once
// The one pointer path: every pointer event of the frame is raycast against the enabled canvases,
// and the topmost graphic under the pointer decides who gets down, up, click, drag and
// initialize-potential-drag. Handlers are looked up from the hit object towards the root, like this:
//   press:  the first object with an IPointerDownHandler, else the first with an IPointerClickHandler
//   click:  sent on release to the press object when the pointer is released over the same click
//           handler and no drag started
//   drag:   the first object with an IDragHandler; it gets InitializePotentialDrag at once, BeginDrag
//           when the pointer has moved `dragThreshold` pixels (then the press is cancelled: up, no
//           click), Drag for every move and EndDrag on release
// When nothing is under the pointer, the fallback receiver (a full-screen pad) is treated as hit.
//
// Events are processed before Start/Update, in the order the platform queued them.

#include <map>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "ui/Canvas.h"
#include "ui/PointerEvents.h"

namespace zavrik {

class GraphicRaycaster;

class EventSystem : public Behaviour {
  public:
    // The world's event system, made (on its own kept object) when there is none.
    static EventSystem* Get(World& world);
    // The world's event system, or null.
    static EventSystem* Find(World& world);

    // Pixels the pointer must move before a drag begins.
    float dragThreshold = 10;

    void Register(GraphicRaycaster* r);
    void Unregister(GraphicRaycaster* r);

    // The object that gets pointer events nothing else is under (null: none).
    void SetFallbackReceiver(GameObject* receiver) { fallback_ = Ref<GameObject>(receiver); }
    GameObject* fallbackReceiver() const { return fallback_.Get(); }

    // The object of the topmost raycast-target graphic under the point (pointer space), or null.
    GameObject* RaycastTop(Vec2 screenTopLeft);
    // True while some widget (not the fallback) is under the pointer.
    bool IsPointerOverGameObject(Vec2 screenTopLeft) { return RaycastTop(screenTopLeft) != nullptr; }

    // For tests and diagnostics: the object the last press landed on (before handler lookup) and
    // the last object that received a click.
    GameObject* lastPressHit() const { return lastPressHit_.Get(); }
    GameObject* lastClicked() const { return lastClicked_.Get(); }
    void ClearDiagnostics() {
        lastPressHit_.Reset();
        lastClicked_.Reset();
    }

    // Processes the frame's pointer events (the world calls it through a pre-update hook).
    void Process();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> press, drag;
        bool down = false;
    };
    void OnDown(PointerState& s, Vec2 pos);
    void OnMove(PointerState& s, Vec2 pos);
    void OnUp(PointerState& s, Vec2 pos, bool cancelled);

    std::vector<Ref<GraphicRaycaster>> raycasters_;
    std::map<int, PointerState> pointers_;
    std::vector<PointerEvent> eventsScratch_;
    std::vector<Canvas*> rootsScratch_;
    std::vector<Canvas::Hit> hitsScratch_;
    Ref<GameObject> fallback_;
    Ref<GameObject> lastPressHit_, lastClicked_;
    int hook_ = 0;
};

// The first object from `g` to the root with an active, enabled behaviour implementing T, or null.
template <typename T>
GameObject* FindEventHandler(GameObject* g) {
    for (; g; g = g->parent())
        for (auto& b : g->behaviours())
            if (b->isActiveAndEnabled() && dynamic_cast<T*>(b.get())) return g;
    return nullptr;
}

// Calls `fn` on every active, enabled behaviour of `g` implementing T. Returns whether any did.
template <typename T, typename Fn>
bool ExecuteEvent(GameObject* g, Fn&& fn) {
    if (!g) return false;
    std::vector<Ref<Behaviour>> targets;
    for (auto& b : g->behaviours())
        if (b->isActiveAndEnabled() && dynamic_cast<T*>(b.get())) targets.emplace_back(b.get());
    bool any = false;
    for (auto& r : targets)
        if (Behaviour* b = r.Get(); b && b->isActiveAndEnabled()) {
            fn(*dynamic_cast<T*>(b));
            any = true;
        }
    return any;
}

}  // namespace zavrik
