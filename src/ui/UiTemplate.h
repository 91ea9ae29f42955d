#pragma once
// Widget trees from data. A template is a JSON node:
//   { "name": "LPopup", "active": true,
//     "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "pos": [0, 0],
//               "size": [0, 0] },            (or "stretch": true)
//     "scale": 1, "rotation": 0,
//     "components": [ { "type": "Canvas", "sortingOrder": 0 }, { "type": "Image", "color": "#FFFFFFFF" } ],
//     "children": [ ...nodes... ] }
// Component types are registered by name (the toolkit's own, and those of later libraries such as
// layer classes). Fields that name other objects hold a "/"-separated path of child names from the
// template's root ("." is the root); they are resolved after the whole tree exists.
//
// Building never leaves a half-made tree behind: on any error the partial tree is destroyed and the
// error names the template, the node path and the field.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace zavrik {

struct TemplateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TemplateContext {
  public:
    TemplateContext(std::string templateName, GameObject* root)
        : name_(std::move(templateName)), root_(root) {}

    const std::string& templateName() const { return name_; }
    GameObject* root() const { return root_; }
    // Path of the node being built ("LPopup/content/btOk").
    const std::string& where() const { return where_; }

    // Runs `fn` once the whole tree is built (for fields that name other objects).
    // Errors from it still name the node and component that asked.
    void Defer(std::function<void()> fn) {
        deferred_.push_back([this, fn = std::move(fn), where = where_, component = component_] {
            where_ = where;
            component_ = component;
            fn();
        });
    }
    // The object at `path` from the root; throws a TemplateError naming `field` when missing.
    GameObject* Resolve(const std::string& path, const std::string& field) const;
    template <typename T>
    T* ResolveComponent(const std::string& path, const std::string& field) const {
        GameObject* g = Resolve(path, field);
        T* t = g->GetComponent<T>();
        if (!t) Fail(field, "'" + path + "' lacks the component this field needs");
        return t;
    }
    [[noreturn]] void Fail(const std::string& field, const std::string& what) const;

    // Field readers: the default when the key is absent, a TemplateError when it has the wrong type.
    bool Bool(const nlohmann::json& j, const char* key, bool def) const;
    float Float(const nlohmann::json& j, const char* key, float def) const;
    int Int(const nlohmann::json& j, const char* key, int def) const;
    std::string String(const nlohmann::json& j, const char* key, const std::string& def) const;
    Vec2 Vector2(const nlohmann::json& j, const char* key, Vec2 def) const;
    // "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] with components 0..1.
    Color ColorField(const nlohmann::json& j, const char* key, Color def) const;
    // One of `names` (index returned); throws listing the allowed names otherwise.
    int Enum(const nlohmann::json& j, const char* key, const std::vector<const char*>& names, int def) const;

  private:
    friend class UiTemplates;
    std::string name_;
    GameObject* root_;
    std::string where_;
    std::string component_;
    std::vector<std::function<void()>> deferred_;
};

class UiTemplates {
  public:
    // Adds a component of this type to `g` and reads its fields from `j`; returns it.
    using Factory = std::function<Behaviour*(GameObject& g, const nlohmann::json& j, TemplateContext& ctx)>;
    static void RegisterComponent(const std::string& type, Factory factory);
    static bool IsRegistered(const std::string& type);

    // Builds the tree of `node` under `parent` (a root when null). The root comes back inactive
    // (whatever its "active" says); the caller activates it. On error returns null with `error` set (nothing
    // is left behind).
    static GameObject* Build(const nlohmann::json& node, const std::string& templateName, GameObject* parent,
                             std::string& error);
    // The parsed template at a resource path ("UI/Layers/LPopup"), cached per file; null with
    // `error` set when it is missing ("not found") or not valid JSON.
    static std::shared_ptr<const nlohmann::json> Load(const std::string& resourcePath, std::string& error);
    // The template in `text`; nothing, with `error` set, when it is not a JSON object.
    static std::optional<nlohmann::json> Parse(std::string_view text, const std::string& templateName,
                                               std::string& error);
    // Forgets parsed templates (tests that rewrite template files).
    static void ClearCache();

  private:
    static void BuildNode(const nlohmann::json& node, GameObject* g, TemplateContext& ctx);
};

}  // namespace zavrik
