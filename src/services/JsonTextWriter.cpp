#include "services/JsonTextWriter.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"

namespace zavrik {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnit(std::string& out, uint32_t unit) {
    out += "\\u";
    out += kHex[(unit >> 12) & 0xF];
    out += kHex[(unit >> 8) & 0xF];
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

// Decodes one UTF-8 sequence at `s[i]`; returns the code point (U+FFFD for a bad sequence) and
// advances `i` past what it consumed.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int len;
    uint32_t cp;
    if (c < 0x80) {
        ++i;
        return c;
    } else if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    bool bad = (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF);
    if (bad) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

}  // namespace

void JsonTextWriter::AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "0.0";
        return;
    }
    // The shortest round-trip digits in scientific form: "-d.ddde+XX".
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    bool negative = !sci.empty() && sci[0] == '-';
    if (negative) sci.remove_prefix(1);
    size_t ePos = sci.find('e');
    std::string digits;
    for (char ch : sci.substr(0, ePos))
        if (ch != '.') digits += ch;
    int exponent = 0;
    std::string_view expText = sci.substr(ePos + 1);
    if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    if (negative) out += '-';
    size_t start = out.size();
    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            size_t intLen = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= intLen) {
                out += digits;
                out.append(intLen - digits.size(), '0');
            } else {
                out.append(digits, 0, intLen);
                out += '.';
                out.append(digits, intLen, std::string::npos);
            }
        } else {
            out += "0.";
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1, std::string::npos);
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        int mag = std::abs(exponent);
        if (mag < 10) out += '0';
        out += std::to_string(mag);
    }
    if (out.find_first_of(".E", start) == std::string::npos) out += ".0";
}

std::string JsonTextWriter::FormatDouble(double value) {
    std::string s;
    AppendDouble(s, value);
    return s;
}

void JsonTextWriter::AppendString(std::string& out, std::string_view utf8) {
    out += '"';
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7F) {
            if (c == '"' || c == '\\') out += '\\';
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        uint32_t cp = DecodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUnit(out, 0xD800 + (cp >> 10));
            AppendUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            AppendUnit(out, cp);
        }
    }
    out += '"';
}

void JsonTextWriter::BeforeValue() {
    if (stack_.empty()) return;
    Frame& f = stack_.back();
    if (f.isArray) {
        if (f.count++ > 0) out_ += ',';
    } else {
        assert(keyPending_ && "JsonTextWriter: a value inside an object needs Key() first");
        keyPending_ = false;
    }
}

void JsonTextWriter::BeginObject() {
    BeforeValue();
    out_ += '{';
    stack_.push_back({false, 0, {}});
}

void JsonTextWriter::EndObject() {
    assert(!stack_.empty() && !stack_.back().isArray && "JsonTextWriter: EndObject without BeginObject");
    stack_.pop_back();
    out_ += '}';
}

void JsonTextWriter::BeginArray() {
    BeforeValue();
    out_ += '[';
    stack_.push_back({true, 0, {}});
}

void JsonTextWriter::EndArray() {
    assert(!stack_.empty() && stack_.back().isArray && "JsonTextWriter: EndArray without BeginArray");
    stack_.pop_back();
    out_ += ']';
}

void JsonTextWriter::Key(std::string_view name) {
    assert(!stack_.empty() && !stack_.back().isArray && "JsonTextWriter: Key() outside an object");
    Frame& f = stack_.back();
    if (f.count++ > 0) out_ += ',';
    f.key = name;
    AppendString(out_, name);
    out_ += ':';
    keyPending_ = true;
}

void JsonTextWriter::Int(int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
}

void JsonTextWriter::Double(double value) {
    if (!std::isfinite(value)) log::Error("[JsonTextWriter] {} is {}; written as 0", Path(), value);
    BeforeValue();
    AppendDouble(out_, value);
}

void JsonTextWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void JsonTextWriter::String(std::string_view utf8) {
    BeforeValue();
    AppendString(out_, utf8);
}

void JsonTextWriter::Null() {
    BeforeValue();
    out_ += "null";
}

void JsonTextWriter::Clear() {
    out_.clear();
    stack_.clear();
    keyPending_ = false;
}

std::string JsonTextWriter::Path() const {
    std::string p;
    for (size_t i = 0; i < stack_.size(); ++i) {
        const Frame& f = stack_[i];
        if (f.isArray) {
            // An enclosing array has already counted the element being written.
            int index = i + 1 < stack_.size() ? f.count - 1 : f.count;
            p += '[' + std::to_string(index) + ']';
        } else {
            if (!p.empty()) p += '.';
            p += f.key;
        }
    }
    return p.empty() ? "value" : p;
}

}  // namespace zavrik
