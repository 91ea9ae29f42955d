/*
 * Turns text into Base64 of its triple-DES cipher and back again. Encrypt runs the cipher and then
 * encodes; Decrypt undoes this in reverse and checks each stage, so damaged text or a wrong
 * passphrase normally ends in an EncryptError rather than in garbage. The overloads without a
 * passphrase take it from the current world's configuration.
 */
#include "publisher/EncryptUtils.h"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <memory>

#include "engine/World.h"
#include "publisher/TovraConfig.h"

namespace zavrik::Tovra {

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The MD5 digest turns a passphrase of any length into 16 bytes, the size of the two 8-byte keys
// of EVP_des_ede_ecb. Changing this derivation would make existing records unreadable.
std::array<unsigned char, 16> KeyBytes(std::string_view passphrase) {
    if (passphrase.empty()) throw EncryptError("no passphrase is configured for the encrypted preferences");
    std::array<unsigned char, 16> digest{};
    unsigned int length = 0;
    if (EVP_Digest(passphrase.data(), passphrase.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size())
        throw EncryptError("the passphrase digest failed");
    return digest;
}

// One whole-message pass of the cipher in either direction.
std::string Run(std::string_view input, std::string_view passphrase, bool encrypt) {
    const auto key = KeyBytes(passphrase);
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_des_ede_ecb(), nullptr, key.data(), nullptr, encrypt ? 1 : 0) != 1)
        throw EncryptError("the triple-DES cipher is not available");
    // Padding adds 1 to 8 bytes when enciphering, so one extra block is always enough: 13 bytes
    // become 16, and 8 bytes also become 16.
    std::string out(input.size() + 8, '\0');
    int written = 0;
    int last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    // Update handles whole blocks, and Final adds the padding or, when deciphering, checks and
    // removes it. A wrong passphrase usually fails in Final.
    if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1)
        throw EncryptError(encrypt ? "the text could not be enciphered"
                                   : "the cipher text does not decrypt (wrong passphrase or damaged text)");
    // Trims to the bytes really produced. For 13 bytes of text, Update writes 8 and Final another
    // 8, so 21 reserved bytes shrink to 16.
    out.resize(static_cast<size_t>(written + last));
    return out;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, at most U+10FFFF.
bool IsUtf8(std::string_view s) {
    // The lead byte gives n, the number of continuation bytes, and the first bits of the code
    // point; each continuation byte adds six more. For C3 A9, n is 1 and cp goes from 3 to 0xE9.
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // Refuses a sequence cut off by the end of the text before its bytes are read: a
        // three-byte lead with one byte after it gives 0 + 2 >= 2.
        if (i + n >= s.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point that needs n continuation bytes. C0 80 decodes to 0, below 0x80, and
        // is refused as overlong.
        static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

std::string EncryptUtils::ToBase64(std::string_view bytes) {
    // Every 3 bytes, or part of 3, become 4 characters, and EVP_EncodeBlock also writes a
    // terminating NUL. For 8 bytes that is 12 + 1; the returned count leaves the NUL out, and
    // resize drops it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string EncryptUtils::FromBase64(std::string_view text) {
    if (text.size() % 4 != 0)
        throw EncryptError("the stored text is not Base64 (its length is not a multiple of 4)");
    // Counts at most two '=' at the end. One anywhere else is caught by the loop below: in "ab=c"
    // the count is 1, so the '=' is still among the characters checked.
    size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Char(text[i])) throw EncryptError("the stored text is not Base64");
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int n =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) throw EncryptError("the stored text is not Base64");
    // The decoder counts the padding as zero bytes.
    out.resize(static_cast<size_t>(n) - padding);
    return out;
}

std::string EncryptUtils::Encrypt(std::string_view text, std::string_view passphrase) {
    return ToBase64(Run(text, passphrase, true));
}

std::string EncryptUtils::Decrypt(std::string_view cipher, std::string_view passphrase) {
    const std::string bytes = FromBase64(cipher);
    // Even an empty text enciphers to one full block of padding, so Encrypt never yields an empty
    // result, and an empty input here cannot have come from it.
    if (bytes.empty() || bytes.size() % 8 != 0)
        throw EncryptError("the cipher text is not a whole number of blocks");
    std::string plain = Run(bytes, passphrase, false);
    // A second test for a wrong passphrase, whose output can end in valid padding by chance. It
    // also means that only UTF-8 text survives a round trip; Encrypt itself does not check its
    // input.
    if (!IsUtf8(plain))
        throw EncryptError("the decrypted text is not UTF-8 (wrong passphrase or damaged text)");
    return plain;
}

// Follows World::Current(), so text enciphered while one world is current needs the same
// passphrase in the world that deciphers it.
const std::string& EncryptUtils::Key() {
    return World::Current().Get<TovraConfig>().prefPassphrase;
}

std::string EncryptUtils::Encrypt(std::string_view text) {
    return Encrypt(text, Key());
}

std::string EncryptUtils::Decrypt(std::string_view cipher) {
    return Decrypt(cipher, Key());
}

// Lets a caller ask beforehand, since enciphering with an empty passphrase throws.
bool EncryptUtils::HasKey(World& world) {
    return !world.Get<TovraConfig>().prefPassphrase.empty();
}

}  // namespace zavrik::Tovra
