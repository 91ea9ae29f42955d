#pragma once
// Base of components that rework the vertices of the graphic on their object just before it is
// drawn (a colour gradient, for instance). Effects run in component order, only while active and
// enabled; they see the graphic's whole mesh in screen pixels (top-left origin, y down).
// Text is drawn by the renderer from its run, so only mesh graphics (images) pass through here.

#include <cstddef>

#include "engine/GameObject.h"
#include "engine/Render.h"

namespace zavrik {

class MeshEffect : public Behaviour {
  public:
    virtual void ModifyMesh(Vertex* vertices, size_t count) const = 0;
};

}  // namespace zavrik
