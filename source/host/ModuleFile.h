// What the host checks of a module file before the system's loader sees it:
// the loader trusts its input, and a damaged file can bring the host down.
#pragma once

#include <filesystem>
#include <string>

#include "Result.h"

namespace kestav::host {

// Whether the file at `path` can be a module this host may load, and why
// not; `name` is how the reasons call it (the path itself when empty).
// Only regular files qualify; their header must be a 64-bit shared library
// (ELF) or DLL (PE) for the host's processor whose program headers, segments
// and sections all lie within the file; and a module built with the
// sanitizers is refused by a host built without them.
Result checkModuleFile(const std::filesystem::path& path, const std::string& name = {});

}  // namespace kestav::host
