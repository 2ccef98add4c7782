#pragma once
// The settings file is UTF-8; one written by the Windows program is
// Shift-JIS (code page 932). These helpers tell them apart and convert.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velnor {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// Converts code page 932 bytes to UTF-8. A byte sequence that is not valid
// there becomes U+FFFD, so any input gives well-formed UTF-8.
std::string Cp932ToUtf8(std::string_view text);

// Converts UTF-8 to code page 932; none when a character has no place
// there (code page 932 holds no "é", no emoji).
std::optional<std::string> Utf8ToCp932(std::string_view text);

// Whether a settings file that this program makes, or one that is plain
// ASCII and so could be either, is written in Shift-JIS: on Windows where
// the system's code page is 932, as the Windows program writes its file;
// never on Linux, where the file is UTF-8.
bool NewSettingsFilesInShiftJis();

// The longest prefix length of `text` that is at most `limit` bytes and does
// not split a UTF-8 character.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit);

}  // namespace velnor
