#include "Gfx_Fixture.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "code/Code_Function.h"
#include "image/Image_Bitmap.h"
#include "graphics/3d/Graphics_3D.h"
#include "graphics/3d/Graphics_3D_Model.h"
#include "graphics/render/Graphics_Draw.h"
#include "graphics/render/Graphics_Surface.h"
#include "graphics/render/Graphics_Texture.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "support/BuiltinCall.h"

namespace {

constexpr double kWhite = 0xFFFFFF, kRed = 0x0000FF, kLime = 0x00FF00, kBlue = 0xFF0000;
constexpr uint32_t kBlack = 0xFF000000, kBackground = 0xFF0000FF;  // device colours

// Calls a built-in with numbers, as game code does.
double Call(const char* name, std::initializer_list<double> args = {}) {
  RegisterAllFunctions();
  ConnectSubsystems();
  RValue a[kMaxFunctionArgs];
  int n = 0;
  for (double v : args) a[n++] = RValue(v);
  RValue result;
  const int index = FindBuiltin(name);
  EXPECT_TRUE(index >= 0 && BuiltinIsBuilt(index)) << name;
  if (index >= 0) CallBuiltin(index, nullptr, nullptr, n, a, result);
  return result.real;
}
// A model function with a file name: d3d_model_save or d3d_model_load.
void CallFile(const char* name, double model, const std::string& path) {
  CallFn(name, {RValue(model), RValue(path)});
}

class Scene3DTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    RegisterAllFunctions();
    ConnectSubsystems();
    DrawResetState();
    TextureSetInterpolation(false);
  }
  void TearDown() override {
    Scene3DResetState();
    Call("d3d_transform_set_identity");
    for (int i = 0; i < 4; ++i) Call("d3d_light_enable", {double(i), 0});
    ModelTableClear();
    SurfaceFreeAll();
    for (int id : textures_) TextureFree(id);
    TextureSetInterpolation(true);
    TextureSetRepeat(false);
  }

  // 3D mode, a blue background and a camera 100 in front of the origin
  // looking along +z, 90° wide: world x ∈ [-100, 100] at z = 0 fills the
  // 128 pixels, world y grows upwards on the screen.
  static void Scene() {
    ASSERT_EQ(Call("d3d_start"), 1);
    Graphics::Clear(true, true, kBackground, 1.0f);
    Call("d3d_set_projection_ext", {0, 0, -100, 0, 0, 0, 0, 1, 0, 90, 1, 1, 1000});
  }
  // Pixel of world (x, y) at z = 0 in Scene's camera.
  static uint32_t At(double x, double y) { return Pixel(int(64 + x * 0.64), int(64 - y * 0.64)); }

  int Texture(const CImage& b) {
    const int id = TextureCreateFromBitmap(b);
    textures_.push_back(id);
    return id;
  }
  std::vector<int> textures_;
};

// A floor facing the camera at depth z (world units), in the current colour.
void Square(double x1, double y1, double x2, double y2, double z, int texture = -1) {
  Call("d3d_draw_floor", {x1, y1, z, x2, y2, z, double(texture), 1, 1});
}

TEST_F(Scene3DTest, ModeSwitchAndDrawingDepth) {
  EXPECT_EQ(Call("d3d_set_depth", {500}), 0);
  EXPECT_EQ(Graphics::DrawDepth(), 0);  // outside 3D mode always 0
  ASSERT_EQ(Call("d3d_start"), 1);
  EXPECT_TRUE(Graphics::HasDepthBuffer());
  EXPECT_TRUE(Scene3D.perspective && Scene3D.hidden);
  // A second start does not make the device again: a surface survives it.
  const int surface = SurfaceCreate(16, 16);
  ASSERT_GE(surface, 0);
  EXPECT_EQ(Call("d3d_start"), 1);
  EXPECT_TRUE(SurfaceExists(surface));
  const double cases[][2] = {{20000, 16000}, {-20000, -16000}, {123.5, 123.5}};
  for (const auto& c : cases) {
    Call("d3d_set_depth", {c[0]});
    EXPECT_EQ(Graphics::DrawDepth(), c[1]) << c[0];
  }
  EXPECT_EQ(Call("d3d_end"), 1);
  EXPECT_FALSE(Graphics::HasDepthBuffer());
  EXPECT_EQ(Graphics::DrawDepth(), 0);
  EXPECT_FALSE(Scene3D.perspective || Scene3D.hidden);
}

