#include "services/IAnalytics.h"

namespace zavrik {
namespace {

class DropAnalytics final : public IAnalytics {
  public:
    void Log(std::string_view, const EventParams&) override {}
};

DropAnalytics& Dropping() {
    static DropAnalytics sink;
    return sink;
}

IAnalytics*& Installed() {
    static IAnalytics* sink = nullptr;
    return sink;
}

}  // namespace

IAnalytics& Analytics() {
    IAnalytics* s = Installed();
    return s ? *s : Dropping();
}

void SetAnalytics(IAnalytics* sink) {
    Installed() = sink;
}

}  // namespace zavrik
