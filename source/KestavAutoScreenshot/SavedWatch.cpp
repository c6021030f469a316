// Which picture answers a key sequence, and what to say when none does.
#include "SavedWatch.h"

#include <algorithm>
#include <utility>

#include "WideText.h"

namespace kestav {
namespace {

// The game's thread asks for a look every half second. A tool saves within a
// second or two, and a player reads the answer while the result is still on
// the screen.
constexpr int kLooksPerSecond = 2;
// The watch counts looks, not time: 10 s is 20 looks, and the extra time below adds 10 more, so a
// slow picture has until look 30.
constexpr int kWatchLooks = 10 * kLooksPerSecond;
// A picture that began within the watch but is still being written at its
// end gets this much longer to finish.
constexpr int kExtraLooks = 5 * kLooksPerSecond;
// Once a whole picture is there, a moment for the rest: a tool's final name
// after its temporary one, Steam's picture after its thumbnail, an
// antivirus that takes it away.
constexpr int kSettleLooks = 3;
// File times and the clock may differ a little, and a tool may date its
// picture from the moment it began.
constexpr std::uint64_t kSkew = 2ULL * 10'000'000ULL;
constexpr const char* kMoreInConsole = "More in the console (F6).";

// Ranks pictures by area to pick the best one. A file without a size counts as 0, so it loses to
// any picture of known size but can still win when it is alone. The cast comes before the
// multiplication, so the product is made in 64 bits.
std::uint64_t pixels(const SeenFile& file) noexcept {
  if (!file.size) return 0;
  return static_cast<std::uint64_t>(file.size->width) * file.size->height;
}

// Empty when the size is not known; saved() then leaves out the parentheses around it.
std::string sizeText(const SeenFile& file) {
  if (!file.size) return {};
  return std::to_string(file.size->width) + "x" + std::to_string(file.size->height);
}

// Names as a player reads them: "a", "a and b", "a, b and 2 more".
std::string listOf(const std::vector<std::string>& names, std::size_t count) {
  // `count` is the full number and may be larger than `names`, which need only hold the first few.
  // Two names with a count of 2 give "a and b"; the same two with a count of 4 give "a, b and 2
  // more".
  constexpr std::size_t kNamed = 2;
  std::string text;
  const std::size_t named = std::min(names.size(), kNamed);
  for (std::size_t index = 0; index < named; ++index) {
    // "and" joins the last name only when nothing follows it; otherwise the "and N more" below
    // needs it.
    if (index > 0) text += index + 1 == named && count == named ? " and " : ", ";
    text += names[index];
  }
  if (count > named) text += " and " + std::to_string(count - named) + " more";
  return text;
}

// The folder a picture is in: the watched folder and the picture's
// subfolders.
std::string folderOf(const SavedCheck& check, const std::string& name) {
  // The name is relative to the watched folder: "shots\a.png" gives the subfolder "shots" inside
  // it, and a plain "a.png" gives the watched folder itself.
  const std::size_t last = name.find_last_of('\\');
  if (last == std::string::npos) return check.folder();
  return withinFolder(check.folder(), name.substr(0, last));
}

std::string baseName(const std::string& name) {
  const std::size_t last = name.find_last_of('\\');
  return last == std::string::npos ? name : name.substr(last + 1);
}

// Identifies a folder by what it is on disk, so that two spellings of one path compare equal.
// Empty when the folder cannot be opened.
std::optional<FileIdentity> folderIdentity(const std::string& folder) {
  // Windows opens a directory this way only with FILE_FLAG_BACKUP_SEMANTICS. Asking for attributes
  // alone and sharing everything keeps the short-lived handle out of the way of a tool that
  // writes, renames or deletes there.
  HANDLE handle = CreateFileW(widen(folder).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = identityOf(handle);
  CloseHandle(handle);
  return identity;
}

bool isTaken(const std::vector<FileIdentity>& taken, const FileIdentity& identity) {
  return std::find(taken.begin(), taken.end(), identity) != taken.end();
}

}  // namespace

// Opens the places in addition to the player's folder. That folder's identity goes in first, so a
// place that is the same folder is dropped and its pictures are not looked at twice. Places with a
// problem or without an identity are left out, so each entry of places_ was usable when the watch
// began.
SavedWatch::SavedWatch(WatchRequest request, std::shared_ptr<SavedCheck> folder,
                       const std::vector<ScreenshotPlace>& places)
    : request_(std::move(request)), folder_(std::move(folder)), end_(kWatchLooks) {
  std::vector<FileIdentity> opened;
  if (folder_ && folder_->identity()) opened.push_back(*folder_->identity());
  for (const ScreenshotPlace& place : places) {
    auto check = std::make_unique<SavedCheck>(place.folder);
    // A folder named two ways, or the player's own folder, is one folder.
    if (check->problem() || !check->identity() || isTaken(opened, *check->identity())) continue;
    opened.push_back(*check->identity());
    places_.push_back(std::move(check));
    tools_.push_back(place.tool);
  }
}

// The player's folder comes first when there is one. candidates() and stillBeingWritten() rely on
// that order to stop after it, and on a tie in size it makes that folder's picture win. The
// pointers are borrowed from this watch.
std::vector<SavedCheck*> SavedWatch::checks() const {
  std::vector<SavedCheck*> all;
  if (folder_) all.push_back(folder_.get());
  for (const auto& place : places_) all.push_back(place.get());
  return all;
}

// Only the player's folder needs the test for a problem here; the constructor has already dropped
// places that had one.
std::vector<std::string> SavedWatch::placesWatched() const {
  std::vector<std::string> names;
  if (folder_ && !folder_->problem()) names.push_back(folder_->folder());
  for (const auto& place : places_) names.push_back(place->folder());
  return names;
}

// Starts the count towards an answer: until this call afterLook() returns nothing and counts no
// looks. Each folder is told the time of the keys before its look count is noted.
void SavedWatch::keysOut(std::uint64_t keysTime) {
  keysOut_ = true;
  keysTime_ = keysTime;
  for (SavedCheck* check : checks()) check->catchUp(keysTime);
  // nothingSaved() compares each file's reportedAt with this number, and only a larger one came
  // after the keys: with 7 noted here, a file reported at look 8 counts and one from look 7 does
  // not.
  if (folder_) folderLooksAtKeys_ = folder_->looks();
}

// File times count in 100 ns steps, so kSkew is two seconds: a picture dated 1.5 s before the keys
// passes, one dated 2.5 s before does not. The allowance is added to the file's time instead of
// taken from the keys' time, as an unsigned subtraction could wrap below zero.
bool SavedWatch::madeForTheKeys(const SeenFile& file) const noexcept {
  return file.lastWrite + kSkew >= keysTime_;
}

// Each Found points into a check's own list of seen files, so the result is for use within the
// same look and is not kept until the next one.
std::vector<SavedWatch::Found> SavedWatch::candidates(const std::vector<FileIdentity>& taken,
                                                      bool folderOnly) {
  std::vector<Found> found;
  std::vector<FileIdentity> seen;
  for (SavedCheck* check : checks()) {
    // The player's folder is first in checks(), so the first other folder ends the loop. Without a
    // player's folder the pointer compared is null and the loop ends at once.
    if (folderOnly && check != folder_.get()) break;
    for (SeenFile& file : check->seen()) {
      if (file.verdict != FileVerdict::whole || !madeForTheKeys(file)) continue;
      // The same picture seen from a folder and from one it lies in counts
      // once, in the first.
      if (isTaken(taken, file.identity) || isTaken(seen, file.identity)) continue;
      seen.push_back(file.identity);
      found.push_back({check, &file});
    }
  }
  return found;
}

// Decides whether the watch earns its extra looks. A file held by another program, or one whose
// state is not known yet, counts like one being written, since it may still turn out to be the
// picture.
bool SavedWatch::stillBeingWritten(bool folderOnly) const {
  for (SavedCheck* check : checks()) {
    if (folderOnly && check != folder_.get()) break;
    for (const SeenFile& file : check->seen()) {
      if (file.verdict == FileVerdict::writing || file.verdict == FileVerdict::held ||
          file.verdict == FileVerdict::unknown) {
        return true;
      }
    }
  }
  return false;
}

// The length of the watch as the messages give it. It follows end_, so it reads "10 s" for 20
// looks and "15 s" once the extra looks were granted.
std::string SavedWatch::seconds() const { return std::to_string(end_ / kLooksPerSecond) + " s"; }

// Called once per look, and returns a value only when the watch is over. A whole picture is
// answered after it has settled; otherwise the watch runs to end_, is extended once if a file is
// unfinished, and then explains what it saw.
std::optional<WatchAnswer> SavedWatch::afterLook(std::vector<FileIdentity>& taken) {
  if (!keysOut_) return std::nullopt;
  ++looks_;
  const bool folderOnly = !request_.findFolder;
  // Outside the folder search folder_ must be set, as it is used here without a test;
  // startSavedCheck() asks for no watch while screenshot_folder is empty. A folder search goes on
  // despite a problem with that folder, since the other places can still answer.
  if (folderOnly && folder_->problem()) {
    const FolderProblem& problem = *folder_->problem();
    return answerOf(request_.number, "Screenshot not checked: " + problem.said,
                    {kToastWarning, {"Screenshot not checked:", problem.brief, kMoreInConsole}});
  }
  std::vector<Found> found = candidates(taken, folderOnly);
  // Remembers the look at which a whole picture was first there. Further pictures do not restart
  // the wait, but if all of them vanish it begins anew with the next one.
  if (found.empty()) {
    firstWholeAt_ = -1;
  } else if (firstWholeAt_ < 0) {
    firstWholeAt_ = looks_;
  }
  // A picture first seen at look 4 is answered at look 7, about a second and a half later.
  if (firstWholeAt_ >= 0 && looks_ - firstWholeAt_ >= kSettleLooks) {
    // Checked as the answer goes out, under the name it gives: the largest
    // that is still there.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](const Found& f) { return !f.check->stillThere(*f.file); }),
                found.end());
    if (!found.empty()) {
      // max_element keeps the first of equals, so between two pictures of one size the folder that
      // comes first in checks() wins.
      const auto best = std::max_element(
          found.begin(), found.end(),
          [](const Found& a, const Found& b) { return pixels(*a.file) < pixels(*b.file); });
      // Claims the picture, so that a later watch given the same list does not report it as its
      // own.
      taken.push_back(best->file->identity);
      return saved(*best);
    }
    // Everything that had settled is gone again, so the next whole picture gets a full wait of its
    // own.
    firstWholeAt_ = -1;
  }
  // A picture that is settling keeps the watch open past its end: first seen at look 19, it is
  // still answered at look 22.
  if (firstWholeAt_ >= 0 || looks_ < end_) return std::nullopt;
  // end_ has its first value only until the extension, so the extra looks are granted once, and a
  // file that never finishes cannot keep the watch open.
  if (end_ == kWatchLooks && stillBeingWritten(folderOnly)) {
    end_ += kExtraLooks;
    return std::nullopt;
  }
  return request_.findFolder ? nothingFound(taken) : nothingSaved(taken);
}

// Words the good answer. A normal watch names the picture; the folder search names the folder, and
// what it says next depends on whether screenshot_folder is empty, is that same folder, or is
// another one.
WatchAnswer SavedWatch::saved(const Found& found) const {
  const SeenFile& file = *found.file;
  const std::string size = sizeText(file);
  if (!request_.findFolder) {
    return answerOf(
        request_.number, "Screenshot saved: " + file.name + (size.empty() ? "" : " (" + size + ")"),
        {kToastOk,
         {size.empty() ? "Screenshot saved:" : "Screenshot saved (" + size + "):", file.name}});
  }
  const std::string folder = folderOf(*found.check, file.name);
  WatchAnswer answer = answerOf(request_.number,
                                "Your tool saved " + baseName(file.name) +
                                    (size.empty() ? "" : " (" + size + ")") + " in " + folder,
                                {kToastOk, {"Your tool saves into:", folder}});
  const std::optional<FileIdentity> identity = folderIdentity(folder);
  if (request_.folder.empty()) {
    answer.said += "; screenshot_folder is now that folder, so every screenshot is checked there";
    answer.notice.lines.emplace_back("screenshot_folder is set to it.");
    // Carried to the game's thread, where takeAnswer() sets the variable. This happens only when
    // screenshot_folder was empty.
    answer.setFolder = folder;
  } else if (folder_ && identity && folder_->identity() && *identity == *folder_->identity()) {
    // Compared by identity, so another spelling of the same folder counts as a match. If either
    // identity cannot be had, the answer falls through to the advice below.
    answer.said += "; screenshot_folder names it already";
  } else {
    // The player chose a folder already, so it is not replaced; the answer gives the command to do
    // so.
    answer.said += "; screenshot_folder names " + request_.folder + ": screenshot_folder \"" +
                   folder + "\" makes the plug-in look there instead";
    answer.notice.lines.emplace_back("Set screenshot_folder to it (F6).");
  }
  return answer;
}

std::string SavedWatch::nothingWrittenAdvice() const {
  std::string said;
  if (request_.printScreen) {
    said +=
        " Windows on its own only copies Print Screen to the clipboard, and the Windows 11 "
        "Snipping Tool and region tools wait for a click: set your tool to save a full-screen "
        "picture on that key.";
  }
  // The std::string comes first because hotKey is a plain character pointer, and two of those
  // cannot be joined with +.
  said += std::string(" Is your screenshot tool running, and does it listen for ") +
          request_.hotKey + "?";
  if (!request_.keysHeld) {
    said +=
        " A tool that polls the keyboard, as OBS Studio does, hears the keys only with "
        "screenshot_hold 100.";
  }
  return said;
}

// Explains a watch on the player's folder that ended without a picture. The causes are tried from
// the most certain down: folder gone, file held, file unfinished, file taken away, picture saved
// elsewhere. Each of these ends the answer; the weaker signs after them add up in one text.
WatchAnswer SavedWatch::nothingSaved(std::vector<FileIdentity>& taken) {
  SavedCheck& check = *folder_;
  const std::string& folder = check.folder();
  const std::string keys = request_.hotKey;
  const std::string after = " " + seconds() + " after the keys (" + keys + ")";
  const WatchAnswer none = answerOf(request_.number, {}, {kToastWarning, {}});
  // Asked again here because the folder may have vanished during the watch, and then nothing below
  // would tell the player anything useful.
  if (const std::optional<FolderProblem> gone = check.folderGone()) {
    WatchAnswer answer = none;
    answer.said = "Screenshot not checked: " + gone->said;
    answer.notice.lines = {"Screenshot not checked:", gone->brief, kMoreInConsole};
    return answer;
  }
  // What the folder got, by kind, the first of each.
  const SeenFile* held = nullptr;
  const SeenFile* writing = nullptr;
  const SeenFile* gone = nullptr;
  const SeenFile* old = nullptr;
  const SeenFile* cloud = nullptr;
  const SeenFile* notWhole = nullptr;
  for (const SeenFile& file : check.seen()) {
    // Tells files that came after the keys from those the folder had already reported before them.
    const bool since = file.reportedAt > folderLooksAtKeys_;
    const auto first = [&file](const SeenFile*& kind) {
      if (kind == nullptr) kind = &file;
    };
    switch (file.verdict) {
      case FileVerdict::held:
        first(held);
        break;
      case FileVerdict::writing:
      case FileVerdict::unknown:
        first(writing);
        break;
      case FileVerdict::gone:
        if (madeForTheKeys(file)) first(gone);
        break;
      case FileVerdict::whole:
        // Only a whole picture too old for the keys is noted. One made for them gets this far only
        // if another watch claimed it or it was no longer there when the answer was due.
        if (!madeForTheKeys(file) && !file.rewritten && since) first(old);
        break;
      case FileVerdict::cloud:
        if (since) first(cloud);
        break;
      case FileVerdict::notWhole:
        first(notWhole);
        break;
      default:
        break;
    }
  }
  WatchAnswer answer = none;
  if (held != nullptr) {
    answer.said = "Screenshot not checked: " + held->name + " in " + folder +
                  " was held open by another program" + after +
                  ", so the plug-in could not read it; an antivirus or a sync client may hold it";
    answer.notice.lines = {"Screenshot held by another program:", held->name, kMoreInConsole};
    return answer;
  }
  if (writing != nullptr) {
    answer.said = "Screenshot not finished: " + writing->name + " in " + folder +
                  " was still being written" + after;
    answer.notice.lines = {
        "Screenshot not finished " + seconds() + " after the keys:", writing->name, kMoreInConsole};
    return answer;
  }
  if (gone != nullptr) {
    answer.said = "Screenshot gone: " + gone->name + " came in " + folder + " after the keys (" +
                  keys +
                  ") and was deleted or moved away before the answer; an antivirus or a sync "
                  "client may have taken it";
    answer.notice.lines = {"The screenshot was taken away:", gone->name,
                           "An antivirus or sync client?"};
    return answer;
  }
  // Both names refer into `answer`, so each sentence and line added below is already part of what
  // is returned.
  std::string& said = answer.said;
  std::vector<std::string>& lines = answer.notice.lines;
  said = "No new picture in " + folder + after + ".";
  lines.push_back("No new picture " + seconds() + " after the keys.");
  // A picture the tool saved into another of the places tools save into.
  std::vector<Found> elsewhere = candidates(taken, false);
  elsewhere.erase(std::remove_if(elsewhere.begin(), elsewhere.end(),
                                 [&](const Found& f) {
                                   // The player's own folder is left out, since the text has just
                                   // said that nothing new came there.
                                   return f.check == folder_.get() || !f.check->stillThere(*f.file);
                                 }),
                  elsewhere.end());
  if (!elsewhere.empty()) {
    const auto best = std::max_element(
        elsewhere.begin(), elsewhere.end(),
        [](const Found& a, const Found& b) { return pixels(*a.file) < pixels(*b.file); });
    const std::string place = folderOf(*best->check, best->file->name);
    said += " Your tool saved " + baseName(best->file->name) + " in " + place +
            ": screenshot_folder \"" + place + "\" makes the plug-in look there.";
    lines.emplace_back("Your tool saved into another folder:");
    lines.push_back(place);
    return answer;
  }
  if (old != nullptr) {
    said += " " + old->name +
            " came with a time from before the keys: a sync client or a copy brought it, not "
            "your tool.";
    lines.emplace_back("Only an older file came (a sync client?)");
  }
  if (cloud != nullptr) {
    said += " A cloud file came (" + cloud->name +
            "); the plug-in does not open those, so as not to fetch them over the network.";
    lines.emplace_back("Only a cloud file came.");
  }
  if (notWhole != nullptr) {
    said += " " + notWhole->name + " has a picture's name but holds no whole picture.";
    lines.emplace_back("A file named like a picture, not whole.");
  }
  const SavedCheck::OtherFiles others = check.otherFiles();
  if (others.count > 0) {
    said += " Files of other kinds were written there (" + listOf(others.named, others.count) +
            "), but no picture.";
    lines.push_back("Only other files: " + listOf(others.named, others.count));
  }
  // Any of these three already explains the miss, so the question whether the tool is running is
  // then left out.
  const bool pictureCame = old != nullptr || cloud != nullptr || notWhole != nullptr;
  // Full advice is given only when the folder did not change at all. If something changed but no
  // picture came, the tool is asked about more briefly.
  if (!check.anyChange()) {
    said += " Nothing was written there.";
    said += nothingWrittenAdvice();
    if (request_.printScreen) {
      lines.emplace_back("Print Screen alone only copies: set");
      lines.emplace_back("your tool to save on that key.");
    } else {
      lines.emplace_back("Is your tool on, listening for the key?");
      if (!request_.keysHeld) lines.emplace_back("OBS needs screenshot_hold 100.");
    }
  } else if (!pictureCame) {
    said += std::string(" Is your screenshot tool running, and does it listen for ") + keys + "?";
    if (!request_.keysHeld) {
      said +=
          " A tool that polls the keyboard, as OBS Studio does, hears the keys only with "
          "screenshot_hold 100.";
    }
    // One line means that only the opening "No new picture" is there; a line about other files
    // says more than this question would.
    if (lines.size() == 1) lines.emplace_back("Is the tool on, saving to this folder?");
  }
  if (check.overflowed()) {
    said +=
        " So many files changed at once that Windows could not name them all: one may have "
        "been the picture.";
  }
  said += " It may save somewhere other than " + folder +
          " (its subfolders are watched too): autoscreenshot_findfolder finds where.";
  // The hint goes in only if the notice has a line to spare, so it never pushes out a finding.
  if (lines.size() < kNoticeLines) lines.emplace_back(kMoreInConsole);
  return answer;
}

// The folder search's answer when no place got a picture. It lists the folders that were watched,
// so the player can see whether the tool's own is among them; an empty list means none could be
// opened.
WatchAnswer SavedWatch::nothingFound(std::vector<FileIdentity>& /*taken*/) {
  const std::vector<std::string> watched = placesWatched();
  std::string said = "No picture came in any place a screenshot tool saves into " + seconds() +
                     " after the keys (" + request_.hotKey + ")";
  if (watched.empty()) {
    said += ", and none of them is on this computer.";
  } else {
    said += ":";
    for (std::size_t index = 0; index < watched.size(); ++index) {
      said += (index == 0 ? " " : ", ") + watched[index];
    }
    said += ".";
  }
  said += nothingWrittenAdvice();
  said +=
      " If your tool saves somewhere else, its settings name the folder: set it with "
      "screenshot_folder \"FOLDER\".";
  return answerOf(
      request_.number, said,
      {kToastWarning,
       {"No screenshot folder found.", "Is your tool on, listening for the key?", kMoreInConsole}});
}

}  // namespace kestav
