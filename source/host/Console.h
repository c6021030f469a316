// The stand-in host's console: a table of commands over a Harness, and a line
// stamped with the UTC time for every effect.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "Harness.h"
#include "TextFiles.h"

namespace kestav::host {

class Console final : public HarnessObserver {
 public:
  // `runtime`, `out` and `err` are borrowed for the console's lifetime.
  Console(Harness& harness, std::ostream& out, std::ostream& err);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Runs one command line. `source` and `lineNumber` name it in errors, which
  // go to `err`. Returns false when the command failed.
  bool execute(std::string_view line, std::string_view source, int lineNumber);

  // Runs every line of `lines`; with `prompt`, asks for each one. A leading
  // UTF-8 byte-order mark (Windows Notepad writes one) is skipped. Returns
  // false when any command failed or the lines could not be read.
  bool run(LineReader& lines, std::string_view source, bool prompt);
  bool run(std::istream& in, std::string_view source, bool prompt);

  [[nodiscard]] Harness& harness() noexcept { return harness_; }

  // One command of the console's language. The table of them drives the
  // dispatch, `help` and every usage message.
  struct Command {
    std::string_view name;
    std::string_view synopsis;  // the arguments, as help and usage show them
    std::string_view help;      // what it does, for `help`
    // Null for rows that only `help` shows.
    Result (Console::*handler)(std::string_view arguments);
    // Whether a plug-in's executeCommand may run it: not what would unload
    // the plug-in, or run the game on, from inside the plug-in's own call.
    bool pluginMayRun = true;
  };

 private:
  // Runs the console's command, the plug-in's command or the variable that
  // `name` names.
  [[nodiscard]] Result dispatch(std::string_view name, std::string_view arguments);
  [[nodiscard]] Result echoCommand(std::string_view arguments);
  [[nodiscard]] Result pluginCommand(std::string_view arguments);
  [[nodiscard]] Result pluginsCommand(std::string_view arguments);
  // The module a plug-in's name (`kestavautoscreenshot`) names, as the
  // platform finds it: NAME.dll in the plug-ins folder, in any case; then
  // beside the host.
  [[nodiscard]] std::filesystem::path moduleNamed(std::string_view name) const;
  [[nodiscard]] Result cvarlistCommand(std::string_view arguments);
  [[nodiscard]] Result clockCommand(std::string_view arguments);
  [[nodiscard]] Result waitCommand(std::string_view arguments);
  [[nodiscard]] Result tzCommand(std::string_view arguments);
  [[nodiscard]] Result matchendCommand(std::string_view arguments);
  [[nodiscard]] Result eventCommand(std::string_view arguments);
  [[nodiscard]] Result keyboardCommand(std::string_view arguments);
  [[nodiscard]] Result homeCommand(std::string_view arguments);
  [[nodiscard]] Result realtimeCommand(std::string_view arguments);
  [[nodiscard]] Result registrationsCommand(std::string_view arguments);
  [[nodiscard]] Result toolCommand(std::string_view arguments);
  [[nodiscard]] Result helpCommand(std::string_view arguments);
  [[nodiscard]] Result canvasCommand(std::string_view arguments);
  [[nodiscard]] Result ingameCommand(std::string_view arguments);
  [[nodiscard]] Result pageCommand(std::string_view arguments);
  // openmenu, closemenu and togglemenu, the platform's commands for a
  // plug-in's own windows.
  [[nodiscard]] Result menuCommand(std::string_view command, std::string_view arguments);
  [[nodiscard]] Result openmenuCommand(std::string_view arguments);
  [[nodiscard]] Result closemenuCommand(std::string_view arguments);
  [[nodiscard]] Result togglemenuCommand(std::string_view arguments);
  [[nodiscard]] Result frameCommand(std::string_view arguments);
  [[nodiscard]] Result framesCommand(std::string_view arguments);
  [[nodiscard]] Result datafolderCommand(std::string_view arguments);
  [[nodiscard]] Result variableCommand(std::string_view name, std::string_view value);
  // A console command that the loaded plug-in registered.
  [[nodiscard]] Result registeredCommand(std::string_view name, std::string_view arguments);
  void runEvent(const std::string& name);
  // A line a plug-in asked for with executeCommand, run as if typed.
  [[nodiscard]] Result pluginLine(std::string_view text, bool log);

  std::ostream& line();
  // "usage: ..." for the command `name`, from the table.
  static std::string usage(std::string_view name);

  void consoleLine(const std::string& text) override;
  void variableRegistered(const sdk::ConsoleVariable& variable) override;
  void timeoutSet(float delaySeconds) override;
  void keyEvent(const KeyEvent& event) override;
  void toastShown(const sdk::Toast& toast, bool shown) override;
  void screenshotSaved(const std::filesystem::path& path, const Result& saved) override;

  static const Command kCommands[];

  Harness& harness_;
  std::ostream& out_;
  std::ostream& err_;
  // Where `plugin load NAME` looks first: `plugins` beside the host unless
  // told otherwise.
  std::filesystem::path pluginsFolder_;
  // Whether each console variable is printed as the plug-in registers it.
  bool showRegistrations_ = true;
};

}  // namespace kestav::host
