// The game's screen natively: a device of the Win32 stand-in holds the
// game's picture in its render target, the font atlas names the stand-in's
// font view as the platform's DirectX 11 backend names its own, and a frame
// runs its draw callbacks in the order that backend draws the lists. Nothing
// is drawn but what the callbacks do: the stand-in has no rasteriser.
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GameScreen.h"
#include "imgui.h"
#include "win32/GraphicsControls.h"

namespace kestav::host {
namespace {

// Draws nothing itself: it keeps a device, a target and a font view alive for a frame's draw
// callbacks to work on, and decodes PNG files with zlib alone. beginFrame comes first in a frame,
// as it makes or renews screen_ and hands its font view to the current context; endFrame then
// binds the target and runs the callbacks. A null screen_.device stands for no screen throughout
// the class. readPicture shares no state with it.
class StandInGameScreen final : public GameScreen {
 public:
  StandInGameScreen() = default;
  ~StandInGameScreen() override { close(); }
  StandInGameScreen(const StandInGameScreen&) = delete;
  StandInGameScreen& operator=(const StandInGameScreen&) = delete;

  Result beginFrame() override {
    // The device gets the picture only when the screen is made, and a new one may differ in size,
    // so a change takes the whole screen down and the next step makes it again.
    if (takePictureChanged()) close();
    if (screen_.device == nullptr) {
      if (const HRESULT made = win32::makeStandInScreen(width_, height_, DXGI_FORMAT_R8G8B8A8_UNORM,
                                                        1, rgba_.data(), screen_);
          FAILED(made)) {
        return Result::failed("the stand-in's device made no screen (" + std::to_string(made) +
                              ")");
      }
      // The baseline for foreignReferences, counted once the screen's own objects exist, so that
      // they are not reported as foreign: with 5 alive here and 7 later, the answer is 2.
      ownObjects_ = win32::liveComObjects();
    }
    ImGui::GetIO().Fonts->TexID = screen_.fontView;
    return {};
  }

  Result endFrame(ImDrawData& drawn) override {
    if (screen_.device == nullptr) return {};
    // As the backend does: the frame's target bound while the lists are
    // drawn, the background list first (ImGui puts it first).
    ID3D11RenderTargetView* const targets[] = {screen_.target};
    screen_.context->OMSetRenderTargets(1, targets, nullptr);
    for (int list = 0; list < drawn.CmdListsCount; ++list) {
      const ImDrawList* commands = drawn.CmdLists[list];
      for (const ImDrawCmd& command : commands->CmdBuffer) {
        // Plain draw commands have no callback. ImDrawCallback_ResetRenderState is a marker value
        // for the backend, not a function, so calling it would crash.
        if (command.UserCallback != nullptr &&
            command.UserCallback != ImDrawCallback_ResetRenderState) {
          command.UserCallback(commands, &command);
        }
      }
    }
    return {};
  }

  void close() override {
    if (screen_.device == nullptr) return;
    win32::releaseStandInScreen(screen_);
    // The atlas must not go on naming a released view. GetIO needs a current context, and the
    // destructor may run when there is none.
    if (ImGui::GetCurrentContext() != nullptr) ImGui::GetIO().Fonts->TexID = nullptr;
  }

  std::string status() override {
    if (screen_.device == nullptr) return pictureWords() + "; the screen is not up";
    return pictureWords() + "; the screen is up, and " + std::to_string(foreignReferences()) +
           " other COM objects are alive";
  }

  long foreignReferences() override {
    if (screen_.device == nullptr) return 0;
    return win32::liveComObjects() - ownObjects_;
  }

