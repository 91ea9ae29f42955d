#pragma once
// How long ago the process was started, from the kernel's record of it (to the kernel's clock tick,
// usually 10 ms). Nothing when the system does not say.

#include <optional>

namespace zavrik {

std::optional<double> ProcessAgeMilliseconds();

}  // namespace zavrik