TEST_F(Scene3DTest, LitCubeCullingAndHiddenSurfaces) {
  Scene();
  Call("draw_set_color", {kWhite});
  Call("d3d_set_lighting", {1});
  // The light travels away from the camera: the face towards it is lit.
  Call("d3d_light_define_direction", {1, 0, 0, 1, kWhite});
  Call("d3d_light_enable", {1, 1});
  auto cube = [] { Call("d3d_draw_block", {-30, -30, -30, 30, 30, 30, -1, 1, 1}); };
  struct Case {
    bool hidden, culling;
    uint32_t centre;  // the near face lit, or the far (unlit) face drawn over it
  };
  const Case cases[] = {{true, false, 0xFFFFFFFF}, {false, false, kBlack}, {false, true, 0xFFFFFFFF}};
  for (const Case& c : cases) {
    Graphics::Clear(true, true, kBackground, 1.0f);
    Call("d3d_set_hidden", {double(c.hidden)});
    Call("d3d_set_culling", {double(c.culling)});
    cube();
    EXPECT_EQ(At(0, 0), c.centre) << c.hidden << c.culling;
    EXPECT_EQ(At(0, 80), kBackground);
  }
  // Light from behind: the visible face is dark, with no ambient light.
  Call("d3d_set_hidden", {1});
  Call("d3d_set_culling", {0});
  Call("d3d_light_define_direction", {1, 0, 0, -1, kWhite});
  Graphics::Clear(true, true, kBackground, 1.0f);
  cube();
  EXPECT_EQ(At(0, 0), kBlack);
  // 2D drawing has no normals: black under lighting.
  Graphics::Clear(true, true, kBackground, 1.0f);
  Call("draw_rectangle", {0, 0, 5, 5, 0});
  EXPECT_EQ(At(2, 2), kBlack);
}

TEST_F(Scene3DTest, NearHidesFarWhateverTheOrder) {
  Scene();
  for (bool hidden : {true, false})
    for (bool nearFirst : {true, false}) {
      Graphics::Clear(true, true, kBackground, 1.0f);
      Call("d3d_set_hidden", {double(hidden)});
      for (int k = 0; k < 2; ++k) {
        const bool nearNow = (k == 0) == nearFirst;
        Call("draw_set_color", {nearNow ? kRed : kLime});
        Square(-20, -20, 20, 20, nearNow ? 0 : 200);
      }
      const bool nearWins = hidden || !nearFirst;
      EXPECT_EQ(At(0, 0), nearWins ? 0xFFFF0000u : 0xFF00FF00u) << hidden << nearFirst;
    }
}

TEST_F(Scene3DTest, TexturedFloorRepeats) {
  CImage checker;
  checker.Create(2, 2);
  checker.SetPixel(0, 0, 0xFFFF0000);
  checker.SetPixel(1, 0, 0xFF00FF00);
  checker.SetPixel(0, 1, 0xFF0000FF);
  checker.SetPixel(1, 1, 0xFFFFFFFF);
  const int tex = Texture(checker);
  Scene();
  Call("draw_set_color", {kWhite});
  // u runs along x and v along y; with y up on the screen, v = 0 is at the bottom.
  Square(-50, -50, 50, 50, 0, tex);
  EXPECT_EQ(At(-25, -25), 0xFFFF0000u);
  EXPECT_EQ(At(25, -25), 0xFF00FF00u);
  EXPECT_EQ(At(-25, 25), 0xFF0000FFu);
  EXPECT_EQ(At(25, 25), 0xFFFFFFFFu);
  // Repeat twice across: solids wrap whatever the repeat setting.
  Graphics::Clear(true, true, kBackground, 1.0f);
  Call("d3d_draw_floor", {-50, -50, 0, 50, 50, 0, double(tex), 2, 2});
  EXPECT_EQ(At(-37, -37), 0xFFFF0000u);
  EXPECT_EQ(At(13, -37), 0xFFFF0000u);
  EXPECT_EQ(At(37, -37), 0xFF00FF00u);
  EXPECT_FALSE(TextureRepeat());
}

