// The host console's handling of bad input: a clear message on the error
// stream naming the line, a failed status, and state that stays sane.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Console.h"
#include "TestSupport.h"
#include "TextConversions.h"

namespace kestav::test {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  bool run(const std::string& command) { return console.execute(command, "test.script", 7); }

  std::ostringstream out;
  std::ostringstream err;
  host::Harness harness{KESTAV_MODULE_PATH};
  host::Console console{harness, out, err};
};

TEST_F(ConsoleTest, RefusesBadCommandsWithAMessageThatNamesTheLine) {
  struct Case {
    const char* command;
    const char* message;
  };
  const Case kCases[] = {
      {"screenshot_delay abc", "'abc' is not a finite number; screenshot_delay stays 15"},
      {"screenshot_delay nan", "'nan' is not a finite number"},
      {"screenshot_delay inf", "'inf' is not a finite number"},
      {"screenshot_delay -inf", "'-inf' is not a finite number"},
      {"frobnicate", "unknown command or console variable 'frobnicate'"},
      {"plugin load", "a plug-in is already loaded"},
      {"plugin", "usage: plugin load [PATH|NAME] | plugin unload"},
      {"clock 2027-02-30 02:00", "usage: clock YYYY-MM-DD HH:MM[:SS]"},
      {"clock 1969-12-31 23:59", "the clock runs from 1970-01-01"},
      {"clock tomorrow", "usage: clock"},
      {"clock 2027-06-15 -1:-1:-1", "usage: clock"},
      {"clock 2027-06-15 02:-1", "usage: clock"},
      {"clock 2027-+6-15 02:30", "usage: clock"},
      {"clock 2027-06-15 2:30:00", "usage: clock"},
      {"wait -1", "a wait lasts from 0 seconds to ten years"},
      {"wait 400000000", "a wait lasts from 0 seconds to ten years"},
      {"wait soon", "usage: wait SECONDS"},
      {"wait nan", "usage: wait SECONDS"},
      // The whole of the argument is the number.
      {"wait 5s", "usage: wait SECONDS"},
      {"wait 10 20", "usage: wait SECONDS"},
      {"tz Not/AZone", "unknown time zone 'Not/AZone'"},
      {"tz ../../etc/passwd", "unknown time zone"},
      {"tz zone.tab", "unknown time zone 'zone.tab': not a zone file"},
      {"tz iso3166.tab", "not a zone file"},
      {"tz tzdata.zi", "not a zone file"},
      {"tz leap-seconds.list", "not a zone file"},
      {"tz right/UTC", "time zone 'right/UTC' counts leap seconds"},
      {"tz right/Europe/London", "counts leap seconds"},
      {"tz Europe//Kyiv", "unknown time zone"},
      {"keyboard fr", "unknown keyboard layout 'fr' (us or none)"},
      {"keyboard", "usage: keyboard us|none"},
      {"home", "usage: home FOLDER"},
      {"home \"\"", "usage: home FOLDER"},
      {"event", "usage: event NAME"},
      {"matchend now", "usage: matchend"},
      {"help extra", "usage: help"},
      {"cvarlist extra", "usage: cvarlist"},
  };
  ASSERT_TRUE(run("plugin load"));
  // A name with a NUL in it is not cut short and taken.
  err.str("");
  EXPECT_FALSE(run(std::string("tz Europe/Kyiv\0x", 16)));
  EXPECT_NE(err.str().find("unknown time zone 'Europe/Kyiv\\x00x'"), std::string::npos)
      << err.str();
  // Control bytes in a quoted name are shown, not sent to the terminal, and
  // a NUL does not cut the message short.
  err.str("");
  EXPECT_FALSE(run(std::string("bad\x1B[31mname\0\a", 14)));
  EXPECT_NE(err.str().find("'bad\\x1B[31mname\\x00\\x07' (type 'help')\n"), std::string::npos)
      << err.str();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    err.str("");
    EXPECT_FALSE(run(c.command));
    EXPECT_EQ(err.str().rfind("test.script:7: error: ", 0), 0U) << err.str();
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  // Nothing above changed a setting or dropped the plug-in.
  ASSERT_NE(harness.plugin(), nullptr);
  EXPECT_EQ(harness.session().findVariable("screenshot_delay")->value, 15.0F);
  EXPECT_EQ(harness.session().hookCount(kMatchWinnerEvent), 1U);
}

