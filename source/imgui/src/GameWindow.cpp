// The game's window on Windows (kestavimgui/GameWindow.h). The game's frame
// is a texture of the picture, copied whole into the back buffer at each
// present before ImGui draws over it. lastFrame copies the back buffer,
// which the sequential swap effect keeps after Present, into a staging
// texture and maps that, only when asked.
#include "kestavimgui/GameWindow.h"

#include <windows.h>
// After windows.h, which declares what they use; the backends' headers
// after ImGui's.
#include <d3d11.h>
#include <dxgi.h>
#include <imgui_impl_dx11.h>
#include <imgui_impl_win32.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ComPointer.h"
#include "Direct3dDevice.h"
#include "Dx11BackendClaim.h"
#include "HresultText.h"
#include "LastErrorText.h"
#include "kestavimgui/ShaderCompiler.h"

// The Win32 backend's message handler, which its header leaves to the
// program to declare.
IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam,
                                                      LPARAM lParam);

namespace kestav {

namespace {

constexpr wchar_t kClassName[] = L"KestavHostGameWindow";
constexpr wchar_t kTitle[] = L"kestav-host: the game";
// A frame that the user cannot resize: the client area is the frame's size,
// which only setFrame changes (the buffers and ImGui's display size follow
// it, and must agree).
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// Direct3D 11's largest texture side, and Windows' largest window side.
constexpr int kLargestSide = D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION;
constexpr LONG kLargestWindowSide = 32767;

std::string failed(const std::string& step, HRESULT result) {
  return step + " failed (" + hresultText(result) + ")";
}
std::string failedWin32(const std::string& step) {
  return step + " failed (" + lastErrorText() + ")";
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}
// Empty when a frame of that size can be drawn; else why not.
std::string sizeRefused(int width, int height) {
  if (width > 0 && height > 0 && width <= kLargestSide && height <= kLargestSide) return {};
  return "a frame of " + sizeText(width, height) +
         " pixels cannot be drawn: each side must be 1 to " + std::to_string(kLargestSide);
}
std::size_t byteCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

// How many references `object` has now.
unsigned long referenceCount(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// The frame before any picture is given: eight bars of colour over the top
// half, as on a test card, and below them a grey ramp from left to right
// that grows bluer downwards, so that a frame drawn shifted, mirrored,
// flipped or with its channels swapped looks wrong.
std::vector<unsigned char> testPattern(int width, int height) {
  constexpr unsigned char kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                         {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
  std::vector<unsigned char> rgba(byteCount(width, height));
  const int top = height / 2;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)) *
                                   4];
      if (y < top) {
        const unsigned char* bar = kBars[x * 8 / width];
        pixel[0] = bar[0];
        pixel[1] = bar[1];
        pixel[2] = bar[2];
      } else {
        const auto grey = static_cast<unsigned char>(width > 1 ? x * 255 / (width - 1) : 0);
        const int blue = grey + (y - top) * 255 / (height - top);
        pixel[0] = grey;
        pixel[1] = grey;
        pixel[2] = static_cast<unsigned char>(blue > 255 ? 255 : blue);
      }
      pixel[3] = 255;
    }
  }
  return rgba;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (ImGui_ImplWin32_WndProcHandler(window, message, wParam, lParam) != 0) return 1;
  switch (message) {
    case WM_GETMINMAXINFO: {
      // Any size that a frame has, however small or large beside the
      // screen: left to Windows, a window with a caption is never narrower
      // than its buttons nor larger than the screen.
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      limits.ptMinTrackSize = POINT{1, 1};
      limits.ptMaxTrackSize = POINT{kLargestWindowSide, kLargestWindowSide};
      return 0;
    }
    case WM_CLOSE:
      // Its owner closes it, by destroying the GameWindow.
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

class GameWindow::Parts {
 public:
  explicit Parts(ImGuiContext& imgui) : imgui_(imgui) {}
  ~Parts();
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;

  std::string start(int width, int height);
  std::string setFrame(int width, int height, const std::vector<unsigned char>& rgba);
  void newFrame();
  std::string present(ImDrawData* drawn);
  [[nodiscard]] unsigned long foreignDeviceReferences() const;
  [[nodiscard]] std::vector<unsigned char> lastFrame() const;

  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }

 private:
  std::string makeWindow(int width, int height);
  std::string fitWindow(int width, int height);
  std::string clientAreaAgrees(int width, int height);
  std::string makeSwapChain();
  std::string attachBuffers();
  std::string startBackends();
  std::string makePicture(int width, int height, const std::vector<unsigned char>& rgba,
                          ComPointer<ID3D11Texture2D>& picture);

  ImGuiContext& imgui_;
  HMODULE module_ = nullptr;
  bool classRegistered_ = false;
  HWND window_ = nullptr;
  bool win32Started_ = false;
  bool dx11Started_ = false;
  ComPointer<ID3D11Device> device_;
  ComPointer<ID3D11DeviceContext> context_;
  ComPointer<IDXGISwapChain> swapChain_;
  ComPointer<ID3D11Texture2D> backBuffer_;
  ComPointer<ID3D11RenderTargetView> target_;
  // Where lastFrame copies the back buffer to read it.
  ComPointer<ID3D11Texture2D> readBack_;
  // The game's frame.
  ComPointer<ID3D11Texture2D> frame_;
  int width_ = 0;
  int height_ = 0;
  bool presented_ = false;
  // The device's count with every one of the window's own references and
  // nothing else's.
  unsigned long ownReferences_ = 0;
};

