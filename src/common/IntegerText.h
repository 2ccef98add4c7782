#pragma once
// The one rule by which the program turns a text into a number (settings
// file, the quality and interval fields, the start button).
//
// Leading spaces are skipped. Then either a decimal number (optional "+" or
// "-", one or more digits, value in the signed 32-bit range; a leading zero
// does not make it octal) or a hexadecimal one ("$", "x", "X", "0x" or "0X",
// one or more hex digits of either case, no sign, at most 32 bits, taken as
// the bit pattern: "$FFFFFFFF" is -1). Nothing may follow, not even a space.

#include <cstdint>
#include <optional>
#include <string_view>

namespace velnor {

// nullopt when the rule does not accept the text.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// Throws EConvertError when the rule does not accept the text.
std::int32_t StrToInt(std::string_view text);

// For callers with a default: the default when the rule does not accept the text.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

}  // namespace velnor
