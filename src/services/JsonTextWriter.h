#pragma once
// A compact JSON text writer with the number and escape rules of the saved files:
// - doubles: the shortest digits that read back to the same value, in fixed notation while the
//   decimal exponent e (value = d.ddd x 10^e) satisfies -5 < e < 15, otherwise scientific with an
//   upper-case E, a sign and at least two exponent digits (1E+15, 1.5E-07); ".0" is appended when
//   the text holds neither "." nor "E" (100 -> 100.0). NaN and infinities are never written: they
//   become 0.0 and the field is logged.
// - strings: '"' and '\' escaped with a backslash, every character outside printable ASCII
//   (below 0x20, 0x7F and above) as \uXXXX UTF-16 code units; the input is UTF-8 and a byte that is
//   not valid UTF-8 is written as \ufffd.
// Misuse (a value without a key inside an object, unbalanced End calls) is a programming error and
// asserts in development builds.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zavrik {

class JsonTextWriter {
  public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next member of the current object. The text of `name` must stay valid until
    // the member's value is written (string literals always are).
    void Key(std::string_view name);

    void Int(int64_t value);
    void Double(double value);
    void Bool(bool value);
    void String(std::string_view utf8);
    void Null();

    // The text so far (valid until the next write).
    std::string_view Text() const { return {buf_.data(), len_}; }
    std::string Take();
    // Starts a new text; the buffer is kept, so a writer used again does not allocate.
    void Clear();

    // The double rule above, for a finite value (a non-finite one gives "0.0").
    static std::string FormatDouble(double value);
    // Appends FormatDouble(value) to `out`.
    static void AppendDouble(std::string& out, double value);
    // Appends `utf8` as a quoted, escaped JSON string.
    static void AppendString(std::string& out, std::string_view utf8);

    // Raw output (used by the number and string rules).
    char* Grow(size_t n) {
        if (len_ + n > buf_.size()) buf_.resize(std::max(buf_.size() * 2, len_ + n + 256));
        char* p = buf_.data() + len_;
        len_ += n;
        return p;
    }
    void Put(char c) { *Grow(1) = c; }
    void Put(std::string_view s) { std::memcpy(Grow(s.size()), s.data(), s.size()); }

  private:
    struct Frame {
        bool isArray;
        int count;
        std::string_view key;  // last member name (objects), for log messages
    };
    void BeforeValue();
    std::string Path() const;

    std::string buf_;  // storage; the text is its first len_ characters
    size_t len_ = 0;
    std::vector<Frame> stack_;
    bool keyPending_ = false;
};

}  // namespace zavrik
