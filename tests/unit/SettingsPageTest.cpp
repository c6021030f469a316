// The settings page for the platform's settings window, read as the platform
// reads it and checked against the real module's console variables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Console.h"
#include "Harness.h"
#include "ModuleSupport.h"

namespace kestav::test {
namespace {

// Feeds settings pages to the console's `settings` command and compares its return value and
// printed text with what is expected. The fixture loads the module first, because a page's
// variables and commands are checked against the loaded plug-in. The page as shown goes to `out`,
// problems go to `err`, and a page with problems makes the command return false. Both streams live
// as long as the test and keep growing, so a test that runs several pages has to clear a stream
// before it judges the next one.
class SettingsPageTest : public ::testing::Test {
 protected:
  // EXPECT rather than ASSERT, since ASSERT's return statement is not allowed in a constructor.
  // After a failed load the test body therefore still runs, and its own checks will fail too.
  SettingsPageTest() { EXPECT_TRUE(harness.load().ok()); }

  // Runs `settings` on a file holding `text`; true when the page was fine.
  bool check(const std::string& text) {
    const std::filesystem::path file = folder / "page.set";
    // Binary mode keeps the CR and LF bytes exactly as the case spells them. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before the
    // command reads it.
    std::ofstream(file, std::ios::binary) << text;
    err.str("");
    // The last two arguments come back as the "test:1:" in front of the command's own error line.
    return console.execute("settings " + file.string(), "test", 1);
  }