TEST_F(Scene3DTest, FogTurnsFarPixelsToTheFogColour) {
  Scene();
  Call("draw_set_color", {kWhite});
  Call("d3d_set_fog", {1, kRed, 100, 1000});
  Square(-90, -20, -10, 20, 0);   // 100 from the eye: no fog
  Square(50, -200, 600, 200, 800);  // 900 from the eye: mostly fog
  Call("d3d_set_fog", {0, 0, 0, 0});
  EXPECT_EQ(At(-50, 0), 0xFFFFFFFFu);
  const uint32_t far = At(50, 0);
  EXPECT_EQ((far >> 16) & 255, 255u);
  EXPECT_NEAR(int(far & 255), 255 * 100 / 900, 3);
}

TEST_F(Scene3DTest, PerspectiveShrinksFarThingsAndKeepsTheRoomUpright) {
  ASSERT_EQ(Call("d3d_start"), 1);
  Call("draw_set_color", {kRed});
  struct Case {
    bool perspective;
    uint32_t edge;  // a pixel near the square's edge
  };
  for (const Case& c : {Case{false, 0xFFFF0000}, Case{true, kBackground}}) {
    Graphics::Clear(true, true, kBackground, 1.0f);
    if (c.perspective)
      Call("d3d_set_projection_perspective", {0, 0, 128, 128, 0});
    else
      Call("d3d_set_projection_ortho", {0, 0, 128, 128, 0});
    Square(44, 44, 84, 84, 500);  // far behind the room plane
    Square(10, 10, 20, 20, 0);    // in the room plane, top left
    EXPECT_EQ(Pixel(64, 64), 0xFFFF0000u) << c.perspective;
    EXPECT_EQ(Pixel(48, 64), c.edge) << c.perspective;
    EXPECT_EQ(Pixel(15, 15), 0xFFFF0000u) << c.perspective;
    EXPECT_EQ(Pixel(15, 112), kBackground) << c.perspective;
  }
}

TEST_F(Scene3DTest, CullingRemovesCounterClockwiseTriangles) {
  Call("draw_set_color", {kWhite});
  // Top left, bottom left, top right: counter-clockwise on the screen.
  auto triangle = [] {
    Call("d3d_primitive_begin", {4});
    Call("d3d_vertex", {10, 10, 0});
    Call("d3d_vertex", {10, 50, 0});
    Call("d3d_vertex", {50, 10, 0});
    Call("d3d_primitive_end");
  };
  for (bool culling : {false, true}) {
    Graphics::Clear(true, false, kBackground);
    Call("d3d_set_culling", {double(culling)});
    triangle();
    EXPECT_EQ(Pixel(15, 15), culling ? kBackground : 0xFFFFFFFFu) << culling;
  }
}

TEST_F(Scene3DTest, TransformStackAndOrder) {
  for (int i = 0; i < kScene3DStackSize; ++i) ASSERT_EQ(Call("d3d_transform_stack_push"), 1) << i;
  EXPECT_EQ(Call("d3d_transform_stack_push"), 0);
  Call("d3d_transform_stack_clear");
  EXPECT_EQ(Call("d3d_transform_stack_empty"), 1);
  EXPECT_EQ(Call("d3d_transform_stack_pop"), 0);
  EXPECT_EQ(Call("d3d_transform_stack_top"), 0);
  EXPECT_EQ(Call("d3d_transform_stack_discard"), 0);

  auto where = [](RVector3 p) { return TransformCoord(p, Graphics::GetTransform(Graphics::kWorld)); };
  Call("d3d_transform_set_translation", {5, 6, 7});
  EXPECT_EQ(Call("d3d_transform_stack_push"), 1);
  Call("d3d_transform_set_identity");
  EXPECT_EQ(Call("d3d_transform_stack_top"), 1);
  EXPECT_FLOAT_EQ(where({0, 0, 0}).x, 5);
  Call("d3d_transform_set_identity");
  EXPECT_EQ(Call("d3d_transform_stack_pop"), 1);
  EXPECT_FLOAT_EQ(where({0, 0, 0}).y, 6);
  EXPECT_EQ(Call("d3d_transform_stack_empty"), 1);

  // The rotation added after a translation turns the translated geometry
  // about the origin: (100, 0) goes to (0, -100), up on a y-down screen.
  Call("d3d_transform_set_translation", {100, 0, 0});
  Call("d3d_transform_add_rotation_z", {90});
  RVector3 p = where({0, 0, 0});
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.y, -100, 1e-3);
  // Drawn: (0, 20) moved to (40, 20), turned by -90° to (-20, 40), moved to (40, 40).
  Call("d3d_transform_set_translation", {40, 0, 0});
  Call("d3d_transform_add_rotation_z", {-90});
  Call("d3d_transform_add_translation", {60, 0, 0});
  Call("draw_set_color", {kWhite});
  Call("draw_rectangle", {-3, 17, 3, 23, 0});
  Call("d3d_transform_set_identity");
  EXPECT_EQ(Pixel(40, 40), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(40, 20), kBlack);
}