TEST_F(ConsoleTest, ANameWithANulIsRefusedNotCutShort) {
  // The system reads a name only up to its NUL: the tool's folder would be
  // `shots`, which exists, so its every picture name would seem taken.
  const ScratchFolder scratch{"kestav-nul-name"};
  const std::filesystem::path folder = scratch.path() / "shots";
  std::filesystem::create_directories(folder);
  const std::string nul("\0x", 2);
  const std::string kCommands[] = {
      "plugin load KestavAutoScreenshot" + nul,
      "plugin load " + folder.string() + nul + "/module.so",
      "plugins " + folder.string() + nul,
      "tool F12 " + folder.string() + nul,
      "tool F12 \"" + folder.string() + nul + "\"",
      "page png " + folder.string() + nul + "/page.png",
      "home " + folder.string() + nul,
  };
  for (const std::string& command : kCommands) {
    SCOPED_TRACE(host::escaped(command));
    err.str("");
    EXPECT_FALSE(run(command));
    EXPECT_NE(err.str().find("\\x00x"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("' holds a NUL byte, which no file name may"), std::string::npos)
        << err.str();
  }
  EXPECT_EQ(harness.plugin(), nullptr);
  // No tool was set: a test capture saves nothing, and ends.
  ASSERT_TRUE(run("plugin load"));
  ASSERT_TRUE(run("autoscreenshot_test 0"));
  ASSERT_TRUE(run("wait 1"));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(ConsoleTest, OutOfRangeValuesAreClampedAndSaidSo) {
  ASSERT_TRUE(run("plugin load"));
  out.str("");
  EXPECT_TRUE(run("screenshot_delay 99"));
  EXPECT_NE(out.str().find("screenshot_delay = 60 (99 is out of range, clamped)"),
            std::string::npos)
      << out.str();
  EXPECT_TRUE(run("autoscreenshot_enabled -3"));
  EXPECT_EQ(harness.session().findVariable("autoscreenshot_enabled")->value, 0.0F);
  // Tuesdays and Thursdays as typed, Fridays as stored: the console says so.
  out.str("");
  EXPECT_TRUE(run("autoscreenshot_enabled 3.99999999999"));
  EXPECT_NE(out.str().find("autoscreenshot_enabled = 4 (3.99999999999 is stored as 4, the nearest "
                           "32-bit float)"),
            std::string::npos)
      << out.str();
}

TEST_F(ConsoleTest, LoadFailuresLeaveNoPluginAndUnloadNeedsOne) {
  struct Case {
    std::string command;
    const char* message;
  };
  const Case kCases[] = {
      {"plugin load /nonexistent/KestavAutoScreenshot.so", "no plug-in module at"},
      {std::string("plugin load ") + KESTAV_LIBRARY_WITHOUT_RECORD, "exports no 'exports' record"},
      {"plugin unload", "no plug-in is loaded"},
      {"screenshot_delay 5", "unknown command or console variable"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    err.str("");
    EXPECT_FALSE(run(c.command));
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    EXPECT_EQ(harness.plugin(), nullptr);
  }
  EXPECT_TRUE(run("plugin load"));
}

// Drawing the page's picture starts threads of the host's own (natively
// Mesa's, which stay): the plug-in is not blamed for them at unload.
TEST_F(ConsoleTest, APictureOfThePageLeavesNoThreadOfThePlugins) {
  const ScratchFolder folder("kestav-page-picture");
  ASSERT_TRUE(run("plugin load"));
  ASSERT_TRUE(run("page png " + (folder.path() / "page.png").string())) << err.str();
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.path() / "page.png"));
  err.str("");
  EXPECT_TRUE(run("plugin unload")) << err.str();
  EXPECT_EQ(err.str(), "");
}

TEST_F(ConsoleTest, ScriptsSkipCommentsAndBlankLinesAndReportEveryFailure) {
  std::istringstream script(
      "# a comment\n"
      "\n"
      "plugin load   # trailing comment\n"
      "bogus\n"
      "screenshot_button 2\n"
      "also bogus\n");
  EXPECT_FALSE(console.run(script, "night.script", false));
  EXPECT_EQ(err.str(),
            "night.script:4: error: unknown command or console variable 'bogus' (type 'help')\n"
            "night.script:6: error: unknown command or console variable 'also' (type 'help')\n");
  EXPECT_EQ(harness.session().findVariable("screenshot_button")->value, 2.0F);
}

// Text the host did not write itself shows its control bytes as \xHH: a
// plug-in's console line stays one stamped line whatever it holds, and file
// names reach the terminal as text, in the host's own words and in the
// system's.
TEST_F(ConsoleTest, ControlBytesFromOutsideAreShownNotSent) {
  ASSERT_TRUE(run("plugin load"));
  out.str("");
  harness.plugin()->object()->cvarManager->log(std::string("red \x1b[31m bell \a cr \r nul ", 26) +
                                               '\0' + " new\nline");
  const std::string line = out.str();
  EXPECT_EQ(line.substr(line.find("] ") + 2),
            "console: red \\x1B[31m bell \\x07 cr \\x0D nul \\x00 new\\x0Aline\n");

  // A file, which no command can take as a folder.
  const ScratchFolder folder("kestav-console");
  const std::string name = (folder.path() / "shots\x1b[2J\a").string();
  std::ofstream(name) << "x";
  const std::string shown = folder.path().string() + "/shots\\x1B[2J\\x07";
  struct Case {
    std::string command;
    std::string shown;  // in standard output or error
  };
  const Case kCases[] = {
      {"plugins " + name, shown + " is not a folder"},
      {"tool F12 " + name + "/in", "the screenshot tool has no folder '" + shown + "/in'"},
      // The system's words name the file too.
      {"page png " + name + "/page.png", "cannot write " + shown + "/page.png"},
      {"page click \"\x1b[2J\"", "the page shows nothing labelled \"\\x1B[2J\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    out.str("");
    err.str("");
    run(c.command);
    const std::string all = out.str() + err.str();
    EXPECT_NE(all.find(c.shown), std::string::npos) << all;
    EXPECT_EQ(all.find('\x1b'), std::string::npos);
    EXPECT_EQ(all.find('\a'), std::string::npos);
  }
}

// A script or page saved as UTF-16 is said once to be UTF-16, with what to
// do, not read line by line as raw bytes; UTF-8, with or without Notepad's
// byte-order mark, is read.
TEST_F(ConsoleTest, UnicodeTextIsReadAsUtf8AndUtf16IsNamed) {
  const auto utf16 = [](const std::string& text, bool bigEndian, bool mark) {
    std::string bytes = mark ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : "";
    for (const char c : text) {
      bytes += bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
    }
    return bytes;
  };
  const std::string kUtf16Said =
      "night.script:1: error: cannot read: the file is UTF-16 (as Notepad's \"Unicode\" and "
      "Windows PowerShell 5's > write it): save it as UTF-8\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string said;
  };
  const Case kCases[] = {
      {"UTF-16 LE with its mark", utf16("echo hi\r\n", false, true), kUtf16Said},
      {"UTF-16 BE with its mark", utf16("echo hi\r\n", true, true), kUtf16Said},
      {"UTF-16 LE without a mark", utf16("echo hi\r\n", false, false), kUtf16Said},
      {"UTF-8 with Notepad's mark",
       "\xEF\xBB\xBF"
       "echo h\xC3\xA9\r\n",
       ""},
      {"UTF-8", "echo h\xC3\xA9\n", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    out.str("");
    err.str("");
    std::istringstream script(c.bytes);
    EXPECT_EQ(console.run(script, "night.script", false), c.said.empty());
    EXPECT_EQ(err.str(), c.said);
    EXPECT_EQ(out.str(), c.said.empty() ? "h\xC3\xA9\n" : "");
  }
}

// A # begins a comment only at the start of a word: file names may hold one.
TEST_F(ConsoleTest, ACommentBeginsAtAWordsStart) {
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case kCases[] = {
      {"echo a#b", "a#b\n"}, {"echo a #b", "a\n"}, {"echo a\t#b", "a\n"},
      {"#echo a", ""},       {"echo #", "\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    out.str("");
    EXPECT_TRUE(run(c.line));
    EXPECT_EQ(out.str(), c.shown);
  }
  EXPECT_FALSE(run("plugin load ./mod#1.so"));
  EXPECT_NE(err.str().find("no plug-in module at ./mod#1.so"), std::string::npos) << err.str();
}

// A file or folder name in double quotes, as a folder variable takes one,
// is the name inside them, for every command that takes a name.
TEST_F(ConsoleTest, ANameInQuotesIsTheNameInside) {
  const ScratchFolder scratch{"kestav-quoted"};
  const std::filesystem::path spaced = scratch.path() / "my plugins";
  std::filesystem::create_directories(spaced);
  std::filesystem::copy_file(KESTAV_MODULE_PATH, spaced / ("my module" KESTAV_MODULE_SUFFIX));
  struct Case {
    std::string command;
    std::string shown;
  };
  const Case kCases[] = {
      {"plugins \"" + spaced.string() + "\"", "plug-ins folder: " + spaced.string() + "\n"},
      {"plugin load \"" + (spaced / "my module" KESTAV_MODULE_SUFFIX).string() + "\"",
       "plugin loaded: KESTAV Auto Screenshot"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    out.str("");
    EXPECT_TRUE(run(c.command)) << err.str();
    EXPECT_NE(out.str().find(c.shown), std::string::npos) << out.str();
  }
  // An empty pair of quotes names nothing.
  for (const char* command : {"plugins \"\"", "page png \"\"", "plugin load \"\""}) {
    SCOPED_TRACE(command);
    err.str("");
    EXPECT_FALSE(run(command));
    EXPECT_NE(err.str().find("usage: "), std::string::npos) << err.str();
  }
}

// Only a folder is a plug-ins folder: a FIFO would be listed for ever, and a
// file or device would hide every module. Each is refused in words, and the
// folder stays what it was.
TEST_F(ConsoleTest, ThePlugInsFolderIsAFolder) {
  const ScratchFolder scratch{"kestav-plugins-folder"};
  const std::filesystem::path fifo = scratch.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(scratch.path() / "file") << "x";
  struct Case {
    std::string folder;
    std::string error;
  };
  const Case kCases[] = {
      {fifo.string(), fifo.string() + " is not a folder"},
      {"/dev/null", "/dev/null is not a folder"},
      {(scratch.path() / "file").string(), "file is not a folder"},
      {(scratch.path() / "missing").string(), "no plug-ins folder at " + scratch.path().string()},
  };
  ASSERT_TRUE(run("plugins " + scratch.path().string()));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    err.str("");
    EXPECT_FALSE(run("plugins " + c.folder));
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    out.str("");
    ASSERT_TRUE(run("plugins"));
    EXPECT_NE(out.str().find("plug-ins folder: " + scratch.path().string() + "\n"),
              std::string::npos)
        << out.str();
  }
}

// `plugin load NAME` finds the module as the platform does: NAME and the
// module's suffix, in any case, in the plug-ins folder first, then beside
// the host; a name found in neither loads nothing. Beside the host lies a
// library of the same name that is no plug-in, so that a search of the
// wrong folder first fails.
TEST(ConsoleLookup, APlugInsNameIsFoundInThePlugInsFolderFirst) {
  const ScratchFolder scratch{"kestav-lookup"};
  const std::filesystem::path beside = scratch.path() / "host";
  const std::filesystem::path plugins = scratch.path() / "plugins";
  std::filesystem::create_directories(beside);
  std::filesystem::create_directories(plugins);
  const auto module = [](const std::filesystem::path& folder, const char* name) {
    return folder / (std::string(name) + KESTAV_MODULE_SUFFIX);
  };
  std::filesystem::copy_file(KESTAV_MODULE_PATH, module(beside, "KestavAutoScreenshot"));
  std::filesystem::copy_file(KESTAV_LIBRARY_WITHOUT_RECORD, module(beside, "Twin"));
  std::filesystem::copy_file(KESTAV_MODULE_PATH, module(plugins, "TWIN"));
  std::filesystem::copy_file(KESTAV_MODULE_PATH, module(plugins, "OnlyHere"));
  std::ostringstream out;
  std::ostringstream err;
  host::Harness harness{module(beside, "KestavAutoScreenshot")};
  host::Console console{harness, out, err};
  ASSERT_TRUE(console.execute("plugins " + plugins.string(), "test.script", 1)) << err.str();
  struct Case {
    const char* command;
    std::string error;  // empty: loaded
  };
  const Case kCases[] = {
      // In both folders: the plug-ins folder's.
      {"plugin load twin", ""},
      {"plugin load onlyhere", ""},
      {"plugin load \"OnlyHere\"", ""},
      {"plugin load kestavautoscreenshot", ""},
      {"plugin load nowhere",
       "no plug-in 'nowhere' in '" + plugins.string() + "' or beside the host"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    err.str("");
    EXPECT_EQ(console.execute(c.command, "test.script", 1), c.error.empty()) << err.str();
    if (c.error.empty()) {
      ASSERT_NE(harness.plugin(), nullptr);
      EXPECT_EQ(harness.plugin()->texts().className, "KestavAutoScreenshot");
      ASSERT_TRUE(harness.unload().ok());
    } else {
      EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
      EXPECT_EQ(harness.plugin(), nullptr);
    }
  }
}

// The host knows a plug-in only by what it registers: help lists the loaded
// plug-in's commands and variables as the plug-in described them, and
// nothing of them before it is loaded or after it is gone.
TEST_F(ConsoleTest, HelpListsWhatTheLoadedPluginRegistered) {
  const auto help = [&] {
    out.str("");
    EXPECT_TRUE(run("help"));
    return out.str();
  };
  // The platform's own variable is there before any plug-in, and first.
  const char* const platformVariable =
      "Console variables:\n  cl_notifications_enabled_beta  Enable notifications, range [0, 1]\n";
  EXPECT_EQ(help().find("autoscreenshot"), std::string::npos) << out.str();
  EXPECT_NE(help().find(platformVariable), std::string::npos) << out.str();
  ASSERT_TRUE(run("plugin load"));
  const std::string loaded = help();
  for (const char* shown :
       {"Commands of the loaded plug-in:\n  autoscreenshot_test       take a test screenshot",
        platformVariable,
        "Enable notifications, range [0, 1]\n  autoscreenshot_enabled    Enable or Disable the "
        "Auto Screenshot Plugin, range [0, 4]\n",
        "  screenshot_folder         Folder your screenshot tool saves into, checked after the "
        "keys\n"}) {
    EXPECT_NE(loaded.find(shown), std::string::npos) << shown << "\nin:\n" << loaded;
  }
  ASSERT_TRUE(run("plugin unload"));
  // Its commands and its variables leave with it; the platform's stays.
  EXPECT_EQ(help().find("autoscreenshot"), std::string::npos) << out.str();
  EXPECT_EQ(help().find("screenshot_folder"), std::string::npos) << out.str();
  EXPECT_NE(help().find(platformVariable), std::string::npos) << out.str();
}

// The home folder that the known folders and Steam's folder are answered
// from is read as a folder variable is, taken as a full name, and said.
TEST_F(ConsoleTest, HomeSetsTheFolderTheUsersFoldersAreAnsweredFrom) {
  const ScratchFolder scratch{"kestav-console-home"};
  const std::string spaced = (scratch.path() / "my home").string();
  struct Case {
    std::string command;
    std::string home;
  };
  const Case kCases[] = {
      {"home \"" + spaced + "\"", spaced},
      {"home " + spaced + "/../other", (scratch.path() / "other").string()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.command);
    out.str("");
    EXPECT_TRUE(run(c.command));
    const std::string said = out.str();
    EXPECT_EQ(said.substr(said.find("] ") + 2), "home: " + c.home + "\n");
    EXPECT_EQ(win32::homeFolder(), c.home);
  }
  win32::setHomeFolder("");
}

// The stand-in screenshot tool reads its folder as a text variable is read,
// in quotes when it has spaces, and never writes over a picture that is
// there: it takes the next free number, as tools do.
TEST_F(ConsoleTest, TheToolReadsItsFolderAsAVariableIsReadAndKeepsOldPictures) {
  const ScratchFolder scratch{"kestav-tool"};
  const std::filesystem::path folder = scratch.path() / "my shots";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "screenshot-1.png") << "old";
  ASSERT_TRUE(run("plugin load"));
  ASSERT_TRUE(run("tool F12 \"" + folder.string() + "\""));
  ASSERT_TRUE(run("autoscreenshot_test 0"));
  ASSERT_TRUE(run("wait 0"));
  EXPECT_TRUE(std::filesystem::exists(folder / "screenshot-2.png"));
  std::ifstream old(folder / "screenshot-1.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "\"my shots\""));
  EXPECT_NE(out.str().find("screenshot tool: saves into " + folder.string() + " on F12"),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace kestav::test
