// ludora new NAME: a small playable project to start from, in the folder
// NAME: one room and a ball that the arrow keys move, written the way an
// author would write it (names rather than numbers).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Project_Core.h"
#include "Tool_Commands.h"

namespace fs = std::filesystem;

namespace {

// The manifest of the new project, written with names such as spr_ball and vk_left. @CAPTION@
// stands unquoted because WriteProject replaces it with a complete JSON string literal, quotes
// included.
constexpr const char* kManifestText = R"({
  "format": 1,
  "settings": {"Scaling": 100},
  "sprites": [
    {"name": "spr_ball", "xorigin": 16, "yorigin": 16, "frames": ["sprites/ball.png"]}
  ],
  "objects": [
    {
      "name": "obj_ball",
      "sprite": "spr_ball",
      "events": [
        {"type": "create", "actions": [{"code": "move_speed = 4;"}]},
        {"type": "keyboard", "number": "vk_left", "actions": [{"code": "x -= move_speed;"}]},
        {"type": "keyboard", "number": "vk_right", "actions": [{"code": "x += move_speed;"}]},
        {"type": "keyboard", "number": "vk_up", "actions": [{"code": "y -= move_speed;"}]},
        {"type": "keyboard", "number": "vk_down", "actions": [{"code": "y += move_speed;"}]},
        {"type": "step", "number": "end", "actions": [{"codeFile": "objects/ball/end_step.txt"}]},
        {"type": "draw", "actions": [{"codeFile": "objects/ball/draw.txt"}]}
      ]
    }
  ],
  "rooms": [
    {
      "name": "rm_main",
      "caption": @CAPTION@,
      "width": 640,
      "height": 480,
      "speed": 60,
      "colour": "#203040",
      "instances": [{"x": 320, "y": 240, "object": "obj_ball"}]
    }
  ]
}
)";

// The 16-pixel margin matches the sprite's origin of 16 on a 32-pixel ball, so the ball's edge,
// not its centre, stops at the room border.
constexpr const char* kEndStep =
    "// The ball stays inside the room.\n"
    "x = max(16, min(room_width - 16, x));\n"
    "y = max(16, min(room_height - 16, y));\n";

constexpr const char* kDraw =
    "draw_sprite(sprite_index, image_index, x, y);\n"
    "draw_set_color(c_white);\n"
    "draw_text(8, 8, \"Arrow keys move the ball\");\n";

// A 32x32 yellow ball with a soft edge.
RImage Ball() {
  // Width 32, height 32, 4 channels, with pixels appended row by row as RGBA, matching what
  // WritePng writes for 4 channels.
  RImage image{32, 32, 4, {}};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Distance from the pixel's centre (hence +0.5) to the image centre at (16, 16).
      const double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      // Cover is 1 for d up to 14.5, 0 from 15.5 out, and linear between, which gives the
      // one-pixel soft edge. For example, d = 15 gives 0.5 and alpha lround(127.5) = 128.
      const double cover = std::clamp(15.5 - d, 0.0, 1.0);
      image.pixels.insert(image.pixels.end(), {255, 210, 40, uint8_t(std::lround(cover * 255))});
    }
  return image;
}

// Parent folders are made first because WriteFileBytes opens with ofstream, which fails on a
// missing folder, and that failure throws a ProjectError.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
}

void WriteProject(const fs::path& dir) {
  std::string manifest = kManifestText;
  // The caption is the folder's name passed through Safe and dumped as JSON, so quotes and
  // backslashes arrive escaped and the manifest stays valid.
  const std::string caption = json(ProjectWriter::Safe(fs::absolute(dir).filename().string())).dump();
  // 9 is the length of "@CAPTION@"; find succeeds because kManifestText holds that placeholder
  // exactly once.
  manifest.replace(manifest.find("@CAPTION@"), 9, caption);
  WriteText(dir / kManifest, manifest);
  WriteText(dir / "objects/ball/end_step.txt", kEndStep);
  WriteText(dir / "objects/ball/draw.txt", kDraw);
  // WritePng does not make folders, so sprites/ is made here.
  fs::create_directories(dir / "sprites");
  WritePng((dir / "sprites/ball.png").string(), Ball());
}

}  // namespace

int NewCommand(int argc, char** argv) {
  // A NAME beginning with '-' is taken for an option and gets the usage message with status 2.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: ludora new NAME\n");
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code error;
  // An existing path is accepted only when it is an empty directory; the error_code overloads
  // report a failed check instead of throwing.
  if (fs::exists(dir, error) && !(fs::is_directory(dir, error) && fs::is_empty(dir, error))) {
    std::fprintf(stderr, "ludora: %s already exists; a new project needs a new folder\n", argv[1]);
    return 1;
  }
  // Filesystem and ProjectError exceptions from the writes become one message and status 1; any
  // files written before the throw are left in place.
  try {
    WriteProject(dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ludora: %s\n", e.what());
    return 1;
  }
  std::printf("made the project %s; play it with: ludora run %s\n", argv[1], argv[1]);
  return 0;
}
