#pragma once
// A sound clip as the audio service sees it: a name it is found by and the device's handle.

#include <memory>
#include <string>

#include "engine/Audio.h"

namespace zavrik {

struct AudioClip {
    std::string name;
    ClipHandle handle = 0;  // never 0 for a clip that exists
    float length = 0;       // seconds
};

// Clips are shared between the authored list, the cache and the channels that hold them; two
// references name the same clip when they point at the same record.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace zavrik
