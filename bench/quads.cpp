// Draws N moving 32×32 textured quads per frame into the headless back
// buffer and prints frames per second. Usage: bench_quads [N] [frames]
// [textures]: with more than one texture the quads cycle through them, so
// batching breaks at every quad.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "image/Image_Bitmap.h"
#include "graphics/render/Graphics_Renderer.h"
#include "graphics/render/Graphics_Texture.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  int frames = argc > 2 ? std::atoi(argv[2]) : 200;
  int textureCount = argc > 3 ? std::max(std::atoi(argv[3]), 1) : 1;
  setenv("LUDORA_HEADLESS", "1", 1);
  Platform::ReloadAutomation();
  if (!Platform::Init() || !Platform::CreateGameWindow("bench", 640, 480) ||
      !Graphics::CreateDevice(640, 480, false)) {
    std::fprintf(stderr, "no device\n");
    return 1;
  }
  CImage image;
  image.Create(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      image.SetPixel(x, y, 0xFF000000u | ((x * 8u) << 16) | ((y * 8u) << 8) | 0x80u);
  std::vector<int> textures;
  for (int i = 0; i < textureCount; ++i) textures.push_back(TextureCreateFromBitmap(image));
  auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    Graphics::Clear(true, false, 0xFF000000);
    for (int i = 0; i < count; ++i) {
      double t = f * 0.02 + i * 0.37;
      TextureDrawTransformed(textures[i % textureCount], 0xFFFFFF, 16, 16, 320 + 280 * std::cos(t),
                             240 + 200 * std::sin(t * 1.3), 1, 1, t, 1);
    }
    Graphics::Present(0, 0, 640, 480, 0);
  }
  // The last frame must be finished before the clock stops.
  uint8_t pixel[4];
  Graphics::ReadPixels(0, 0, 1, 1, pixel);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("quads=%d frames=%d textures=%d seconds=%.3f fps=%.1f draw_calls=%lld\n", count,
              frames, textureCount, seconds, frames / seconds,
              static_cast<long long>(Graphics::DrawCallCount()));
  for (int t : textures) TextureFree(t);
  Graphics::ReleaseDevice();
  Platform::DestroyGameWindow();
  Platform::Shutdown();
  return 0;
}
