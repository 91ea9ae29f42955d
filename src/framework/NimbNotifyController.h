#pragma once
// The toasts above every screen. Process-wide: NimbNotifyController::Instance() makes it (from the
// template "UI/Notify/NimbNotify") on first use and keeps it through scene loads.
//
//   NimbNotifyController::Instance()->AddNotify("Not enought Gold", TypeNotify::Error);
//
// At most one toast object accepts messages at a time; messages that arrive while it shows queue
// behind it (a repeat of the text on display or of the last queued text is dropped); a message that
// arrives while every toast is sliding away gets a new toast object. Texts are localisation terms.

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "framework/NimbNotifyItem.h"
#include "framework/NimbTextRun.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/UiSpace.h"

namespace zavrik {

class NimbNotifyController : public Behaviour {
  public:
    // The current world's controller, made from its template when there is none (null only when the
    // template cannot be built; the error is logged).
    static NimbNotifyController* Instance();
    // The current world's controller, or null.
    static NimbNotifyController* InstanceOrNull();
    static constexpr const char* kTemplate = "UI/Notify/NimbNotify";

    Ref<Canvas> canvas;
    Ref<GameObject> gNoti;
    Ref<GameObject> content;
    Ref<RectTransform> rectMain;
    std::vector<Ref<NimbNotifyItem>> notis;
    Ref<GameObject> goTextRun;
    Ref<NimbTextRun> nimbTextRun;

    void AddNotify(const std::string& content, TypeNotify type);
    void SetCamera(UiCamera* cam);
    void ReloadCanvasScale(float screenRatio, float screenScale);
    Vec2 GetRectSize() const;
    void ShowNotifyRun(const std::string& msg);
    void HideNotifyRun();

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace zavrik
