/*
 * Turns an event's flat value list into the query of a request address. ToLogParams widens the
 * analytics values, CollectParams pairs them into names and values, BuildParams encodes and joins
 * the pairs, and BuildUrl puts the address together. Values get their type tag in ConvertValue,
 * while names go through PlainText and stay untagged. BuildUrl encodes nothing itself, so its path
 * and parameters must arrive already encoded. The functions share no state.
 */
#include "publisher/TovraLogUrl.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

namespace zavrik::Tovra {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Works byte by byte, so each byte of a multi-byte character gets its own escape: "é" in UTF-8 is
// C3 A9 and becomes "%C3%A9". The loop variable is unsigned because a negative char would index
// outside kHex.
std::string Encode(std::string_view text, std::string_view keep, bool spaceAsPlus) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (IsAlnum(c) || keep.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else if (c == ' ' && spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

template <typename T>
std::string NumberText(T value) {
    // 64 characters hold any 64-bit integer and the shortest form of any double, so the conversion
    // cannot run out of room and its error code is not checked.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string ScalarText(const std::string& s) {
    return s;
}
// bool is an arithmetic type too. This plain overload wins over the template below, which would
// pass the bool on to std::to_chars, and that takes none.
std::string ScalarText(bool b) {
    return b ? "True" : "False";
}
template <typename T>
requires std::is_arithmetic_v<T> std::string ScalarText(T value) {
    return NumberText(value);
}

template <typename T>
std::string JoinArray(const std::vector<T>& items, bool encode) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ';';
        // The conversion to T matters for std::vector<bool>, whose elements may come as proxy
        // objects in some libraries; as a real bool they reach the "True" / "False" overload.
        std::string text = ScalarText(T(items[i]));
        // Only the elements are encoded, not the ";" between them. A ";" inside a string element
        // becomes "%3B", so the encoded form keeps its element boundaries; the plain form does
        // not.
        out += encode ? UrlEncode(text) : text;
    }
    return out;
}

// Lower case marks a single value and upper case an array. A single string matches no branch and
// gets an empty tag, so it is sent as its bare encoded text.
template <typename T>
constexpr const char* TagOf() {
    if constexpr (std::is_same_v<T, int32_t>) return "_i";
    if constexpr (std::is_same_v<T, float>) return "_f";
    if constexpr (std::is_same_v<T, bool>) return "_b";
    if constexpr (std::is_same_v<T, int64_t>) return "_l";
    if constexpr (std::is_same_v<T, double>) return "_d";
    if constexpr (std::is_same_v<T, std::vector<int32_t>>) return "_I";
    if constexpr (std::is_same_v<T, std::vector<float>>) return "_F";
    if constexpr (std::is_same_v<T, std::vector<bool>>) return "_B";
    if constexpr (std::is_same_v<T, std::vector<int64_t>>) return "_L";
    if constexpr (std::is_same_v<T, std::vector<double>>) return "_D";
    if constexpr (std::is_same_v<T, std::vector<std::string>>) return "_S";
    return "";
}

template <typename T>
constexpr bool kIsArray = false;
template <typename T>
constexpr bool kIsArray<std::vector<T>> = true;

}  // namespace

// Each value is rebuilt from the type it holds, so an int32_t stays an int32_t and later gets the
// "_i" tag.
LogParams ToLogParams(const EventParams& parameters) {
    LogParams out;
    out.reserve(parameters.size());
    for (const EventValue& v : parameters) std::visit([&](const auto& x) { out.emplace_back(x); }, v);
    return out;
}

std::string UrlEncode(std::string_view text) {
    return Encode(text, "*-._", true);
}

// Differs from UrlEncode in the space and the "~": "a b~" gives "a%20b~" here and "a+b%7E" there.
// A "/" becomes "%2F", so the text cannot split into two segments.
std::string EncodePathSegment(std::string_view text) {
    return Encode(text, "-._~", false);
}

std::string PlainText(const LogValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (kIsArray<T>)
                return JoinArray(v, false);
            else
                return ScalarText(v);
        },
        value);
}

std::string ConvertValue(const LogValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // Every element is encoded: a number's exponent ("1e+20") holds a "+" that a form decoder
            // would read as a space. Digits, signs and points pass through unchanged.
            if constexpr (kIsArray<T>)
                return std::string(TagOf<T>()) + JoinArray(v, true);
            else
                return std::string(TagOf<T>()) + UrlEncode(ScalarText(v));
        },
        value);
}

LogParamMap CollectParams(const LogParams& parameters) {
    LogParamMap map;
    // Testing i + 1 rather than size() - 1 keeps an empty list from wrapping round. With three
    // entries the loop takes 0 and 1, then stops at 2.
    for (size_t i = 0; i + 1 < parameters.size(); i += 2) {
        // A name may be of any value type and is compared as text, so the number 5 and the string
        // "5" are the same name.
        std::string name = PlainText(parameters[i]);
        // A linear search keeps the order of first appearance: "a", 1, "b", 2, "a", 3 gives a=3,
        // b=2.
        auto it = std::find_if(map.begin(), map.end(), [&](const auto& p) { return p.first == name; });
        if (it != map.end())
            it->second = parameters[i + 1];
        else
            map.emplace_back(std::move(name), parameters[i + 1]);
    }
    return map;
}

std::optional<std::string> BuildParams(const LogParamMap& parameters) {
    if (parameters.empty()) return std::nullopt;
    std::string out;
    for (const auto& [name, value] : parameters) {
        // Each pair writes at least its "=", so the text is non-empty from the second pair on,
        // even when the first name and value are empty.
        if (!out.empty()) out += '&';
        out += UrlEncode(name);
        out += '=';
        out += ConvertValue(value);
    }
    return out;
}

std::string BuildUrl(std::string_view baseUrl, std::string_view path,
                     const std::optional<std::string>& parameters) {
    std::string url;
    // The 2 covers the "/" and the "?".
    url.reserve(baseUrl.size() + path.size() + 2 + (parameters ? parameters->size() : 0));
    // The slash is added unconditionally: a baseUrl that already ends in one gives "//" before the
    // path.
    url.append(baseUrl).append("/").append(path);
    if (parameters) url.append("?").append(*parameters);
    return url;
}

}  // namespace zavrik::Tovra
