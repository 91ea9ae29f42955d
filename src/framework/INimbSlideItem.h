#pragma once
// Base of a clickable item of a slide: the slide calls BtItemClickListener when the item is pressed.

#include "engine/GameObject.h"

namespace zavrik {

class INimbSlideItem : public Behaviour {
  public:
    virtual void BtItemClickListener() {}
};

}  // namespace zavrik