GameWindow::Parts::~Parts() {
  if (win32Started_ || dx11Started_) {
    // The backends' shutdowns change the context they started in: its
    // atlas loses the font texture's name.
    ImGuiContext* const current = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(&imgui_);
    if (dx11Started_) ImGui_ImplDX11_Shutdown();
    if (win32Started_) ImGui_ImplWin32_Shutdown();
    ImGui::SetCurrentContext(current);
  }
  if (context_.get() != nullptr) {
    // The pipeline lets go of the render target, and the device of what it
    // still meant to release.
    context_->ClearState();
    context_->Flush();
  }
  frame_.reset();
  readBack_.reset();
  target_.reset();
  backBuffer_.reset();
  swapChain_.reset();
  context_.reset();
  device_.reset();
  if (window_ != nullptr) DestroyWindow(window_);
  if (classRegistered_) UnregisterClassW(kClassName, module_);
}

std::string GameWindow::Parts::start(int width, int height) {
  if (const HRESULT loaded = loadShaderCompiler(); FAILED(loaded)) {
    return failed(
        "loading Direct3D's shader compiler, d3dcompiler_47.dll, which the DirectX 11 backend "
        "compiles its shaders with (LoadLibraryW; Windows 8.1 and later have it, Windows 7 with "
        "update KB4019990)",
        loaded);
  }
  if (std::string failure = makeWindow(width, height); !failure.empty()) return failure;
  width_ = width;
  height_ = height;
  if (std::string failure = makeSwapChain(); !failure.empty()) return failure;
  if (std::string failure = attachBuffers(); !failure.empty()) return failure;
  if (std::string failure = makePicture(width, height, testPattern(width, height), frame_);
      !failure.empty()) {
    return failure;
  }
  if (std::string failure = startBackends(); !failure.empty()) return failure;
  ownReferences_ = referenceCount(device_.get());
  return {};
}

std::string GameWindow::Parts::makeWindow(int width, int height) {
  // The module that holds the window procedure, be it a program or a DLL.
  if (GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(&windowProcedure), &module_) == 0) {
    return failedWin32("finding the module of the window's procedure (GetModuleHandleExW)");
  }
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = module_;
  // No cursor of the class's own: over the client area the Win32 backend
  // sets ImGui's.
  windowClass.lpszClassName = kClassName;
  if (RegisterClassExW(&windowClass) == 0) {
    return failedWin32("registering the window's class (RegisterClassExW)");
  }
  classRegistered_ = true;
  RECT outer{0, 0, width, height};
  if (AdjustWindowRectEx(&outer, kStyle, FALSE, 0) == 0) {
    return failedWin32("sizing the window round its client area (AdjustWindowRectEx)");
  }
  window_ = CreateWindowExW(0, kClassName, kTitle, kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                            module_, nullptr);
  if (window_ == nullptr) {
    return failedWin32("opening the window (CreateWindowExW)") +
           "; under Wine it needs an X display";
  }
  ShowWindow(window_, SW_SHOWNORMAL);
  return clientAreaAgrees(width, height);
}

