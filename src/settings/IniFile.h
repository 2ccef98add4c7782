#pragma once
// The settings file: sections of "key=value" lines.
//
// Reading follows the classic profile-string rules: section and key names
// match without regard to ASCII case, spaces and tabs around keys and values
// are ignored, one pair of matching quotes (" or ') around a value is
// removed, lines whose first non-blank character is ";" are comments, and a
// value is cut at 2,047 bytes without splitting a character.
//
// Writes are collected in memory and reach the disk in one atomic replace
// at Flush(), so a save either lands whole or leaves the old file as it was.
// Every line the program does not write keeps its bytes and its line end.
//
// The file keeps its encoding: one in Shift-JIS (as the Windows program
// writes it) is read through a conversion and written back in Shift-JIS,
// its other lines byte for byte. Only a value that Shift-JIS cannot hold
// turns the whole file into UTF-8 (BecameUtf8()). A new file, or one of
// plain ASCII, takes NewSettingsFilesInShiftJis()'s encoding.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velnor {

class IniFile {
 public:
  static constexpr std::size_t kMaxValueBytes = 2047;

  // Loads `path`. A missing file is an empty one; a file that exists but
  // cannot be read, or is no regular file (a link to one is), throws
  // ESettingsReadError, so that nothing is ever saved over it. A file that
  // is not UTF-8 is taken as Shift-JIS.
  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }

  // The stored value, or `fallback` when the section or key is missing.
  // A key present with an empty value gives the empty text.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;
  // The value by the integer text rule; `fallback` when it is missing or
  // not an integer.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t fallback) const;
  // Any non-zero integer is true; `fallback` as for ReadInteger.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

  // Replaces the key's line, or adds the key at the end of its section, or
  // adds the section at the end of the file. A value that would not read
  // back the same is written quoted; line breaks and NUL bytes, which a
  // one-line value cannot hold, become spaces.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // The whole file as Flush() would write it, in its encoding.
  std::string Text() const;

  // Whether a write made a Shift-JIS file UTF-8, for a value that
  // Shift-JIS cannot hold.
  bool BecameUtf8() const { return becameUtf8_; }

  // Replaces the file on disk with Text() atomically. Throws
  // ESettingsWriteError, leaving the old file untouched, when that fails,
  // and ESettingsReadOnly, touching nothing, when the file there is one
  // this user may not write (IsWriteProtected).
  void Flush() const;

 private:
  struct Line {
    std::string text;  // without its line end, in UTF-8
    std::string end;   // "\n", "\r\n"; for the last line also "\r" or ""
    std::string raw;   // in a Shift-JIS file: the line's own bytes
  };
  struct KeyPosition {
    std::size_t sectionLine = 0;  // index of the section header, or npos
    std::size_t keyLine = 0;      // index of the key's line, or npos
    std::size_t insertAt = 0;     // where a missing key of the section goes
  };
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  void Parse(std::string_view content);
  KeyPosition Find(std::string_view section, std::string_view key) const;
  void InsertLine(std::size_t at, std::string text);
  // `text` as this file holds it in its line's raw bytes; none when the
  // file is UTF-8, which it becomes where Shift-JIS cannot hold `text`.
  void SetRaw(Line& line);

  std::string path_;
  std::string bom_;
  std::string newline_ = "\n";
  std::vector<Line> lines_;
  bool shiftJis_ = false;
  bool becameUtf8_ = false;
};

// The settings file's bytes as they are on disk; none when there is no
// file. Throws ESettingsReadError as the IniFile constructor does. Opens
// without blocking and refuses anything but a regular file.
std::optional<std::string> ReadSettingsFileIfAny(const std::string& path);

// The same, empty when there is no file.
std::string ReadSettingsFile(const std::string& path);

// The file's bytes as they are on disk; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace velnor
