// The update-notice document on arbitrary text, checked against a few running versions. Whatever
// the document says, the link the notice may open is an https address or the store's scheme.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "services/NimbCheckData.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<NimbCheckData> d = NimbCheckData::Parse(text);
    if (!d) return 0;
    for (std::string_view running : {"1.0", "1.9", "2.10.3", "x"}) (void)d->IsShowPopup(running);
    UpdateNotice n = UpdateNotice::From(*d, "Zavrik", "https://search.example/s");
    if (!n.link.empty() && !IsOpenableLink(n.link)) {
        std::fprintf(stderr, "the notice would open \"%s\"\n", n.link.c_str());
        std::abort();
    }
    if (n.title.empty() || n.content.empty()) {
        std::fprintf(stderr, "the notice shows an empty title or text\n");
        std::abort();
    }
    return 0;
}
