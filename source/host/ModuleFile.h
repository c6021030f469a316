// What the host checks of a module file before the system's loader sees it
// (the loader trusts its input, and a damaged file can bring the host down),
// and the private copy the host loads.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace kestav::host {

// Why a module could not be loaded, in words for the user.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why the file at `path` cannot be a module this host may load, or nothing;
// `name` is how the reasons call it (the path itself when empty).
// Only regular files qualify; their header must be a 64-bit shared library
// (ELF) or DLL (PE) for the host's processor whose program headers, segments
// and sections all lie within the file; and a module built with the
// sanitizers is refused by a host built without them.
std::optional<std::string> moduleFileProblem(const std::filesystem::path& path,
                                             const std::string& name = {});

// Where the system loads a module from.
enum class LoadFrom {
  // A private copy, so that a module rebuilt, overwritten or cut short in
  // place while it is loaded cannot change the code the host is running.
  privateCopy,
  // The file itself, so that loading it again maps what is already mapped:
  // for a fuzzer, which keeps every module's coverage counters for its whole
  // run and so needs the module to stay mapped.
  file,
};

// The file the system loads a module from: a private copy of the module, in
// a folder of its own that only this user may write, removed with the copy;
// or, where asked, the file itself.
// Removes the folder of every private copy that exists now: for a process
// that a plug-in ends, when no owner will.
void removeModuleCopies() noexcept;

class ModuleCopy {
 public:
  // Copies `original` (a regular file of at most a plug-in's size); throws
  // LoadError with the reason when it cannot.
  ModuleCopy(const std::filesystem::path& original, LoadFrom from);
  ~ModuleCopy();
  ModuleCopy(const ModuleCopy&) = delete;
  ModuleCopy& operator=(const ModuleCopy&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  // Removes the copy and its folder now; the destructor then does nothing.
  void remove() noexcept;

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace kestav::host
