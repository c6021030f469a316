// The five test-engine hooks that ImGui built with IMGUI_ENABLE_TEST_ENGINE
// calls (imgui_internal.h), each handing what it hears to the observer the
// host set, or to nobody.
#include "kestavimgui/ImGuiObserver.h"
// After imgui.h, which it needs first. The hooks it declares are ImGui's
// API, which code outside the library calls too (IMGUI_TEST_ENGINE_LOG):
// they leave the library, as ImGui's own functions do.
#pragma GCC visibility push(default)
#include <imgui_internal.h>
#pragma GCC visibility pop

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace kestav {

namespace {

std::atomic<ImGuiObserver*> gObserver{nullptr};

}  // namespace

void ImGuiObserver::preNewFrame(ImGuiContext* /*context*/) {}
void ImGuiObserver::postNewFrame(ImGuiContext* /*context*/) {}
void ImGuiObserver::itemAdd(ImGuiContext* /*context*/, ImVec2 /*min*/, ImVec2 /*max*/,
                            ImGuiID /*id*/) {}
void ImGuiObserver::itemInfo(ImGuiContext* /*context*/, ImGuiID /*id*/, const char* /*label*/,
                             int /*statusFlags*/) {}
void ImGuiObserver::log(ImGuiContext* /*context*/, const char* /*text*/) {}

void setImGuiObserver(ImGuiObserver* observer) { gObserver.store(observer); }

}  // namespace kestav

// ImGui declares the hooks at global scope, with these exact signatures.
void ImGuiTestEngineHook_PreNewFrame(ImGuiContext* ctx) {
  if (kestav::ImGuiObserver* observer = kestav::gObserver.load()) {
    observer->preNewFrame(ctx);
  }
}

void ImGuiTestEngineHook_PostNewFrame(ImGuiContext* ctx) {
  if (kestav::ImGuiObserver* observer = kestav::gObserver.load()) {
    observer->postNewFrame(ctx);
  }
}

void ImGuiTestEngineHook_ItemAdd(ImGuiContext* ctx, const ImRect& bb, ImGuiID id) {
  if (kestav::ImGuiObserver* observer = kestav::gObserver.load()) {
    observer->itemAdd(ctx, bb.Min, bb.Max, id);
  }
}

void ImGuiTestEngineHook_ItemInfo(ImGuiContext* ctx, ImGuiID id, const char* label,
                                  ImGuiItemStatusFlags flags) {
  if (kestav::ImGuiObserver* observer = kestav::gObserver.load()) {
    observer->itemInfo(ctx, id, label, flags);
  }
}

void ImGuiTestEngineHook_Log(ImGuiContext* ctx, const char* fmt, ...) {
  kestav::ImGuiObserver* observer = kestav::gObserver.load();
  if (observer == nullptr) {
    return;
  }
  // Formatted only for an observer: the length first, then the text.
  va_list arguments;
  va_start(arguments, fmt);
  va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, fmt, arguments);
  va_end(arguments);
  std::string text;
  if (length > 0) {
    text.resize(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), fmt, again);
    text.resize(static_cast<std::size_t>(length));
  }
  va_end(again);
  observer->log(ctx, text.c_str());
}
