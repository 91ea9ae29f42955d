#pragma once
// The generic message box: a title, a text, up to two labelled buttons and a close button.
//
//   LPopup::OpenPopup("NOTIFICATION", "50_PopupContents/SYS_UNSTABLE_CONNECTION", true);
//   LPopup::OpenPopup("Reset", "Start over?", "Yes", "No", [](bool ok) { ... }, true, false);
//
// Opening a popup with the text of the popup already on top returns that one instead of a second.

#include <functional>
#include <string>

#include "framework/NimbLayer.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace zavrik {

class LPopup : public NimbLayer {
  public:
    ZAVRIK_CLONEABLE(LPopup)

    Text* txtTitle = nullptr;
    Text* txtBtOk = nullptr;
    Text* txtBtCancel = nullptr;
    Text* txtInfo = nullptr;
    Button* btOk = nullptr;
    Button* btActionCancel = nullptr;
    Button* btCancel = nullptr;
    Button* btCancel2 = nullptr;
    GameObject* gButtonGroup = nullptr;
    std::string content;
    std::function<void(bool)> ResultAction;
    bool lockClose = false;

    static LPopup* OpenPopup(const std::string& title, const std::string& content, bool isClose);
    static LPopup* OpenPopup(const std::string& title, const std::string& content,
                             std::function<void(bool)> action, bool isClose);
    static LPopup* OpenPopup(const std::string& title, const std::string& content, const std::string& strBtOk,
                             const std::string& strBtCancel, std::function<void(bool)> action, bool isClose,
                             bool lockClose);

    void ShowPopup(const std::string& title, const std::string& strInfo, const std::string& strBtOK,
                   const std::string& strBtClose, std::function<void(bool)> action, bool isClose,
                   bool lockClose);
    void BtOkClickListener();
    // Anchors a button of the group at `across` (0 left end, 0.5 middle, 1 right end).
    static void PlaceButton(GameObject* button, float across);
    void BtCancelClickListener();
    void BtActionCancelClickListener();

    void StartLayer() override;
    void HideLayer() override;
};

}  // namespace zavrik
