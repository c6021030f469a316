// kestav-host: loads the plug-in module and drives it like a game console.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "DemoScript.h"
#include "Harness.h"
#include "HostPlatform.h"
#include "ModuleFile.h"
#include "TextFiles.h"

namespace {

// Whether the host got to its own end; an exit before then was a plug-in's.
bool hostFinished = false;

// A plug-in that calls exit() ends the host in the middle of a command: say
// so, remove the module's private copy, and report a failure.
void atExit() {
  if (hostFinished) return;
  std::cout.flush();
  std::cerr << "kestav-host: error: the plug-in ended the process (it called exit); the session "
               "did not finish\n";
  kestav::host::removeModuleCopies();
  std::_Exit(1);
}

constexpr std::string_view kHelp =
    "  SCRIPT       run the commands in a file, one a line\n"
    "  -c COMMAND   run one command (repeatable; in order with the files)\n"
    "  -            read commands from standard input (a console with a prompt on a terminal)\n"
    "  calendar     list the days and hours of a year on which the plug-in captures\n"
    "               (kestav-host calendar --help)\n"
    "Without arguments it plays a short demo. Type 'help' at the console for the commands.\n";

// A mistake on the command line: what is wrong, then how it is used.
int mistake(const std::string& what) {
  std::cerr << "kestav-host: error: " << what << '\n' << kestav::host::commandLineUsage();
  return 2;
}

// Runs one script file, read as bytes.
bool runScript(kestav::host::Console& console, const std::string& path) {
  const kestav::host::TextLimits limits;
  const kestav::host::OpenedText opened = kestav::host::openTextFile(path, limits, "script");
  if (!opened.result.ok()) {
    std::cerr << "kestav-host: error: " << opened.result.reason() << '\n';
    return false;
  }
  kestav::host::FileLines lines(opened.file.get(), limits);
  return console.run(lines, path, false);
}

// The transcript is the product: when standard output lost a line, the run
// failed, whatever the commands said.
int finish(int status) {
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "kestav-host: error: cannot write to standard output; the transcript is "
                 "incomplete\n";
    return status == 0 ? 1 : status;
  }
  return status;
}

// Runs the scripts, -c commands and standard input in the order given.
// Returns the exit status.
int runArguments(kestav::host::Console& console, const std::vector<std::string>& arguments) {
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    if (arguments[index] == "-c" && index + 1 == arguments.size()) {
      return mistake("-c needs a command");
    }
  }
  bool ok = true;
  int commandNumber = 0;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (argument == "-c") {
      ok = console.execute(arguments[++index], "-c", ++commandNumber) && ok;
    } else if (argument == "-") {
      kestav::host::FileLines lines(stdin);
      ok = console.run(lines, "<stdin>", kestav::host::isTerminal(stdin)) && ok;
    } else {
      ok = runScript(console, argument) && ok;
    }
  }
  return ok ? 0 : 1;
}

int run(const std::vector<std::string>& arguments) {
  if (!arguments.empty() && (arguments[0] == "-h" || arguments[0] == "--help")) {
    if (arguments.size() > 1) return mistake(arguments[0] + " takes no arguments");
    std::cout << kestav::host::commandLineUsage() << kHelp;
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "--version") {
    if (arguments.size() > 1) return mistake("--version takes no arguments");
    std::cout << "kestav-host " << KESTAV_HOST_VERSION << '\n';
    return 0;
  }
  // Every local time below follows the inherited zone.
  if (const kestav::host::Result zone = kestav::host::checkInheritedZone(); !zone.ok()) {
    std::cerr << "kestav-host: error: " << zone.reason() << '\n';
    return 2;
  }
  if (!arguments.empty() && arguments[0] == "calendar") {
    return kestav::host::runCalendarCommand({arguments.begin() + 1, arguments.end()},
                                            kestav::host::defaultModulePath(), std::cout,
                                            std::cerr);
  }
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    // An empty command after -c is a blank line; anywhere else it names nothing.
    if (arguments[index] == "-c") {
      ++index;
    } else if (arguments[index].empty()) {
      return mistake("an empty argument is neither a script nor an option");
    }
  }
  kestav::host::Harness harness;
  kestav::host::Console console(harness, std::cout, std::cerr);
  int status = 0;
  if (arguments.empty()) {
    std::istringstream demo{std::string(kestav::host::demoScript())};
    status = console.run(demo, "<demo>", false) ? 0 : 1;
  } else {
    status = runArguments(console, arguments);
  }
  // A plug-in still loaded is unloaded here, where what it throws on its
  // way out can be said.
  if (harness.plugin() != nullptr) {
    if (const kestav::host::Result unloaded = harness.unload(); !unloaded.ok()) {
      std::cout.flush();
      std::cerr << "kestav-host: error: " << unloaded.reason() << '\n';
      status = status == 0 ? 1 : status;
    }
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::atexit(atExit);
  const int status = finish(run({argv + 1, argv + argc}));
  hostFinished = true;
  return status;
}
