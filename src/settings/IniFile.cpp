#include "settings/IniFile.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "common/IntegerText.h"
#include "settings/AtomicReplace.h"
#include "settings/SettingsErrors.h"
#include "settings/TextEncoding.h"

namespace velnor {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

struct ParsedLine {
  enum class Kind { Other, Section, Key } kind = Kind::Other;
  std::string_view name;
  std::string_view value;  // trimmed, quotes still on
};

ParsedLine ParseLine(std::string_view text) {
  ParsedLine parsed;
  const std::string_view line = Trim(text);
  if (line.empty() || line.front() == ';') return parsed;
  if (line.front() == '[') {
    std::string_view name = line.substr(1);
    const auto close = name.find(']');
    if (close != std::string_view::npos) name = name.substr(0, close);
    parsed.kind = ParsedLine::Kind::Section;
    parsed.name = Trim(name);
    return parsed;
  }
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return parsed;
  parsed.name = Trim(line.substr(0, equals));
  if (parsed.name.empty()) return parsed;
  parsed.kind = ParsedLine::Kind::Key;
  parsed.value = Trim(line.substr(equals + 1));
  return parsed;
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\'')) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The text to put after "=" so that reading gives `value` back.
std::string EncodeValue(std::string_view value) {
  std::string clean(value);
  for (char& c : clean) {
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  }
  if (Unquote(Trim(clean)) == clean) return clean;
  return "\"" + clean + "\"";
}

}  // namespace

std::string ReadSettingsFile(const std::string& path) {
  return ReadSettingsFileIfAny(path).value_or(std::string());
}

std::string ReadWholeFile(const std::string& path) {
  try {
    return ReadSettingsFile(path);
  } catch (const ESettingsReadError&) {
    return {};
  }
}

IniFile::IniFile(std::string path) : path_(std::move(path)) { Parse(ReadSettingsFile(path_)); }

void IniFile::Parse(std::string_view content) {
  if (content.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    bom_ = std::string(kUtf8Bom);
    content.remove_prefix(kUtf8Bom.size());
  }
  // A file that is not UTF-8 is Shift-JIS. Plain ASCII and a new file are
  // both: they take the encoding a new file gets.
  const bool ascii = std::all_of(content.begin(), content.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  shiftJis_ = bom_.empty() && (ascii ? NewSettingsFilesInShiftJis() : !IsValidUtf8(content));
  // Line ends are single bytes in Shift-JIS too (no second byte of a
  // character is below 0x40), and a byte that starts no character turns
  // into one U+FFFD without taking the line end with it: the converted
  // file has the same lines, in the same order.
  std::string converted;
  std::vector<std::string_view> convertedLines;
  if (shiftJis_ && !ascii) {
    converted = Cp932ToUtf8(content);
    std::string_view rest = converted;
    for (auto feed = rest.find('\n'); feed != std::string_view::npos; feed = rest.find('\n')) {
      convertedLines.push_back(rest.substr(0, feed));
      rest.remove_prefix(feed + 1);
    }
    convertedLines.push_back(rest);
  }
  bool newlineKnown = false;
  while (!content.empty()) {
    Line line;
    const auto feed = content.find('\n');
    if (feed == std::string_view::npos) {
      // A lone carriage return at the very end is the line's end, as it is
      // before a line feed: once a line follows, the two join into one line
      // end, and the line must not read differently then.
      std::string_view text = content;
      if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
        line.end = "\r";
      }
      line.text = std::string(text);
      content = {};
    } else {
      std::string_view text = content.substr(0, feed);
      line.end = "\n";
      if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
        line.end = "\r\n";
      }
      line.text = std::string(text);
      content.remove_prefix(feed + 1);
      if (!newlineKnown) {
        newline_ = line.end;
        newlineKnown = true;
      }
    }
    if (shiftJis_) {
      line.raw = line.text;
      if (!convertedLines.empty()) {
        std::string_view text = lines_.size() < convertedLines.size()
                                    ? convertedLines[lines_.size()]
                                    : std::string_view();
        if (!line.end.empty() && line.end.front() == '\r' && !text.empty()) text.remove_suffix(1);
        line.text = std::string(text);
      }
    }
    lines_.push_back(std::move(line));
  }
}

IniFile::KeyPosition IniFile::Find(std::string_view section, std::string_view key) const {
  KeyPosition position{npos, npos, npos};
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine parsed = ParseLine(lines_[i].text);
    if (parsed.kind == ParsedLine::Kind::Section) {
      // Only the first section of a name counts, for reading and writing.
      if (position.sectionLine != npos) break;
      if (SameName(parsed.name, section)) {
        position.sectionLine = i;
        position.insertAt = i + 1;
      }
    } else if (parsed.kind == ParsedLine::Kind::Key && position.sectionLine != npos) {
      if (SameName(parsed.name, key)) {
        position.keyLine = i;
        return position;
      }
      position.insertAt = i + 1;
    }
  }
  return position;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  const KeyPosition position = Find(section, key);
  if (position.keyLine == npos) return std::string(fallback);
  const std::string_view value = Unquote(ParseLine(lines_[position.keyLine].text).value);
  return std::string(value.substr(0, Utf8PrefixLength(value, kMaxValueBytes)));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t fallback) const {
  return StrToIntDef(ReadString(section, key, ""), fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::InsertLine(std::size_t at, std::string text) {
  // A last line without a whole line end needs one before anything follows
  // it; a carriage return alone at the end of the file becomes "\r\n".
  if (at == lines_.size() && !lines_.empty()) {
    std::string& end = lines_.back().end;
    if (end.empty()) {
      end = newline_;
    } else if (end == "\r") {
      end = "\r\n";
    }
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                Line{std::move(text), newline_, std::string()});
  SetRaw(lines_[at]);
}

void IniFile::SetRaw(Line& line) {
  if (!shiftJis_) return;
  if (std::optional<std::string> raw = Utf8ToCp932(line.text)) {
    line.raw = std::move(*raw);
    return;
  }
  // The text has no place in Shift-JIS: the whole file becomes UTF-8, each
  // line as it reads.
  shiftJis_ = false;
  becameUtf8_ = true;
  for (Line& each : lines_) each.raw.clear();
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  const KeyPosition position = Find(section, key);
  if (position.keyLine != npos) {
    // Keep the spelling the file already uses for the key.
    const std::string name(ParseLine(lines_[position.keyLine].text).name);
    lines_[position.keyLine].text = name + "=" + EncodeValue(value);
    SetRaw(lines_[position.keyLine]);
    return;
  }
  std::string line = std::string(key) + "=" + EncodeValue(value);
  if (position.sectionLine != npos) {
    InsertLine(position.insertAt, std::move(line));
    return;
  }
  InsertLine(lines_.size(), "[" + std::string(section) + "]");
  InsertLine(lines_.size(), std::move(line));
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

std::string IniFile::Text() const {
  std::size_t size = bom_.size();
  for (const Line& line : lines_) {
    size += (shiftJis_ ? line.raw.size() : line.text.size()) + line.end.size();
  }
  std::string text;
  text.reserve(size);
  text += bom_;
  for (const Line& line : lines_) {
    text += shiftJis_ ? line.raw : line.text;
    text += line.end;
  }
  return text;
}

void IniFile::Flush() const {
  if (IsWriteProtected(path_)) throw ESettingsReadOnly(path_);
  if (!ReplaceFileAtomically(path_, Text())) throw ESettingsWriteError(path_, errno);
}

}  // namespace velnor