TEST_F(Scene3DTest, SolidsStepsRingsAndEmptyWalls) {
  struct Case {
    const char* what;
    std::function<void()> draw;
    int64_t vertices;
  };
  const Case cases[] = {
      // closed: top fan (steps + 2), band (2 × (steps + 1)), bottom fan (steps + 2)
      {"cylinder steps 2", [] { Call("d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 2}); }, 5 + 8 + 5},
      {"cylinder steps 500", [] { Call("d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 500}); },
       130 + 258 + 130},
      {"open cone steps 4", [] { Call("d3d_draw_cone", {0, 0, 0, 10, 10, 10, -1, 1, 1, 0, 4}); }, 10},
      // steps 5: three rings, each a band of 2 × 6 vertices
      {"ellipsoid steps 5", [] { Call("d3d_draw_ellipsoid", {0, 0, 0, 10, 10, 10, -1, 1, 1, 5}); }, 36},
      {"block", [] { Call("d3d_draw_block", {0, 0, 0, 10, 10, 10, -1, 1, 1}); }, 24},
      {"wall of zero length", [] { Call("d3d_draw_wall", {10, 10, 0, 10, 10, 50, -1, 1, 1}); }, 0},
  };
  for (const Case& c : cases) {
    const int64_t before = Scene3DVerticesSent();
    c.draw();
    EXPECT_EQ(Scene3DVerticesSent() - before, c.vertices) << c.what;
  }
  // A closed cylinder seen from above with 2 steps is a triangle: the point
  // left of its left edge stays empty; with many steps it is a disc.
  Call("draw_set_color", {kWhite});
  for (int steps : {2, 64}) {
    Graphics::Clear(true, false, kBackground);
    Call("d3d_draw_cylinder", {14, 14, 0, 114, 114, 10, -1, 1, 1, 1, double(steps)});
    EXPECT_EQ(Pixel(24, 64), steps == 2 ? kBackground : 0xFFFFFFFFu) << steps;
    EXPECT_EQ(Pixel(100, 64), 0xFFFFFFFFu) << steps;
  }
  // The wall of zero length drew nothing.
  Graphics::Clear(true, false, kBackground);
  Call("d3d_draw_wall", {10, 10, 0, 10, 10, 50, -1, 1, 1});
  EXPECT_EQ(Pixel(10, 10), kBackground);
}

TEST_F(Scene3DTest, PointLightAttenuation) {
  EXPECT_EQ(Scene3DPointLight(0, 0, 0, 0, 0xFFFFFF).attenuation1, 0);
  EXPECT_FLOAT_EQ(Scene3DPointLight(0, 0, 0, 100, 0xFFFFFF).attenuation1, 0.04f);
  EXPECT_FLOAT_EQ(Scene3DPointLight(0, 0, 0, 100, 0xFFFFFF).attenuation0, 1);
  Scene();
  Call("draw_set_color", {kWhite});
  Call("d3d_set_lighting", {1});
  // 20 in front of a face: N·L about 1, attenuation 1 / (1 + 0.04 × 20) = 0.56.
  Call("d3d_light_define_point", {2, 0, 0, -20, 100, kWhite});
  Call("d3d_light_enable", {2, 1});
  Call("d3d_draw_block", {-2, -2, 0, 2, 2, 4, -1, 1, 1});
  EXPECT_NEAR(int(At(0, 0) & 255), 140, 4);
}

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + name)).string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(Scene3DTest, ModelSavedAndLoadedDrawsTheSame) {
  const double m = Call("d3d_model_create");
  Call("d3d_model_primitive_begin", {m, 4});
  Call("d3d_model_vertex", {m, 10, 20, 0});
  Call("d3d_model_vertex_color", {m, 40, 20, 0, kLime, 1});
  Call("d3d_model_vertex_color", {m, 10, 50, 0, kBlue, 0.5});
  Call("d3d_model_primitive_end", {m});
  Call("d3d_model_block", {m, 50, 50, 0, 60, 70, 10, 1, 1});
  Call("d3d_model_ellipsoid", {m, 70, 10, 0, 90, 30, 20, 1, 1, 8});
  Call("draw_set_color", {kRed});
  auto picture = [](double model) {
    Graphics::Clear(true, false, kBlack);
    Call("d3d_model_draw", {model, 5, 7, 0, -1});
    std::vector<uint8_t> p(128 * 128 * 4);
    EXPECT_TRUE(Graphics::ReadPixels(0, 0, 128, 128, p.data()));
    return p;
  };
  const std::vector<uint8_t> before = picture(m);
  EXPECT_GT((Pixel(15 + 2, 27 + 2) >> 16) & 255, 200u);  // near the first vertex, moved by (5, 7)

  const std::string path = TempPath("model.d3d");
  CallFile("d3d_model_save", m, path);
  const std::string text = ReadFile(path);
  EXPECT_EQ(text.substr(0, 12), "100\r\n7\r\n0 4.");
  const std::string vertexLine =
      "\r\n2 10.0000 20.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000 0.0000\r\n";
  EXPECT_NE(text.find(vertexLine), std::string::npos) << text;

  const double copy = Call("d3d_model_create");
  CallFile("d3d_model_load", copy, path);
  ASSERT_EQ(ModelGet(int64_t(copy))->Records().size(), 7u);
  EXPECT_EQ(picture(copy), before);
  std::filesystem::remove(path);
}

TEST_F(Scene3DTest, NumbersInModelFiles) {
  const std::pair<double, const char*> cases[] = {
      {0, "0.0000"},           {-0.0, "0.0000"},          {1.23456, "1.2346"},
      {-2.5, "-2.5000"},       {12345678.123456, "12345678.1200"}, {0.00001, "0.0000"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ModelNumberText(value), text) << value;
}

TEST_F(Scene3DTest, DamagedModelFilesLoadNothing) {
  const std::string line = "2 1 2 3 0 0 0 0 0 0 0\r\n";
  const std::pair<const char*, std::string> cases[] = {
      {"wrong first number", "101\r\n1\r\n" + line},
      {"truncated", "100\r\n2\r\n" + line},
      {"count of a billion", "100\r\n1000000000\r\n" + line},
      {"negative count", "100\r\n-1\r\n" + line},
      {"record cut short", "100\r\n1\r\n2 1 2 3\r\n"},
      {"not a number", "100\r\n1\r\n2 1 2 x 0 0 0 0 0 0 0\r\n"},
      {"empty", ""},
  };
  const std::string path = TempPath("damaged.d3d");
  const double m = Call("d3d_model_create");
  for (const auto& [what, text] : cases) {
    Call("d3d_model_clear", {m});
    Call("d3d_model_vertex", {m, 1, 1, 1});
    std::ofstream(path, std::ios::binary) << text;
    CallFile("d3d_model_load", m, path);
    EXPECT_TRUE(ModelGet(int64_t(m))->Records().empty()) << what;
  }
  // The same file made whole loads; the rest of a record's line is skipped.
  std::ofstream(path, std::ios::binary) << "100\r\n2\r\n" + line + "1 0 0 0 0 0 0 0 0 0 0 extra\n";
  CallFile("d3d_model_load", m, path);
  EXPECT_EQ(ModelGet(int64_t(m))->Records().size(), 2u);
  std::filesystem::remove(path);
  CallFile("d3d_model_load", m, path);  // missing
  EXPECT_TRUE(ModelGet(int64_t(m))->Records().empty());
}

TEST_F(Scene3DTest, ModelIdsOutsideTheTableDoNothing) {
  const double a = Call("d3d_model_create"), b = Call("d3d_model_create");
  EXPECT_EQ(b, a + 1);
  Call("d3d_model_destroy", {a});
  for (double bad : {a, -1.0, 1e9}) {
    Call("d3d_model_vertex", {bad, 1, 2, 3});
    Call("d3d_model_draw", {bad, 0, 0, 0, -1});
    CallFile("d3d_model_save", bad, TempPath("none.d3d"));
    EXPECT_EQ(ModelGet(int64_t(bad)), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(TempPath("none.d3d")));
  EXPECT_EQ(Call("d3d_model_create"), a);  // the first free entry again
}

}  // namespace
