// The test engine's hooks in the shared ImGui: a frame's items reach the
// observer the host set, with their labels, ids, rectangles and check
// states, and nothing reaches it once it is unset.
#include <gtest/gtest.h>
#include <imgui.h>
// After imgui.h, which it needs first: the status flags and the log hook.
#include <imgui_internal.h>

#include <map>
#include <string>
#include <vector>

#include "kestavimgui/ImGuiObserver.h"

namespace kestav::test {
namespace {

struct Heard {
  int preFrames = 0;
  int postFrames = 0;
  std::vector<ImGuiContext*> contexts;
  // Every rectangle each id was added with, and each id's last label and status.
  std::map<ImGuiID, std::vector<std::pair<ImVec2, ImVec2>>> added;
  std::map<ImGuiID, std::pair<std::string, int>> infos;
  std::vector<std::string> logs;
};

class Recorder : public ImGuiObserver {
 public:
  void preNewFrame(ImGuiContext* context) override {
    ++heard.preFrames;
    heard.contexts.push_back(context);
  }
  void postNewFrame(ImGuiContext* context) override {
    ++heard.postFrames;
    heard.contexts.push_back(context);
  }
  void itemAdd(ImGuiContext* context, ImVec2 min, ImVec2 max, ImGuiID id) override {
    heard.contexts.push_back(context);
    heard.added[id].emplace_back(min, max);
  }
  void itemInfo(ImGuiContext* context, ImGuiID id, const char* label, int statusFlags) override {
    heard.contexts.push_back(context);
    heard.infos[id] = {label, statusFlags};
  }
  void log(ImGuiContext* context, const char* text) override {
    heard.contexts.push_back(context);
    heard.logs.emplace_back(text);
  }
  Heard heard;
};

// What the page's code knew of a widget as it drew it.
struct Drawn {
  ImGuiID id = 0;
  ImVec2 min;
  ImVec2 max;
};

class ImGuiObserverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(320, 240);
    io.DeltaTime = 1.0F / 60;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  }
  void TearDown() override {
    setImGuiObserver(nullptr);
    ImGui::DestroyContext(context_);
  }

  // A page with a button and two checkboxes, one of them ticked.
  std::map<std::string, Drawn> drawPage() {
    std::map<std::string, Drawn> drawn;
    const auto note = [&drawn](const char* label) {
      drawn[label] = {ImGui::GetID(label), ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
    };
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 20));
    ImGui::SetNextWindowSize(ImVec2(200, 150));
    ImGui::Begin("Page");
    ImGui::Button("Capture now");
    note("Capture now");
    bool keep = true;
    ImGui::Checkbox("Keep", &keep);
    note("Keep");
    bool skip = false;
    ImGui::Checkbox("Skip", &skip);
    note("Skip");
    ImGui::End();
    ImGui::Render();
    return drawn;
  }

  ImGuiContext* context_ = nullptr;
};

TEST_F(ImGuiObserverTest, HearsEachWidgetWithItsIdRectangleAndCheckState) {
  Recorder recorder;
  setImGuiObserver(&recorder);
  const std::map<std::string, Drawn> drawn = drawPage();
  const Heard& heard = recorder.heard;
  EXPECT_EQ(heard.preFrames, 1);
  EXPECT_EQ(heard.postFrames, 1);
  for (ImGuiContext* context : heard.contexts) {
    EXPECT_EQ(context, context_);
  }

  struct Case {
    const char* label;
    bool checkable;
    bool checked;
  };
  const Case kCases[] = {
      {"Capture now", false, false}, {"Keep", true, true}, {"Skip", true, false}};
  for (const Case& widget : kCases) {
    SCOPED_TRACE(widget.label);
    const Drawn& page = drawn.at(widget.label);
    const auto info = heard.infos.find(page.id);
    ASSERT_NE(info, heard.infos.end());
    EXPECT_EQ(info->second.first, widget.label);
    const int flags = info->second.second;
    EXPECT_EQ((flags & ImGuiItemStatusFlags_Checkable) != 0, widget.checkable);
    EXPECT_EQ((flags & ImGuiItemStatusFlags_Checked) != 0, widget.checked);
    // The rectangle it was added with is where the page drew it.
    const auto added = heard.added.find(page.id);
    ASSERT_NE(added, heard.added.end());
    bool found = false;
    for (const auto& [min, max] : added->second) {
      found = found || (min.x == page.min.x && min.y == page.min.y && max.x == page.max.x &&
                        max.y == page.max.y);
    }
    EXPECT_TRUE(found) << "no rectangle from (" << page.min.x << ", " << page.min.y << ")";
    EXPECT_GE(page.min.x, 10);
    EXPECT_GE(page.min.y, 20);
  }
}

TEST_F(ImGuiObserverTest, LogsReachItFormatted) {
  Recorder recorder;
  setImGuiObserver(&recorder);
  ImGuiTestEngineHook_Log(context_, "%s: %d of %d", "widgets", 2, 3);
  ASSERT_EQ(recorder.heard.logs.size(), 1U);
  EXPECT_EQ(recorder.heard.logs[0], "widgets: 2 of 3");
}

TEST_F(ImGuiObserverTest, UnsetHearsNothing) {
  Recorder recorder;
  setImGuiObserver(&recorder);
  setImGuiObserver(nullptr);
  drawPage();
  ImGuiTestEngineHook_Log(context_, "%d", 1);
  EXPECT_EQ(recorder.heard.preFrames, 0);
  EXPECT_TRUE(recorder.heard.contexts.empty());
}

}  // namespace
}  // namespace kestav::test
