// Draws an ImGui frame with the pinned OpenGL 3 backend into Mesa's
// off-screen buffer, and hands back its pixels the top row first.
#include "kestavimgui/OffscreenFrame.h"

#include <GL/osmesa.h>
// The backend is built with GL/gl.h as its loader (source/imgui's
// CMakeLists.txt); its header asks only that some loader be named.
#define IMGUI_IMPL_OPENGL_LOADER_CUSTOM
#include <imgui_impl_opengl3.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace kestav {

namespace {

// The context, made current on a buffer of ours, and let go of on every way
// out of drawOffscreen.
class MesaContext {
 public:
  explicit MesaContext(OSMesaContext context) : context_(context) {}
  MesaContext(const MesaContext&) = delete;
  MesaContext& operator=(const MesaContext&) = delete;
  ~MesaContext() {
    if (context_ != nullptr) {
      OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
      OSMesaDestroyContext(context_);
    }
  }
  [[nodiscard]] OSMesaContext get() const { return context_; }

 private:
  OSMesaContext context_;
};

}  // namespace

OffscreenFrame drawOffscreen(ImDrawData& drawData, int width, int height, ImVec4 clear) {
  OffscreenFrame frame;
  // A limit well inside what an int and Mesa's buffers hold.
  constexpr int kLargestSide = 16384;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
    frame.error = "a picture of " + std::to_string(width) + "x" + std::to_string(height) +
                  " pixels cannot be drawn: each side must be 1 to " + std::to_string(kLargestSide);
    return frame;
  }
  const int attributes[] = {OSMESA_FORMAT,
                            OSMESA_RGBA,
                            OSMESA_DEPTH_BITS,
                            0,
                            OSMESA_STENCIL_BITS,
                            0,
                            OSMESA_PROFILE,
                            OSMESA_CORE_PROFILE,
                            OSMESA_CONTEXT_MAJOR_VERSION,
                            3,
                            OSMESA_CONTEXT_MINOR_VERSION,
                            3,
                            0};
  const MesaContext context(OSMesaCreateContextAttribs(attributes, nullptr));
  if (context.get() == nullptr) {
    frame.error = "Mesa made no OpenGL 3.3 core-profile context (OSMesaCreateContextAttribs)";
    return frame;
  }
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  std::vector<unsigned char> buffer(rowBytes * static_cast<std::size_t>(height));
  if (OSMesaMakeCurrent(context.get(), buffer.data(), GL_UNSIGNED_BYTE, width, height) == 0) {
    frame.error = "Mesa could not draw into a buffer of " + std::to_string(width) + "x" +
                  std::to_string(height) + " pixels (OSMesaMakeCurrent)";
    return frame;
  }

  // The backend makes the atlas's texture in this context and names it in
  // the atlas; the frame's commands name the atlas's texture as it was when
  // they were built, and name this one while they are drawn.
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  const ImTextureID builtWith = atlas.TexID;
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    frame.error = "ImGui's OpenGL 3 backend did not start";
    return frame;
  }
  ImGui_ImplOpenGL3_NewFrame();
  std::vector<ImDrawCmd*> renamed;
  for (int list = 0; list < drawData.CmdListsCount; ++list) {
    for (ImDrawCmd& command : drawData.CmdLists[list]->CmdBuffer) {
      if (command.TextureId == builtWith) {
        command.TextureId = atlas.TexID;
        renamed.push_back(&command);
      }
    }
  }
  glViewport(0, 0, width, height);
  glClearColor(clear.x, clear.y, clear.z, clear.w);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(&drawData);
  glFinish();
  for (ImDrawCmd* command : renamed) {
    command->TextureId = builtWith;
  }
  // It deletes the texture and clears the atlas's name of it.
  ImGui_ImplOpenGL3_Shutdown();
  atlas.TexID = builtWith;

  // Mesa's buffer holds the bottom row first.
  frame.width = width;
  frame.height = height;
  frame.rgba.resize(buffer.size());
  for (int row = 0; row < height; ++row) {
    std::memcpy(frame.rgba.data() + static_cast<std::size_t>(row) * rowBytes,
                buffer.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes);
  }
  return frame;
}

}  // namespace kestav
