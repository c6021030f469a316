// The game's window for the stand-in host on Windows: a real window with a
// Direct3D 11 device and a swap chain, which shows a given picture as the
// game's frame and draws ImGui over it with the platform's own Win32 and
// DirectX 11 backends, as the game does; so that a plug-in's draw callback
// finds the device, the render target and the frame as it would in the game.
#pragma once

#include <imgui.h>

#include <memory>
#include <string>
#include <vector>

namespace kestav {

class GameWindow {
 public:
  // Opens a window whose client area is `width` by `height` pixels, with a
  // Direct3D 11 device (the machine's, else WARP) and a swap chain on it
  // (R8G8B8A8_UNORM, one sample), and starts the platform's Win32 and
  // DirectX 11 ImGui backends in the current ImGui context, which the
  // DirectX one gives its font texture's view as the atlas's TexID. Until
  // setFrame, the frame is a test pattern of that size. Null on failure,
  // and `error` names the step and its HRESULT (or GetLastError's sentence).
  // One window at a time, and no frame drawn off screen (drawOffscreen)
  // while it is open: the backends are one per process. Everything
  // after runs on this thread, with this ImGui context current. (Not named
  // `open`: Wine's io.h, which GoogleTest includes, makes that a macro.)
  static std::unique_ptr<GameWindow> create(int width, int height, std::string& error);
  // Both backends shut down (in the context it was opened in, which must
  // still exist), every COM object released, the window destroyed.
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // The picture drawn as the game's frame from the next present on, pixel
  // for pixel: `rgba` holds width*height pixels of four bytes (red, green,
  // blue, alpha), the top row first. The window's client area and the swap
  // chain's buffers take its size. Empty when done; else why not, and the
  // frame is as it was (but where the buffers could not be made again:
  // present then says so).
  std::string setFrame(int width, int height, std::vector<unsigned char> rgba);
  // Before ImGui::NewFrame: handles the window's waiting messages (only the
  // window's: a thread's own messages, such as a hot key's, stay queued for
  // their owner), then both backends' NewFrame.
  void newFrame();
  // After ImGui::Render: copies the game's frame into the back buffer,
  // binds it as the render target, draws `drawn` (may be null: nothing)
  // over it with the DirectX 11 backend, which runs the draw callbacks (the
  // background list's first) and leaves the target bound, and presents
  // without waiting for a vertical blank. Empty when presented; else why
  // not.
  std::string present(ImDrawData* drawn);

  [[nodiscard]] int width() const noexcept;
  [[nodiscard]] int height() const noexcept;
  // The device's reference count less the window's own references (its
  // own, its backend's and its objects'): 0 unless something else holds
  // the device, for tests that look for leaked COM objects. A texture or
  // view made on it and not released holds it, as does a reference to the
  // device itself. A reference more to one of the window's own objects (its
  // render target's view from OMGetRenderTargets) holds it only once the
  // window has let go of its own, at a setFrame of another size; one to its
  // back buffer (GetResource) makes that setFrame fail instead. A reference
  // released that was never had wraps round to a huge count, not 0 either.
  [[nodiscard]] unsigned long foreignDeviceReferences();
  // What the last present drew, as the back buffer held it just before it
  // was presented: width()*height() pixels of four bytes (red, green, blue,
  // alpha), the top row first; empty before the first present, and after a
  // setFrame that changed the size. Read when asked, from the back buffer,
  // which the swap chain keeps after Present (its sequential effect).
  [[nodiscard]] std::vector<unsigned char> lastFrame() const;

 private:
  class Parts;
  explicit GameWindow(std::unique_ptr<Parts> parts) noexcept;
  std::unique_ptr<Parts> parts_;
};

}  // namespace kestav
