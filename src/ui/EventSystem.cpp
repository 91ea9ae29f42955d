/*
 * Turns the frame's queued pointer events into handler calls on game objects. Raycasters register
 * here while enabled; a pre-update hook runs Process, which keeps one PointerState per pointer id
 * and passes it to OnDown, OnMove or OnUp. A press picks its press and drag objects once, and
 * later moves and the release use those stored references instead of searching again. Handlers may
 * destroy objects, so references are read again after calls that could have done so.
 */
#include "ui/EventSystem.h"

#include <algorithm>

#include "engine/World.h"
#include "ui/Canvas.h"
#include "ui/Graphic.h"
#include "ui/GraphicRaycaster.h"

namespace zavrik {

EventSystem* EventSystem::Find(World& world) {
    return world.Find<EventSystem>();
}

EventSystem* EventSystem::Get(World& world) {
    if (EventSystem* es = Find(world)) return es;
    GameObject* g = world.CreateObject("EventSystem");
    world.DontDestroyOnLoad(g);
    return g->AddComponent<EventSystem>();
}

void EventSystem::Awake() {
    // A surplus instance destroys only its component, not its object, and returns before Provide,
    // so the first one stays registered.
    if (Find(world()) && Find(world()) != this) {
        GameObject::Destroy(this);
        return;
    }
    world().Provide<EventSystem>(this);
    // Room for a busy frame (several fingers, stacked canvases), so input never allocates in a frame.
    eventsScratch_.reserve(16);
    rootsScratch_.reserve(16);
    hitsScratch_.reserve(64);
}

void EventSystem::OnEnable() {
    // A hook_ of 0 means not hooked, so enabling twice cannot make Process run twice a frame.
    if (!hook_) hook_ = world().AddHook(World::Phase::PreUpdate, [this] { Process(); });
}

void EventSystem::OnDisable() {
    if (hook_) world().RemoveHook(hook_);
    hook_ = 0;
}

void EventSystem::OnDestroy() {
    world().Withdraw<EventSystem>(this);
}

void EventSystem::Register(GraphicRaycaster* r) {
    for (auto& x : raycasters_)
        if (x == r) return;
    raycasters_.emplace_back(r);
}

void EventSystem::Unregister(GraphicRaycaster* r) {
    // References whose raycaster is already gone are swept out in the same pass.
    std::erase_if(raycasters_, [r](const Ref<GraphicRaycaster>& x) { return !x || x == r; });
}

GameObject* EventSystem::RaycastTop(Vec2 p) {
    // Scratch lists kept between calls: a pointer moving every frame raycasts without allocating.
    std::vector<Canvas*>& roots = rootsScratch_;
    roots.clear();
    for (auto& r : raycasters_) {
        GraphicRaycaster* rc = r.Get();
        if (!rc || !rc->isActiveAndEnabled()) continue;
        Canvas* c = rc->gameObject()->GetComponentInParent<Canvas>();
        if (!c) continue;
        // Nested canvases fold into their root, and a root with several raycasters is listed once,
        // so its graphics do not enter hits twice.
        c = c->rootCanvas();
        if (std::find(roots.begin(), roots.end(), c) == roots.end()) roots.push_back(c);
    }
    std::vector<Canvas::Hit>& hits = hitsScratch_;
    hits.clear();
    for (Canvas* c : roots) c->Raycast(p, hits);
    if (hits.empty()) return nullptr;
    // Hit's own ordering decides what is topmost; among equal hits max_element keeps the first.
    auto top = std::max_element(hits.begin(), hits.end());
    return top->graphic->gameObject();
}

void EventSystem::Process() {
    // A copy into a kept buffer: handlers may push more input (it is queued for the next frame).
    std::vector<PointerEvent>& events = eventsScratch_;
    events.assign(world().input().FrameEvents().begin(), world().input().FrameEvents().end());
    for (const PointerEvent& e : events) {
        PointerState& s = pointers_[e.id];
        s.data.pointerId = e.id;
        switch (e.type) {
            case PointerEvent::Type::Down:
                // A second Down without an Up first ends the old press as cancelled: its handlers
                // get up and end-drag, but no click.
                if (s.down) OnUp(s, e.position, true);
                OnDown(s, e.position);
                break;
            case PointerEvent::Type::Move:
                OnMove(s, e.position);
                break;
            case PointerEvent::Type::Up:
                OnUp(s, e.position, false);
                break;
            case PointerEvent::Type::Cancel:
                OnUp(s, e.position, true);
                break;
        }
    }
}

void EventSystem::OnDown(PointerState& s, Vec2 pos) {
    PointerEventData& d = s.data;
    d.delta = pos - d.position;
    d.position = pos;
    d.pressPosition = pos;
    d.dragging = false;
    // Set before OnInitializePotentialDrag runs, so a handler can clear it for this press and have
    // the drag begin on the first move.
    d.useDragThreshold = true;
    d.eligibleForClick = true;
    s.down = true;

    GameObject* hit = RaycastTop(pos);
    if (!hit) {
        GameObject* f = fallback_.Get();
        hit = (f && f->activeInHierarchy()) ? f : nullptr;
    }
    d.pointerCurrentRaycast = hit;
    d.rawPointerPress = hit;
    lastPressHit_ = Ref<GameObject>(hit);

    GameObject* press = FindEventHandler<IPointerDownHandler>(hit);
    if (press) {
        // The down handler may destroy its own object; the reference then reads null and no
        // dangling press is stored.
        Ref<GameObject> keep(press);
        ExecuteEvent<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        if (!keep) press = nullptr;
    } else {
        // An object that handles only clicks still becomes the press object, which OnUp needs to
        // match it on release.
        press = FindEventHandler<IPointerClickHandler>(hit);
    }
    s.press = Ref<GameObject>(press);
    d.pointerPress = press;

    // Searched from the hit object independently of the press, so a button can take the press
    // while a list around it takes the drag.
    GameObject* drag = FindEventHandler<IDragHandler>(hit);
    s.drag = Ref<GameObject>(drag);
    d.pointerDrag = drag;
    if (drag)
        ExecuteEvent<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::OnMove(PointerState& s, Vec2 pos) {
    PointerEventData& d = s.data;
    d.delta = pos - d.position;
    d.position = pos;
    if (!s.down) return;
    GameObject* drag = s.drag.Get();
    d.pointerDrag = drag;
    if (!drag) return;
    if (!d.dragging) {
        // The limit is inclusive: with a threshold of 10, a press at (100, 100) moved to (106,
        // 108) is exactly 10 away and starts the drag.
        bool far = Vec2::Distance(d.pressPosition, pos) >= dragThreshold;
        if (d.useDragThreshold && !far) return;
        d.dragging = true;
        ExecuteEvent<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // A drag that starts cancels the press of another object: it gets its up, never a click.
        if (GameObject* press = s.press.Get(); press && press != drag) {
            d.pointerPress = press;
            ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // Forgetting the press here keeps OnUp from sending it a second up.
            s.press.Reset();
        }
        d.eligibleForClick = false;
        // When one object is both press and drag it stays pressed and gets its up on release, but
        // its click is already ruled out.
        d.pointerPress = s.press.Get();
    }
    // Read again because OnBeginDrag may have destroyed the object. The move that begins a drag
    // also delivers its first OnDrag.
    if (GameObject* g = s.drag.Get()) ExecuteEvent<IDragHandler>(g, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Handlers run in the order up, click, end-drag. A release without a press only updates the
// position.
void EventSystem::OnUp(PointerState& s, Vec2 pos, bool cancelled) {
    PointerEventData& d = s.data;
    d.delta = pos - d.position;
    d.position = pos;
    if (!s.down) return;
    s.down = false;
    GameObject* press = s.press.Get();
    d.pointerPress = press;
    if (press) ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });

    GameObject* over = RaycastTop(pos);
    if (!over) {
        GameObject* f = fallback_.Get();
        over = (f && f->activeInHierarchy()) ? f : nullptr;
    }
    d.pointerCurrentRaycast = over;
    GameObject* clickHandler = FindEventHandler<IPointerClickHandler>(over);
    press = s.press.Get();
    // If a child took the down and only its parent handles clicks, press and clickHandler differ
    // and no click is sent.
    if (!cancelled && press && d.eligibleForClick && press == clickHandler) {
        lastClicked_ = Ref<GameObject>(press);
        ExecuteEvent<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    // A cancelled pointer still gets its end-drag, so a handler can always undo what it began
    // while its object lives.
    if (d.dragging)
        if (GameObject* g = s.drag.Get())
            ExecuteEvent<IEndDragHandler>(g, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.eligibleForClick = false;
    s.press.Reset();
    s.drag.Reset();
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
}

}  // namespace zavrik
