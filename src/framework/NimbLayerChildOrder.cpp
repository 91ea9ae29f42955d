/*
 * Re-bases a nested canvas or sorted renderer whenever NimbLayer::SetSortOrder passes on a new
 * order: a parent order of 120 with addOrder 1 gives 121.
 */
#include "framework/NimbLayerChildOrder.h"

#include "ui/Canvas.h"

namespace zavrik {

void NimbLayerChildOrder::ResetOrder(int32_t parentOrder) {
    if (auto* c = gameObject()->GetComponent<Canvas>()) {
        c->overrideSorting = true;
        c->sortingOrder = parentOrder + addOrder;
        return;
    }
    for (auto& b : gameObject()->behaviours())
        if (auto* r = dynamic_cast<ISortingOrder*>(b.get())) {
            r->SetSortingOrder(parentOrder + addOrder);
            return;
        }
}

}  // namespace zavrik
