/*
 * Parses JSON text into a tree of JsonValue nodes by recursive descent, then reads typed values
 * back out of that tree. JsonParser is a friend of JsonValue: it walks a string_view with a single
 * cursor and writes the private kind, scalar, item and member fields directly. Keys and strings
 * are copied into std::string, so the text only has to outlive the parse. Every syntax error, and
 * any nesting past kMaxDepth, throws VelnorError out of Parse, so a caller gets either a whole
 * tree or an exception. The accessors never throw: a wrong kind or a missing key gives the
 * caller's fallback.
 */
#include "platform/wayland/JsonValue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "common/Errors.h"

namespace velnor {

// One parser per document. pos_ only moves forward, and each private reader starts at pos_ and
// leaves it just past what it consumed.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  // The whole text must be one value with only whitespace after it, so "{}x" or two documents back
  // to back fail.
  JsonValue Document() {
    JsonValue value = Value(0);
    SkipSpace();
    if (pos_ != text_.size()) Fail();
    return value;
  }

 private:
  // Deeper than sway's tree ever goes; keeps a hostile answer from running
  // the stack out.
  static constexpr int kMaxDepth = 200;

  // Every parse error ends here, so the partly built tree is discarded as the stack unwinds.
  [[noreturn]] static void Fail() { throw VelnorError("Unreadable answer from the compositor"); }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }

  // Skips whitespace before looking, so callers can test for a delimiter without skipping first.
  // On a mismatch pos_ stays past the whitespace.
  bool Take(char c) {
    SkipSpace();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  void Expect(char c) {
    if (!Take(c)) Fail();
  }

  // Matches literally at pos_, without skipping whitespace or checking the following character.
  // Value has already skipped the space.
  bool TakeWord(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // Dispatches on the first non-space character. depth counts the enclosing arrays and objects, so
  // any value nested inside more than 200 of them fails.
  JsonValue Value(int depth) {
    if (depth > kMaxDepth) Fail();
    SkipSpace();
    if (pos_ >= text_.size()) Fail();
    JsonValue value;
    const char c = text_[pos_];
    if (c == '{') {
      ++pos_;
      value.kind_ = JsonValue::Kind::Object;
      // An empty container is accepted only right after its opening bracket. A trailing comma as
      // in [1,] fails, because Value then meets ']' and falls through to Number.
      if (Take('}')) return value;
      do {
        SkipSpace();
        std::string key = String();
        Expect(':');
        // Members keep document order and duplicate keys are all kept; Find later returns the
        // first.
        value.members_.emplace_back(std::move(key), Value(depth + 1));
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++pos_;
      value.kind_ = JsonValue::Kind::Array;
      if (Take(']')) return value;
      do {
        value.items_.push_back(Value(depth + 1));
      } while (Take(','));
      Expect(']');
    } else if (c == '"') {
      value.kind_ = JsonValue::Kind::String;
      value.text_ = String();
    } else if (TakeWord("true")) {
      value.kind_ = JsonValue::Kind::Bool;
      value.boolean_ = true;
    } else if (TakeWord("false")) {
      value.kind_ = JsonValue::Kind::Bool;
    } else if (TakeWord("null")) {
      value.kind_ = JsonValue::Kind::Null;
    } else {
      // Anything not recognised above is tried as a number. Number fails on a character that
      // cannot begin one, which is how stray text is rejected.
      value.kind_ = JsonValue::Kind::Number;
      value.number_ = Number();
    }
    return value;
  }

  // Takes the longest run of characters that may appear in a number, then requires strtod to
  // consume that whole run. "1.5e3" gives 1500, while "1-2" is scanned as one run, strtod stops at
  // the '-', and the parse fails.
  double Number() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
    if (pos_ == start) Fail();
    const std::string digits(text_.substr(start, pos_ - start));
    char* end = nullptr;
    const double number = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size()) Fail();
    return number;
  }

  // Reads exactly four hex digits, most significant first, in either case: "00e9" gives 0xE9. The
  // length test runs before any read, so a short tail fails instead of reading past the end.
  unsigned Hex4() {
    if (text_.size() - pos_ < 4) Fail();
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[pos_++];
      value <<= 4;
      if (h >= '0' && h <= '9')
        value |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        value |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        value |= static_cast<unsigned>(h - 'A' + 10);
      else
        Fail();
    }
    return value;
  }

  // Encodes a code point as UTF-8 in one to four bytes, chosen by its range. For 0xE9 the two-byte
  // branch gives 0xC3 and then 0xA9.
  static void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // Expects pos_ at the opening quote and leaves it after the closing one. Bytes other than quote
  // and backslash are copied unchanged, so UTF-8 already in the answer passes straight through.
  std::string String() {
    if (pos_ >= text_.size() || text_[pos_] != '"') Fail();
    ++pos_;
    std::string out;
    while (true) {
      if (pos_ >= text_.size()) Fail();
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) Fail();
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          std::uint32_t code = Hex4();
          // A surrogate pair makes one character above the basic plane.
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            const std::uint32_t low = Hex4();
            // A high surrogate followed by an escape that is not a low surrogate is an error.
            if (low < 0xDC00 || low >= 0xE000) Fail();
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        // Any other escape letter fails.
        default:
          Fail();
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The parser lives only for this call; the returned tree owns copies of every key and string.
JsonValue JsonValue::Parse(std::string_view text) { return JsonParser(text).Document(); }

// Linear search over the members in document order. A non-object has no members, so it always
// gives null.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (const auto& [name, value] : members_) {
    if (name == key) return &value;
  }
  return nullptr;
}

bool JsonValue::AsBool(bool fallback) const { return kind_ == Kind::Bool ? boolean_ : fallback; }

double JsonValue::AsNumber(double fallback) const {
  return kind_ == Kind::Number ? number_ : fallback;
}

// NaN gives the fallback. Values at or beyond int's limits clamp to them, and the rest truncate:
// -2.7 gives -2, 1e12 gives INT_MAX.
int JsonValue::AsInt(int fallback) const {
  if (kind_ != Kind::Number || std::isnan(number_)) return fallback;
  if (number_ >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (number_ <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(number_);
}

std::string JsonValue::AsString(const std::string& fallback) const {
  return kind_ == Kind::String ? text_ : fallback;
}

int JsonValue::IntAt(std::string_view key, int fallback) const {
  const JsonValue* member = Find(key);
  return member != nullptr ? member->AsInt(fallback) : fallback;
}

bool JsonValue::BoolAt(std::string_view key, bool fallback) const {
  const JsonValue* member = Find(key);
  return member != nullptr ? member->AsBool(fallback) : fallback;
}

// Unlike the other readers it takes no fallback: a missing key or a non-string member gives an
// empty std::string.
std::string JsonValue::StringAt(std::string_view key) const {
  const JsonValue* member = Find(key);
  return member != nullptr ? member->AsString() : std::string();
}

}  // namespace velnor
