#pragma once
// The update-notice document: a JSON object that asks for (or, with "is_lock", forces) an update to
// a newer version, and what the notice shows for it.
//
//   {"title":"", "message":"", "link_android":"market://details?id=...", "link_other":"",
//    "version":"1.10", "is_lock":false}

#include <optional>
#include <string>
#include <string_view>

namespace zavrik {

struct NimbCheckData {
    std::string title;
    std::string message;
    std::string link_android;
    std::string link_other;
    std::string version;  // major.minor[.more]
    bool is_lock = false;

    // Reads the document (fields matched by name, missing ones keep their defaults); none with
    // `error` when it is not a JSON object or a field has the wrong type.
    static std::optional<NimbCheckData> Parse(std::string_view text, std::string* error = nullptr);
    // Due for the running version `curVer`: its major is below the document's, or the majors are
    // equal and its minor is below. Fewer than two parts or a part that is not a number: not due.
    bool IsShowPopup(std::string_view curVer) const;
};

// A link the notice may open: an https address or the store's own scheme ("market://").
bool IsOpenableLink(std::string_view url);
// Form-style percent-encoding of UTF-8 text (a space becomes "+").
std::string FormUrlEncode(std::string_view text);

// What the update notice shows.
struct UpdateNotice {
    std::string title;    // the document's, or "NOTICE"
    std::string content;  // the document's, or "New version avaiable. Please update!"
    // The first openable of link_android, link_other and the web search for `productName` on
    // `searchSiteUrl` (query key q); empty when none is openable.
    std::string link;
    bool isLock = false;

    static UpdateNotice From(const NimbCheckData& data, std::string_view productName,
                             std::string_view searchSiteUrl);
};

}  // namespace zavrik
