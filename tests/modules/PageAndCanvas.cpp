// A well-made plug-in with what a settings page and an on-screen notice
// need: a page and a window of its own, a drawable on the game's canvas, and
// commands that hand work to the game thread from a thread of its own (as a
// page on the render thread does) or from the game thread itself. Its lines
// say on which thread each handed-over action ran.
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bakkesmod/plugin/PluginSettingsWindow.h"
#include "bakkesmod/plugin/bakkesmodplugin.h"
#include "bakkesmod/plugin/pluginwindow.h"

namespace {

// The words after the command's name, joined again.
std::string rest(const std::vector<std::string>& words, std::size_t from) {
  std::string text;
  for (std::size_t at = from; at < words.size(); ++at) text += (at > from ? " " : "") + words[at];
  return text;
}

std::string sizeText(Vector2 size) { return std::to_string(size.X) + "x" + std::to_string(size.Y); }

}  // namespace

class PageAndCanvas final : public BakkesMod::Plugin::BakkesModPlugin,
                            public BakkesMod::Plugin::PluginSettingsWindow,
                            public BakkesMod::Plugin::PluginWindow {
 public:
  void onLoad() override {
    gameThread_ = std::this_thread::get_id();
    // The platform's variable is there before any plug-in.
    cvarManager->log("cl_notifications_enabled_beta is " +
                     cvarManager->getCvar("cl_notifications_enabled_beta").getStringValue());
    command("fixture_hand_over", [this](const std::vector<std::string>& words) {
      const int count = words.size() > 1 ? std::stoi(words[1]) : 1;
      std::thread([this, count] {
        for (int number = 1; number <= count; ++number) handOver(number);
      }).join();
    });
    command("fixture_hand_over_here", [this](const std::vector<std::string>& words) {
      const int count = words.size() > 1 ? std::stoi(words[1]) : 1;
      for (int number = 1; number <= count; ++number) handOver(number);
    });
    command("fixture_run", [this](const std::vector<std::string>& words) {
      cvarManager->executeCommand(rest(words, 1));
    });
    command("fixture_run_quietly", [this](const std::vector<std::string>& words) {
      cvarManager->executeCommand(rest(words, 1), false);
    });
    command("fixture_run_from_thread", [this](const std::vector<std::string>& words) {
      std::thread([this, line = rest(words, 1)] { cvarManager->executeCommand(line); }).join();
    });
    command("fixture_draw", [this](const std::vector<std::string>& words) {
      gameWrapper->RegisterDrawable([this, text = rest(words, 1)](CanvasWrapper canvas) {
        canvas.SetPosition({20, 40});
        canvas.DrawString(text, 2.0F, 2.0F);
        const Vector2 size = canvas.GetSize();
        canvas.SetPosition({size.X - 300, size.Y - 60});
        canvas.SetColor(0, static_cast<char>(128), static_cast<char>(255), static_cast<char>(200));
        canvas.DrawString(
            "canvas " + sizeText(size) + ", screen " + sizeText(gameWrapper->GetScreenSize()), 1.0F,
            1.5F);
      });
    });
    command("fixture_undraw",
            [this](const std::vector<std::string>&) { gameWrapper->UnregisterDrawables(); });
    command("fixture_toast",
            [this](const std::vector<std::string>&) { gameWrapper->Toast("Fixture", "a notice"); });
    command("fixture_ingame", [this](const std::vector<std::string>&) {
      cvarManager->log(gameWrapper->IsInGame() ? "in game" : "not in game");
    });
  }
  // Work handed over on the way out, which the host must drop unrun.
  void onUnload() override {
    gameWrapper->Execute([this](GameWrapper*) { cvarManager->log("handed over at unload, ran"); });
  }

  void RenderSettings() override { ++frames; }
  std::string GetPluginName() override { return "Page and canvas"; }
  void SetImGuiContext(uintptr_t ctx) override { context = ctx; }

  void Render() override { ++frames; }
  std::string GetMenuName() override { return "pageandcanvas"; }
  std::string GetMenuTitle() override { return "Page and canvas"; }
  bool ShouldBlockInput() override { return false; }
  bool IsActiveOverlay() override { return true; }
  void OnOpen() override {}
  void OnClose() override {}

  int frames = 0;
  uintptr_t context = 0;

 private:
  void command(const char* name, std::function<void(std::vector<std::string>)> notifier) {
    cvarManager->registerNotifier(name, std::move(notifier), "", PERMISSION_ALL);
  }
  void handOver(int number) {
    gameWrapper->Execute([this, number](GameWrapper*) {
      cvarManager->log(
          "action " + std::to_string(number) + " ran on " +
          (std::this_thread::get_id() == gameThread_ ? "the game thread" : "another thread"));
    });
  }

  std::thread::id gameThread_;
};

BAKKESMOD_PLUGIN(PageAndCanvas, "Page and canvas", "1.0", 0);
