// What tests read of the settings window: one frame's rows, joined, so that
// a wrapped sentence reads as one.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsWindow.h"

namespace kestav::test {

inline std::string pageText(host::SettingsWindow& window) {
  const host::ResultOf<std::vector<std::string>> rows = window.frame();
  EXPECT_TRUE(rows.ok()) << rows.result().reason();
  std::string text;
  if (!rows.ok()) return text;
  for (const std::string& row : rows.value()) text += row + "\n";
  return text;
}

}  // namespace kestav::test
