// A headless device shared by the graphics tests: a 256×256 back buffer with
// the used size 128×128, cleared before each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "graphics/render/Graphics_Renderer.h"
#include "platform/Platform.h"

inline bool StartHeadlessDevice() {
  static bool started = false;
  if (started) return Graphics::DeviceReady();
  started = true;
  setenv("LUDORA_HEADLESS", "1", 1);
  Platform::ReloadAutomation();
  if (!Platform::Init() || !Platform::CreateGameWindow("test", 256, 256)) return false;
  return Graphics::CreateDevice(256, 256, false);
}

class GfxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartHeadlessDevice());
    Graphics::SetRenderTarget(0);
    Graphics::SetUsedSize(128, 128);
    Graphics::SetViewport(0, 0, 128, 128);
    Graphics::SetProjection2D(0, 0, 128, 128, 0, false);
    Graphics::SetTransform(Graphics::kWorld, MatrixIdentity());
    Graphics::SetBlendFactors(Graphics::kBlendSrcAlpha, Graphics::kBlendInvSrcAlpha);
    Graphics::SetAlphaBlendEnable(true);
    Graphics::SetTexture(0);
    Graphics::Clear(true, false, 0xFF000000);
  }

  // The pixel (x, y) of the current target as 0xAARRGGBB.
  static uint32_t Pixel(int x, int y) {
    uint8_t p[4] = {};
    EXPECT_TRUE(Graphics::ReadPixels(x, y, 1, 1, p));
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
  }

  // A filled axis-aligned quad as a fan of two triangles.
  static void Quad(float x1, float y1, float x2, float y2, uint32_t color) {
    Graphics::RVertex v[4] = {{x1, y1, 0, color, 0, 0},
                              {x2, y1, 0, color, 1, 0},
                              {x2, y2, 0, color, 1, 1},
                              {x1, y2, 0, color, 0, 1}};
    Graphics::DrawPrimitive(Graphics::kTriangleFan, 2, v);
  }
};