  const ScratchFolder scratch{"kestav-settings"};
  // Members are built in declaration order, so this reference has to stay below `scratch`.
  const std::filesystem::path& folder = scratch.path();
  std::ostringstream out;
  std::ostringstream err;
  host::Harness harness{KESTAV_MODULE_PATH};
  // Built from the harness and both streams, so it comes after them and is destroyed before them.
  host::Console console{harness, out, err};
};

TEST_F(SettingsPageTest, OurPageFitsTheModulesConsoleVariables) {
  EXPECT_TRUE(console.execute(std::string("settings ") + KESTAV_SETTINGS_PAGE, "test", 1))
      << err.str();
  EXPECT_EQ(err.str(), "");
  const std::string page = out.str();
  for (const char* shown : {
           "settings page: KESTAV Auto Screenshot\n",
           "  drop-down \"When to take a screenshot\": After every match (autoscreenshot_enabled = "
           "1)",
           "  integer slider \"Seconds to wait after the match ends\": 15 (screenshot_delay, 0 to "
           "60)\n",
           "  drop-down \"Key to press\": F12 (screenshot_button = 0); choices: F12, F9, Game Bar "
           "(Windows+Alt+Print Screen), Print Screen\n",
           "  integer slider \"Milliseconds each key stays down: OBS Studio needs 100 (0: "
           "none)\": 0 (screenshot_hold, 0 to 500)\n",
           "as OBS Studio does: set the milliseconds above to 100.",
           // The capture window's hours as the table makes them, whole.
           "only from 02:00 to 02:59 UTC between mid-March and early November, from 03:00 to "
           "03:59 UTC the rest of the year",
           "in the console (F6): screenshot_folder \"C:\\Users\\YOU\\Videos\\Captures\"\n",
           "  button \"Take a test screenshot\": runs \"autoscreenshot_test\"\n",
           "  button \"When is the next capture?\": runs \"autoscreenshot_next\"\n",
       }) {
    // Looks for each piece anywhere in the output, so the order of the controls is not checked.
    EXPECT_NE(page.find(shown), std::string::npos) << shown << "\nin\n" << page;
  }
}

TEST_F(SettingsPageTest, EveryBrokenLineGetsAnErrorWithItsLineNumber) {
  struct Case {
    const char* text;
    // Each text starts at the colon before the line number; the loop puts the file's path in
    // front, giving for example "<folder>/page.set:2: error: ...".
    std::vector<std::string> errors;
  };
  const Case kCases[] = {
      {"", {":1: error: the file is empty: it has no title"}},
      {"\n9|text\n", {":1: error: the first line must be the page's title"}},
      {"Page\n3|Thing|x\n", {":2: error: unknown control number 3"}},
      {"Page\nx|Thing\n", {":2: error: cannot read the control number \"x\""}},
      {"Page\n4|Delay|screenshot_delay|0\n",
       {":2: error: a slider has 5 fields (4|Label|variable|min|max), this line 4"}},
      {"Page\n1|Enabled|no_such_variable\n",
       {":2: error: no console variable \"no_such_variable\" is registered by the loaded plug-in"}},
      {"Page\n5|Delay|screenshot_delay|0|30\n",
       {":2: error: the slider runs from 0 to 30, screenshot_delay from 0 to 60"}},
      {"Page\n5|Delay|screenshot_delay|0|59.5\n",
       {":2: error: an integer slider's range must be whole numbers"}},
      {"Page\n4|Delay|screenshot_delay|zero|60\n",
       {":2: error: the slider's range \"zero\" to \"60\" is not two numbers"}},
      {"Page\n6|Mode|autoscreenshot_enabled|Always@1&Sometimes@7\n",
       {":2: error: the choice \"Sometimes\" sets 7, outside autoscreenshot_enabled's range 0 to "
        "4"}},
      {"Page\n6|Mode|autoscreenshot_enabled|Always@1&Never\n",
       {":2: error: cannot read the choice \"Never\" (Text@value)"}},
      // A button runs a command of the plug-in's, not the platform's own.
      {"Page\n0|Refresh|cl_settings_refreshplugins\n",
       {":2: error: the button \"Refresh\" runs \"cl_settings_refreshplugins\", which is no "
        "command of the loaded plug-in"}},
      {"Page\n0|Nothing|\n",
       {":2: error: the button \"Nothing\" runs \"\", which is no command of the loaded plug-in"}},
      // Words its command would answer with its usage line alone.
      {"Page\n0|Btn|autoscreenshot_test 99\n",
       {":2: error: the button \"Btn\" runs \"autoscreenshot_test 99\", and autoscreenshot_test "
        "does not take those words (it would answer with its usage line)"}},
      {"Page\n0|Btn|autoscreenshot_test 1 2\n",
       {":2: error: the button \"Btn\" runs \"autoscreenshot_test 1 2\", and autoscreenshot_test "
        "does not take those words (it would answer with its usage line)"}},
      {"Page\n0|Btn|autoscreenshot_test 0x10\n",
       {":2: error: the button \"Btn\" runs \"autoscreenshot_test 0x10\", and autoscreenshot_test "
        "does not take those words (it would answer with its usage line)"}},
      {"Page\n0|When|autoscreenshot_next now\n",
       {":2: error: the button \"When\" runs \"autoscreenshot_next now\", and autoscreenshot_next "
        "does not take those words (it would answer with its usage line)"}},
      // Every bound and label is checked, not only the upper ones.
      {"Page\n6|Mode|autoscreenshot_enabled|Always@1&Below@-1\n",
       {":2: error: the choice \"Below\" sets -1, outside autoscreenshot_enabled's range 0 to 4"}},
      {"Page\n4|Delay|screenshot_delay|5|60\n",
       {":2: error: the slider runs from 5 to 60, screenshot_delay from 0 to 60"}},
      {"Page\n6|Mode|autoscreenshot_enabled|@1\n",
       {":2: error: cannot read the choice \"@1\" (Text@value)"}},
      // Past a float's range: refused by range, with no float to show.
      {"Page\n6|Mode|autoscreenshot_enabled|Huge@1e300\n",
       {":2: error: the choice \"Huge\" sets 1e300, outside autoscreenshot_enabled's range 0 to "
        "4"}},
      // A choice whose float means another mode than its text.
      {"Page\n6|Mode|autoscreenshot_enabled|Fridays@3.99999999999999999999\n",
       {":2: error: the choice \"Fridays\" sets 3.99999999999999999999, stored as 4 (the nearest "
        "32-bit float), which means something else"}},
      // Lines that end in CR alone (old Mac files) are lines, and a page
      // needs a control.
      {"Page\r5|Delay|screenshot_delay|0|30\r",
       {":2: error: the slider runs from 0 to 30, screenshot_delay from 0 to 60"}},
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
    std::string expected;
    for (const std::string& error : c.errors) expected += page + error + "\n";
    // The command ends with one summary line holding the count: one error gives "has 1 problem",
    // two give "has 2 problems".
    expected += "test:1: error: " + page + " has " + std::to_string(c.errors.size()) +
                (c.errors.size() == 1 ? " problem\n" : " problems\n");
    EXPECT_EQ(err.str(), expected);
  }
  // The accepted counterpart to the cases above: an empty line, controls 8 and 7 with no fields,
  // and several spaces before a command's argument. The test command takes 0, 5 and 60 here, while
  // 99 is refused above.
  EXPECT_TRUE(check(
      "Page\n\n8\n7\n9|Just words\n0|Test in 5 s|autoscreenshot_test 5\n0|Now|autoscreenshot_test "
      "  0\n0|Soon|autoscreenshot_test 60\n0|When|autoscreenshot_next\n"))
      << err.str();
  EXPECT_FALSE(console.execute("settings", "test", 1));
  EXPECT_FALSE(console.execute("settings " + (folder / "missing.set").string(), "test", 1));
}

TEST_F(SettingsPageTest, FilesItCannotTakeAreRefusedByName) {
  const std::filesystem::path page = folder / "page.set";
  struct Case {
    const char* what;
    // Runs inside the loop, not when the table is built, so each file is made just before its own
    // check.
    std::function<void()> make;
    std::string error;
  };
  const Case kCases[] = {
      {"a folder", [&] { std::filesystem::create_directory(page); },
       "page.set is a folder, not a settings page"},
      // Sparse: 2 GiB on paper, nothing on disk.
      {"2 GiB",
       [&] {
         // resize_file needs an existing file, so an empty one is created and closed first.
         std::ofstream(page).close();
         // The ULL matters: 2 << 30 is 2,147,483,648, one more than a 32-bit int can hold.
         std::filesystem::resize_file(page, 2ULL << 30);
       },
       "page.set is larger than 1 MiB, more than this host reads"},
      {"a line of 5,000 bytes", [&] { std::ofstream(page) << "Page\n"
                                                          << std::string(5000, 'x'); },
       "cannot read " + page.string() + ": a line is longer than 4 KiB"},
      {"no plug-in loaded",
       [&] {
         std::ofstream(page) << "Page\n8\n";
         // The plug-in stays unloaded from here on, so this case must remain the last. A failed
         // ASSERT leaves just this lambda, and the loop would still run the command.
         ASSERT_TRUE(harness.unload().ok());
       },
       "no plug-in is loaded to check " + page.string() + " against; 'plugin load' first"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The first case leaves a folder under this name, which would keep the next one from opening a
    // file there. A path that does not exist yet is no error for remove_all.
    std::filesystem::remove_all(page);
    c.make();
    err.str("");
    out.str("");
    EXPECT_FALSE(console.execute("settings " + page.string(), "test", 1));
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    // Nothing of a refused page is shown, not even when its title was readable, as in the case
    // with the line of 5,000 bytes.
    EXPECT_EQ(out.str(), "");
  }
}

TEST_F(SettingsPageTest, ThousandsOfBrokenLinesAreCountedNotAllKept) {
  std::string page = "Page\n";
  // 200,000 lines of 5 bytes plus the title make 1,000,005 bytes, just under the 1 MiB limit of
  // 1,048,576. With about 210,000 lines the file would be refused for its size and no line would
  // be counted.
  for (int line = 0; line < 200000; ++line) page += "junk\n";
  EXPECT_FALSE(check(page));
  const std::string errors = err.str();
  EXPECT_NE(errors.find("page.set:101: error: cannot read the control number \"junk\"\n"),
            std::string::npos);
  EXPECT_EQ(errors.find("page.set:102: error"), std::string::npos) << "more than 100 kept";
  // 200,000 errors less the 100 kept leave 199,900. The failure message is cut to 300 characters
  // to stay readable.
  EXPECT_NE(errors.find("page.set: and 199900 more\n"), std::string::npos) << errors.substr(0, 300);
  // The summary counts every broken line, including those whose text was dropped.
  EXPECT_NE(errors.find("has 200000 problems"), std::string::npos);
}

}  // namespace
}  // namespace kestav::test
