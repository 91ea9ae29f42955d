#pragma once
// Base of every screen and popup. A layer is created by NimbLayerController from its template
// (`assets/ui/layers/<Name>.json`, whose root carries the layer component with its authored fields)
// and lives on one of three stacks until it is hidden and cached for reuse.
//
// Hooks, in the order the controller calls them (every override calls the base first):
//   InitLayer        the layer object was just created (not for reuse)
//   StartLayer       once, right after the first creation: bind widgets here (Bind<T>("name"))
//   ShowLayer        every opening, before the layer is pushed
//   DisableLayer     (on the previous top) another layer is pushed above it
//   EnableLayer      it became the top of its stack (pushed, or uncovered)
//   ReloadLayer      the layer above it was hidden and it is visible again
//   BeforeHideLayer  hiding starts
//   HideLayer        hiding completed (at once, or at the end of the close animation)
//   DestroyLayer     just before the object is destroyed
// Animated layers finish opening and closing in the completion operations (OnLayerOpenDone, ...),
// which the shared animation clips call by name at their ends.
//
// A layer may be asked for a new animation at any moment of the last one (closed while it opens,
// uncovered while it slides away). The rules that keep it on screen or off it:
//   - The newest request wins: a delayed trigger still waiting and the popup's safety reset are
//     stopped, and a completion from a clip that was asked for earlier is ignored.
//   - A request whose delayed trigger never fired never happened: a new request back to where the
//     layer still is takes up the animation before it again (uncovered before it began to slide away).
//   - A close of a layer that is not fully open finishes at once: the close clip starts from the open
//     pose and would throw the layer back into full view.
//   - A slide-away of a layer that is already away (parked, or never shown) finishes at once.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "ui/Animator.h"
#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/GraphicRaycaster.h"

namespace zavrik {

class NimbDragLayerEvent;
class NimbLayerChildOrder;

enum class Position : int32_t { Bootom = 0, Middle = 1, Top = 2 };
enum class AnimType : int32_t { None = 0, Slide = 1, Popup = 2, Normal = 3 };
enum class AnimKey : int32_t { OpenPopup = 0, Open = 1, ReOpen = 2, Close = 3, ClosePopup = 4, Hide = 5 };

// The trigger name of a key ("OpenPopup", "Open", ...).
const char* AnimKeyName(AnimKey key);

// A widget a layer binds is missing from its template.
struct LayerBindError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class NimbLayer : public Behaviour, public IAnimationEventReceiver {
  public:
    ZAVRIK_CLONEABLE(NimbLayer)
    NimbLayer() = default;
    NimbLayer(const NimbLayer& o);

    // Authored.
    Ref<NimbDragLayerEvent> dragMini;
    Ref<GameObject> gContentAll;
    AnimType layerAnimType = AnimType::None;
    bool allowDestroy = false;
    bool isGameLayer = false;
    bool lockCanvasScale = false;
    Position position = Position::Bootom;
    std::vector<Ref<GraphicRaycaster>> childGraphicRaycasters;
    std::vector<Ref<NimbLayerChildOrder>> childOrders;

    // Found on the layer root by InitLayer (the scaler may be authored).
    Ref<Animator> anim;
    Ref<Canvas> canvas;
    Ref<CanvasScaler> canvasScaler;
    Ref<GraphicRaycaster> graphicRaycaster;

    int32_t layerIndex = 0;
    std::string layerKey;
    bool isLayerAnimOpenDone = false;
    std::function<void()> onActionClose;

    virtual void ReloadCanvasScale(float screenRatio, float screenScale);
    virtual void StartLayer();
    virtual void FirstLoadLayer() {}
    virtual void ShowLayer() {}
    virtual void EnableLayer();
    virtual void ReloadLayer() {}
    virtual void BeforeHideLayer() {}
    virtual void DisableLayer();
    virtual void HideLayer() {}
    virtual void DestroyLayer() {}
    virtual void SetSortOrder(int32_t order);
    // Closes the layer (close buttons): runs onActionClose, switches input off, hides it.
    virtual void Close();
    virtual void OnLayerOpenDone();
    virtual void OnLayerCloseDone();
    virtual void OnLayerOpenPopupDone();
    virtual void OnLayerPopupCloseDone();
    virtual void OnLayerSlideHideDone();
    virtual void OnLayerReOpenDone();

    void InitLayer(const std::string& key, float screenRatio, float screenScale);
    void SetLayerIndex(int32_t index) { layerIndex = index; }
    void SetActionClose(std::function<void()> onClose) { onActionClose = std::move(onClose); }
    // Parks the content for the next opening (see HideAllLayer).
    void ResetPosition();
    void PlayAnimation(AnimKey key);
    // Forgets the animation in progress; the controller calls it when it puts the layer away.
    void ResetAnimation();

    // Animation events name the completion operations.
    void OnAnimationEvent(const std::string& function) override;
    void OnCloned(const CloneMap& map) override;

    // The object `name` below the layer root (any depth); throws a LayerBindError naming the
    // template and the widget when it is missing.
    GameObject* BindObject(const std::string& name) const;
    // The component T on that object; throws when the object or the component is missing.
    template <typename T>
    T* Bind(const std::string& name) const {
        GameObject* g = BindObject(name);
        T* t = g->GetComponent<T>();
        if (!t)
            throw LayerBindError(TemplateName() + ": widget '" + name +
                                 "' lacks the component the layer binds");
        return t;
    }
    // The template name for messages (the key, or the object's name before InitLayer).
    std::string TemplateName() const { return layerKey.empty() ? gameObject()->name : layerKey; }

  protected:
    void SetGraphicRaycaster(bool isEnable);

  private:
    // An animation that was asked for: its key (none: the authored pose, never animated) and
    // whether its clip has reached its completion operation.
    struct AnimStep {
        std::optional<AnimKey> key;
        bool done = true;
    };

    void ResetAfterAnim();
    Routine DelaytoRunAnim(AnimKey key);
    Routine DelayToResetAfterAnim();
    void SetTrigger(AnimKey key);
    // Whether the state machine can play `key` (it exists and holds that clip).
    bool CanAnimate(AnimKey key);
    // Whether the layer ends on screen after `step`.
    bool EndsShown(const AnimStep& step) const;
    // Stops the delayed trigger and the safety reset.
    void StopAnimationRoutines();
    // Called first by every completion operation: whether its effect applies now.
    bool Completes(AnimKey key);
    // Runs the completion operation of `key` (a step that finishes at once).
    void Complete(AnimKey key);
    // Applies the end of `playing_` again (it is taken up after a request that never began).
    void TakeUp();

    AnimStep playing_;                // the last animation whose clip began (or finished at once)
    std::optional<AnimKey> waiting_;  // a request whose delayed trigger has not fired
    uint64_t waitRoutine_ = 0;        // DelaytoRunAnim of `waiting_`
    uint64_t resetRoutine_ = 0;       // DelayToResetAfterAnim
};

}  // namespace zavrik
