// What the host checks of a module file before the system's loader sees it:
// that it is a regular file of a plug-in's size, then its format.
#include "ModuleFile.h"

#include <system_error>
#include <utility>

#include "HostPlatform.h"
#include "ModuleBytes.h"

namespace kestav::host {

Result checkModuleFile(const std::filesystem::path& path, const std::string& givenName) {
  const std::string name = givenName.empty() ? path.string() : givenName;
  const ResultOf<FileKind> kind = fileKind(path);
  if (!kind.ok()) return Result::failed("cannot read " + name + ": " + kind.reason());
  if (kind.value() == FileKind::missing) return Result::failed("no plug-in module at " + name);
  if (kind.value() == FileKind::folder) {
    return Result::failed(name + " is a folder, not a plug-in module");
  }
  if (kind.value() != FileKind::regular) {
    return Result::failed(
        name + " is not a regular file (a pipe, device or socket), so not a plug-in module");
  }
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  if (error) return Result::failed("cannot read " + name + ": " + error.message());
  if (size > kLargestModule) return Result::failed(name + " is too large to be a plug-in module");
  FileBytes file(path, size);
  if (!file.open()) return Result::failed("cannot read " + name);
  if (std::optional<std::string> problem = moduleFormatProblem(file, name)) {
    return Result::failed(std::move(*problem));
  }
  return {};
}

}  // namespace kestav::host
