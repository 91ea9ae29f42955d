/*
 * LeakSanitizer finds __lsan_default_suppressions by its exact name and matches each "leak:"
 * pattern against the module names that PinLoadedLibraries keeps resolvable.
 */
#include "platform/LeakChecks.h"

#include <dlfcn.h>
#include <link.h>

// The system libraries keep allocations for the life of the process by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:libgallium\n"
           "leak:dri\n"
           "leak:libLLVM\n"
           "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libpulse\n"
           "leak:libasound\n";
}

namespace zavrik::platform {

void PinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            // Entries without a name, such as the main program, are skipped. RTLD_NOLOAD loads
            // nothing new; it just lets RTLD_NODELETE be added to a library already present.
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

}  // namespace zavrik::platform
