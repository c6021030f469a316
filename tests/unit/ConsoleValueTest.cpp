// Turning console values, which arrive as floats, into whole numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "ConsoleValue.h"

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

}  // namespace
}  // namespace kestav::test
