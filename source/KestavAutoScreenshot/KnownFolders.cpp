// Finding the common screenshot tools' folders through the system's known
// folders and Steam's own registry value.
#include "KnownFolders.h"

#include <string_view>

#include "Platform.h"
#include "WideText.h"

namespace kestav {
namespace {

// The known folders the places lie in, by Windows' own identifiers (written
// here, so that no library of identifiers needs linking).
constexpr KNOWNFOLDERID kVideos = {
    0x18989B1D, 0x99B5, 0x455B, {0x84, 0x1C, 0xAB, 0x7C, 0x74, 0xE4, 0xDD, 0xFC}};
constexpr KNOWNFOLDERID kScreenshots = {
    0xB7BEDE81, 0xDF94, 0x4682, {0xA7, 0xD8, 0x57, 0xA5, 0x26, 0x20, 0xB8, 0x6F}};
constexpr KNOWNFOLDERID kPictures = {
    0x33E28130, 0x4E1E, 0x4676, {0x83, 0x5A, 0x98, 0x39, 0x5C, 0x3B, 0xC3, 0xBB}};
constexpr KNOWNFOLDERID kDocuments = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};

// Rocket League's number in Steam, under which Steam keeps its screenshots.
constexpr std::string_view kSteamGame = "252950";

std::string knownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, 0, nullptr, &path) == S_OK && path != nullptr) {
    folder = narrow(path);
  }
  CoTaskMemFree(path);
  return folder;
}

bool isFolder(const std::string& name) {
  if (name.empty()) return false;
  const DWORD attributes = GetFileAttributesW(widen(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Steam's folder, as Steam writes it into the registry (with forward
// slashes).
std::string steamFolder() {
  WCHAR value[MAX_PATH] = {};
  DWORD bytes = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Valve\\Steam", L"SteamPath", RRF_RT_REG_SZ,
                   nullptr, value, &bytes) != ERROR_SUCCESS) {
    return {};
  }
  std::string folder = narrow(value);
  for (char& c : folder) {
    if (c == '/') c = '\\';
  }
  return folder;
}

// userdata\ACCOUNT\760\remote\252950\screenshots for each of Steam's
// accounts on this computer (a handful of folders, each a number).
void addSteamPlaces(std::vector<ScreenshotPlace>& places) {
  const std::string steam = steamFolder();
  if (steam.empty()) return;
  const std::string userdata = steam + "\\userdata";
  WIN32_FIND_DATAW entry{};
  HANDLE accounts = FindFirstFileW(widen(userdata + "\\*").c_str(), &entry);
  if (accounts == INVALID_HANDLE_VALUE) return;
  do {
    const std::string account = narrow(entry.cFileName);
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || account == "." ||
        account == "..") {
      continue;
    }
    const std::string folder =
        userdata + "\\" + account + "\\760\\remote\\" + std::string(kSteamGame) + "\\screenshots";
    if (isFolder(folder)) places.push_back({folder, "Steam"});
  } while (FindNextFileW(accounts, &entry) != 0);
  FindClose(accounts);
}

}  // namespace

std::string videosFolder() { return knownFolder(kVideos); }

std::vector<ScreenshotPlace> screenshotPlaces() {
  std::vector<ScreenshotPlace> places;
  const auto add = [&places](const std::string& folder, const char* tool) {
    if (isFolder(folder)) places.push_back({folder, tool});
  };
  const std::string videos = videosFolder();
  if (!videos.empty()) {
    add(videos + "\\Captures", "the Game Bar");
    add(videos + "\\Rocket League", "NVIDIA's overlay");
  }
  std::string screenshots = knownFolder(kScreenshots);
  if (screenshots.empty()) {
    const std::string pictures = knownFolder(kPictures);
    if (!pictures.empty()) screenshots = pictures + "\\Screenshots";
  }
  add(screenshots, "Windows (Windows+Print Screen, the Snipping Tool)");
  addSteamPlaces(places);
  const std::string documents = knownFolder(kDocuments);
  if (!documents.empty()) add(documents + "\\ShareX\\Screenshots", "ShareX");
  add(videos, "OBS Studio");
  return places;
}

}  // namespace kestav
