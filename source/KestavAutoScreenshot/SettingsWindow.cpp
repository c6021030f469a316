// The plug-in's page in the platform's settings window (F2, Plugins). It is
// drawn on the render thread, inside the platform's ImGui frame, from the
// board's copy of what the game's thread knows; every change and command
// goes to the game's thread through Execute, so that the render thread never
// touches the game or waits for it.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "ConsoleValue.h"
#include "KestavAutoScreenshot.h"
#include "PageBoard.h"
#include "PageChoices.h"
#include "PageEdits.h"
#include "Settings.h"
#include "Version.h"
#include "imgui.h"
#include "rule/CaptureFacts.h"

namespace {

// The label of `value` among `choices`, or nothing when no row has it (a
// value set in the console).
template <std::size_t count>
const char* choiceLabel(const kestav::PageChoice (&choices)[count], std::int32_t value) {
  for (const kestav::PageChoice& choice : choices) {
    if (choice.value == value) return choice.label;
  }
  return nullptr;
}

// "03:00 to 03:59".
std::string hourText(int hour) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:00 to %02d:59", hour, hour);
  return text;
}

}  // namespace

std::string KestavAutoScreenshot::GetPluginName() { return KESTAV_AUTOSCREENSHOT_NAME; }

void KestavAutoScreenshot::SetImGuiContext(uintptr_t ctx) {
  // The platform hands its context over as an integer.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  ImGui::SetCurrentContext(reinterpret_cast<ImGuiContext*>(ctx));
}

void KestavAutoScreenshot::setFromPage(const char* name, int value) {
  gameWrapper->Execute(
      [this, name, value](GameWrapper* /*game*/) { cvarManager->getCvar(name).setValue(value); });
}

void KestavAutoScreenshot::commandFromPage(const char* command) {
  gameWrapper->Execute(
      [this, command](GameWrapper* /*game*/) { cvarManager->executeCommand(command); });
}

template <std::size_t count>
void KestavAutoScreenshot::choiceFromPage(const char* label, const char* name, std::int32_t value,
                                          const kestav::PageChoice (&choices)[count]) {
  const char* shown = choiceLabel(choices, value);
  const std::string other = std::to_string(value) + " (set in the console)";
  if (ImGui::BeginCombo(label, shown != nullptr ? shown : other.c_str())) {
    for (const kestav::PageChoice& choice : choices) {
      if (ImGui::Selectable(choice.label, choice.value == value) && choice.value != value) {
        setFromPage(name, choice.value);
      }
    }
    ImGui::EndCombo();
  }
}

void KestavAutoScreenshot::sliderFromPage(const char* label, const char* name, std::int32_t value,
                                          float max, kestav::PageSlider& slider) {
  if (!slider.active) slider.shown = value;
  ImGui::SliderInt(label, &slider.shown, 0, static_cast<int>(max));
  slider.active = ImGui::IsItemActive();
  // Applied once, when the player lets go or presses Enter, not at every
  // step of a drag.
  if (ImGui::IsItemDeactivatedAfterEdit() && slider.shown != value) {
    setFromPage(name, slider.shown);
  }
}

void KestavAutoScreenshot::RenderSettings() {
  const kestav::PageView view = page_->view();
  PageEdits& edits = *edits_;

  choiceFromPage("When to take a screenshot", kestav::kCaptureMode.name, view.captureMode,
                 kestav::kCaptureModeChoices);
  ImGui::TextWrapped(
      "%s: only from %s UTC between mid-March and early November, from %s UTC "
      "the rest of the year.",
      kestav::kWindowModesInWords, hourText(kestav::kSummerCaptureHour).c_str(),
      hourText(kestav::kWinterCaptureHour).c_str());
  sliderFromPage("Seconds to wait after the match ends", kestav::kDelay.name, view.delaySeconds,
                 kestav::kDelay.max, edits.delay);
  choiceFromPage("Key to press", kestav::kButton.name, view.button, kestav::kButtonChoices);
  sliderFromPage("Milliseconds each key stays down", kestav::kHold.name, view.holdMilliseconds,
                 kestav::kHold.max, edits.hold);
  ImGui::TextWrapped(
      "OBS Studio needs 100: it looks at the keyboard only now and then. 0 presses each key "
      "for no time at all.");

  ImGui::Separator();
  // The box shows the folder as the console holds it, except while the
  // player types, and after Enter until the change has arrived.
  if (edits.folderSent && view.changes != edits.folderSentAt) edits.folderSent = false;
  if (!edits.folderActive && !edits.folderSent) {
    std::snprintf(edits.folder, sizeof edits.folder, "%s", view.folder.c_str());
  }
  if (ImGui::InputText("Screenshot folder", edits.folder, sizeof edits.folder,
                       ImGuiInputTextFlags_EnterReturnsTrue)) {
    const std::string folder = edits.folder;
    edits.folderSent = true;
    edits.folderSentAt = view.changes;
    gameWrapper->Execute([this, folder](GameWrapper* /*game*/) {
      cvarManager->getCvar(kestav::kFolder.name).setValue(folder);
    });
  }
  edits.folderActive = ImGui::IsItemActive();
  if (!view.folderAnswer.empty()) {
    ImGui::TextWrapped("%s", view.folderAnswer.c_str());
  } else if (view.folder.empty()) {
    ImGui::TextWrapped(
        "No folder: type the folder your screenshot tool saves into and press Enter, or let "
        "the plug-in find it. Then each screenshot is checked for.");
  }
  if (ImGui::Button("Find my screenshot folder")) commandFromPage(kestav::kFindFolderCommand);
  ImGui::SameLine();
  ImGui::TextWrapped("Start your screenshot tool first.");

  ImGui::Separator();
  bool ownPicture = view.ownPicture == 1;
  if (ImGui::Checkbox("Also take the plug-in's own picture", &ownPicture)) {
    setFromPage(kestav::kOwnPicture.name, ownPicture ? 1 : 0);
  }
  ImGui::TextWrapped(
      "The plug-in copies the game's frame itself when the keys go out, with no screenshot "
      "tool, into %s.",
      view.pictureFolder.empty() ? "the platform's data folder" : view.pictureFolder.c_str());

  ImGui::Separator();
  if (ImGui::Button("Take a test screenshot")) commandFromPage(kestav::kTestCommand);
  ImGui::SameLine();
  ImGui::TextWrapped(
      "The key goes out after %s seconds, whatever the day: close this window "
      "first.",
      kestav::formatNumber(kestav::kDefaultTestSeconds).c_str());
  if (ImGui::Button("When is the next capture?")) commandFromPage(kestav::kNextCommand);
  if (!view.nextCapture.empty()) ImGui::TextWrapped("%s", view.nextCapture.c_str());

  ImGui::Separator();
  if (view.lastAnswer.empty()) {
    ImGui::TextWrapped("No screenshot answer yet.");
  } else {
    ImGui::TextWrapped("Last answer, at %s: %s", view.lastAnswerTime.c_str(),
                       view.lastAnswer.c_str());
  }
  if (!view.noticesOn) {
    ImGui::TextWrapped(
        "The platform's notices are off, so answers show at the top of the game's screen for a "
        "few seconds. To get them as notices, switch on F2, Misc, \"Enable notifications\".");
  }
}
