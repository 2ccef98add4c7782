/*
 * Checks the rules for turning text into a 32-bit integer. TryStrToInt gives an empty optional for
 * rejected text, StrToInt throws EConvertError, and StrToIntDef returns its default. Hex text
 * starts with "$", "x", "X", "0x" or "0X" and may use all 32 bits, so "$FFFFFFFF" reads as -1 and
 * "$80000000" as INT32_MIN. Decimal text must fit the signed range.
 */
#include "common/IntegerText.h"

#include <gtest/gtest.h>

#include "common/Errors.h"

namespace velnor {
namespace {

// An empty expected value means the text must be rejected.
struct Case {
  const char* text;
  std::optional<std::int32_t> expected;
};

TEST(IntegerText, AcceptsExactlyTheRule) {
  // Leading spaces are skipped, but a tab is not, and neither are trailing spaces. Both "12 " and
  // "\t1" fail while "  12" gives 12.
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"+7", 7},
      {"-5", -5},
      {"007", 7},
      {"  12", 12},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"$FF", 255},
      {"xff", 255},
      {"X1a", 26},
      {"0x10", 16},
      {"0XaB", 171},
      {"$FFFFFFFF", -1},
      {" $80000000", INT32_MIN},
      // Not accepted: nothing, trailing characters, a lone sign, out of range,
      // a signed hex number, too many hex bits, a leading tab.
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12 ", std::nullopt},
      {"1a", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"-$1", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"$100000000", std::nullopt},
      {"\t1", std::nullopt},
      {"true", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) {
    // The text is quoted in the failure message so that leading and trailing spaces stay visible.
    EXPECT_EQ(TryStrToInt(c.text), c.expected) << "text: \"" << c.text << "\"";
  }
}

TEST(IntegerText, ConversionErrorAndDefault) {
  EXPECT_THROW(StrToInt("abc"), EConvertError);
  EXPECT_EQ(StrToInt(" -3"), -3);
  EXPECT_EQ(StrToIntDef("abc", 9), 9);
  // "0x0" is valid hex zero, so the default 9 is not used.
  EXPECT_EQ(StrToIntDef("0x0", 9), 0);
}

}  // namespace
}  // namespace velnor
