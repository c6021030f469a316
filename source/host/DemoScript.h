// The match-night demo that kestav-host plays when given nothing to do.
#pragma once

#include <string_view>

namespace kestav::host {

// A console script: one week of match ends on the virtual clock, with a
// capture, a non-capture, a button change and an unload while one waits.
std::string_view demoScript();

}  // namespace kestav::host
