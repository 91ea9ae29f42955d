/*
 * Turns a sequence of calls into JSON text held in a growing buffer. A stack with one frame per
 * open object or array decides where commas go: BeforeValue counts array elements, while Key
 * counts object members and marks that a value is due. The number and string rules are templates
 * over an output with two Put overloads, so the same code serves the writer and the static
 * functions that append to a std::string. Take or Clear ends one text before the next begins.
 */
#include "services/JsonTextWriter.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/Log.h"

namespace zavrik {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Output to a std::string with the writer's Put interface.
struct StringOut {
    std::string& s;
    void Put(char c) { s += c; }
    void Put(std::string_view v) { s.append(v); }
};

template <typename Out>
void PutUnit(Out& out, uint32_t unit) {
    char u[6] = {'\\',
                 'u',
                 kHex[(unit >> 12) & 0xF],
                 kHex[(unit >> 8) & 0xF],
                 kHex[(unit >> 4) & 0xF],
                 kHex[unit & 0xF]};
    out.Put(std::string_view(u, 6));
}

// Decodes one UTF-8 sequence at `s[i]`; returns the code point (U+FFFD for a bad sequence) and
// advances `i` past what it consumed.
uint32_t DecodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int len;
    uint32_t cp;
    // Lead bytes 0x80 to 0xC1 and 0xF5 to 0xFF reach the last branch: they are continuation bytes,
    // or could only begin an overlong or out-of-range form.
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
    // A sequence cut off by the end of the text consumes just its first byte, as do the failures
    // below. Decoding resumes at the very next byte, so valid text after a bad byte is not
    // swallowed.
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
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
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

template <typename Out>
void WriteDouble(Out& out, double value) {
    if (!std::isfinite(value)) {
        out.Put("0.0");
        return;
    }
    char buf[64];
    // Whole numbers below 1e15 (most counters and balances) are their integer digits plus ".0".
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        // Negative zero compares equal to zero, and the integer cast below would lose its sign.
        if (value == 0 && std::signbit(value)) {
            out.Put("-0.0");
            return;
        }
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value));
        out.Put(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
        out.Put(".0");
        return;
    }
    // The shortest round-trip digits in scientific form: "-d.ddde+XX".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    if (*p == '-') {
        out.Put('-');
        ++p;
    }
    char digits[32];
    size_t nd = 0;
    // Gathers the digits without the point: 1.2345e+02 leaves the digits 12345 and, after the loop
    // below, exponent 2.
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.') digits[nd++] = *p;
    int exponent = 0;
    if (p < end) {
        ++p;  // 'e'
        bool negExp = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
        if (negExp) exponent = -exponent;
    }

    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            size_t intLen = static_cast<size_t>(exponent) + 1;
            if (nd <= intLen) {
                out.Put(std::string_view(digits, nd));
                for (size_t k = nd; k < intLen; ++k) out.Put('0');
                out.Put(".0");
            } else {
                // The digits 12345 with exponent 2 have intLen 3 and come out as 123.45.
                out.Put(std::string_view(digits, intLen));
                out.Put('.');
                out.Put(std::string_view(digits + intLen, nd - intLen));
            }
        } else {
            out.Put("0.");
            // Exponent -3 puts two zeros after the point, so the digits 15 become 0.0015.
            for (int k = 0; k < -exponent - 1; ++k) out.Put('0');
            out.Put(std::string_view(digits, nd));
        }
        return;
    }
    out.Put(digits[0]);
    if (nd > 1) {
        out.Put('.');
        out.Put(std::string_view(digits + 1, nd - 1));
    }
    out.Put('E');
    out.Put(exponent < 0 ? '-' : '+');
    int mag = std::abs(exponent);
    if (mag < 10) out.Put('0');
    // The digits were copied out of buf above, so it can be reused for the exponent.
    auto er = std::to_chars(buf, buf + sizeof buf, mag);
    out.Put(std::string_view(buf, static_cast<size_t>(er.ptr - buf)));
}

