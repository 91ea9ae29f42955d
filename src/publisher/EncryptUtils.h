#pragma once
// The cipher of the encrypted preferences: triple DES (two-key EDE, ECB, PKCS#7 padding) under the
// MD5 digest of a passphrase, carried as standard Base64 text.
//
//   std::string stored = Tovra::EncryptUtils::Encrypt("remote_pref");   // the world's passphrase
//   std::string plain = Tovra::EncryptUtils::Decrypt(stored);
//
// The passphrase is the configuration's `prefPassphrase`; without one nothing is enciphered: an
// empty passphrase raises EncryptError rather than fall back to a key everyone knows. Neither the
// passphrase nor the plain texts ever reach the log.

#include <stdexcept>
#include <string>
#include <string_view>

namespace zavrik {
class World;
}

namespace zavrik::Tovra {

// Raised for an empty passphrase, text that is not Base64, a cipher text of the wrong length or
// padding (a wrong passphrase, usually), and a result that is not UTF-8.
class EncryptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class EncryptUtils {
  public:
    EncryptUtils() = delete;

    // Under the current world's passphrase.
    static std::string Encrypt(std::string_view text);
    static std::string Decrypt(std::string_view cipher);
    // Under an explicit passphrase (tools and tests).
    static std::string Encrypt(std::string_view text, std::string_view passphrase);
    static std::string Decrypt(std::string_view cipher, std::string_view passphrase);

    static bool IsNullOrEmpty(const std::string* text) { return text == nullptr || text->empty(); }
    static bool IsNullOrEmpty(std::string_view text) { return text.empty(); }

    // Whether `world`'s configuration names a passphrase.
    static bool HasKey(World& world);

    // Standard Base64 with "=" padding and no line breaks; decoding rejects anything else.
    static std::string ToBase64(std::string_view bytes);
    static std::string FromBase64(std::string_view text);

  private:
    static const std::string& Key();
};

}  // namespace zavrik::Tovra
