// The stand-in host's console: commands, and a stamped line for every effect.
#include "Console.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <utility>

#include "TextFormat.h"

namespace kestav::host {
namespace {

constexpr std::string_view kMatchWinnerEvent =
    "Function TAGame.GameEvent_Soccar_TA.OnMatchWinnerSet";

// The longest single wait: ten years of seconds.
constexpr double kLongestWaitSeconds = 10.0 * 366 * 86400;
// The calendar range the runtime's time functions accept.
constexpr std::int64_t kEarliestClockMillis = 0;
constexpr std::int64_t kLatestClockMillis = 32535215999000;  // 3000-12-31 23:59:59

// A command that could not be carried out, in words for the user.
class CommandError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Splits off the first word; the rest comes back trimmed.
std::pair<std::string_view, std::string_view> splitWord(std::string_view text) {
  text = trim(text);
  const auto space = text.find_first_of(" \t");
  if (space == std::string_view::npos) return {text, {}};
  return {text.substr(0, space), trim(text.substr(space))};
}

std::string inQuotes(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string hexByte(std::uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string bound(bool present, float value, const char* missing) {
  return present ? formatNumber(value) : missing;
}

std::int64_t realNowMillis() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count() * 1000;
}

}  // namespace

std::string_view demoScript() {
  return R"(echo KESTAV Auto Screenshot takes a screenshot after a match, by pressing a
echo screenshot tool's hot-key. This demo plays one week of match ends on the
echo host's virtual clock. Every line starts with the UTC time it happened at.
echo
echo -- Loading the plug-in registers its three settings:
clock 2027-06-15 02:29:00
plugin load
echo
echo -- Mode 2: capture on Tuesdays and Thursdays, 02:00-02:59 UTC in summer.
autoscreenshot_enabled 2
echo
echo -- Tuesday 15 June, 02:30 UTC, a match ends. Each match end logs three time
echo -- lines. Inside the window: a timeout of 15 s, then F12 (button 0).
clock 2027-06-15 02:30:00
matchend
wait 20
echo
echo -- Same night, 03:30 UTC, another match ends: outside the window, no capture.
clock 2027-06-15 03:30:00
matchend
wait 20
echo
echo -- Thursday 17 June, 02:10 UTC: while the capture waits, the button changes
echo -- to 3. The capture uses the button set when the keys go out: Print Screen.
clock 2027-06-17 02:10:00
matchend
wait 5
screenshot_button 3
wait 15
echo
echo -- Mode 4: Fridays only. Friday 18 June, 02:45 UTC, button 2 sends the Game
echo -- Bar chord: Windows+G, then Windows+Alt+Print Screen.
autoscreenshot_enabled 4
screenshot_button 2
clock 2027-06-18 02:45:00
matchend
wait 20
echo
echo -- A match ends, and the plug-in is unloaded while its capture waits:
echo -- the capture is dropped and no key is sent.
clock 2027-06-18 02:50:00
matchend
wait 5
plugin unload
wait 20
echo
echo End of the demo. Try it yourself: kestav-host - (type 'help').
)";
}

Console::Console(std::ostream& out, std::ostream& err, std::filesystem::path defaultModule)
    : out_(out), err_(err), defaultModule_(std::move(defaultModule)) {
  session_.setObserver(this);
  clockBaseMillis_ = realNowMillis();
  if (hasVirtualClock()) setUtcClockMillis(clockBaseMillis_);
  watchKeys([this](const KeyEvent& event) { printKey(event); });
}

Console::~Console() {
  // The plug-in goes before the session its wrappers point into.
  plugin_.reset();
  watchKeys({});
  session_.setObserver(nullptr);
}

std::int64_t Console::nowMillis() const {
  if (hasVirtualClock()) return utcClockMillis();
  // The module reads the system clock, which runs on its own; the stamps
  // count the waits from the host's start instead.
  return clockBaseMillis_ + std::llround(session_.nowSeconds() * 1000.0);
}

void Console::setClock(std::int64_t epochMillis) {
  if (!hasVirtualClock()) {
    throw CommandError("the clock cannot be set here: the module reads the system clock");
  }
  if (epochMillis < kEarliestClockMillis || epochMillis > kLatestClockMillis) {
    throw CommandError("the clock runs from 1970-01-01 00:00 to 3000-12-31 23:59:59");
  }
  clockBaseMillis_ = epochMillis - std::llround(session_.nowSeconds() * 1000.0);
  setUtcClockMillis(epochMillis);
}

std::ostream& Console::line() { return out_ << '[' << formatUtc(nowMillis()) << "] "; }

bool Console::run(std::istream& in, std::string_view source, bool prompt) {
  bool ok = true;
  std::string text;
  int lineNumber = 0;
  while (true) {
    if (prompt) out_ << "kestav> " << std::flush;
    if (!std::getline(in, text)) break;
    ok = execute(text, source, ++lineNumber) && ok;
  }
  if (prompt) out_ << '\n';
  return ok;
}

bool Console::execute(std::string_view text, std::string_view source, int lineNumber) {
  const auto hash = text.find('#');
  if (hash != std::string_view::npos) text = text.substr(0, hash);
  const auto [command, arguments] = splitWord(text);
  if (command.empty()) return true;
  try {
    dispatch(command, arguments);
    out_.flush();
    return true;
  } catch (const std::exception& error) {
    out_.flush();
    err_ << source << ':' << lineNumber << ": error: " << error.what() << std::endl;
    return false;
  }
}

void Console::dispatch(std::string_view command, std::string_view arguments) {
  if (command == "echo") {
    out_ << arguments << '\n';
  } else if (command == "plugin") {
    pluginCommand(arguments);
  } else if (command == "clock") {
    const auto instant = parseUtc(arguments);
    if (!instant) throw CommandError("usage: clock YYYY-MM-DD HH:MM[:SS] (UTC)");
    setClock(*instant);
    line() << "clock set\n";
  } else if (command == "wait") {
    waitCommand(arguments);
  } else if (command == "tz") {
    const std::string zone(arguments);
    if (zone.empty()) throw CommandError("usage: tz ZONE, for example tz America/New_York");
    if (!hasVirtualClock()) {
      throw CommandError("the time zone cannot be changed here: set TZ before starting the host");
    }
    if (!knownTimeZone(zone)) throw CommandError("unknown time zone " + inQuotes(zone));
    setTimeZone(zone);
    line() << "time zone: " << zone << '\n';
  } else if (command == "event") {
    if (arguments.empty()) throw CommandError("usage: event NAME");
    eventCommand(std::string(arguments));
  } else if (command == "matchend") {
    if (!arguments.empty()) throw CommandError("usage: matchend");
    eventCommand(std::string(kMatchWinnerEvent));
  } else if (command == "keyboard") {
    if (arguments != "us" && arguments != "none") throw CommandError("usage: keyboard us|none");
    if (!setKeyboardLayout(arguments)) {
      throw CommandError("the keyboard layout cannot be changed here: it is the system's");
    }
    line() << "keyboard: " << arguments << '\n';
  } else if (command == "cvarlist") {
    for (const sdk::ConsoleVariable* variable : session_.variables()) {
      variableCommand(variable->name, {});
    }
  } else if (command == "help") {
    printHelp();
  } else if (session_.findVariable(command) != nullptr) {
    variableCommand(command, arguments);
  } else {
    throw CommandError("unknown command or console variable " + inQuotes(command) +
                       " (type 'help')");
  }
}

void Console::pluginCommand(std::string_view arguments) {
  const auto [action, path] = splitWord(arguments);
  if (action == "load") {
    if (plugin_) {
      throw CommandError("a plug-in is already loaded; 'plugin unload' first");
    }
    const std::filesystem::path file = path.empty() ? defaultModule_ : std::filesystem::path(path);
    plugin_ = std::make_unique<LoadedPlugin>(file, session_);
    const BakkesMod::Plugin::PluginInfo& record = plugin_->record();
    line() << "plugin loaded: " << record.pluginName << ' ' << record.pluginVersion << " ("
           << record.className << ")\n";
  } else if (action == "unload" && path.empty()) {
    if (!plugin_) throw CommandError("no plug-in is loaded");
    const std::string name = plugin_->record().pluginName;
    const sdk::HostSession::Dropped dropped = plugin_->unload();
    plugin_.reset();
    line() << "plugin unloaded: " << name << ", " << dropped.timeouts
           << (dropped.timeouts == 1 ? " pending timeout" : " pending timeouts") << " dropped\n";
  } else {
    throw CommandError("usage: plugin load [PATH] | plugin unload");
  }
}

void Console::variableCommand(std::string_view name, std::string_view value) {
  if (value.empty()) {
    const sdk::ConsoleVariable* variable = session_.findVariable(name);
    line() << name << " = " << formatNumber(variable->value) << " (default \""
           << variable->defaultText << "\", range ["
           << bound(variable->hasMin, variable->min, "-inf") << ", "
           << bound(variable->hasMax, variable->max, "inf") << "])\n";
    return;
  }
  const sdk::SetResult result = session_.setVariable(name, value);
  switch (result.outcome) {
    case sdk::SetOutcome::set:
      line() << name << " = " << formatNumber(result.value) << '\n';
      break;
    case sdk::SetOutcome::clamped:
      line() << name << " = " << formatNumber(result.value) << " (" << value
             << " is out of range, clamped)\n";
      break;
    case sdk::SetOutcome::notANumber:
      throw CommandError(inQuotes(value) + " is not a finite number; " + std::string(name) +
                         " stays " + formatNumber(result.value));
    case sdk::SetOutcome::unknown:
      throw CommandError("unknown console variable " + inQuotes(name));
  }
}

void Console::waitCommand(std::string_view arguments) {
  double seconds = 0.0;
  const char* end = arguments.data() + arguments.size();
  const auto [stop, error] = std::from_chars(arguments.data(), end, seconds);
  if (arguments.empty() || error != std::errc() || stop != end || !std::isfinite(seconds) ||
      seconds < 0.0 || seconds > kLongestWaitSeconds) {
    throw CommandError("usage: wait SECONDS, a number from 0 to ten years of seconds");
  }
  if (hasVirtualClock() && nowMillis() + std::llround(seconds * 1000.0) > kLatestClockMillis) {
    throw CommandError("the wait would run the clock past 3000-12-31 23:59:59");
  }
  session_.advance(seconds);
}

void Console::eventCommand(const std::string& name) {
  line() << "event: " << name << (session_.hookCount(name) == 0 ? " (nothing hooked)" : "") << '\n';
  session_.runEvent(name);
}

void Console::printHelp() {
  out_ << "Commands (one a line, # starts a comment):\n"
          "  plugin load [PATH]        load the plug-in module (default: the one beside the host)\n"
          "  plugin unload             unload it; its pending captures are dropped\n"
          "  NAME                      show a console variable\n"
          "  NAME VALUE                set it (clamped to its range)\n"
          "  cvarlist                  show every console variable\n"
          "  clock YYYY-MM-DD HH:MM[:SS]  set the virtual UTC clock\n"
          "  wait SECONDS              let time pass; due timeouts run\n"
          "  tz ZONE                   the local zone of the runtime's normalisation\n"
          "  matchend                  a match has a winner\n"
          "  event NAME                run any game function\n"
          "  keyboard us|none          the keyboard layout (none has no key for G)\n"
          "  echo TEXT                 print TEXT\n"
          "Console variables of the plug-in:\n"
          "  autoscreenshot_enabled    1 every match; 4 Fridays; 0, 2, 3 Tuesdays and Thursdays,\n"
          "                            the last two within 02:00-02:59 UTC in summer, 03:00-03:59\n"
          "                            in winter\n"
          "  screenshot_delay          seconds from the match end to the keys\n"
          "  screenshot_button         3 Print Screen, 2 Win+G then Win+Alt+Print Screen, 1 F9,\n"
          "                            0 F12\n";
}

void Console::printKey(const KeyEvent& event) {
  const bool up = (event.flags & 0x2U) != 0;
  line() << "key " << (up ? "up" : "down") << " vk=" << hexByte(event.virtualKey)
         << " scan=" << hexByte(event.scanCode) << " flags=0x" << std::hex << std::uppercase
         << event.flags << std::dec << std::nouppercase << " extra=" << event.extraInfo;
  const std::string_view name = keyName(event.virtualKey);
  if (!name.empty()) out_ << ' ' << name;
  out_ << '\n';
}

void Console::consoleLine(sdk::PluginId /*owner*/, const std::string& text) {
  line() << "console: " << text << '\n';
}

void Console::variableRegistered(const sdk::ConsoleVariable& variable) {
  line() << "cvar registered: " << variable.name << " default \"" << variable.defaultText
         << "\" description \"" << variable.description << "\" range ["
         << bound(variable.hasMin, variable.min, "-inf") << ", "
         << bound(variable.hasMax, variable.max, "inf") << "]\n";
}

void Console::timeoutSet(sdk::PluginId /*owner*/, float delaySeconds) {
  line() << "timeout set: " << formatDecimal(delaySeconds) << '\n';
}

void Console::timeoutRan(sdk::PluginId /*owner*/) { collectKeys(); }

void Console::clockMoved(double nowSeconds) {
  if (hasVirtualClock()) {
    setUtcClockMillis(clockBaseMillis_ + std::llround(nowSeconds * 1000.0));
  }
}

}  // namespace kestav::host
