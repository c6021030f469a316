// The platform's settings pages (the F2 window's Plugins tab): reading one the
// way the platform does, and checking it against the console variables that
// the loaded plug-in registered.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "pluginsdk/HostSession.h"

namespace kestav::host {

struct SettingsProblem {
  int line;  // 1 is the title
  std::string message;
};

struct SettingsPage {
  std::string title;
  // One text a control, as a player sees it, with the current value.
  std::vector<std::string> controls;
  // Every line that cannot be read, and every control that does not fit the
  // session's console variables.
  std::vector<SettingsProblem> problems;
};

// Reads a page: line 1 its title, then one control a line, `ID|field|...`;
// empty lines are skipped. Values and ranges are checked against `session`.
SettingsPage readSettingsPage(std::istream& text, const sdk::HostSession& session);

}  // namespace kestav::host