 private:
  win32::StandInScreen screen_{};
  long ownObjects_ = 0;
};

// PNG numbers have their highest byte first: 0, 0, 1, 64 gives 256 + 64 = 320.
std::uint32_t bigEndian(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24U | std::uint32_t{bytes[1]} << 16U |
         std::uint32_t{bytes[2]} << 8U | std::uint32_t{bytes[3]};
}

// PNG's Paeth predictor.
int paeth(int left, int up, int upLeft) {
  // With left 40, up 50 and upLeft 30 the estimate is 60, at distances 20, 10 and 30, so up is
  // chosen. Ties go to left, then up, as the format fixes; another order would garble the rows.
  const int estimate = left + up - upLeft;
  const int toLeft = estimate > left ? estimate - left : left - estimate;
  const int toUp = estimate > up ? estimate - up : up - estimate;
  const int toUpLeft = estimate > upLeft ? estimate - upLeft : upLeft - estimate;
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

}  // namespace

std::unique_ptr<GameScreen> GameScreen::make() { return std::make_unique<StandInGameScreen>(); }

// The outputs are written only after the last check, so a failure leaves the caller's values as
// they were.
Result readPicture(const std::filesystem::path& path, int& width, int& height,
                   std::vector<unsigned char>& rgba) {
  const std::string name = path.string();
  std::ifstream file(path, std::ios::binary);
  if (!file) return Result::failed(name + " cannot be read");
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
  constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
    return Result::failed(name + " is no PNG picture");
  }
  // The chunks: the header's size and kind, the picture's compressed rows.
  std::uint32_t pictureWidth = 0;
  std::uint32_t pictureHeight = 0;
  int channels = 0;
  std::vector<unsigned char> compressed;
  bool ended = false;
  for (std::size_t at = 8; at + 12 <= bytes.size() && !ended;) {
    const std::uint32_t length = bigEndian(&bytes[at]);
    const std::string kind(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    // The loop's condition keeps this subtraction from wrapping. With 100 bytes and a chunk at 60,
    // up to 28 data bytes fit beside the chunk's 12 of length, kind and checksum. Breaking leaves
    // ended false, which is refused below.
    if (length > bytes.size() - at - 12) break;
    const unsigned char* data = &bytes[at + 8];
    if (kind == "IHDR" && length == 13) {
      pictureWidth = bigEndian(data);
      pictureHeight = bigEndian(data + 4);
      const int depth = data[8];
      const int colour = data[9];
      const int interlace = data[12];
      channels = colour == 2 ? 3 : colour == 6 ? 4 : 0;
      if (depth != 8 || channels == 0 || interlace != 0) {
        return Result::failed(name +
                              " is a PNG of a kind the host does not read: it reads 8-bit "
                              "RGB and RGBA pictures, not interlaced");
      }
    } else if (kind == "IDAT") {
      // One compressed stream may be split over several chunks, so they are joined before
      // unpacking.
      compressed.insert(compressed.end(), data, data + length);
    } else if (kind == "IEND") {
      ended = true;
    }
    at += 12 + static_cast<std::size_t>(length);
  }
  constexpr std::uint32_t kLargestSide = 16384;
  if (!ended || channels == 0 || pictureWidth == 0 || pictureHeight == 0 ||
      pictureWidth > kLargestSide || pictureHeight > kLargestSide) {
    return Result::failed(name + " is no whole PNG picture of 1 to 16384 pixels a side");
  }
  const std::size_t rowBytes =
      static_cast<std::size_t>(pictureWidth) * static_cast<std::size_t>(channels);
  // A row is one filter byte and then its pixels: 320x180 in RGB takes 961 * 180 = 172980 bytes.
  std::vector<unsigned char> rows((rowBytes + 1) * pictureHeight);
  uLongf size = static_cast<uLongf>(rows.size());
  if (uncompress(rows.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())) !=
          Z_OK ||
      size != rows.size()) {
    return Result::failed(name + " holds rows that do not unpack to its size");
  }
  // Each row undoes its filter against the row above, already undone.
  std::vector<unsigned char> pixels(rowBytes * pictureHeight);
  for (std::size_t y = 0; y < pictureHeight; ++y) {
    const unsigned char filter = rows[y * (rowBytes + 1)];
    const unsigned char* in = &rows[y * (rowBytes + 1) + 1];
    unsigned char* out = &pixels[y * rowBytes];
    const unsigned char* up = y > 0 ? out - rowBytes : nullptr;
    for (std::size_t x = 0; x < rowBytes; ++x) {
      // The same channel one pixel back, 3 or 4 bytes. Neighbours outside the picture count as 0,
      // and they are read from out, not in, because filters predict from finished bytes.
      const int left =
          x >= static_cast<std::size_t>(channels) ? out[x - static_cast<std::size_t>(channels)] : 0;
      const int above = up != nullptr ? up[x] : 0;
      const int aboveLeft = up != nullptr && x >= static_cast<std::size_t>(channels)
                                ? up[x - static_cast<std::size_t>(channels)]
                                : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          predicted = 0;
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = above;
          break;
        case 3:
          predicted = (left + above) / 2;
          break;
        case 4:
          predicted = paeth(left, above, aboveLeft);
          break;
        default:
          return Result::failed(name + " has a row with an unknown filter");
      }
      // The sum wraps at 256, as the format requires: 200 + 100 is stored as 44.
      out[x] = static_cast<unsigned char>(in[x] + predicted);
    }
  }
  width = static_cast<int>(pictureWidth);
  height = static_cast<int>(pictureHeight);
  // Alpha starts opaque, and only RGBA pictures overwrite it.
  rgba.assign(static_cast<std::size_t>(pictureWidth) * pictureHeight * 4, 255);
  for (std::size_t at = 0; at < static_cast<std::size_t>(pictureWidth) * pictureHeight; ++at) {
    for (int channel = 0; channel < channels; ++channel) {
      rgba[at * 4 + static_cast<std::size_t>(channel)] =
          pixels[at * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
  }
  return {};
}

}  // namespace kestav::host
