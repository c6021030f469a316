// The stand-in host's console: runs commands against a host session and one
// plug-in, and prints every effect as a line stamped with the UTC time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "HostPlatform.h"
#include "PluginLoader.h"
#include "pluginsdk/HostSession.h"

namespace kestav::host {

class Console final : public sdk::HostObserver {
 public:
  // `out` and `err` are borrowed for the console's lifetime. `plugin load`
  // without a path loads `defaultModule`.
  Console(std::ostream& out, std::ostream& err, std::filesystem::path defaultModule);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Runs one command line. `source` and `lineNumber` name it in errors, which
  // go to `err`. Returns false when the command failed.
  bool execute(std::string_view line, std::string_view source, int lineNumber);

  // Runs every line of `in`; with `prompt`, asks for each one. Returns false
  // when any command failed.
  bool run(std::istream& in, std::string_view source, bool prompt);

  [[nodiscard]] sdk::HostSession& session() noexcept { return session_; }
  // The loaded plug-in, or null. Borrowed.
  [[nodiscard]] LoadedPlugin* plugin() noexcept { return plugin_.get(); }

  // The UTC clock the module reads, in milliseconds since 1970.
  [[nodiscard]] std::int64_t nowMillis() const;
  // Sets the virtual clock; refused where the module reads the system clock.
  void setClock(std::int64_t epochMillis);

 private:
  void dispatch(std::string_view command, std::string_view arguments);
  void pluginCommand(std::string_view arguments);
  void variableCommand(std::string_view name, std::string_view value);
  void waitCommand(std::string_view arguments);
  void eventCommand(const std::string& name);
  void printHelp();
  std::ostream& line();
  void printKey(const KeyEvent& event);

  void consoleLine(sdk::PluginId owner, const std::string& text) override;
  void variableRegistered(const sdk::ConsoleVariable& variable) override;
  void timeoutSet(sdk::PluginId owner, float delaySeconds) override;
  void timeoutRan(sdk::PluginId owner) override;
  void clockMoved(double nowSeconds) override;

  std::ostream& out_;
  std::ostream& err_;
  std::filesystem::path defaultModule_;
  sdk::HostSession session_;
  std::unique_ptr<LoadedPlugin> plugin_;
  // The UTC clock the stamps show is this base plus the session's clock.
  std::int64_t clockBaseMillis_ = 0;
};

// The match-night demo that the host runs when given nothing to do.
std::string_view demoScript();

}  // namespace kestav::host
