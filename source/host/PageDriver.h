// The platform's settings window as the stand-in host draws it: an ImGui
// context of its own, one frame at a time, with a plug-in's page inside,
// and the player's clicks and typing given to ImGui as input. It knows a
// page only by what the page draws: the text of each row, as ImGui logs it,
// and a control by its label.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct ImGuiContext;
struct ImDrawData;

namespace kestav::host {

class PageDriver {
 public:
  // The window's size in pixels, as the platform's settings window opens.
  static constexpr float kWidth = 900.0F;
  static constexpr float kHeight = 760.0F;

  PageDriver();
  ~PageDriver();
  PageDriver(const PageDriver&) = delete;
  PageDriver& operator=(const PageDriver&) = delete;

  // The context the page draws into: what the page's SetImGuiContext is
  // given, as an address. Lives as long as the driver.
  [[nodiscard]] std::uintptr_t context() const noexcept;

  // What a frame runs besides the page, all on the calling thread with the
  // driver's context current: before ImGui's frame begins, inside it after
  // the settings window (the plug-ins' own windows), and after it ends.
  struct FrameHooks {
    std::function<void()> before;
    std::function<void()> windows;
    std::function<void(ImDrawData& drawn)> after;
  };

  // One frame with `page` drawn in the settings window (`page` runs on the
  // calling thread, inside the frame); an empty `page`: the settings window
  // is closed. Returns what the frame showed, one row a line, as ImGui logs
  // it.
  std::vector<std::string> frame(const std::function<void()>& page, const FrameHooks& hooks = {});
  // Runs `job` with the driver's context current.
  void withContext(const std::function<void()>& job);

  // The next frame activates the control of that label as a click does: a
  // button, a box, a list that opens, or a choice of the open list. False,
  // and nothing happens, when the last frame showed no such label.
  bool click(const std::string& label);
  // Types `text` into the text box or slider of that label, replacing what
  // it holds, and with `enter` presses Enter: four frames of `page` (two
  // without Enter). False when the last frame showed no such label.
  bool type(const std::string& label, const std::string& text, const std::function<void()>& page,
            bool enter = true);

  // What the last frame drew, for a renderer; valid until the next frame.
  [[nodiscard]] ImDrawData* drawData() const noexcept;

 private:
  // A row of the last frame, and the window that drew it.
  struct ShownRow {
    std::string window;
    std::string text;
  };
  // The ImGui identity of the control the last frame showed with that
  // label; nothing when it showed none. The driver's context is current.
  [[nodiscard]] std::optional<unsigned int> controlId(const std::string& label) const;

  ImGuiContext* context_;
  std::vector<ShownRow> lastRows_;
  // Keys and characters for the next frame.
  std::string typing_;
  bool enterDown_ = false;
};

}  // namespace kestav::host
