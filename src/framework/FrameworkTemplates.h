#pragma once
// The framework's component types for widget templates, and the registry of layer classes.
//
// A layer template's root carries its class as a component, with the authored layer fields:
//   { "type": "LPopup", "position": "Bootom", "layerAnimType": "Popup", "allowDestroy": false,
//     "isGameLayer": false, "lockCanvasScale": false, "gContentAll": "content",
//     "childOrders": ["content/fx"], "childGraphicRaycasters": ["content/inner"], "dragMini": "content" }
// Screen code registers its classes once at start-up:
//   RegisterLayerClass<LMainMenu>("LMainMenu");

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "framework/NimbLayer.h"
#include "ui/UiTemplate.h"

namespace zavrik {

// Registers the framework's own types and its widgets' (idempotent; the controllers call it).
void RegisterFrameworkTemplates();

// Reads the authored NimbLayer fields of a layer component.
void ReadLayerFields(NimbLayer& layer, const nlohmann::json& j, TemplateContext& ctx);

// Makes `className` a template component type creating a T (a NimbLayer) with the layer fields, then
// `readFields` for the class's own authored fields.
template <typename T>
void RegisterLayerClass(const std::string& className,
                        std::function<void(T&, const nlohmann::json&, TemplateContext&)> readFields = {}) {
    static_assert(std::is_base_of_v<NimbLayer, T>, "layer classes derive from NimbLayer");
    UiTemplates::RegisterComponent(
        className, [readFields](GameObject& g, const nlohmann::json& j, TemplateContext& ctx) -> Behaviour* {
            T* layer = g.AddComponent<T>();
            ReadLayerFields(*layer, j, ctx);
            if (readFields) readFields(*layer, j, ctx);
            return layer;
        });
}

}  // namespace zavrik
