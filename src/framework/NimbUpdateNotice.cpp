/*
 * Turns an update notice into an LPopup box. The configuration reaches it through the hook Install
 * sets, while CheckLock asks the configuration what is due and shows it.
 */
#include "framework/NimbUpdateNotice.h"

#include "engine/Log.h"
#include "framework/LPopup.h"
#include "services/NimbCommon.h"
#include "services/NimbGameConfig.h"

namespace zavrik {

LPopup* NimbUpdateNotice::Show(const UpdateNotice& notice) {
    // The box is answered after this call has returned, so the callback keeps its own copy of the
    // link.
    std::string link = notice.link;
    return LPopup::OpenPopup(
        notice.title, notice.content, "UPDATE", notice.isLock ? "" : "LATE",
        [link](bool update) {
            if (!update) return;
            // Only an https address or the store's scheme is ever handed to the browser.
            if (IsOpenableLink(link))
                NimbCommon::OpenLink(link);
            else
                log::Warn("update notice: no link to open");
        },
        false, notice.isLock);
}

void NimbUpdateNotice::Install(NimbGameConfig& config) {
    // The result tells the configuration whether a box was opened.
    config.showUpdateNotice = [](const UpdateNotice& n) { return Show(n) != nullptr; };
}

LPopup* NimbUpdateNotice::CheckLock(NimbGameConfig& config) {
    std::optional<UpdateNotice> notice = config.DueNotice();
    return notice ? Show(*notice) : nullptr;
}

}  // namespace zavrik
