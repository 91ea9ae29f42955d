#pragma once
// Creates layers by name, keeps them on three stacks (Bootom, Middle, Top) with rising sort orders,
// plays their open and close animations, caches hidden layers for reuse, and adapts every canvas
// to the screen. One per scene: NimbLayerController::Instance().
//
//   auto* popup = NimbLayerController::Instance()->ShowLayer<LPopup>("LPopup");
//   if (popup) popup->ShowPopup(...);
//
// Templates are looked up by key: the authored `layerTemplates` objects by name, then (with screen
// rotation) "<path>/Landscape/<key>" or "<path>/Portrait/<key>", then "<path>/<key>".

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "framework/NimbLayer.h"
#include "ui/CanvasScaler.h"
#include "ui/RectTransform.h"
#include "ui/UiSpace.h"

namespace zavrik {

class NimbLoading;
class NimbDragLayerEvent;

class NimbLayerController : public Behaviour {
  public:
    // The current world's controller, or null.
    static NimbLayerController* Instance();
    // Builds the controller's root from its template ("UI/LayerRoot": the controller, the mini
    // mask and the loading overlay) under `parent`, active. Null (and a logged error) on failure.
    static NimbLayerController* Create(GameObject* parent = nullptr,
                                       const std::string& resourcePath = "UI/LayerRoot");

    UiCamera uiCamera;
    Ref<RectTransform> rectMain;
    Ref<GameObject> layerMiniMask;
    Ref<NimbLoading> layerLoading;
    std::string firstLayer;
    std::string path = "UI/Layers";
    int32_t deepOrder = 5;
    int32_t deepPlaneDistance = 100;
    std::array<int32_t, 3> deepOrderStarts{0, 100, 200};
    std::array<int32_t, 3> planeDistanceStarts{1000, 600, 300};
    bool allowScreenRotation = false;
    Vec2 resolutionLandscape{};
    Vec2 resolutionPortrait{};
    std::vector<std::string> readyLayers;
    std::vector<Ref<GameObject>> layerTemplates;
    std::vector<Ref<CanvasScaler>> uiCanvasScalers;
    std::function<void()> OnShowNewLayer;

    float screenRatio = 0;
    float canvasScale = 0;
    int32_t screenWidthCache = 0;
    int32_t screenHeightCache = 0;
    bool landscapse = false;

    // Creates or reuses the layer `key`, runs its show hooks and pushes it; null when no template.
    NimbLayer* ShowLayer(const std::string& key);
    template <typename T>
    T* ShowLayer(const std::string& key) {
        return dynamic_cast<T*>(ShowLayer(key));
    }
    void HideLayer(const std::string& key);
    void HideLayer(NimbLayer* layer);
    void CacheLayer(NimbLayer* layer);
    void RemoveLayerGame();
    void GotoLogin();
    void HideAllLayer();
    void ShowLoading() { ShowLoading(true, nullptr); }
    void ShowLoading(bool autoHide, std::function<void()> actionCallback);
    void HideLoading();
    bool IsLayerLoadingActive() const;
    void FocusMiniGame(NimbDragLayerEvent* drag);
    void CloseAllPopupBottom();

    template <typename T>
    T* GetLayer() const {
        T* found = nullptr;
        for (auto& stack : layers_)
            for (auto& l : stack)
                if (auto* t = dynamic_cast<T*>(l.Get())) found = t;
        return found;
    }
    NimbLayer* GetLayer(const std::string& key) const;
    template <typename T>
    T* GetLayerCache() const {
        T* found = nullptr;
        for (auto& [key, list] : layerCaches_)
            for (auto& l : list)
                if (auto* t = dynamic_cast<T*>(l.Get())) found = t;
        return found;
    }
    NimbLayer* GetLayerCache(const std::string& key) const;
    NimbLayer* GetCurrentLayer(Position position) const;
    bool IsCurrentLayer(const std::string& key) const;
    bool IsLayerExisted(const std::string& key) const;
    template <typename T>
    bool IsLayerExisted() const {
        return GetLayer<T>() != nullptr;
    }

    void CalculatorScale();
    void ReloadCanvasScaler();
    void ReferenceResolution(CanvasScaler* canvasScaler);

    // The pointer in UI world space.
    Vec3 GetMousePoint();
    // A world point of the game camera in screen space (pixels from the bottom-left).
    Vec3 GetMousePoint(Vec3 pos);
    Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
    // A point of the arena as seen by the game camera, in UI world space (for flying pickups).
    Vec3 CameraGameToUIPosition(Vec3 worldPoint);
    bool IsIpad() const { return screenRatio < 1.5f; }
    bool IsLandscape() const { return landscapse; }

    // The stack of one position, bottom first.
    const std::vector<Ref<NimbLayer>>& Layers(Position p) const { return layers_[size_t(p)]; }
    // Cached layers by key, in the order keys were first cached.
    const std::vector<std::pair<std::string, std::vector<Ref<NimbLayer>>>>& LayerCaches() const {
        return layerCaches_;
    }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    NimbLayer* CreateLayer(const std::string& nameLayer, const nlohmann::json* templ, bool ignoreShow);
    // Pushes a created layer on its stack (the private overload of ShowLayer).
    NimbLayer* PushLayer(NimbLayer* layer);
    // The built (inactive) object of the template for `nameLayer`, or null with `error` set.
    GameObject* InstantiateTemplate(const std::string& nameLayer, const nlohmann::json* templ,
                                    std::string& error);
    std::vector<Ref<NimbLayer>>* CacheList(const std::string& key, bool create);
    void DestroyLayerObject(NimbLayer* layer);
    void StartUnloadAssets();
    Routine CheckScreenOnce();
    Routine WaitToRemoveLayerGame(Ref<NimbLayer> hidden);

    std::array<std::vector<Ref<NimbLayer>>, 3> layers_;
    std::vector<std::pair<std::string, std::vector<Ref<NimbLayer>>>> layerCaches_;
};

}  // namespace zavrik
