#pragma once
// A small JSON reader for the compositors' IPC answers (sway's tree and
// outputs, Hyprland's windows and monitors). Only what those answers hold:
// no writer, numbers as double.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velnor {

class JsonValue {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  // The document in `text`; throws VelnorError when it is not JSON (or
  // nests deeper than any answer we read).
  static JsonValue Parse(std::string_view text);

  Kind GetKind() const { return kind_; }
  bool IsObject() const { return kind_ == Kind::Object; }
  bool IsArray() const { return kind_ == Kind::Array; }

  // The member `key` of an object; null for a missing key or a non-object.
  const JsonValue* Find(std::string_view key) const;
  // Array elements (empty for anything else).
  const std::vector<JsonValue>& Items() const { return items_; }

  // The value as a type, or `fallback` when it is of another kind.
  bool AsBool(bool fallback = false) const;
  double AsNumber(double fallback = 0.0) const;
  // Numbers as int, rounded toward zero, clamped to int's range.
  int AsInt(int fallback = 0) const;
  std::string AsString(const std::string& fallback = {}) const;

  // The member's value, or the fallback when absent or of another kind.
  int IntAt(std::string_view key, int fallback = 0) const;
  bool BoolAt(std::string_view key, bool fallback = false) const;
  std::string StringAt(std::string_view key) const;

 private:
  friend class JsonParser;
  Kind kind_ = Kind::Null;
  bool boolean_ = false;
  double number_ = 0.0;
  std::string text_;
  std::vector<JsonValue> items_;
  std::vector<std::pair<std::string, JsonValue>> members_;
};

}  // namespace velnor
