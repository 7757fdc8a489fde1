// Reading a texture's pixels back: pictures whose only copy is their texture
// give their pixels to the few functions that read them.
#include <GL/glcorearb.h>
#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/Platform_GL.h"

namespace RenderGL {

namespace {

// The four GL functions used here, looked up through SDL on first use and called through pointers.
struct Entry {
  PFNGLGETTEXIMAGEPROC getTexImage = nullptr;
  PFNGLBINDTEXTUREPROC bindTexture = nullptr;
  PFNGLGETINTEGERVPROC getIntegerv = nullptr;
  PFNGLPIXELSTOREIPROC pixelStorei = nullptr;
  bool Load() {
    if (getTexImage) return true;
    getTexImage = reinterpret_cast<PFNGLGETTEXIMAGEPROC>(SDL_GL_GetProcAddress("glGetTexImage"));
    bindTexture = reinterpret_cast<PFNGLBINDTEXTUREPROC>(SDL_GL_GetProcAddress("glBindTexture"));
    getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
    pixelStorei = reinterpret_cast<PFNGLPIXELSTOREIPROC>(SDL_GL_GetProcAddress("glPixelStorei"));
    return getTexImage && bindTexture && getIntegerv && pixelStorei;
  }
};

Entry gl;

}  // namespace

// Copies the top-left width x height pixels of a textureWidth x textureHeight texture into out as
// BGRA, with rows of width * 4 bytes. It returns false for sizes outside the texture, a null out
// or handle, or GL not being ready.
bool ReadTexture(uint32_t handle, int textureWidth, int textureHeight, int width, int height, uint8_t* out) {
  const uint32_t id = NativeTexture(handle);
  if (!id || !out || width < 1 || height < 1 || width > textureWidth || height > textureHeight || !IsReady() ||
      !gl.Load())
    return false;
  Flush();
  GLint bound = 0;
  // The caller's 2D texture binding is saved and restored afterwards.
  gl.getIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  gl.bindTexture(GL_TEXTURE_2D, id);
  gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
  // The whole level comes back; only the picture's corner is kept.
  const bool exact = width == textureWidth && height == textureHeight;
  // For a 256 x 128 texture holding a 200 x 100 picture, this buffer has 131072 bytes. Each of the
  // 100 rows then copies 800 bytes from a stride of 1024.
  std::vector<uint8_t> level(exact ? 0 : size_t(textureWidth) * size_t(textureHeight) * 4);
  gl.getTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, exact ? out : level.data());
  gl.bindTexture(GL_TEXTURE_2D, GLuint(bound));
  if (!exact)
    for (int y = 0; y < height; ++y)
      std::memcpy(out + size_t(y) * width * 4, level.data() + size_t(y) * textureWidth * 4, size_t(width) * 4);
  return true;
}

}  // namespace RenderGL
