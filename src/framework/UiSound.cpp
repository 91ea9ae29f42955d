/*
 * Holds the one installed callback in a function-local static, so it can be set even during static
 * initialisation elsewhere.
 */
#include "framework/UiSound.h"

namespace zavrik {
namespace {
UiSound::Player& player() {
    static UiSound::Player p;
    return p;
}
}  // namespace

void UiSound::SetPlayer(Player p) {
    player() = std::move(p);
}

void UiSound::Play(const std::string& name) {
    if (player()) player()(name);
}

}  // namespace zavrik
