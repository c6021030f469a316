// What the stand-in's files share: names turned between Windows' wide form
// and the machine's, and times turned into Windows' file times.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "win32/Utf8.h"
#include "win32/Win32.h"

namespace kestav::win32 {

// The machine's name for a wide name: UTF-8, as Linux file names are, with
// Windows' backslashes as the machine's separators.
inline std::string machineName(const WCHAR* name) {
  std::string text = toUtf8(name);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

// A machine name as wide characters: UTF-8 decoded, a byte that starts no
// character as U+FFFD, as Windows shows a name it cannot read.
inline std::wstring wideName(const std::string& name) {
  std::wstring wide;
  for (std::size_t at = 0; at < name.size();) {
    const auto lead = static_cast<unsigned char>(name[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 0;
    std::uint32_t point = length == 1   ? lead
                          : length == 2 ? lead & 0x1FU
                          : length == 3 ? lead & 0x0FU
                                        : lead & 0x07U;
    bool valid = length > 0 && at + length <= name.size();
    for (std::size_t next = 1; valid && next < length; ++next) {
      const auto byte = static_cast<unsigned char>(name[at + next]);
      valid = (byte & 0xC0U) == 0x80U;
      point = (point << 6) | (byte & 0x3FU);
    }
    if (!valid) {
      wide.push_back(static_cast<WCHAR>(0xFFFD));
      ++at;
      continue;
    }
    wide.push_back(static_cast<WCHAR>(point));
    at += length;
  }
  return wide;
}

// A machine name made full: from the working folder when it is relative,
// with "." and ".." and doubled separators resolved by name, as Windows
// resolves them.
inline std::string fullMachineName(std::string name) {
  if (name.empty() || name.front() != '/') {
    std::error_code error;
    name = std::filesystem::current_path(error).string() + "/" + name;
  }
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= name.size()) {
    const std::size_t end = std::min(name.find('/', at), name.size());
    std::string part = name.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    at = end + 1;
  }
  std::string full;
  for (const std::string& part : parts) full += "/" + part;
  return full.empty() ? "/" : full;
}

// A machine time as a Windows file time: 100-nanosecond intervals since
// 1601-01-01 00:00:00 UTC; 0 for a time before then.
inline FILETIME fileTimeOf(std::int64_t epochSeconds, std::int64_t nanoseconds) {
  // The seconds from 1601 to 1970: 369 years, 89 of them leap years.
  constexpr std::int64_t kSecondsTo1970 = (369 * 365 + 89) * std::int64_t{86400};
  const std::int64_t seconds = epochSeconds + kSecondsTo1970;
  const std::uint64_t ticks = seconds < 0 ? 0
                                          : static_cast<std::uint64_t>(seconds) * 10000000U +
                                                static_cast<std::uint64_t>(nanoseconds / 100);
  return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFU), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace kestav::win32
