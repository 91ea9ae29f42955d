/*
 * Registers while enabled; disabling uses Find, so it does not create an event system.
 */
#include "ui/GraphicRaycaster.h"

#include "ui/EventSystem.h"

namespace zavrik {

void GraphicRaycaster::OnEnable() {
    EventSystem::Get(world())->Register(this);
}

void GraphicRaycaster::OnDisable() {
    if (EventSystem* es = EventSystem::Find(world())) es->Unregister(this);
}

}  // namespace zavrik
