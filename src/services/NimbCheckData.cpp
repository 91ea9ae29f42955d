/*
 * Turns the update document into a decision and a notice. Parse validates the JSON, IsShowPopup
 * compares versions, and UpdateNotice::From fills in default texts and picks the first link that
 * passes IsOpenableLink. These steps do not call one another, so the caller has to ask IsShowPopup
 * before showing a notice.
 */
#include "services/NimbCheckData.h"

#include <cctype>
#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

namespace zavrik {
namespace {

bool ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string* error) {
    auto it = j.find(key);
    // A missing or null field is no failure: out keeps its default. Only a present value of
    // another type fails.
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) {
        if (error) *error = std::string("\"") + key + "\" is not a text";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// The first two dot-separated parts as integers.
bool MajorMinor(std::string_view v, int& major, int& minor) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = v.find('.', start);
        parts.push_back(
            v.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Parts after the second are neither parsed nor compared: "1.10.3" yields 1 and 10.
    if (parts.size() < 2) return false;
    for (int i = 0; i < 2; ++i) {
        int& out = i == 0 ? major : minor;
        auto r = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), out);
        // The whole part must be consumed, so "10b" fails although from_chars reads the 10.
        if (parts[i].empty() || r.ec != std::errc() || r.ptr != parts[i].data() + parts[i].size())
            return false;
    }
    return true;
}

// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::optional<NimbCheckData> NimbCheckData::Parse(std::string_view text, std::string* error) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    NimbCheckData d;
    if (!ReadString(j, "title", d.title, error) || !ReadString(j, "message", d.message, error) ||
        !ReadString(j, "link_android", d.link_android, error) ||
        !ReadString(j, "link_other", d.link_other, error) || !ReadString(j, "version", d.version, error))
        return std::nullopt;
    if (auto it = j.find("is_lock"); it != j.end() && !it->is_null()) {
        if (!it->is_boolean()) {
            if (error) *error = "\"is_lock\" is not true or false";
            return std::nullopt;
        }
        d.is_lock = it->get<bool>();
    }
    return d;
}

bool NimbCheckData::IsShowPopup(std::string_view curVer) const {
    int curMajor = 0, curMinor = 0, major = 0, minor = 0;
    if (!MajorMinor(curVer, curMajor, curMinor) || !MajorMinor(version, major, minor)) return false;
    // Numbers are compared, not text: 1.9 is due for 1.10 since 9 < 10, while 2.0 is not since 2 >
    // 1.
    return curMajor < major || (curMajor == major && curMinor < minor);
}

bool IsOpenableLink(std::string_view url) {
    // Something must follow the scheme; no white space or control character anywhere.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    // The sizes are the lengths of the schemes, so a bare scheme fails.
    if (StartsWithNoCase(url, "https://")) return url.size() > 8;
    if (StartsWithNoCase(url, "market://")) return url.size() > 9;
    return false;
}

std::string FormUrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three bytes is the longest form of one input byte, so the buffer does not have to grow.
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '*') {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // High half first, then low: '&' (0x26) becomes "%26", and a multi-byte UTF-8
            // character gives one such group per byte.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

UpdateNotice UpdateNotice::From(const NimbCheckData& d, std::string_view productName,
                                std::string_view searchSiteUrl) {
    UpdateNotice n;
    n.title = d.title.empty() ? "NOTICE" : d.title;
    n.content = d.message.empty() ? "New version avaiable. Please update!" : d.message;
    n.isLock = d.is_lock;
    if (IsOpenableLink(d.link_android))
        n.link = d.link_android;
    else if (IsOpenableLink(d.link_other))
        n.link = d.link_other;
    else if (StartsWithNoCase(searchSiteUrl, "https://") && IsOpenableLink(searchSiteUrl))
        n.link = std::string(searchSiteUrl) +
                 (searchSiteUrl.find('?') == std::string_view::npos ? "?" : "&") +
                 "q=" + FormUrlEncode(productName);
    return n;
}

}  // namespace zavrik
