// The stand-in host's console: a command table over a Harness, and a stamped
// line for every effect.
#include "Console.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "HostPlatform.h"
#include "TextConversions.h"
#include "WindowsApi.h"
#include "pluginsdk/GameEvents.h"
#include "pluginsdk/PlatformVariables.h"

namespace kestav::host {
namespace {

// Cuts blanks and line ends from both ends. The result is a view into the caller's text, so that
// text must outlive it. A carriage return goes too, so "help\r" from a file with Windows line ends
// reads as "help". A text of blanks alone gives an empty view.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // `first` was found, so there is at least one character to keep and this search cannot fail.
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Splits off the first word; the rest comes back trimmed.
std::pair<std::string_view, std::string_view> splitWord(std::string_view text) {
  // With the leading blanks gone, a blank found below lies after a word. The first word therefore
  // comes back empty just when the whole text is blank, which callers use as their test for
  // "nothing given".
  text = trim(text);
  const auto space = text.find_first_of(" \t");
  if (space == std::string_view::npos) return {text, {}};
  // Both halves are views into the caller's text. For "tool F12  shots " they are "tool" and "F12
  // shots": blanks inside the rest stay as typed.
  return {text.substr(0, space), trim(text.substr(space))};
}

std::string hexByte(std::uint8_t value) {
  // "0xFF" and its terminator take five bytes, so a byte's value always fits.
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// `missing` stands in for a limit that the variable does not have, since `value` means nothing
// then.
std::string bound(bool present, float value, const char* missing) {
  return present ? formatNumber(value) : missing;
}

// A variable without limits reads "[-inf, inf]"; one with a single limit shows infinity on its
// open side.
std::string range(const sdk::ConsoleVariable& variable) {
  std::string text = "[";
  text += bound(variable.hasMin, variable.min, "-inf");
  text += ", ";
  text += bound(variable.hasMax, variable.max, "inf");
  text += ']';
  return text;
}

// A line without its comment, which begins with a # at the start of a word,
// as in a shell, so that a file name may hold one (./mod#1.so).
std::string_view withoutComment(std::string_view text) {
  // In "./mod#1.so" the # at index 5 follows a "d", so the search goes on and the whole text is
  // kept. In "tz UTC # home" the # follows a space, and "tz UTC " is left for splitWord to trim.
  // Quotes make no difference to this search.
  for (std::size_t hash = text.find('#'); hash != std::string_view::npos;
       hash = text.find('#', hash + 1)) {
    if (hash == 0 || text[hash - 1] == ' ' || text[hash - 1] == '\t') return text.substr(0, hash);
  }
  return text;
}

// A text in double quotes, its control bytes shown and a quote inside it
// written \", so that it cannot seem to end the text.
std::string inQuotes(std::string_view text) {
  std::string quotedText;
  // Control bytes are turned into text first, so the backslash put before a quote below does not
  // go through `escaped` itself.
  for (const char c : escaped(text)) {
    if (c == '"') quotedText += '\\';
    quotedText += c;
  }
  return '"' + quotedText + '"';
}

// "  NAME ARGS" padded to the help column, then the text.
void helpLine(std::ostream& out, const std::string& usage, std::string_view text) {
  constexpr std::size_t kColumn = 28;
  out << "  " << usage;
  // A usage of 4 characters takes 6 with its indent, so 22 spaces bring the text to column 28.
  // From 26 characters on the usage reaches that column, and two spaces part it from the text. The
  // comparison comes before the subtraction, which is unsigned and would wrap round to a huge
  // count.
  out << std::string(usage.size() + 2 < kColumn ? kColumn - usage.size() - 2 : 2, ' ') << text
      << '\n';
}

}  // namespace

// The console's language. Rows that share a name are forms of one command;
// rows without a handler are only described by `help`.
const Console::Command Console::kCommands[] = {
    {"plugin", "load [PATH|NAME]",
     "load the plug-in module at PATH, or the plug-in NAME as the platform finds it: its "
     "module (NAME.dll) in the plug-ins folder, in any case, or beside the host (default: the "
     "one beside the host)",
     &Console::pluginCommand, false},
    {"plugins", "[FOLDER]", "show or set the plug-ins folder (default: plugins beside the host)",
     &Console::pluginsCommand},
    {"plugin", "unload", "unload it; its pending captures are dropped", &Console::pluginCommand,
     false},
    // Any other first word names a console variable: help only.
    {"NAME", "", "show a console variable", nullptr},
    {"NAME", "VALUE", "set it (clamped to its range)", nullptr},
    // And any other a console command of the loaded plug-in: help only.
    {"COMMAND", "[ARGS]", "run a console command of the loaded plug-in (listed below)", nullptr},
    {"cvarlist", "", "show every console variable", &Console::cvarlistCommand},
    {"clock", "YYYY-MM-DD HH:MM[:SS]", "set the virtual UTC clock", &Console::clockCommand},
    {"wait", "SECONDS", "let time pass, up to ten years; due timeouts run", &Console::waitCommand,
     false},
    {"tz", "ZONE", "the local zone of the runtime's normalisation, e.g. America/New_York",
     &Console::tzCommand},
    {"matchend", "", "a match has a winner", &Console::matchendCommand},
    {"event", "NAME", "run any game function", &Console::eventCommand},
    {"keyboard", "us|none", "the keyboard layout (none has no key for G)",
     &Console::keyboardCommand},
    {"home", "FOLDER",
     "the stand-in's home folder, from which the known folders (Videos, Pictures\\Screenshots, "
     "Documents) and Steam's folder (HOME/Steam) are answered",
     &Console::homeCommand},
    {"registrations", "show|hide",
     "print each console variable as the plug-in registers it, or not (cvarlist shows them all)",
     &Console::registrationsCommand},
    {"realtime", "on|off",
     "let waits take real time too, so that other programs see held keys and saved files",
     &Console::realtimeCommand},
    {"tool", "KEY FOLDER",
     "a stand-in screenshot tool: saves a small PNG into FOLDER each time KEY goes down "
     "(F12, F9, PrintScreen, F1 to F24, ...: a key's name as key lines print it)",
     &Console::toolCommand},
    {"tool", "off", "no screenshot tool", &Console::toolCommand},
    {"canvas", "", "draw one frame of the game's canvas and show what the plug-in drew (1920x1080)",
     &Console::canvasCommand, false},
    {"ingame", "on|off", "whether the player is in a game (IsInGame), on at start",
     &Console::ingameCommand},
    {"page", "",
     "draw the loaded plug-in's settings page for one frame, on the host's render thread, and "
     "print what it shows, row by row",
     &Console::pageCommand},
    {"page", "open|close",
     "open the settings window, which then draws the page on its own 60 times a second, "
     "whatever else happens, or close it",
     &Console::pageCommand},
    {"page", "click LABEL",
     "click the button, box or choice labelled LABEL (in quotes when it has spaces) in the next "
     "frame",
     &Console::pageCommand},
    {"page", "png FILE", "draw the page once into the PNG picture FILE", &Console::pageCommand},
    {"page", "type LABEL TEXT",
     "type TEXT into the box or slider labelled LABEL, replacing what it holds, and press Enter",
     &Console::pageCommand},
    {"openmenu", "NAME",
     "open the loaded plug-in's own window NAME (its menu name), as the platform's command "
     "does: it is drawn every frame over the game's screen until closed",
     &Console::openmenuCommand},
    {"closemenu", "NAME", "close the window NAME (nothing when it is not open)",
     &Console::closemenuCommand},
    {"togglemenu", "NAME", "open the window NAME, or close it when it is open",
     &Console::togglemenuCommand},
    {"frame", "", "show the game's screen: its picture and size, and what holds its device",
     &Console::frameCommand},
    {"frame", "FILE",
     "draw the PNG picture FILE as the game's frame from the next frame on, pixel for pixel "
     "(the screen takes its size; at start, a test pattern of 320x180)",
     &Console::frameCommand},
    {"frames", "COUNT", "draw COUNT frames now (1 to 600), as the render thread draws them",
     &Console::framesCommand},
    {"frames", "off|on",
     "off: the render thread draws no frame of its own, only those asked for, as a game whose "
     "window is minimised draws none; on (at start): 60 a second while a window is open",
     &Console::framesCommand},
    {"datafolder", "[FOLDER]",
     "show or set the platform's data folder, where plug-ins keep their files (default: "
     "%APPDATA%\\bakkesmod\\bakkesmod\\data, natively under the home folder)",
     &Console::datafolderCommand},
    {"echo", "TEXT", "print TEXT", &Console::echoCommand},
    {"help", "", "list the commands", &Console::helpCommand},
};

// Joins the synopses of the rows that share `name`, in table order, wherever they stand in the
// table: usage("tool") gives "usage: tool KEY FOLDER | tool off". Handlers return this as their
// failure, so a new row for a command shows up in its error text without further work.
std::string Console::usage(std::string_view name) {
  std::string text = "usage:";
  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    // "usage:" is 6 characters long, so a longer text already holds a form and needs a separator
    // before the next one.
    if (text.size() > 6) text += " |";
    text += ' ';
    text += command.name;
    if (!command.synopsis.empty()) {
      text += ' ';
      text += command.synopsis;
    }
  }
  return text;
}

Console::Console(Harness& harness, std::ostream& out, std::ostream& err)
    : harness_(harness),
      out_(out),
      err_(err),
      pluginsFolder_(harness.defaultModule().parent_path() / "plugins") {
  // From here on the harness reports effects to this console (keys, toasts, timeouts, saved
  // pictures), and the lines a plug-in runs come to pluginLine. Both hold a pointer to this
  // object, so the harness must outlive the console, and the destructor has to undo both.
  harness_.attach(*this);
  harness_.runLinesWith([this](std::string_view text, bool log) { return pluginLine(text, log); });
}

Console::~Console() {
  // The stored function captured `this`, so it is replaced with an empty one before the object
  // goes; otherwise a later line from a plug-in would call into a destroyed console.
  harness_.runLinesWith({});
  harness_.detach(*this);
}

// Starts a transcript line with the virtual clock's time, not the machine's, so a session's stamps
// follow `clock` and `wait`. The caller goes on writing to the returned stream and ends the line
// itself.
std::ostream& Console::line() { return out_ << '[' << formatUtc(harness_.nowMillis()) << "] "; }

bool Console::run(std::istream& in, std::string_view source, bool prompt) {
  // The reader is a local that wraps `in` for this one run; the loop itself is in the overload
  // below.
  StreamLines lines(in);
  return run(lines, source, prompt);
}

// Reads lines until there are no more and executes them one by one. A failed line does not end the
// session: the result is false when at least one line failed or the reading broke off, which lets
// a script run to its end and still report failure.
bool Console::run(LineReader& lines, std::string_view source, bool prompt) {
  bool ok = true;
  std::string text;
  int lineNumber = 0;
  while (true) {
    // Flushed by hand, because the prompt has no line end and would otherwise wait in the buffer
    // while the user is expected to type.
    if (prompt) out_ << "kestav> " << std::flush;
    if (!lines.next(text)) break;
    // `execute` stands to the left of &&. The other way round, the first failure would keep the
    // later lines from being executed at all.
    ok = execute(text, source, ++lineNumber) && ok;
  }
  // Input ended at a prompt, so the cursor is still on that line; this ends it.
  if (prompt) out_ << '\n';
  // `next` gives false both at the end of the input and when reading fails, and the status tells
  // the two apart. The line that could not be read was not counted, hence the number plus one.
  if (const Result read = lines.status(); !read.ok()) {
    out_.flush();
    err_ << source << ':' << lineNumber + 1 << ": error: cannot read: " << read.reason()
         << std::endl;
    return false;
  }
  return ok;
}

// Runs one line from the user or a script: catch up with real time, dispatch, tick the game
// thread, then collect what the plug-in threw. It is the place where a command's failure is
// printed, so handlers return their reason rather than write it to `err_`. `name` and `arguments`
// are views into `text`, which must stay unchanged until the command is done.
bool Console::execute(std::string_view text, std::string_view source, int lineNumber) {
  const auto [name, arguments] = splitWord(withoutComment(text));
  // A blank line or one that is all comment counts as a success, and neither keeps up with time
  // nor ticks.
  if (name.empty()) return true;
  // In real time, what fell due while the last command ran comes first.
  harness_.keepUp();
  Result done;
  try {
    // A command that returns a failure is still followed by the tick; one that throws skips it and
    // goes straight to the catch below.
    done = dispatch(name, arguments);
    // The game thread's tick after the command: what the plug-in handed
    // over with Execute meanwhile, from any thread, runs now.
    harness_.tick();
  } catch (const std::exception& error) {
    // Only the standard library throws here (memory, a path the system
    // cannot convert): the command fails, and the session goes on.
    done = Result::failed(error.what());
  }
  // What the plug-in's code threw on the way fails the command, and the
  // session goes on.
  // (A command that failed leaves them to the next one, as it always has.)
  const std::vector<std::string> faults =
      done.ok() ? harness_.session().takeFaults() : std::vector<std::string>{};
  if (!faults.empty()) {
    // Several faults become one reason, parted by "; ", so that a line of input still gives one
    // line of error.
    std::string said;
    for (const std::string& fault : faults) said += (said.empty() ? "" : "; ") + fault;
    done = Result::failed(said);
  }
  // The command's output goes out before the error does, which keeps the two in order when both
  // streams end at the same terminal.
  out_.flush();
  if (done.ok()) return true;
  err_ << source << ':' << lineNumber << ": error: " << done.reason() << std::endl;
  return false;
}

// Looks a name up among the host's own commands, then the plug-in's commands, then the console
// variables. The order settles clashes: a plug-in's command or variable named "help" cannot be
// reached from here, because the host's row is found first.
Result Console::dispatch(std::string_view name, std::string_view arguments) {
  for (const Command& command : kCommands) {
    // Rows without a handler are passed over, so the placeholders NAME and COMMAND do not hide a
    // variable or command of that name. The first row that fits gets the call; forms of one
    // command share a handler, which tells them apart by the arguments.
    if (command.name == name && command.handler != nullptr) {
      return (this->*command.handler)(arguments);
    }
  }
  if (harness_.session().findCommand(name) != nullptr) return registeredCommand(name, arguments);
  // This check has to come before variableCommand, which uses the variable it looks up without
  // testing for null.
  if (harness_.session().findVariable(name) == nullptr) {
    return Result::failed("unknown command or console variable " + quoted(name) + " (type 'help')");
  }
  return variableCommand(name, arguments);
}

// Runs a line that the plug-in itself hands to the host. It shares `dispatch` with typed lines but
// leaves out the catching up, the tick and the printing of errors that `execute` adds: it runs in
// the middle of a plug-in's call, and the failure goes back to the harness as a Result.
Result Console::pluginLine(std::string_view text, bool log) {
  if (log) line() << "executeCommand: " << escaped(text) << '\n';
  const auto [name, arguments] = splitWord(withoutComment(text));
  if (name.empty()) return {};
  for (const Command& command : kCommands) {
    // The bar goes by name alone: one marked row refuses the command in every form. `plugin`,
    // `wait` and `canvas` are marked in the table.
    if (command.name == name && !command.pluginMayRun) {
      return Result::failed("a plug-in's executeCommand cannot run " + quoted(name) +
                            " here: it would unload the plug-in or run the game on from inside "
                            "the plug-in's own call");
    }
  }
  // An exception is turned into a failure here, so it does not unwind through the plug-in's code
  // that made the call.
  try {
    return dispatch(name, arguments);
  } catch (const std::exception& error) {
    return Result::failed(error.what());
  }
}

Result Console::echoCommand(std::string_view arguments) {
  // Printed bare, without a time stamp. The text was trimmed on its way here and a trailing
  // comment is already gone.
  out_ << arguments << '\n';
  return {};
}

// Loads or unloads the module. Both forms report after the harness has done its work, so lines
// that the plug-in causes meanwhile stand before "plugin loaded" or "plugin unloaded" in the
// transcript.
Result Console::pluginCommand(std::string_view arguments) {
  const auto [action, rest] = splitWord(arguments);
  if (action == "load") {
    // Read as every other file name is: in quotes when it has spaces.
    const std::string_view path = unquoted(rest);
    // `rest` tells two empty paths apart: nothing typed means the default module and goes on to
    // `load` as an empty path, while an empty pair of quotes is a mistake.
    if (path.empty() && !rest.empty()) return Result::failed(usage("plugin"));
    const ResultOf<std::filesystem::path> named = pathFromText(path);
    if (!named.ok()) return named.result();
    // A bare name, as a player types it, is looked up as the platform does.
    const bool bare = !path.empty() && path.find_first_of("/\\.") == std::string_view::npos;
    const std::filesystem::path module = bare ? moduleNamed(path) : named.value();
    if (bare && module.empty()) {
      return Result::failed("no plug-in " + host::quoted(path) + " in " +
                            host::quoted(pluginsFolder_.string()) + " or beside the host");
    }
    // On failure nothing is printed here and `texts` below is not reached, so plugin() is used
    // only after a load that succeeded.
    if (Result done = harness_.load(module); !done.ok()) return done;
    const PluginTexts& texts = harness_.plugin()->texts();
    // The module's texts, with any control bytes shown rather than sent.
    line() << "plugin loaded: " << escaped(texts.pluginName) << ' ' << escaped(texts.pluginVersion)
           << " (" << escaped(texts.className) << ")\n";
  } else if (action == "unload" && rest.empty()) {
    if (harness_.plugin() == nullptr) return Result::failed("no plug-in is loaded");
    // The name is copied before the unload, because the texts belong to the plug-in that is about
    // to go.
    const std::string name = escaped(harness_.plugin()->texts().pluginName);
    sdk::HostSession::Dropped dropped;
    // Unloaded even when the plug-in threw on its way out; that is said
    // after.
    Result unloaded = harness_.unload(&dropped);
    line() << "plugin unloaded: " << name << ", " << dropped.timeouts
           << (dropped.timeouts == 1 ? " pending timeout" : " pending timeouts") << " dropped";
    // Work handed over to the game thread and never run, said only when
    // there was some.
    if (dropped.actions > 0) {
      out_ << ", " << dropped.actions
           << (dropped.actions == 1 ? " queued action" : " queued actions") << " dropped";
    }
    out_ << '\n';
    // The unload's own result is returned after the report, so a plug-in that threw on its way out
    // gives both the "plugin unloaded" line and an error.
    return unloaded;
  } else {
    return Result::failed(usage("plugin"));
  }
  return {};
}

// Sets the folder when one is given, then prints the one in force; without arguments it just
// prints. The folder is where moduleNamed looks first.
Result Console::pluginsCommand(std::string_view arguments) {
  if (!arguments.empty()) {
    // Read as a folder variable is read: in quotes when it has spaces.
    const std::string_view text = unquoted(arguments);
    if (text.empty()) return Result::failed(usage("plugins"));
    const ResultOf<std::filesystem::path> folder = pathFromText(text);
    if (!folder.ok()) return folder.result();
    // Only a folder: a FIFO's listing would never end, and a file or device
    // lists nothing, so that every name would seem not to be there.
    const ResultOf<FileKind> kind = fileKind(folder.value());
    // Three answers are kept apart: the system could not say what is there, nothing is there, or
    // something other than a folder is.
    if (!kind.ok()) return Result::failed("cannot read " + escaped(text) + ": " + kind.reason());
    if (kind.value() == FileKind::missing) {
      return Result::failed("no plug-ins folder at " + escaped(text));
    }
    if (kind.value() != FileKind::folder) return Result::failed(escaped(text) + " is not a folder");
    // Assigned after the checks have passed, so a refused folder leaves the earlier one in use.
    pluginsFolder_ = folder.value();
  }
  line() << "plug-ins folder: " << escaped(pluginsFolder_.string()) << '\n';
  return {};
}

// Finds the module file for a bare plug-in name, first in the plug-ins folder and then beside the
// host; an empty path means neither has it. Names are compared in lower case, but for the letters
// A to Z alone, so other letters must match exactly.
std::filesystem::path Console::moduleNamed(std::string_view name) const {
  const auto lower = [](std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  const std::filesystem::path& beside = harness_.defaultModule();
  // The extension is taken from the host's default module, so the same name works where modules
  // end in .dll and where they end in .so. With a .dll default, "MyPlugin" is looked for as
  // "myplugin.dll".
  const std::string wanted = lower(std::string(name) + beside.extension().string());
  for (const std::filesystem::path& folder : {pluginsFolder_, beside.parent_path()}) {
    // With an error code the iterator does not throw when a folder is missing or unreadable: the
    // loop ends and the next folder is tried. The plug-ins folder may well not exist, as its
    // default is just a path beside the host.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
      if (lower(entry->path().filename().string()) == wanted) return entry->path();
    }
  }
  return {};
}

Result Console::registeredCommand(std::string_view name, std::string_view arguments) {
  // The command's words, its name first, as the platform passes them.
  std::vector<std::string> words{std::string(name)};
  // Words are split at blanks, and quotes are not looked at: `"a b"` arrives as two words, each
  // with its quote. Reusing `rest` in the step is sound, since splitWord has made its new pair
  // before std::tie assigns either half.
  for (auto [word, rest] = splitWord(arguments); !word.empty();
       std::tie(word, rest) = splitWord(rest)) {
    words.emplace_back(word);
  }
  harness_.session().runCommand(words);
  return {};
}

Result Console::cvarlistCommand(std::string_view arguments) {
  if (!arguments.empty()) return Result::failed(usage("cvarlist"));
  for (const sdk::ConsoleVariable* variable : harness_.session().variables()) {
    // An empty value makes variableCommand show the variable and leave it as it is.
    if (Result shown = variableCommand(variable->name, {}); !shown.ok()) return shown;
  }
  return {};
}

Result Console::clockCommand(std::string_view arguments) {
  const auto instant = parseUtc(arguments);
  if (!instant) return Result::failed(usage("clock") + " (UTC)");
  // The clock is set before the line is printed, so "clock set" already carries the new time as
  // its stamp.
  if (Result done = harness_.setClock(*instant); !done.ok()) return done;
  line() << "clock set\n";
  return {};
}

Result Console::waitCommand(std::string_view arguments) {
  const std::optional<double> seconds = parseNumber(arguments);
  // Just a text that is no number is refused here. The number's range is not tested in this
  // handler; the harness gets it as typed and its result is returned.
  if (!seconds) return Result::failed(usage("wait") + ", a number from 0 to ten years of seconds");
  return harness_.wait(*seconds);
}

Result Console::tzCommand(std::string_view arguments) {
  if (arguments.empty()) return Result::failed(usage("tz") + ", for example tz America/New_York");
  const std::string zone(arguments);
  // The harness decides whether the zone is known, and the confirmation is printed once it has
  // accepted it.
  if (Result done = harness_.setZone(zone); !done.ok()) return done;
  line() << "time zone: " << zone << '\n';
  return {};
}

Result Console::matchendCommand(std::string_view arguments) {
  if (!arguments.empty()) return Result::failed(usage("matchend"));
  // The same path as `event` with the match winner's function name, so a match end can be given
  // either way and looks alike in the transcript.
  runEvent(sdk::kMatchWinnerSetEvent);
  return {};
}

Result Console::eventCommand(std::string_view arguments) {
  if (arguments.empty()) return Result::failed(usage("event"));
  // The whole rest of the line is the name, spaces included, and it is not unquoted: quotes would
  // become part of the name and match no hook.
  runEvent(std::string(arguments));
  return {};
}

Result Console::keyboardCommand(std::string_view arguments) {
  if (arguments.empty()) return Result::failed(usage("keyboard"));
  // The layout names are not listed here; a word the harness does not know comes back as its
  // failure.
  if (Result done = harness_.setKeyboard(arguments); !done.ok()) return done;
  line() << "keyboard: " << arguments << '\n';
  return {};
}

Result Console::homeCommand(std::string_view arguments) {
  // Read as a folder variable is read: in quotes when it has spaces.
  const std::string_view folder = unquoted(arguments);
  // No argument and an empty pair of quotes are refused alike: there is no form that shows the
  // home folder.
  if (folder.empty()) return Result::failed(usage("home"));
  const ResultOf<std::filesystem::path> named = pathFromText(folder);
  if (!named.ok()) return named.result();
  const ResultOf<std::string> home = setHomeFolder(named.value());
  if (!home.ok()) return home.result();
  // Prints the text that setHomeFolder returned, which need not be the text typed.
  line() << "home: " << escaped(home.value()) << '\n';
  return {};
}

Result Console::realtimeCommand(std::string_view arguments) {
  // The two words are compared exactly, so "On" gets the usage. Without this test, `arguments ==
  // "on"` below would take a misspelt word for "off".
  if (arguments != "on" && arguments != "off") return Result::failed(usage("realtime"));
  if (Result done = harness_.setRealTime(arguments == "on"); !done.ok()) return done;
  line() << "real time: " << arguments << '\n';
  return {};
}

Result Console::registrationsCommand(std::string_view arguments) {
  if (arguments != "show" && arguments != "hide") return Result::failed(usage("registrations"));
  // variableRegistered reads this flag as a registration happens, so it has to be set before
  // `plugin load` to affect that plug-in's variables.
  showRegistrations_ = arguments == "show";
  line() << "registrations: " << arguments << '\n';
  return {};
}

Result Console::toolCommand(std::string_view arguments) {
  const auto [key, rest] = splitWord(arguments);
  // The folder read as screenshot_folder is: in quotes when it has spaces.
  const std::string_view folder = unquoted(rest);
  // "off" is looked at before the key names and only counts when nothing follows it. "off" with a
  // folder goes on to the key lookup like any other first word.
  if (key == "off" && rest.empty()) {
    if (Result done = harness_.setScreenshotTool(std::nullopt); !done.ok()) return done;
    line() << "screenshot tool: off\n";
    return {};
  }
  const std::optional<std::uint8_t> hotKey = ScreenshotTool::hotKey(key);
  // An unknown key and a missing folder get the same answer, the usage, which shows both forms of
  // the command.
  if (!hotKey || folder.empty()) return Result::failed(usage("tool"));
  const ResultOf<std::filesystem::path> named = pathFromText(folder);
  if (!named.ok()) return named.result();
  Result set = harness_.setScreenshotTool(ScreenshotTool(*hotKey, named.value()));
  if (!set.ok()) return set;
  line() << "screenshot tool: saves into " << escaped(folder) << " on " << key << '\n';
  return {};
}

// Prints three parts: the host's table, the plug-in's commands and the console variables. The last
// two come from the session at the time of asking, so they change with what is loaded, and their
// headings are left out when they have no entries.
Result Console::helpCommand(std::string_view arguments) {
  if (!arguments.empty()) return Result::failed(usage("help"));
  out_ << "Commands (one a line, a # at the start of a word starts a comment):\n";
  for (const Command& command : kCommands) {
    std::string form(command.name);
    if (!command.synopsis.empty()) {
      form += ' ';
      form += command.synopsis;
    }
    // Rows without a handler are printed too: they explain what happens to a word that is no
    // command of the host.
    helpLine(out_, form, command.help);
  }
  const std::vector<const sdk::ConsoleCommand*> pluginCommands = harness_.session().commands();
  if (!pluginCommands.empty()) out_ << "Commands of the loaded plug-in:\n";
  for (const sdk::ConsoleCommand* command : pluginCommands) {
    helpLine(out_, command->name, command->description);
  }
  // What the plug-in registered, as it describes it: the host knows no
  // plug-in's settings but these.
  const std::vector<const sdk::ConsoleVariable*> variables = harness_.session().variables();
  if (!variables.empty()) out_ << "Console variables:\n";
  for (const sdk::ConsoleVariable* variable : variables) {
    std::string text = variable->description;
    // The range is added when there is at least one limit; "[-inf, inf]" would tell the player
    // nothing.
    if (variable->hasMin || variable->hasMax) text += ", range " + range(*variable);
    helpLine(out_, variable->name, text);
  }
  return {};
}

Result Console::canvasCommand(std::string_view arguments) {
  if (!arguments.empty()) return Result::failed(usage("canvas"));
  const sdk::HostSession::Frame frame = harness_.session().drawCanvas();
  // An empty canvas is still reported, with the number of drawables, so that a plug-in that
  // registered none can be told from one whose drawable ran and drew no text.
  if (frame.drawn.empty()) {
    line() << "canvas: nothing drawn ("
           << (frame.drawables == 0   ? std::string("no drawables")
               : frame.drawables == 1 ? std::string("1 drawable")
                                      : std::to_string(frame.drawables) + " drawables")
           << ")\n";
    return {};
  }
  for (const sdk::DrawnString& drawn : frame.drawn) {
    // The braces turn the colour channels into int, so they print as numbers whatever small type
    // holds them; a character type would otherwise print as a character.
    line() << "canvas: at " << drawn.position.X << ',' << drawn.position.Y << " colour "
           << int{drawn.colour[0]} << ',' << int{drawn.colour[1]} << ',' << int{drawn.colour[2]}
           << ',' << int{drawn.colour[3]} << " scale " << formatNumber(drawn.xScale) << 'x'
           << formatNumber(drawn.yScale) << ' ' << inQuotes(drawn.text) << '\n';
  }
  return {};
}

Result Console::ingameCommand(std::string_view arguments) {
  if (arguments != "on" && arguments != "off") return Result::failed(usage("ingame"));
  // The state is kept in the session, not the console, so it is there for the plug-in's next
  // question and outlasts this command.
  harness_.session().setInGame(arguments == "on");
  line() << "in game: " << arguments << '\n';
  return {};
}

namespace {

// A label as the page commands take it: in quotes when it has spaces, and
// what follows it.
std::pair<std::string_view, std::string_view> labelAndRest(std::string_view arguments) {
  if (!arguments.empty() && arguments.front() == '"') {
    const std::size_t end = arguments.find('"', 1);
    // A label whose quote is not closed comes back empty, as does an empty pair of quotes. The
    // caller takes an empty label as a mistake and answers with the usage.
    if (end == std::string_view::npos) return {{}, {}};
    // The label ends at the next quote, so it cannot hold one itself. From `"Save to" "my shots"`
    // come the label Save to and the rest `"my shots"`, still in quotes for the caller to remove.
    std::string_view rest = arguments.substr(end + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return {arguments.substr(1, end - 1), rest};
  }
  return splitWord(arguments);
}

}  // namespace

// One handler for the six forms of `page`, told apart by the first word. Forms that return early
// hand back the window's own result; whatever fits no form falls through to the usage at the end.
Result Console::pageCommand(std::string_view arguments) {
  const auto [action, rest] = splitWord(arguments);
  SettingsWindow& window = harness_.settingsWindow();
  if (action.empty()) {
    // The whole frame is fetched before a row is printed, so a frame that fails leaves no half
    // page in the transcript.
    const ResultOf<std::vector<std::string>> rows = window.frame();
    if (!rows.ok()) return rows.result();
    for (const std::string& row : rows.value()) line() << "page: " << escaped(row) << '\n';
    return {};
  }
  // A word after "open" or "close" makes this test fail, and the command ends at the usage below.
  if ((action == "open" || action == "close") && rest.empty()) {
    window.setOpen(action == "open");
    return {};
  }
  if (action == "click") {
    // The label is the whole rest of the line, so one with spaces works here even without quotes.
    // In `page type` the quotes are needed, because the text to type follows the label.
    const std::string_view label = unquoted(rest);
    if (label.empty()) return Result::failed(usage("page"));
    return window.click(std::string(label));
  }
  if (action == "png") {
    const std::string_view file = unquoted(rest);
    if (file.empty()) return Result::failed(usage("page"));
    const ResultOf<std::filesystem::path> path = pathFromText(file);
    if (!path.ok()) return path.result();
    // The system's words about the file name it as it is: shown as text.
    if (Result saved = harness_.savePagePicture(path.value()); !saved.ok()) {
      return Result::failed(escaped(saved.reason()));
    }
    line() << "page picture: " << escaped(std::string(file)) << '\n';
    return {};
  }
  if (action == "type") {
    const auto [label, text] = labelAndRest(rest);
    if (label.empty()) return Result::failed(usage("page"));
    // Only the label must be there. Without a text, or with an empty pair of quotes, an empty text
    // is passed on.
    return window.type(std::string(label), std::string(unquoted(text)));
  }
  // Reached by an unknown first word, and by "open" or "close" with something after it.
  return Result::failed(usage("page"));
}

// The shared body of the three menu commands. `command` serves both as the choice of action and as
// the key for the usage text, so it must be the name as the table spells it.
Result Console::menuCommand(std::string_view command, std::string_view arguments) {
  const std::string_view name = unquoted(arguments);
  // A menu name is a single word: one with a space is refused even in quotes.
  if (name.empty() || name.find(' ') != std::string_view::npos) {
    return Result::failed(usage(command));
  }
  SettingsWindow& window = harness_.settingsWindow();
  Result done = command == "openmenu"    ? window.openMenu(std::string(name))
                : command == "closemenu" ? window.closeMenu(std::string(name))
                                         : window.toggleMenu(std::string(name));
  if (!done.ok()) return done;
  const std::vector<std::string> open = window.openMenus();
  // Prints the full list of open windows after the change, not just the one named, so closing a
  // window that was not open is visible as an unchanged list.
  line() << "menus open: " << (open.empty() ? std::string("none") : "");
  for (std::size_t at = 0; at < open.size(); ++at)
    out_ << (at > 0 ? ", " : "") << escaped(open[at]);
  out_ << '\n';
  return {};
}

// The table's handlers receive the arguments but not the command's name, so this and the next two
// exist to supply it.
Result Console::openmenuCommand(std::string_view arguments) {
  return menuCommand("openmenu", arguments);
}

Result Console::closemenuCommand(std::string_view arguments) {
  return menuCommand("closemenu", arguments);
}

Result Console::togglemenuCommand(std::string_view arguments) {
  return menuCommand("togglemenu", arguments);
}

Result Console::frameCommand(std::string_view arguments) {
  SettingsWindow& window = harness_.settingsWindow();
  if (arguments.empty()) {
    // Without a file the command just describes the screen and changes nothing.
    line() << "frame: " << escaped(window.screenStatus()) << '\n';
    return {};
  }
  const std::string_view file = unquoted(arguments);
  const ResultOf<std::filesystem::path> path = pathFromText(file);
  if (!path.ok()) return path.result();
  if (Result set = window.setGamePicture(path.value()); !set.ok()) {
    // The reason may quote the file's name, so its control bytes are shown as text before it
    // reaches the terminal.
    return Result::failed(escaped(set.reason()));
  }
  line() << "frame: " << escaped(std::string(file)) << '\n';
  return {};
}

Result Console::framesCommand(std::string_view arguments) {
  // The two words are tested before the number is read, as they are no numbers and would otherwise
  // end in the usage.
  if (arguments == "off" || arguments == "on") {
    harness_.settingsWindow().setFramesOfItsOwn(arguments == "on");
    line() << "frames of its own: " << arguments << '\n';
    return {};
  }
  constexpr int kMostFrames = 600;
  const std::optional<int> count = parseWholeNumber(arguments);
  // 1 and 600 are the outermost counts accepted; 0 and 601 give the usage and draw nothing. The
  // optional is tested first, so it is not read when it is empty.
  if (!count || *count < 1 || *count > kMostFrames) return Result::failed(usage("frames"));
  return harness_.settingsWindow().drawFrames(*count);
}

Result Console::datafolderCommand(std::string_view arguments) {
  if (!arguments.empty()) {
    const std::string_view folder = unquoted(arguments);
    const ResultOf<std::filesystem::path> path = pathFromText(folder);
    if (!path.ok()) return path.result();
    harness_.setDataFolder(path.value());
  }
  // Reads the folder back from the session, so the line shows what is in force, whether or not it
  // was set just now. The path is written as UTF-8, which on Windows keeps letters that the
  // system's code page may lack; the bytes are then copied into a plain string, since a char8_t
  // string does not convert to one.
  const std::u8string folder = std::filesystem::path(harness_.session().dataFolder()).u8string();
  line() << "data folder: " << escaped(std::string(folder.begin(), folder.end())) << '\n';
  return {};
}

// Shows a variable when `value` is empty, else sets it and shows what it now holds. The name must
// belong to a registered variable, because the pointer is used unchecked: `dispatch` tests for it
// first, and `cvarlist` passes names from the session's own list.
Result Console::variableCommand(std::string_view name, std::string_view value) {
  const sdk::ConsoleVariable* variable = harness_.session().findVariable(name);
  if (variable->holdsText) {
    // Text as the platform's console takes it: the rest of the line, in
    // quotes when it has spaces at its ends; `""` empties it.
    const bool shown = value.empty();
    value = unquoted(value);
    // The outcome is dropped on purpose: the line below prints the variable's text as it stands
    // after the call.
    if (!shown) static_cast<void>(harness_.session().setVariable(name, value));
    line() << name << " = " << inQuotes(variable->text)
           << (shown ? " (default " + inQuotes(variable->defaultText) + ")" : "") << '\n';
    return {};
  }
  if (value.empty()) {
    line() << name << " = " << formatNumber(variable->value) << " (default \""
           << variable->defaultText << "\", range " << range(*variable) << ")\n";
    return {};
  }
  const sdk::SetResult result = harness_.session().setVariable(name, value);
  // The lines for a stored value print result.value, not what was typed, so the transcript shows
  // the number the plug-in will read. Where the two differ, what was typed is given too.
  switch (result.outcome) {
    case sdk::SetOutcome::set:
      line() << name << " = " << formatNumber(result.value) << '\n';
      break;
    case sdk::SetOutcome::clamped:
      line() << name << " = " << formatNumber(result.value) << " (" << value
             << " is out of range, clamped)\n";
      break;
    // Meant for a number with no 32-bit float of its own, such as 16777217, whose nearest float is
    // 16777216.
    case sdk::SetOutcome::rounded:
      line() << name << " = " << formatNumber(result.value) << " (" << value << " is stored as "
             << formatNumber(result.value) << ", the nearest 32-bit float)\n";
      break;
    // A failure, unlike clamping and rounding: the command counts as an error, and the message
    // gives the value that stays.
    case sdk::SetOutcome::notANumber:
      return Result::failed(quoted(value) + " is not a finite number; " + std::string(name) +
                            " stays " + formatNumber(result.value));
    // `dispatch` has already found the name before a value gets here; the case keeps every outcome
    // answered.
    case sdk::SetOutcome::unknown:
      return Result::failed("unknown console variable " + quoted(name));
  }
  return {};
}

// The event is announced before it runs, so what the hooks cause is listed beneath it. An event
// that nothing hooks is still passed on, with a note that helps to spot a misspelt name.
void Console::runEvent(const std::string& name) {
  line() << "event: " << name
         << (harness_.session().hookCount(name) == 0 ? " (nothing hooked)" : "") << '\n';
  harness_.event(name);
}

void Console::keyEvent(const KeyEvent& event) {
  // The flag marks a release; an event without it is a press.
  const bool up = (event.flags & KEYEVENTF_KEYUP) != 0;
  // `out_` is shared by all transcript lines and keeps its number format, so decimal and lower
  // case are restored straight after the flags. Left in hexadecimal, extraInfo here and later
  // counts and sizes would print wrongly.
  line() << "key " << (up ? "up" : "down") << " vk=" << hexByte(event.virtualKey)
         << " scan=" << hexByte(event.scanCode) << " flags=0x" << std::hex << std::uppercase
         << event.flags << std::dec << std::nouppercase << " extra=" << event.extraInfo;
  const std::string_view name = keyName(event.virtualKey);
  // A key without a known name simply ends after its codes.
  if (!name.empty()) out_ << ' ' << name;
  out_ << '\n';
}

void Console::toastShown(const sdk::Toast& toast, bool shown) {
  // The notice's lines as one line of the transcript, then how the platform
  // shows it: its type, for how long, and the box. With notifications off
  // the platform shows nothing, which is said first.
  static constexpr const char* kTypes[] = {"info", "OK", "warning", "error"};
  std::string text;
  // Splits at line ends and joins with " | ". For "a\nb" the first piece is 0 to 1 and the next
  // starts at 2; `find` then finds nothing, so the end is the size, 3, and `from` becomes 4 and
  // stops the loop. The test is <=, so a text that ends in a line end still shows its empty last
  // line.
  for (std::size_t from = 0; from <= toast.text.size();) {
    const std::size_t end = std::min(toast.text.find('\n', from), toast.text.size());
    if (from > 0) text += " | ";
    text += escaped(std::string_view(toast.text).substr(from, end - from));
    from = end + 1;
  }
  std::ostringstream how;
  // The type comes from the plug-in, so it is held against the table's size before it is used as
  // an index. With four names, type 3 reads "error" and type 4 reads "type 4".
  how << (toast.type < std::size(kTypes) ? kTypes[toast.type]
                                         : "type " + std::to_string(toast.type))
      << ", " << toast.timeoutSeconds << " s, " << toast.width << "x" << toast.height;
  line() << (shown ? std::string("toast: ")
                   : std::string("toast not shown (") + sdk::kNotificationsVariable + " 0): ")
         << escaped(toast.title) << ": " << text << " [" << how.str() << "]\n";
}

void Console::screenshotSaved(const std::filesystem::path& path, const Result& saved) {
  if (saved.ok()) {
    // The generic form writes the path with forward slashes, so transcripts from different systems
    // can be compared.
    line() << "screenshot tool: saved " << escaped(path.generic_string()) << '\n';
  } else {
    line() << "screenshot tool: " << saved.reason() << '\n';
  }
}

// The plug-in's text with control bytes shown, not sent: one line on the
// terminal, whatever it holds.
void Console::consoleLine(const std::string& text) {
  line() << "console: " << escaped(text) << '\n';
}

void Console::variableRegistered(const sdk::ConsoleVariable& variable) {
  // Silences the line alone: the variable is registered all the same, and `cvarlist` and `help`
  // show it.
  if (!showRegistrations_) return;
  line() << "cvar registered: " << variable.name << " default \"" << variable.defaultText
         << "\" description \"" << variable.description << "\" range " << range(variable) << '\n';
}

void Console::timeoutSet(float delaySeconds) {
  // Printed when the timeout is set, not when it runs, so its stamp plus the delay gives the time
  // it falls due.
  line() << "timeout set: " << formatDecimal(delaySeconds) << '\n';
}

}  // namespace kestav::host
