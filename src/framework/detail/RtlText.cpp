/*
 * Compares just the part before the first '-' or '_', case-sensitively: "ar_EG" matches, "AR" does
 * not.
 */
#include "framework/detail/RtlText.h"

namespace zavrik::detail {

bool IsRtlLanguage(const std::string& code) {
    std::string base = code.substr(0, code.find_first_of("-_"));
    return base == "ar" || base == "he" || base == "iw" || base == "fa" || base == "ur" || base == "ps" ||
           base == "yi";
}

}  // namespace zavrik::detail
