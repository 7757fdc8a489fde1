// Small animated GIFs made in memory for the picture tests: frame f paints
// only pixel (f, 0) in colour f + 1, the rest transparent.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> MakeGif(int frames, int disposal, int width = 2, int height = 2) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* p, int n) {
    auto* v = static_cast<std::vector<uint8_t>*>(g->UserData);
    v->insert(v->end(), p, p + n);
    return n;
  }, &error);
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, width, height, 2, 0, map);
  for (int f = 0; f < frames; ++f) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = disposal;
    gcb.TransparentColor = 0;
    GifByteType ext[4];
    size_t len = EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext);
    // Frame f paints only pixel (f, 0) in colour f + 1; the rest is transparent.
    EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr);
    for (int y = 0; y < height; ++y) {
      std::vector<GifPixelType> line(width, 0);
      if (y == 0 && f < width) line[f] = static_cast<GifPixelType>(f + 1);
      EGifPutLine(gif, line.data(), width);
    }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}
