#pragma once
// The plain preference name of an encrypted record, declared on the record's class:
//
//   struct RemotePref : BasePref<RemotePref> {
//       static constexpr Pref kPref{"remote_pref"};
//       ...
//   };
//
// The name itself is never stored: the store keeps the record under its enciphered form.

#include <concepts>
#include <string_view>

namespace zavrik::Tovra {

struct Pref {
    std::string_view Name;
};

// A class that names its record.
template <typename T>
concept HasPref = requires {
    { T::kPref } -> std::convertible_to<const Pref&>;
};

}  // namespace zavrik::Tovra
