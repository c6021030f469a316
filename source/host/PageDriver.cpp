// The stand-in host's settings window: see PageDriver.h.
#include "PageDriver.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "imgui.h"
#include "imgui_internal.h"

namespace kestav::host {
namespace {

// Enter's slot in ImGui's key table; any index does, as long as the map
// and the keys agree.
constexpr int kEnterKey = 13;
constexpr float kFrameSeconds = 1.0F / 60.0F;

// Makes `context` current for one scope, and the one before again after it:
// the page and the driver may share a thread with other contexts.
class CurrentContext {
 public:
  explicit CurrentContext(ImGuiContext* context) : before_(ImGui::GetCurrentContext()) {
    ImGui::SetCurrentContext(context);
  }
  ~CurrentContext() { ImGui::SetCurrentContext(before_); }
  CurrentContext(const CurrentContext&) = delete;
  CurrentContext& operator=(const CurrentContext&) = delete;

 private:
  ImGuiContext* before_;
};

// One glyph as a frame drew it: where its text's line starts, and where it
// ends along the line.
struct DrawnGlyph {
  float lineY;
  float left;
  float right;
  unsigned int codepoint;
};

// The text one window drew, read back from its vertices: each glyph is a
// quad whose texture corners are the font atlas's for that glyph. Rows are
// the lines of text from top to bottom; within a row, words one space apart,
// and separate texts (a value beside its label) three.
std::vector<std::string> drawnText(const ImDrawList& drawn, const ImFont& font) {
  std::map<std::pair<float, float>, const ImFontGlyph*> byCorner;
  for (const ImFontGlyph& glyph : font.Glyphs) byCorner[{glyph.U0, glyph.V0}] = &glyph;
  std::vector<DrawnGlyph> glyphs;
  {
    const ImVector<ImDrawVert>& vertices = drawn.VtxBuffer;
    for (int index = 0; index + 3 < vertices.Size; ++index) {
      const ImDrawVert& first = vertices[index];
      const auto found = byCorner.find({first.uv.x, first.uv.y});
      if (found == byCorner.end()) continue;
      const ImFontGlyph& glyph = *found->second;
      const ImDrawVert& opposite = vertices[index + 2];
      if (opposite.uv.x != glyph.U1 || opposite.uv.y != glyph.V1 ||
          vertices[index + 1].uv.x != glyph.U1 || vertices[index + 3].uv.y != glyph.V1) {
        continue;
      }
      const float left = first.pos.x - glyph.X0;
      glyphs.push_back({first.pos.y - glyph.Y0, left, left + glyph.AdvanceX, glyph.Codepoint});
      index += 3;
    }
  }
  // Texts a pixel or two apart in height are one row, as a reader sees it.
  constexpr float kSameRow = 2.5F;
  std::stable_sort(glyphs.begin(), glyphs.end(),
                   [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.lineY < b.lineY; });
  std::vector<std::vector<DrawnGlyph>> rows;
  for (const DrawnGlyph& glyph : glyphs) {
    if (rows.empty() || glyph.lineY - rows.back().front().lineY > kSameRow) rows.emplace_back();
    rows.back().push_back(glyph);
  }
  const ImFontGlyph* space = font.FindGlyphNoFallback(' ');
  const float spaceWidth = space != nullptr ? space->AdvanceX : font.FontSize / 2.0F;
  std::vector<std::string> text;
  for (std::vector<DrawnGlyph>& row : rows) {
    std::stable_sort(row.begin(), row.end(),
                     [](const DrawnGlyph& a, const DrawnGlyph& b) { return a.left < b.left; });
    std::string line;
    float end = row.front().left;
    for (const DrawnGlyph& glyph : row) {
      const long spaces = std::lround((glyph.left - end) / spaceWidth);
      if (!line.empty() && spaces >= 3) {
        line += "   ";
      } else if (!line.empty() && spaces >= 1) {
        line += ' ';
      }
      const ImWchar character[] = {static_cast<ImWchar>(glyph.codepoint), 0};
      char utf8[8] = {};
      ImTextStrToUtf8(utf8, sizeof utf8, character, nullptr);
      line += utf8;
      end = glyph.right;
    }
    text.push_back(std::move(line));
  }
  return text;
}

}  // namespace

PageDriver::PageDriver() : context_(ImGui::CreateContext()) {
  const CurrentContext current(context_);
  ImGuiIO& io = ImGui::GetIO();
  // No settings file: every run starts with the same window.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(kWidth, kHeight);
  io.DeltaTime = kFrameSeconds;
  io.KeyMap[ImGuiKey_Enter] = kEnterKey;
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // A frame needs the font atlas built; a renderer takes it from there.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

PageDriver::~PageDriver() { ImGui::DestroyContext(context_); }

std::uintptr_t PageDriver::context() const noexcept {
  return reinterpret_cast<std::uintptr_t>(context_);
}

void PageDriver::withContext(const std::function<void()>& job) {
  const CurrentContext current(context_);
  job();
}

std::vector<std::string> PageDriver::frame(const std::function<void()>& page,
                                           const FrameHooks& hooks) {
  const CurrentContext current(context_);
  if (hooks.before) hooks.before();
  ImGuiIO& io = ImGui::GetIO();
  // The window's size, whatever a platform backend made of the display.
  io.DisplaySize = ImVec2(kWidth, kHeight);
  io.KeysDown[kEnterKey] = enterDown_;
  if (!typing_.empty()) {
    io.AddInputCharactersUTF8(typing_.c_str());
    typing_.clear();
  }
  ImGui::NewFrame();
  if (page) {
    ImGui::SetNextWindowPos(ImVec2(0.0F, 0.0F));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    ImGui::Begin("Plugins", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse);
    page();
    ImGui::End();
  }
  if (hooks.windows) hooks.windows();
  ImGui::Render();
  if (hooks.after) hooks.after(*ImGui::GetDrawData());
  // Window by window, in the order they are drawn: an open list's choices
  // after the page, as they lie over it.
  lastRows_.clear();
  std::vector<std::string> rows;
  const ImDrawData& drawn = *ImGui::GetDrawData();
  for (int list = 0; list < drawn.CmdListsCount; ++list) {
    const ImDrawList& window = *drawn.CmdLists[list];
    for (std::string& row : drawnText(window, *io.Fonts->Fonts[0])) {
      rows.push_back(row);
      lastRows_.push_back({window._OwnerName != nullptr ? window._OwnerName : "", std::move(row)});
    }
  }
  return rows;
}

std::optional<unsigned int> PageDriver::controlId(const std::string& label) const {
  // A control's identity is its label's hash in the window that shows it:
  // an open list's choices are in the list's own window. A row that is
  // the label, or a text of a row that is (a value beside its label), goes
  // before a row that starts with it, and that before one that holds it
  // in a sentence.
  const auto match = [&label](const std::string& row) {
    constexpr const char* kBetweenTexts = "   ";
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = row.find(kBetweenTexts, start);
      if (row.compare(start, end == std::string::npos ? std::string::npos : end - start, label) ==
          0) {
        return 0;
      }
      if (end == std::string::npos) break;
      start = end + 3;
    }
    if (row.rfind(label + " ", 0) == 0) return 1;
    if (row.find(label) != std::string::npos) return 2;
    return 3;
  };
  for (int wanted = 0; wanted < 3; ++wanted) {
    for (const ShownRow& row : lastRows_) {
      if (match(row.text) != wanted) continue;
      const ImGuiWindow* window = ImGui::FindWindowByName(row.window.c_str());
      if (window == nullptr) continue;
      return ImHashStr(label.c_str(), 0, window->ID);
    }
  }
  return std::nullopt;
}

bool PageDriver::click(const std::string& label) {
  const CurrentContext current(context_);
  const std::optional<unsigned int> id = controlId(label);
  if (!id) return false;
  ImGui::ActivateItem(*id);
  return true;
}

bool PageDriver::type(const std::string& label, const std::string& text,
                      const std::function<void()>& page, bool enter) {
  if (!click(label)) return false;
  // Activated, with all it holds selected; then the text replaces it; then
  // Enter, down and up.
  frame(page);
  typing_ = text;
  frame(page);
  if (!enter) return true;
  enterDown_ = true;
  frame(page);
  enterDown_ = false;
  frame(page);
  return true;
}

ImDrawData* PageDriver::drawData() const noexcept {
  const CurrentContext current(context_);
  return ImGui::GetDrawData();
}

}  // namespace kestav::host
