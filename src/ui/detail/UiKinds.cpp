/*
 * Sorts a behaviour into a UiKind by its concrete type; a type's first call on a thread runs the
 * casts, later ones find the answer in a short list.
 */
#include "ui/detail/UiKinds.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "ui/Canvas.h"
#include "ui/CanvasScaler.h"
#include "ui/Graphic.h"
#include "ui/GraphicRaycaster.h"
#include "ui/RectTransform.h"

namespace zavrik::detail {

UiKind KindOf(const Behaviour* b) {
    thread_local std::vector<std::pair<const std::type_info*, UiKind>> known;
    // Must not be null: typeid on a null polymorphic pointer throws std::bad_typeid.
    const std::type_info* t = &typeid(*b);
    for (auto& [type, kind] : known)
        if (type == t) return kind;
    UiKind k = UiKind::Other;
    // The first match wins, so a class fitting two kinds gets the earlier one.
    if (dynamic_cast<const RectTransform*>(b))
        k = UiKind::Rect;
    else if (dynamic_cast<const Graphic*>(b))
        k = UiKind::Graphic;
    else if (dynamic_cast<const Canvas*>(b))
        k = UiKind::Canvas;
    else if (dynamic_cast<const CanvasGroup*>(b))
        k = UiKind::Group;
    else if (dynamic_cast<const GraphicRaycaster*>(b))
        k = UiKind::Raycaster;
    else if (dynamic_cast<const RectMask2D*>(b))
        k = UiKind::Mask;
    else if (dynamic_cast<const CanvasScaler*>(b))
        k = UiKind::Scaler;
    // Other is stored too, sparing unrelated behaviours the casts.
    known.emplace_back(t, k);
    return k;
}

}  // namespace zavrik::detail
