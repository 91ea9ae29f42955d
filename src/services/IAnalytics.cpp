/*
 * Supplies a stateless sink whose Log does nothing, so event callers work before a real one
 * exists.
 */
#include "services/IAnalytics.h"

namespace zavrik {
namespace {

class DropAnalytics final : public IAnalytics {
  public:
    void Log(std::string_view, const EventParams&) override {}
};

}  // namespace

std::unique_ptr<IAnalytics> IAnalytics::CreateDefault(World&) {
    return std::make_unique<DropAnalytics>();
}

}  // namespace zavrik
