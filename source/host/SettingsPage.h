// The platform's settings pages (the F2 window's Plugins tab): reading one the
// way the platform does, and checking it against the console variables that
// the loaded plug-in registered.
#pragma once

#include <string>
#include <vector>

#include "TextFiles.h"
#include "pluginsdk/HostSession.h"

namespace kestav::host {

struct SettingsProblem {
  int line;  // 1 is the title
  std::string message;
};

struct SettingsPage {
  // The problems kept, in line order; those past it are only counted.
  static constexpr std::size_t kProblemsKept = 100;

  std::string title;
  // One text a control, as a player sees it, with the current value.
  std::vector<std::string> controls;
  // Lines that cannot be read, and controls that do not fit the session's
  // console variables: the first kProblemsKept of them.
  std::vector<SettingsProblem> problems;
  // All of them.
  std::size_t problemCount = 0;
};

// Reads a page: line 1 its title, then one control a line, `ID|field|...`;
// empty lines are skipped. Values and ranges are checked against `session`.
SettingsPage readSettingsPage(LineReader& lines, const sdk::HostSession& session);

}  // namespace kestav::host
