#pragma once
// Helpers of the widget template readers: fields that name other objects of the template by path.

#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/RectTransform.h"
#include "ui/UiTemplate.h"

namespace zavrik::detail {

// Resolves an optional reference once the tree exists: an object, or a component on it.
template <typename T>
void Link(TemplateContext& ctx, const nlohmann::json& j, const char* key, Ref<T>& out) {
    std::string path = ctx.String(j, key, "");
    if (path.empty()) return;
    Ref<T>* target = &out;
    ctx.Defer([target, path, key, &ctx] {
        if constexpr (std::is_same_v<T, GameObject>)
            *target = Ref<T>(ctx.Resolve(path, key));
        else if constexpr (std::is_same_v<T, RectTransform>)
            *target = Ref<T>(EnsureRect(ctx.Resolve(path, key)));
        else
            *target = Ref<T>(ctx.ResolveComponent<T>(path, key));
    });
}

// A list of references, one path each: ["dots/0", "dots/1"].
template <typename T>
void LinkList(TemplateContext& ctx, const nlohmann::json& j, const char* key, std::vector<Ref<T>>& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_array()) ctx.Fail(key, "expected a list of paths");
    std::vector<std::string> paths;
    for (const nlohmann::json& p : j[key]) {
        if (!p.is_string()) ctx.Fail(key, "expected a list of paths");
        paths.push_back(p.get<std::string>());
    }
    auto* target = &out;
    ctx.Defer([target, paths, key, &ctx] {
        target->clear();
        for (const std::string& p : paths) {
            if constexpr (std::is_same_v<T, GameObject>)
                target->push_back(Ref<T>(ctx.Resolve(p, key)));
            else
                target->push_back(Ref<T>(ctx.ResolveComponent<T>(p, key)));
        }
    });
}

// The template readers of the slides and their button (NimbSlideTemplates.cpp).
void RegisterSlideTemplates();

}  // namespace zavrik::detail
