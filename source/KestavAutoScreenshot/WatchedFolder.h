// Which folder the player named, whether it can be watched, and what to say
// when it cannot.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform.h"

namespace kestav {

// The folder as a player writes it, without the spaces and tabs and the one
// pair of quotes around it (no Windows name holds a quote).
std::string folderName(std::string_view text);

// Why a folder cannot be watched, or could not be to the end.
struct FolderProblem {
  // The whole sentence, naming the folder: for the console.
  std::string said;
  // A few words without the folder's name: for the notice over the game.
  std::string brief;
};

// Why `folder` cannot be watched; nothing when it can. Asks only the local
// system: a name that is not a full path, a network path or a network drive
// is refused before any file-system call could wait on the network.
std::optional<FolderProblem> folderProblem(const std::string& folder);

// The problem behind Windows error `error` for `folder`, in words.
FolderProblem folderError(const std::string& folder, DWORD error);

// `folder` and a name within it, joined by one separator.
std::string withinFolder(const std::string& folder, const std::string& name);

// A file's or folder's identity on its volume, whatever name leads to it:
// to tell it from one put in its place, and one picture from another.
struct FileIdentity {
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool operator==(const FileIdentity& other) const noexcept {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

// The identity of the folder or file that `handle` holds open.
std::optional<FileIdentity> identityOf(HANDLE handle);

// Whether `folder` is still the folder `identity` names; the problem when it
// was removed, moved or replaced.
std::optional<FolderProblem> folderMoved(const std::string& folder, const FileIdentity& identity);

}  // namespace kestav