std::string GameWindow::Parts::fitWindow(int width, int height) {
  RECT outer{0, 0, width, height};
  if (AdjustWindowRectEx(&outer, kStyle, FALSE, 0) == 0) {
    return failedWin32("sizing the window round its client area (AdjustWindowRectEx)");
  }
  if (SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) == 0) {
    return failedWin32("resizing the window (SetWindowPos)");
  }
  return clientAreaAgrees(width, height);
}

std::string GameWindow::Parts::clientAreaAgrees(int width, int height) {
  RECT client{};
  if (GetClientRect(window_, &client) == 0) {
    return failedWin32("measuring the window's client area (GetClientRect)");
  }
  if (client.right - client.left == width && client.bottom - client.top == height) return {};
  return "the window's client area is " +
         sizeText(client.right - client.left, client.bottom - client.top) +
         " pixels, not the frame's " + sizeText(width, height) +
         " (the system kept the window from that size)";
}

std::string GameWindow::Parts::makeSwapChain() {
  std::string failure;
  if (FAILED(makeDevice(device_, context_, failure))) return failure;
  // The swap chain comes from the factory that made the device's adapter.
  ComPointer<IDXGIDevice> graphicsDevice;
  if (const HRESULT result =
          device_->QueryInterface(IID_IDXGIDevice, reinterpret_cast<void**>(graphicsDevice.out()));
      FAILED(result)) {
    return failed("finding the device's DXGI side (QueryInterface of IDXGIDevice)", result);
  }
  ComPointer<IDXGIAdapter> adapter;
  if (const HRESULT result = graphicsDevice->GetAdapter(adapter.out()); FAILED(result)) {
    return failed("finding the device's adapter (IDXGIDevice::GetAdapter)", result);
  }
  ComPointer<IDXGIFactory> factory;
  if (const HRESULT result =
          adapter->GetParent(IID_IDXGIFactory, reinterpret_cast<void**>(factory.out()));
      FAILED(result)) {
    return failed("finding the adapter's factory (IDXGIAdapter::GetParent)", result);
  }
  DXGI_SWAP_CHAIN_DESC description{};
  description.BufferDesc.Width = static_cast<UINT>(width_);
  description.BufferDesc.Height = static_cast<UINT>(height_);
  description.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
  description.SampleDesc.Count = 1;
  description.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
  description.BufferCount = 1;
  description.OutputWindow = window_;
  description.Windowed = TRUE;
  // One buffer that DXGI copies to the window and keeps as it was
  // (Windows' bit-block transfer model): lastFrame reads it after Present,
  // when asked, rather than every present making a copy that is seldom
  // read. Every present writes the whole buffer anyway (the frame copied
  // in), and the discarding or flip effects would promise nothing of it
  // after Present. Windows Vista and later have it.
  description.SwapEffect = DXGI_SWAP_EFFECT_SEQUENTIAL;
  if (const HRESULT result =
          factory->CreateSwapChain(device_.get(), &description, swapChain_.out());
      FAILED(result)) {
    return failed("making the swap chain (IDXGIFactory::CreateSwapChain)", result);
  }
  // The frame stays in its window, at its size: Alt+Enter would make it
  // full screen, at the screen's.
  if (const HRESULT result = factory->MakeWindowAssociation(window_, DXGI_MWA_NO_ALT_ENTER);
      FAILED(result)) {
    return failed("keeping the swap chain windowed (IDXGIFactory::MakeWindowAssociation)", result);
  }
  return {};
}

std::string GameWindow::Parts::attachBuffers() {
  if (const HRESULT result = swapChain_->GetBuffer(0, IID_ID3D11Texture2D,
                                                   reinterpret_cast<void**>(backBuffer_.out()));
      FAILED(result)) {
    return failed("finding the back buffer (IDXGISwapChain::GetBuffer)", result);
  }
  if (const HRESULT result =
          device_->CreateRenderTargetView(backBuffer_.get(), nullptr, target_.out());
      FAILED(result)) {
    return failed("the back buffer's render target view (CreateRenderTargetView)", result);
  }
  D3D11_TEXTURE2D_DESC description{};
  backBuffer_->GetDesc(&description);
  description.Usage = D3D11_USAGE_STAGING;
  description.BindFlags = 0;
  description.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  description.MiscFlags = 0;
  if (const HRESULT result = device_->CreateTexture2D(&description, nullptr, readBack_.out());
      FAILED(result)) {
    return failed("the staging texture the frame is read back from (CreateTexture2D)", result);
  }
  return {};
}