template <typename Out>
void WriteString(Out& out, std::string_view utf8) {
    out.Put('"');
    size_t i = 0;
    while (i < utf8.size()) {
        // A run of printable characters that need no escape goes in at once.
        size_t run = i;
        while (run < utf8.size()) {
            unsigned char c = static_cast<unsigned char>(utf8[run]);
            if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') break;
            ++run;
        }
        out.Put(utf8.substr(i, run - i));
        i = run;
        // The run may have reached the end, and reading utf8[i] would then be out of range.
        if (i == utf8.size()) break;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == '"' || c == '\\') {
            out.Put('\\');
            out.Put(static_cast<char>(c));
            ++i;
            continue;
        }
        // What is left is a control byte, 0x7F or a byte outside ASCII. DecodeUtf8 advances i by
        // at least one even for bad input, so the outer loop always ends.
        uint32_t cp = DecodeUtf8(utf8, i);
        if (cp >= 0x10000) {
            // Code points past U+FFFF need a surrogate pair. U+1F600 leaves 0xF600: its upper ten
            // bits give D83D and its lower ten give DE00.
            cp -= 0x10000;
            PutUnit(out, 0xD800 + (cp >> 10));
            PutUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            PutUnit(out, cp);
        }
    }
    out.Put('"');
}

}  // namespace

void JsonTextWriter::AppendDouble(std::string& out, double value) {
    StringOut o{out};
    WriteDouble(o, value);
}

std::string JsonTextWriter::FormatDouble(double value) {
    std::string s;
    AppendDouble(s, value);
    return s;
}

void JsonTextWriter::AppendString(std::string& out, std::string_view utf8) {
    StringOut o{out};
    WriteString(o, utf8);
}

// Runs before every value, including an opening bracket, which is itself a value of the enclosing
// frame. In an array it puts a comma before each element but the first. In an object, Key has
// already counted the member and put the comma, so only the pending mark is cleared. A top-level
// value has no frame and needs neither.
void JsonTextWriter::BeforeValue() {
    if (stack_.empty()) return;
    Frame& f = stack_.back();
    if (f.isArray) {
        if (f.count++ > 0) Put(',');
    } else {
        assert(keyPending_ && "JsonTextWriter: a value inside an object needs Key() first");
        keyPending_ = false;
    }
}

void JsonTextWriter::BeginObject() {
    BeforeValue();
    Put('{');
    // Pushed only after BeforeValue, which has to see the enclosing frame and not this new one.
    stack_.push_back({false, 0, {}});
}

void JsonTextWriter::EndObject() {
    assert(!stack_.empty() && !stack_.back().isArray && "JsonTextWriter: EndObject without BeginObject");
    stack_.pop_back();
    Put('}');
}

void JsonTextWriter::BeginArray() {
    BeforeValue();
    Put('[');
    stack_.push_back({true, 0, {}});
}

void JsonTextWriter::EndArray() {
    assert(!stack_.empty() && stack_.back().isArray && "JsonTextWriter: EndArray without BeginArray");
    stack_.pop_back();
    Put(']');
}

void JsonTextWriter::Key(std::string_view name) {
    assert(!stack_.empty() && !stack_.back().isArray && "JsonTextWriter: Key() outside an object");
    Frame& f = stack_.back();
    if (f.count++ > 0) Put(',');
    // Path reads this view later to name the member in a log message.
    f.key = name;
    WriteString(*this, name);
    Put(':');
    keyPending_ = true;
}

void JsonTextWriter::Int(int64_t value) {
    BeforeValue();
    // The longest int64_t, -9223372036854775808, takes 20 characters.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    Put(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

void JsonTextWriter::Double(double value) {
    // Logged before BeforeValue counts the element, because Path takes the innermost array's count
    // as the index of the value about to be written.
    if (!std::isfinite(value)) log::Error("[JsonTextWriter] {} is {}; written as 0", Path(), value);
    BeforeValue();
    WriteDouble(*this, value);
}

void JsonTextWriter::Bool(bool value) {
    BeforeValue();
    Put(value ? std::string_view("true") : std::string_view("false"));
}

void JsonTextWriter::String(std::string_view utf8) {
    BeforeValue();
    WriteString(*this, utf8);
}

void JsonTextWriter::Null() {
    BeforeValue();
    Put("null");
}

std::string JsonTextWriter::Take() {
    // Grow enlarges the buffer ahead of need, so the spare characters are cut off before the
    // string is handed over.
    buf_.resize(len_);
    len_ = 0;
    stack_.clear();
    keyPending_ = false;
    return std::move(buf_);
}

void JsonTextWriter::Clear() {
    len_ = 0;
    stack_.clear();
    keyPending_ = false;
}

// Names the place being written from the open frames. Inside member "list", with two array
// elements already written, the next one is "list[2]". With no frame open the answer is "value".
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
