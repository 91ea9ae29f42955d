/*
 * Passes developer messages to the engine log at the matching level when ZAVRIK_DEVELOPMENT is
 * defined; otherwise the same functions have empty bodies, so callers need no conditional code.
 */
#include "services/NimbDebug.h"

#include "engine/Log.h"

namespace zavrik {

#ifdef ZAVRIK_DEVELOPMENT
bool NimbDebug::Enabled() {
    return true;
}
void NimbDebug::Log(std::string_view m) {
    log::Write(log::Level::Debug, m);
}
void NimbDebug::LogWarning(std::string_view m) {
    log::Write(log::Level::Warn, m);
}
void NimbDebug::LogError(std::string_view m) {
    log::Write(log::Level::Error, m);
}
#else
bool NimbDebug::Enabled() {
    return false;
}
void NimbDebug::Log(std::string_view) {}
void NimbDebug::LogWarning(std::string_view) {}
void NimbDebug::LogError(std::string_view) {}
#endif

}  // namespace zavrik