std::string GameWindow::Parts::makePicture(int width, int height,
                                           const std::vector<unsigned char>& rgba,
                                           ComPointer<ID3D11Texture2D>& picture) {
  // The back buffer's format, so that the frame is copied, not converted.
  const D3D11_TEXTURE2D_DESC description =
      rgbaTexture(width, height, D3D11_USAGE_IMMUTABLE, D3D11_BIND_SHADER_RESOURCE);
  D3D11_SUBRESOURCE_DATA pixels{};
  pixels.pSysMem = rgba.data();
  pixels.SysMemPitch = static_cast<UINT>(width) * 4;
  if (const HRESULT result = device_->CreateTexture2D(&description, &pixels, picture.out());
      FAILED(result)) {
    return failed("the texture of the game's frame (CreateTexture2D)", result);
  }
  return {};
}

std::string GameWindow::Parts::startBackends() {
  if (!ImGui_ImplWin32_Init(window_)) {
    return "the Win32 backend did not start on the window (ImGui_ImplWin32_Init: the system has "
           "no performance counter)";
  }
  win32Started_ = true;
  if (!ImGui_ImplDX11_Init(device_.get(), context_.get())) {
    return "the DirectX 11 backend did not start on the device (ImGui_ImplDX11_Init)";
  }
  dx11Started_ = true;
  // Its shaders and font texture now rather than at its first NewFrame, so
  // that a failure is this one's.
  if (!ImGui_ImplDX11_CreateDeviceObjects() || ImGui::GetIO().Fonts->TexID == nullptr) {
    return "the DirectX 11 backend made no shaders or font texture "
           "(ImGui_ImplDX11_CreateDeviceObjects: D3DCompile failed, or the device refused them)";
  }
  // And its vertex and index buffers, which it makes at its first draw:
  // drawn once with nothing here, so that every reference of the window's
  // own to the device is made before any other code can make one, and is
  // counted as the window's. It only ever remakes them after that.
  ImDrawData nothing;
  nothing.Valid = true;
  nothing.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
  ImGui_ImplDX11_RenderDrawData(&nothing);
  return {};
}

std::string GameWindow::Parts::setFrame(int width, int height,
                                        const std::vector<unsigned char>& rgba) {
  if (std::string refused = sizeRefused(width, height); !refused.empty()) return refused;
  if (rgba.size() != byteCount(width, height)) {
    return "a frame of " + sizeText(width, height) + " pixels is " +
           std::to_string(byteCount(width, height)) + " bytes (four a pixel), not " +
           std::to_string(rgba.size());
  }
  ComPointer<ID3D11Texture2D> picture;
  if (std::string failure = makePicture(width, height, rgba, picture); !failure.empty()) {
    return failure;
  }
  std::string failure;
  if (width != width_ || height != height_) {
    // DXGI resizes buffers that nothing holds: neither a reference, nor a
    // view, nor the pipeline's binding.
    context_->OMSetRenderTargets(0, nullptr, nullptr);
    target_.reset();
    backBuffer_.reset();
    readBack_.reset();
    if (const HRESULT result = swapChain_->ResizeBuffers(
            0, static_cast<UINT>(width), static_cast<UINT>(height), DXGI_FORMAT_UNKNOWN, 0);
        FAILED(result)) {
      failure = failed("resizing the swap chain's buffers to " + sizeText(width, height) +
                           " (IDXGISwapChain::ResizeBuffers)",
                       result);
      if (result == DXGI_ERROR_INVALID_CALL) {
        failure +=
            ": something still holds the back buffer or a view of it (a reference from "
            "OMGetRenderTargets or GetResource that was never released)";
      }
      // The buffers are as they were: so is the frame.
      if (std::string again = attachBuffers(); !again.empty()) failure += "; then " + again;
    } else {
      width_ = width;
      height_ = height;
      frame_.swap(picture);
      presented_ = false;
      failure = attachBuffers();
      if (failure.empty()) failure = fitWindow(width, height);
    }
  } else {
    frame_.swap(picture);
  }
  return failure;
}

