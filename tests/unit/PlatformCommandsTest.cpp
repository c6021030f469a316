// The console commands that only work where the host owns the clock, zone
// and keyboard: on Windows the module reads the system's, and the host says so.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Console.h"
#include "Harness.h"
#include "HostPlatform.h"

namespace kestav::test {
namespace {

TEST(PlatformCommands, ClockZoneAndKeyboardWorkOnlyWhereTheHostOwnsThem) {
  struct Case {
    const char* command;
    const char* refusal;
  };
  const Case kCases[] = {
      {"clock 2027-06-15 02:30", "the clock cannot be set here"},
      {"tz UTC", "the time zone cannot be changed here"},
      {"keyboard us", "the keyboard layout cannot be changed here"},
  };
  // Known from the build, not from the host's own answer.
#if defined(_WIN32)
  constexpr bool ownsThem = false;
#else
  constexpr bool ownsThem = true;
#endif
  EXPECT_EQ(host::hasVirtualClock(), ownsThem);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    std::ostringstream out;
    std::ostringstream err;
    host::Harness harness(KESTAV_MODULE_PATH);
    host::Console console(harness, out, err);
    EXPECT_EQ(console.execute(c.command, "test", 1), ownsThem);
    EXPECT_EQ(err.str().find(c.refusal) != std::string::npos, !ownsThem) << err.str();
  }
}

}  // namespace
}  // namespace kestav::test
