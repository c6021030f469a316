// The private copy of a module that the host loads: a module rebuilt,
// overwritten or cut short in place while it is loaded cannot change the
// code the host is running.
#pragma once

#include <filesystem>

#include "Result.h"

namespace kestav::host {

// Where the system loads a module from.
enum class LoadFrom {
  // A private copy (see ModuleCopy).
  privateCopy,
  // The file itself, so that loading it again maps what is already mapped:
  // for a fuzzer, which keeps every module's coverage counters for its whole
  // run and so needs the module to stay mapped.
  file,
};

// Removes the folder of every private copy that exists now: for a process
// that a plug-in ends, when no owner will.
void removeModuleCopies() noexcept;

// The file the system loads a module from: a private copy of the module, in
// a folder of its own that only this user may write, removed with the copy;
// or, where asked, the file itself.
class ModuleCopy {
 public:
  ModuleCopy() = default;
  ~ModuleCopy();
  ModuleCopy(const ModuleCopy&) = delete;
  ModuleCopy& operator=(const ModuleCopy&) = delete;

  // Copies `original` (a regular file of at most a plug-in's size), or
  // names it when `from` says so; why not when it cannot.
  [[nodiscard]] Result make(const std::filesystem::path& original, LoadFrom from);

  // Empty before make and after remove.
  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }
  // Removes the copy and its folder now; the destructor then does nothing.
  void remove() noexcept;

 private:
  std::filesystem::path folder_;
  std::filesystem::path path_;
};

}  // namespace kestav::host
