// The private copy of a module that the host loads, and its clean-up.
#include "ModuleCopy.h"

#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "HostPlatform.h"
#include "ModuleBytes.h"

namespace kestav::host {
namespace {

// The folders of the copies that exist now, for a process that ends before
// their owners can remove them. Never destroyed: the process's exit handlers
// read it after static objects made later are gone.
std::vector<std::filesystem::path>& liveCopyFolders() {
  static auto* folders = new std::vector<std::filesystem::path>;  // NOLINT: kept to the end
  return *folders;
}

}  // namespace

void removeModuleCopies() noexcept {
  for (const std::filesystem::path& folder : liveCopyFolders()) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
}

Result ModuleCopy::make(const std::filesystem::path& original, LoadFrom from) {
  remove();
  if (from == LoadFrom::file) {
    // A bare name would send the system's loader searching its path.
    path_ = std::filesystem::absolute(original);
    return {};
  }
  const std::optional<std::filesystem::path> folder = newPrivateFolder();
  if (!folder) {
    return Result::failed("cannot make a folder for a private copy in " +
                          std::filesystem::temp_directory_path().string());
  }
  folder_ = std::filesystem::absolute(*folder);
  liveCopyFolders().push_back(folder_);
  path_ = folder_ / original.filename();
  std::ifstream in(original, std::ios::binary);
  std::ofstream out(path_, std::ios::binary);
  std::string block(std::size_t{1} << 16, '\0');
  std::uint64_t copied = 0;
  while (in && out) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    copied += static_cast<std::uint64_t>(in.gcount());
    if (copied > kLargestModule) break;
    out.write(block.data(), in.gcount());
  }
  const bool read = in.eof() && !in.bad();
  out.close();
  if (!read || !out || copied > kLargestModule) {
    remove();
    return Result::failed(copied > kLargestModule
                              ? original.string() + " is too large to be a plug-in module"
                              : "cannot copy " + original.string());
  }
  return {};
}

ModuleCopy::~ModuleCopy() { remove(); }

void ModuleCopy::remove() noexcept {
  path_.clear();
  if (folder_.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(folder_, error);
  std::erase(liveCopyFolders(), folder_);
  folder_.clear();
}

}  // namespace kestav::host
