/*
 * Shows message boxes through the layer controller and reports the pressed button to a callback.
 * The OpenPopup overloads end in the longest one, which shows the layer and then fills it with
 * ShowPopup. StartLayer must have bound the widgets by then. ShowPopup only switches labelled
 * buttons on, so it relies on HideLayer having switched them off after the previous use.
 */
#include "framework/LPopup.h"

#include "framework/NimbLanguage.h"
#include "framework/NimbLayerController.h"
#include "services/NimbAudioController.h"
#include "ui/RectTransform.h"

namespace zavrik {

LPopup* LPopup::OpenPopup(const std::string& title, const std::string& c, bool isClose) {
    // Two empty labels hide the whole button group, leaving a plain notice.
    return OpenPopup(title, c, "", "", nullptr, isClose, false);
}

LPopup* LPopup::OpenPopup(const std::string& title, const std::string& c, std::function<void(bool)> action,
                          bool isClose) {
    return OpenPopup(title, c, "OK", "", std::move(action), isClose, false);
}

LPopup* LPopup::OpenPopup(const std::string& title, const std::string& c, const std::string& strBtOk,
                          const std::string& strBtCancel, std::function<void(bool)> action, bool isClose,
                          bool lockClose) {
    NimbLayerController* controller = NimbLayerController::Instance();
    if (!controller) return nullptr;
    // Only the text is compared. On a match the open popup keeps its title, buttons and callback,
    // and the new `action` is dropped.
    if (LPopup* open = controller->GetLayer<LPopup>(); open && open->content == c) return open;
    LPopup* popup = controller->ShowLayer<LPopup>("LPopup");
    if (popup) popup->ShowPopup(title, c, strBtOk, strBtCancel, std::move(action), isClose, lockClose);
    return popup;
}

void LPopup::StartLayer() {
    NimbLayer::StartLayer();
    txtTitle = Bind<Text>("txtTitle");
    txtInfo = Bind<Text>("txtInfo");
    txtBtOk = Bind<Text>("txtBtOk");
    txtBtCancel = Bind<Text>("txtBtCancel");
    btOk = Bind<Button>("btOk");
    btActionCancel = Bind<Button>("btActionCancel");
    btCancel = Bind<Button>("btCancel");
    btCancel2 = Bind<Button>("btCancel2");
    gButtonGroup = BindObject("gButtonGroup");
    btOk->onClick.AddListener([this] { BtOkClickListener(); });
    btActionCancel->onClick.AddListener([this] { BtActionCancelClickListener(); });
    btCancel->onClick.AddListener([this] { BtCancelClickListener(); });
    btCancel2->onClick.AddListener([this] { BtCancelClickListener(); });
}

void LPopup::PlaceButton(GameObject* button, float across) {
    if (auto* rt = button->GetComponent<RectTransform>()) {
        // Pivot and anchors share one point, so position zero lines up matching edges: `across` 1
        // puts the button's right edge on the group's right edge.
        rt->pivot = {across, 0.5f};
        rt->SetAnchors({across, 0.5f}, {across, 0.5f});
        rt->SetAnchoredPosition({0, 0});
    }
}

void LPopup::ShowPopup(const std::string& title, const std::string& strInfo, const std::string& strBtOK,
                       const std::string& strBtClose, std::function<void(bool)> action, bool isClose,
                       bool lock) {
    ResultAction = std::move(action);
    // Kept untranslated, because OpenPopup compares it with the raw text it is given.
    content = strInfo;
    lockClose = lock;
    txtInfo->SetText(NimbLanguage::GetLanguageTranslation(strInfo));
    txtTitle->SetText(NimbLanguage::GetLanguageTranslation(title));
    if (strBtOK.empty() && strBtClose.empty()) {
        gButtonGroup->SetActive(false);
    } else {
        gButtonGroup->SetActive(true);
        if (!strBtOK.empty()) {
            btOk->gameObject()->SetActive(true);
            txtBtOk->SetText(NimbLanguage::GetLanguageTranslation(strBtOK));
        }
        if (!strBtClose.empty()) {
            btActionCancel->gameObject()->SetActive(true);
            txtBtCancel->SetText(NimbLanguage::GetLanguageTranslation(strBtClose));
        }
        // A lone button sits in the middle; a pair takes the two ends of the group.
        bool pair = !strBtOK.empty() && !strBtClose.empty();
        PlaceButton(btOk->gameObject(), pair ? 0.0f : 0.5f);
        PlaceButton(btActionCancel->gameObject(), pair ? 1.0f : 0.5f);
    }
    // The first close button disappears when closing is not offered, while the second stays in
    // place and only stops reacting.
    btCancel->gameObject()->SetActive(isClose);
    btCancel2->SetInteractable(isClose);
}

void LPopup::BtOkClickListener() {
    // The lock holds only for the OK button; both cancel handlers close regardless.
    if (!lockClose) Close();
    if (ResultAction) {
        // Called through a copy, since the callback may lead to ShowPopup on this same popup,
        // which replaces ResultAction while it runs.
        auto fn = ResultAction;
        fn(true);
    }
    NimbAudioController::Instance()->PlaySound("done", false);
}

void LPopup::BtCancelClickListener() {
    // Looked at before closing: a popup that closes at once has its buttons reset by then.
    const bool labelledCancelShown = btActionCancel->gameObject()->activeInHierarchy();
    Close();
    // With a labelled cancel button on show, closing counts as no answer: a "Yes"/"No" box reports
    // nothing, while a box with only "OK" reports false.
    if (!labelledCancelShown && ResultAction) {
        auto fn = ResultAction;
        fn(false);
    }
    NimbAudioController::Instance()->PlaySound("buttonclick_1", false);
}

void LPopup::BtActionCancelClickListener() {
    Close();
    if (ResultAction) {
        auto fn = ResultAction;
        fn(false);
    }
    NimbAudioController::Instance()->PlaySound("buttonclick_1", false);
}

void LPopup::HideLayer() {
    NimbLayer::HideLayer();
    gButtonGroup->SetActive(false);
    btOk->gameObject()->SetActive(false);
    btActionCancel->gameObject()->SetActive(false);
    btCancel->gameObject()->SetActive(false);
    btCancel2->SetInteractable(false);
}

}  // namespace zavrik
