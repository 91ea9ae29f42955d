#pragma once
// The publisher configuration as an authored asset: a JSON object with one member per field of
// TovraConfig, read at boot from the resource "data/TovraSdk/Tovra.TovraConfig".
//
//   { "appToken": "test", "freeAds": false, "maxRewarded": "...", "gameLogUrl": "", ... }
//
// A member that is missing keeps the field's built-in value. A member of the wrong type, an address
// that is not an http(s) address, or text that is not a JSON object make the whole asset unusable:
// the reader says which member and the game runs on the built-in record (every address empty).
// Members whose name starts with "_" are comments; other members the game does not know are
// reported and skipped.

#include <string>
#include <string_view>
#include <vector>

#include "publisher/TovraConfig.h"

namespace zavrik {
class Resources;
}

namespace zavrik::Tovra {

class TovraConfigAsset {
  public:
    static constexpr const char* kResourcePath = "data/TovraSdk/Tovra.TovraConfig";

    // Reads `text` over `out` (which keeps its values when the text is unusable). False with
    // `error`; members it does not know go to `unknown`.
    static bool Read(std::string_view text, TovraConfig& out, std::string& error,
                     std::vector<std::string>* unknown = nullptr);
    // The asset's record, or the built-in one with the reason logged as an error (a missing asset
    // included). `error` gets that reason when given.
    static TovraConfig Load(const Resources& resources, std::string* error = nullptr);
};

}  // namespace zavrik::Tovra
