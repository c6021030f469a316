// The settings page for the platform's settings window, read as the platform
// reads it and checked against the real module's console variables.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CaptureFacts.h"
#include "Console.h"
#include "ConsoleValue.h"
#include "Harness.h"
#include "ModuleSupport.h"
#include "ScreenshotButtons.h"
#include "Settings.h"
#include "Version.h"

namespace kestav::test {
namespace {

// Runs the console's settings command against the real module, with the console's output and
// errors caught in two string streams. Members are built in declaration order, and folder is
// initialised from scratch and console from harness, out and err, so each must stay below what it
// uses.
class SettingsPageTest : public ::testing::Test {
 protected:
  // EXPECT, because a fatal ASSERT returns from its function and cannot be used in a constructor.
  // After a failed load the test body therefore still runs.
  SettingsPageTest() { EXPECT_TRUE(harness.load().ok()); }

  // Runs `settings` on a file holding `text`; true when the page was fine.
  bool check(const std::string& text) {
    // The same file name is overwritten on each call, so one test can check many pages in turn.
    const std::filesystem::path file = folder / "page.set";
    // Binary mode keeps CR and LF as given, which the line-ending cases depend on. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before the
    // console opens it.
    std::ofstream(file, std::ios::binary) << text;
    // Only err is emptied, so it holds the messages of this one call; out keeps growing from call
    // to call.
    err.str("");
    // The last two arguments name the source and line of the command itself; they come back as the
    // "test:1:" in front of the closing error.
    return console.execute("settings " + file.string(), "test", 1);
  }

