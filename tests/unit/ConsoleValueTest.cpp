// Console numbers: values, which arrive as floats, turned into whole
// numbers, and the words after a command read as the console reads numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "CommandWords.h"
#include "ConsoleValue.h"
#include "pluginsdk/ConsoleNumber.h"

namespace kestav::test {
namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

TEST(WholePart, TruncatesTowardZeroAndRejectsWhatHasNoInt32WholePart) {
  struct Case {
    float value;
    std::optional<std::int32_t> whole;
    // As the processor's own conversion answers.
    std::int32_t truncated;
  };
  const Case kCases[] = {
      {15.9F, 15, 15},
      {-15.9F, -15, -15},
      {59.99F, 59, 59},
      {-0.0F, 0, 0},
      {-2147483648.0F, kLowest, kLowest},
      {2147483520.0F, 2147483520, 2147483520},  // the largest float below 2^31
      {2147483648.0F, std::nullopt, kLowest},
      {-2147483904.0F, std::nullopt, kLowest},  // the next float below -2^31
      {std::numeric_limits<float>::quiet_NaN(), std::nullopt, kLowest},
      {std::numeric_limits<float>::infinity(), std::nullopt, kLowest},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value);
    EXPECT_EQ(wholePart(c.value), c.whole);
    EXPECT_EQ(truncateToInt32(c.value), c.truncated);
  }
}

// A number after a command means what the same text means set into a
// variable: the console's own reader is the oracle, for the texts at the
// edges of a decimal's shape and of a double's range.
TEST(CommandWords, ReadNumbersAsTheConsoleReadsThem) {
  const char* const kTexts[] = {
      "0", "-0", "15", "2.5", "-2.5", ".5", "5.", "-.5", "007", "1e1", "1e+1", "1E+1", "1e-1",
      "2.5E-0", "1e+400", "-1e400", "1e-400", "-1e-400", "4.9e-324", "1e-320",
      "0.30000000000000004", "123456789012345678901234567890.5",
      // Not numbers to either.
      "+1", "+.5", "1e", "1e+", "1e-", "e1", ".", "-", "", " 1", "1 ", "1,5", "0x10", "0x1p5",
      "inf", "-inf", "nan", "infinity", "1e1.5", "1..2", "--1", "1e++1", "1e+-1", "5s"};
  for (const char* text : kTexts) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const std::optional<sdk::ConsoleNumber> console = sdk::readConsoleNumber(text);
    const std::optional<double> words = parseDecimalNumber(text);
    ASSERT_EQ(words.has_value(), console.has_value());
    if (console) {
      EXPECT_EQ(*words, console->value);
    }
  }
}

}  // namespace
}  // namespace kestav::test
