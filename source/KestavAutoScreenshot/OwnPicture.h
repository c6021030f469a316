// The plug-in's own picture of the game's frame. Three threads share it:
// the game's thread asks for a picture when the keys go out; the render
// thread, in the overlay window's Render and in a draw callback that the
// platform's DirectX 11 backend runs before any ImGui window, copies the
// frame into a texture the processor can read and, on a later frame, reads
// it without waiting for the graphics card; the plug-in's own thread
// encodes the pixels as a PNG and writes the file.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform.h"

struct ImDrawList;
struct ImDrawCmd;

namespace kestav {

// The overlay window the frame is taken in: its name in the platform's
// openmenu and closemenu commands, and its title.
inline constexpr const char* kOwnPictureWindow = "kestavautoscreenshot_picture";
inline constexpr const char* kOwnPictureWindowTitle = "KESTAV Auto Screenshot picture";
// The folder of the platform's data folder that the pictures go into.
inline constexpr const wchar_t* kOwnPictureFolder = L"KestavAutoScreenshot";
// How long the game's thread waits for a frame before it says none came, in
// milliseconds of the machine's clock.
inline constexpr std::uint64_t kOwnPictureWaitMillis = 5000;

struct OwnPictureRequest {
  std::uint32_t number = 0;
  // The folder the picture goes into, by its full name.
  std::wstring folder;
  // The picture's name without ".png": the game's name and the local date
  // and time of the keys.
  std::wstring stem;
};

// The frame as the render thread read it: four bytes a pixel, the top row
// first, rows one after the other.
struct CopiedFrame {
  int width = 0;
  int height = 0;
  // Blue first (B8G8R8A8, B8G8R8X8), else red first (R8G8B8A8).
  bool blueFirst = false;
  std::vector<unsigned char> pixels;
};

// What the render thread has done with a request: a frame, or why none.
struct FrameTaken {
  OwnPictureRequest request;
  std::optional<CopiedFrame> frame;
  std::string failure;
};

// The render thread's side. Every member takes the lock only for its own
// short work: no call waits for the graphics card or for another thread's
// long work.
class FrameGrab {
 public:
  FrameGrab() = default;
  ~FrameGrab() { stop(); }
  FrameGrab(const FrameGrab&) = delete;
  FrameGrab& operator=(const FrameGrab&) = delete;

  // The game's thread: a picture of the next frame is wanted.
  void want(OwnPictureRequest request);
  // The render thread, inside the platform's ImGui frame: reads the copy of
  // an earlier frame once the graphics card has made it, and has the copy
  // of this frame made when one is wanted.
  void onRender();
  // The game's thread: what the render thread has finished since the last
  // call, oldest first.
  std::vector<FrameTaken> takeFinished();
  // The game's thread: gives up request `number` if its frame has not been
  // copied yet; true when it was given up.
  bool giveUp(std::uint32_t number);
  // The game's thread, at unload: every request is given up, and the copy
  // on its way released.
  void stop() noexcept;

 private:
  // The draw callback: ImGui's signature; the command's data is the grab.
  static void copyCallback(const ImDrawList* list, const ImDrawCmd* command);
  // Copies the render target bound now into staging_; the failure in
  // words, or empty. Under the lock.
  std::string copyBoundTarget();
  // Reads staging_ when the card is done with it; false while it is not.
  // Under the lock.
  bool readCopy();
  void releaseCopy() noexcept;

  std::mutex mutex_;
  std::deque<OwnPictureRequest> wanted_;
  // The copy on its way: its request, the texture the processor reads, the
  // immediate context it is read through, and its shape.
  std::optional<OwnPictureRequest> copying_;
  ID3D11Texture2D* staging_ = nullptr;
  ID3D11DeviceContext* context_ = nullptr;
  CopiedFrame shape_;
  std::vector<FrameTaken> finished_;
  bool stopped_ = false;
};

// The plug-in's own thread: writes `frame` as a PNG named for `request`,
// never over a file that is there: " (2)", " (3)", ... are tried after the
// name itself. The sentence to tell: "Picture taken: NAME (WxH)", or what
// failed. `cancelled` is looked at between steps: once it is true nothing
// more is written, and nothing half-written is left.
std::string writeOwnPicture(const OwnPictureRequest& request, const CopiedFrame& frame,
                            const std::atomic<bool>& cancelled);

}  // namespace kestav
