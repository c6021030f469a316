// What the host checks of a module file before the system's loader sees it:
// the loader trusts its input, and a damaged file can bring the host down.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kestav::host {

// Why the file at `path` cannot be a module this host may load, or nothing.
// Only regular files qualify; their header must be a 64-bit shared library
// (ELF) or DLL (PE) for the host's processor whose program headers, segments
// and sections all lie within the file; and a module built with the
// sanitizers is refused by a host built without them.
std::optional<std::string> moduleFileProblem(const std::filesystem::path& path);

}  // namespace kestav::host
