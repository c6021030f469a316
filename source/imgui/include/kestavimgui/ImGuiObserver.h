// What the stand-in host hears of ImGui's items as a frame is built: ImGui's
// test-engine hooks (imgui_internal.h), forwarded to one observer that the
// host sets, so that it can list a page's widgets (label, id, rectangle,
// whether checkable and checked).
#pragma once

#include <imgui.h>

// What of ours leaves the shared library: the observer and its setter (the
// hooks' other code stays inside it). An attribute, not an expression:
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define KESTAV_IMGUI_API [[gnu::visibility("default")]]

namespace kestav {

// Each operation runs on the thread that builds the frame, inside ImGui's
// call, with `context` the context being built. The default does nothing.
class KESTAV_IMGUI_API ImGuiObserver {
 public:
  virtual ~ImGuiObserver() = default;
  // At the start of ImGui::NewFrame(), and at its end.
  virtual void preNewFrame(ImGuiContext* context);
  virtual void postNewFrame(ImGuiContext* context);
  // An item with an id took the rectangle from `min` to `max`, in screen
  // coordinates. A widget may add itself more than once in a frame.
  virtual void itemAdd(ImGuiContext* context, ImVec2 min, ImVec2 max, ImGuiID id);
  // What the item `id` shows: its label (ImGui's text, "##" part included;
  // borrowed for the call) and its status, ImGui's ImGuiItemStatusFlags_
  // bits (imgui_internal.h), among them Checkable and Checked.
  virtual void itemInfo(ImGuiContext* context, ImGuiID id, const char* label, int statusFlags);
  // A line that code inside ImGui logged with IMGUI_TEST_ENGINE_LOG, already
  // formatted (borrowed for the call).
  virtual void log(ImGuiContext* context, const char* text);
};

// The observer the hooks forward to from now on (borrowed: it must outlive
// the next call that sets another one), or none (nullptr), when the hooks
// do nothing. Any thread may set it; a frame being built meanwhile may still
// reach the previous one.
KESTAV_IMGUI_API void setImGuiObserver(ImGuiObserver* observer);

}  // namespace kestav
