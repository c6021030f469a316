// kestav-host: loads the plug-in module and drives it like a game console.
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "CaptureCalendar.h"
#include "Console.h"
#include "HostPlatform.h"

namespace {

constexpr std::string_view kUsage =
    "usage: kestav-host [SCRIPT | -c COMMAND | -]...\n"
    "  SCRIPT       run the commands in a file, one a line\n"
    "  -c COMMAND   run one command (repeatable; in order with the files)\n"
    "  -            read commands from standard input (a console with a prompt on a terminal)\n"
    "       kestav-host calendar [--year Y] [--mode M] [--tz ZONE] [--svg FILE]\n"
    "  lists the days and hours of a year on which the plug-in captures (mode 2 by default)\n"
    "Without arguments it plays a short demo. Type 'help' at the console for the commands.\n";

bool runArguments(kestav::host::Console& console, const std::vector<std::string>& arguments) {
  bool ok = true;
  int commandNumber = 0;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string& argument = arguments[index];
    if (argument == "-c") {
      if (index + 1 == arguments.size()) {
        std::cerr << "kestav-host: -c needs a command\n" << kUsage;
        return false;
      }
      ok = console.execute(arguments[++index], "-c", ++commandNumber) && ok;
    } else if (argument == "-") {
      ok = console.run(std::cin, "<stdin>", isatty(STDIN_FILENO) != 0) && ok;
    } else {
      std::ifstream script(argument);
      if (!script) {
        std::cerr << "kestav-host: cannot read script " << argument << '\n';
        ok = false;
        continue;
      }
      ok = console.run(script, argument, false) && ok;
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (!arguments.empty() && (arguments[0] == "-h" || arguments[0] == "--help")) {
    std::cout << kUsage;
    return 0;
  }
  if (!arguments.empty() && arguments[0] == "calendar") {
    return kestav::host::runCalendarCommand({arguments.begin() + 1, arguments.end()},
                                            kestav::host::defaultModulePath(), std::cout,
                                            std::cerr);
  }
  kestav::host::Console console(std::cout, std::cerr, kestav::host::defaultModulePath());
  bool ok = true;
  if (arguments.empty()) {
    std::istringstream demo{std::string(kestav::host::demoScript())};
    ok = console.run(demo, "<demo>", false);
  } else {
    ok = runArguments(console, arguments);
  }
  return ok ? 0 : 1;
}