  const ScratchFolder scratch{"kestav-settings"};
  const std::filesystem::path& folder = scratch.path();
  std::ostringstream out;
  std::ostringstream err;
  host::Harness harness{KESTAV_MODULE_PATH};
  host::Console console{harness, out, err};
};

// The page the build makes, as the platform shows it: each control on the
// variable or command the table names, with the module's own bounds and
// defaults, and the capture window's hours.
TEST_F(SettingsPageTest, OurPageFitsTheModulesConsoleVariables) {
  EXPECT_TRUE(console.execute(std::string("settings ") + KESTAV_SETTINGS_PAGE, "test", 1))
      << err.str();
  // Success alone is not enough: a page that passes must also leave nothing on the error stream.
  EXPECT_EQ(err.str(), "");
  const std::string page = out.str();
  // Builds the line expected for an integer slider. The lower bound is the fixed text "0", so a
  // setting with another minimum would need a change here.
  const auto slider = [](const char* label, const Setting& setting) {
    return std::string("  integer slider \"") + label +
           "\": " + std::to_string(setting.defaultValue) + " (" + setting.name + ", 0 to " +
           formatNumber(setting.max) + ")\n";
  };
  const auto button = [](const char* label, const char* command) {
    return std::string("  button \"") + label + "\": runs \"" + command + "\"\n";
  };
  // Hour 2 gives "02:00 to 02:59 UTC", 18 characters and the terminator, well within the 32 bytes.
  const auto hours = [](int hour) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:00 to %02d:59 UTC", hour, hour);
    return std::string(text);
  };
  // Each text is looked for on its own, so their order on the page is not checked. Every element
  // must be a std::string, because the type of the braced list is deduced from all of them; that
  // is why the plain literals are wrapped.
  for (const std::string& shown : {
           std::string("settings page: ") + KESTAV_AUTOSCREENSHOT_NAME + "\n",
           slider("Seconds to wait after the match ends", kDelay),
           slider("Milliseconds each key stays down: OBS Studio needs 100 (0: none)", kHold),
           std::string("as OBS Studio does: set the milliseconds above to 100."),
           "only from " + hours(kSummerCaptureHour) + " between mid-March and early November, " +
               "from " + hours(kWinterCaptureHour) + " the rest of the year",
           "presses the key after " + formatNumber(kDefaultTestSeconds) + " seconds",
           std::string("in the console (F6): ") + kFolder.name +
               " \"C:\\Users\\YOU\\Videos\\Captures\"\n",
           button("Take a test screenshot", kTestCommand),
           button("When is the next capture?", kNextCommand),
           button("Find my screenshot folder", kFindFolderCommand),
       }) {
    EXPECT_NE(page.find(shown), std::string::npos) << shown << "\nin\n" << page;
  }
  // Each drop-down shows its variable's default as one of its choices, and
  // offers a choice for each row of its table (a label may hold a comma
  // too, so there are at least as many as rows).
  struct DropDown {
    const char* label;
    Setting setting;
    // The size of the module's own table, so a row added there without a choice on the page is
    // noticed by the count below.
    std::size_t rows;
  };
  for (const DropDown& dropDown :
       {DropDown{"When to take a screenshot", kCaptureMode, std::size(kCaptureModes)},
        DropDown{"Key to press", kButton, std::size(kButtons)}}) {
    SCOPED_TRACE(dropDown.label);
    const std::string start = std::string("  drop-down \"") + dropDown.label + "\": ";
    const std::size_t at = page.find(start);
    ASSERT_NE(at, std::string::npos) << page;
    // Cuts out this control's line alone, so that commas on later lines are not counted. Were
    // there no newline, substr would stop at the end of the page.
    const std::string line = page.substr(at, page.find('\n', at) - at);
    // Ties the control to its variable and default, and also marks where the list of choices
    // begins.
    const std::string current = std::string(" (") + dropDown.setting.name + " = " +
                                std::to_string(dropDown.setting.defaultValue) + "); choices: ";
    const std::size_t choices = line.find(current);
    ASSERT_NE(choices, std::string::npos) << line;
    EXPECT_EQ(line.find("(none of the choices"), std::string::npos) << line;
    std::size_t separators = 0;
    // Counting starts at the variable's name, past the label of the current choice, so a comma in
    // that label does not count.
    for (std::size_t comma = line.find(", ", choices); comma != std::string::npos;
         comma = line.find(", ", comma + 1)) {
      ++separators;
    }
    // Choices are joined by ", ", so three choices have two separators; hence the one added.
    EXPECT_GE(separators + 1, dropDown.rows) << line;
  }
}

TEST_F(SettingsPageTest, EveryBrokenLineGetsAnErrorWithItsLineNumber) {
  // The text is a whole page file. The errors leave out the file's path, which the loop below puts
  // in front of each.
  struct Case {
    std::string text;
    std::vector<std::string> errors;
  };
  // The module's names and bounds, and values just past them.
  const std::string delay = kDelay.name;
  const std::string delayMax = formatNumber(kDelay.max);
  // One below the variable's maximum, so a slider ending here is too narrow: with a maximum of 60
  // it would stop at 59.
  const std::string belowDelayMax = formatNumber(kDelay.max - 1.0F);
  const std::string mode = kCaptureMode.name;
  const std::string modeRange = mode + "'s range 0 to " + formatNumber(kCaptureMode.max);
  const std::string pastMode = formatNumber(kCaptureMode.max + 3.0F);
  const std::string test = kTestCommand;
  const std::string next = kNextCommand;
  // Past the longest wait the test command takes. The longest itself is accepted, as the good page
  // below shows.
  const std::string pastLongest = formatNumber(kLongestTestSeconds + 39.0);
  const std::string usageOnly = "does not take those words (it would answer with its usage line)";
  const Case kCases[] = {
      {"", {":1: error: the file is empty: it has no title"}},
      {"\n9|text\n", {":1: error: the first line must be the page's title"}},
      {"Page\n3|Thing|x\n", {":2: error: unknown control number 3"}},
      {"Page\nx|Thing\n", {":2: error: cannot read the control number \"x\""}},
      {"Page\n4|Delay|" + delay + "|0\n",
       {":2: error: a slider has 5 fields (4|Label|variable|min|max), this line 4"}},
      {"Page\n1|Enabled|no_such_variable\n",
       {":2: error: no console variable \"no_such_variable\" is registered by the loaded plug-in"}},
      {"Page\n5|Delay|" + delay + "|0|" + belowDelayMax + "\n",
       {":2: error: the slider runs from 0 to " + belowDelayMax + ", " + delay + " from 0 to " +
        delayMax}},
      {"Page\n5|Delay|" + delay + "|0|" + belowDelayMax + ".5\n",
       {":2: error: an integer slider's range must be whole numbers"}},
      {"Page\n4|Delay|" + delay + "|zero|60\n",
       {":2: error: the slider's range \"zero\" to \"60\" is not two numbers"}},
      {"Page\n6|Mode|" + mode + "|Always@1&Sometimes@" + pastMode + "\n",
       {":2: error: the choice \"Sometimes\" sets " + pastMode + ", outside " + modeRange}},
      {"Page\n6|Mode|" + mode + "|Always@1&Never\n",
       {":2: error: cannot read the choice \"Never\" (Text@value)"}},
      // A button runs a command of the plug-in's, not the platform's own.
      {"Page\n0|Refresh|cl_settings_refreshplugins\n",
       {":2: error: the button \"Refresh\" runs \"cl_settings_refreshplugins\", which is no "
        "command of the loaded plug-in"}},
      {"Page\n0|Nothing|\n",
       {":2: error: the button \"Nothing\" runs \"\", which is no command of the loaded plug-in"}},
      // Words its command would answer with its usage line alone.
      {"Page\n0|Btn|" + test + " " + pastLongest + "\n",
       {":2: error: the button \"Btn\" runs \"" + test + " " + pastLongest + "\", and " + test +
        " " + usageOnly}},
      {"Page\n0|Btn|" + test + " 1 2\n",
       {":2: error: the button \"Btn\" runs \"" + test + " 1 2\", and " + test + " " + usageOnly}},
      {"Page\n0|Btn|" + test + " 0x10\n",
       {":2: error: the button \"Btn\" runs \"" + test + " 0x10\", and " + test + " " + usageOnly}},
      {"Page\n0|When|" + next + " now\n",
       {":2: error: the button \"When\" runs \"" + next + " now\", and " + next + " " + usageOnly}},
      // Every bound and label is checked, not only the upper ones.
      {"Page\n6|Mode|" + mode + "|Always@1&Below@-1\n",
       {":2: error: the choice \"Below\" sets -1, outside " + modeRange}},
      {"Page\n4|Delay|" + delay + "|5|" + delayMax + "\n",
       {":2: error: the slider runs from 5 to " + delayMax + ", " + delay + " from 0 to " +
        delayMax}},
      {"Page\n6|Mode|" + mode + "|@1\n", {":2: error: cannot read the choice \"@1\" (Text@value)"}},
      // Past a float's range: refused by range, with no float to show.
      {"Page\n6|Mode|" + mode + "|Huge@1e300\n",
       {":2: error: the choice \"Huge\" sets 1e300, outside " + modeRange}},
      // A choice whose float means another mode than its text.
      {"Page\n6|Mode|" + mode + "|Top@" + formatNumber(kCaptureMode.max - 1.0F) +
           ".99999999999999999999\n",
       {":2: error: the choice \"Top\" sets " + formatNumber(kCaptureMode.max - 1.0F) +
        ".99999999999999999999, stored as " + formatNumber(kCaptureMode.max) +
        " (the nearest 32-bit float), which means something else"}},
      // Lines that end in CR alone (old Mac files) are lines, and a page
      // needs a control.
      {"Page\r5|Delay|" + delay + "|0|" + belowDelayMax + "\r",
       {":2: error: the slider runs from 0 to " + belowDelayMax + ", " + delay + " from 0 to " +
        delayMax}},
      {"Page\n", {":1: error: the page has no controls"}},
      {"Page\r\r\r", {":3: error: the page has no controls"}},
      // Empty lines count, and every problem is reported.
      {"Page\n\n3|x\n\n1|a|nope\r\n",
       {":3: error: unknown control number 3",
        ":5: error: no console variable \"nope\" is registered by the loaded plug-in"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(check(c.text));
    // The whole output: each expected error and nothing else.
    const std::string page = (folder / "page.set").string();
    // Rebuilds the error stream in full: the page's own errors in file order, then the console's
    // summary, with "problem" for one and "problems" for more.
    std::string expected;
    for (const std::string& error : c.errors) expected += page + error + "\n";
    expected += "test:1: error: " + page + " has " + std::to_string(c.errors.size()) +
                (c.errors.size() == 1 ? " problem\n" : " problems\n");
    EXPECT_EQ(err.str(), expected);
  }
  const std::string defaultWait = formatNumber(kDefaultTestSeconds);
  // A page that must pass: an empty line, controls 8 and 7 without fields, and the test command
  // with no more than one number, including extra spaces before a 0 and the longest wait itself.
  EXPECT_TRUE(check("Page\n\n8\n7\n9|Just words\n0|Test in " + defaultWait + " s|" + test + " " +
                    defaultWait + "\n0|Now|" + test + "   0\n0|Soon|" + test + " " +
                    formatNumber(kLongestTestSeconds) + "\n0|When|" + next + "\n"))
      << err.str();
  EXPECT_FALSE(console.execute("settings", "test", 1));
  EXPECT_FALSE(console.execute("settings " + (folder / "missing.set").string(), "test", 1));
}

TEST_F(SettingsPageTest, FilesItCannotTakeAreRefusedByName) {
  const std::filesystem::path page = folder / "page.set";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string error;
  };
  // The lambdas hold references to page and harness, so they must run inside this test. The case
  // that unloads the plug-in stays last, since nothing loads it again.
  const Case kCases[] = {
      {"a folder", [&] { std::filesystem::create_directory(page); },
       "page.set is a folder, not a settings page"},
      // Sparse: 2 GiB on paper, nothing on disk.
      {"2 GiB",
       [&] {
         // resize_file needs an existing file, so an empty one is made first. The ULL matters too:
         // 2 << 30 does not fit a 32-bit int.
         std::ofstream(page).close();
         std::filesystem::resize_file(page, 2ULL << 30);
       },
       "page.set is larger than 1 MiB, more than this host reads"},
      {"a line of 5,000 bytes", [&] { std::ofstream(page) << "Page\n"
                                                          << std::string(5000, 'x'); },
       "cannot read " + page.string() + ": a line is longer than 4 KiB"},
      {"no plug-in loaded",
       [&] {
         std::ofstream(page) << "Page\n8\n";
         // ASSERT returns from the lambda only; the loop still goes on to run the command.
         ASSERT_TRUE(harness.unload().ok());
       },
       "no plug-in is loaded to check " + page.string() + " against; 'plugin load' first"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The previous case may have left a folder or a file under this name; remove_all takes either,
    // and a missing one is no error.
    std::filesystem::remove_all(page);
    c.make();
    err.str("");
    out.str("");
    EXPECT_FALSE(console.execute("settings " + page.string(), "test", 1));
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    // A refused file must show no part of a page, which is why out is emptied before each case as
    // well.
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(SettingsPageTest, ThousandsOfBrokenLinesAreCountedNotAllKept) {
  std::string page = "Page\n";
  // 200,000 lines of 5 bytes and the title make 1,000,005 bytes, just under the 1 MiB at which the
  // file would be refused unread. Keep that in mind before adding lines.
  for (int line = 0; line < 200000; ++line) page += "junk\n";
  EXPECT_FALSE(check(page));
  const std::string errors = err.str();
  EXPECT_NE(errors.find("page.set:101: error: cannot read the control number \"junk\"\n"),
            std::string::npos);
  EXPECT_EQ(errors.find("page.set:102: error"), std::string::npos) << "more than 100 kept";
  // 200,000 broken lines less the 100 kept leave 199,900, while the summary still gives the full
  // count.
  EXPECT_NE(errors.find("page.set: and 199900 more\n"), std::string::npos) << errors.substr(0, 300);
  EXPECT_NE(errors.find("has 200000 problems"), std::string::npos);
}

}  // namespace
}  // namespace kestav::test