void GameWindow::Parts::newFrame() {
  MSG message{};
  while (PeekMessageW(&message, window_, 0, 0, PM_REMOVE) != 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  ImGui_ImplDX11_NewFrame();
  ImGui_ImplWin32_NewFrame();
}

std::string GameWindow::Parts::present(ImDrawData* drawn) {
  if (target_.get() == nullptr || readBack_.get() == nullptr) {
    return "the game's frame cannot be presented: the swap chain's buffers were lost when they "
           "were resized (setFrame said why); set a frame again";
  }
  context_->CopyResource(backBuffer_.get(), frame_.get());
  ID3D11RenderTargetView* const targets[] = {target_.get()};
  context_->OMSetRenderTargets(1, targets, nullptr);
  if (drawn != nullptr) ImGui_ImplDX11_RenderDrawData(drawn);
  presented_ = true;
  if (const HRESULT result = swapChain_->Present(0, 0); FAILED(result)) {
    return failed("presenting the frame (IDXGISwapChain::Present)", result);
  }
  return {};
}

unsigned long GameWindow::Parts::foreignDeviceReferences() const {
  return referenceCount(device_.get()) - ownReferences_;
}

std::vector<unsigned char> GameWindow::Parts::lastFrame() const {
  if (!presented_ || readBack_.get() == nullptr) return {};
  // The back buffer still holds what was presented (the sequential swap
  // effect keeps it), until the next present copies the frame in.
  context_->CopyResource(readBack_.get(), backBuffer_.get());
  // Mapping waits for the copy, and so for the drawing before it.
  D3D11_MAPPED_SUBRESOURCE mapped{};
  if (FAILED(context_->Map(readBack_.get(), 0, D3D11_MAP_READ, 0, &mapped))) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(width_) * 4;
  std::vector<unsigned char> rgba(rowBytes * static_cast<std::size_t>(height_));
  const auto* rows = static_cast<const unsigned char*>(mapped.pData);
  for (int row = 0; row < height_; ++row) {
    std::memcpy(rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                rows + static_cast<std::size_t>(row) * mapped.RowPitch, rowBytes);
  }
  context_->Unmap(readBack_.get(), 0);
  return rgba;
}

std::unique_ptr<GameWindow> GameWindow::create(int width, int height, std::string& error) {
  if (error = sizeRefused(width, height); !error.empty()) return nullptr;
  ImGuiContext* const imgui = ImGui::GetCurrentContext();
  if (imgui == nullptr) {
    error =
        "the game's window starts ImGui's backends in the current ImGui context, and there is "
        "none (ImGui::CreateContext)";
    return nullptr;
  }
  // The Win32 backend is one per process too, and only a game window
  // starts it.
  if (!claimDx11Backend()) {
    error =
        "ImGui's DirectX 11 backend is in use (by another game window, or a frame drawn off "
        "screen), and it serves one at a time";
    return nullptr;
  }
  // Let go of the claim on every way out, after the rest.
  struct Claim {
    ~Claim() {
      if (held) releaseDx11Backend();
    }
    bool held = true;
  } claim;
  auto parts = std::make_unique<Parts>(*imgui);
  if (error = parts->start(width, height); !error.empty()) return nullptr;
  claim.held = false;
  return std::unique_ptr<GameWindow>(new GameWindow(std::move(parts)));
}

GameWindow::GameWindow(std::unique_ptr<Parts> parts) noexcept : parts_(std::move(parts)) {}

GameWindow::~GameWindow() {
  parts_.reset();
  releaseDx11Backend();
}

std::string GameWindow::setFrame(int width, int height, std::vector<unsigned char> rgba) {
  return parts_->setFrame(width, height, rgba);
}

void GameWindow::newFrame() { parts_->newFrame(); }

std::string GameWindow::present(ImDrawData* drawn) { return parts_->present(drawn); }

int GameWindow::width() const noexcept { return parts_->width(); }

int GameWindow::height() const noexcept { return parts_->height(); }

unsigned long GameWindow::foreignDeviceReferences() { return parts_->foreignDeviceReferences(); }

std::vector<unsigned char> GameWindow::lastFrame() const { return parts_->lastFrame(); }

}  // namespace kestav
