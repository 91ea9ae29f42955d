// The web service's readers on arbitrary text: the reply classification, the reply envelope and the
// API list. None may crash; an envelope it reads must hold what the text held.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/World.h"
#include "framework/NimbWebServiceController.h"

using namespace zavrik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    static NimbWebServiceController controller(world);
    std::string_view text(reinterpret_cast<const char*>(data), size);

    (void)NimbWebServiceController::CheckError(text);
    if (auto envelope = NimbBaseResponseData::Parse(text)) {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (j.contains("data") && j["data"].is_string() && j["data"].get<std::string>() != envelope->data) {
            std::fprintf(stderr, "the envelope's payload differs from the text's\n");
            std::abort();
        }
    }
    const auto before = controller.apiLists;
    if (!controller.LoadApiList(text) && controller.apiLists != before) {
        std::fprintf(stderr, "a refused API list changed the endpoints\n");
        std::abort();
    }
    return 0;
}
