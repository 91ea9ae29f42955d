#pragma once
// Leak checking (AddressSanitizer builds) covers our code, not the system libraries under SDL.

namespace zavrik::platform {

// Marks every loaded shared library as never to be unloaded. SDL unloads the X11 and GL libraries it
// opened when it quits; allocations those libraries keep for the process would then be reported as
// leaks from an unknown module. Pinned, they keep their names and the built-in suppressions (X11, GL,
// fonts, D-Bus, sound servers) apply. Call it before the SdlPlatform is destroyed.
void PinLoadedLibraries();

}  // namespace zavrik::platform
