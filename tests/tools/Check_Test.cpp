// ludora check and pack as a game's author meets them: every problem of a
// project listed in one run, each naming its file and field, with the
// nearest name for a misspelt one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/RunProcess.h"

namespace {

// Runs the built tool binary with the given arguments and returns its exit status and captured
// output.
ProcessResult Ludora(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {BinPath("ludora")};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv);
}

// A file that cannot be read or a value out of range does not hide the
// problems after it.
TEST(CheckProject, ListsEveryProblemAfterAMissingFile) {
  const std::string dir = MakeTempDir("check-all");
  WriteFile(dir + "/bounce.txt", "speed = 2;\nif (speed > 1 {\n");
  // The sound and sprite files and create.txt are never written. depth is text, event type 15 is
  // out of range, spr_bal and obj_bal are misspelt, and two code snippets do not parse.
  WriteFile(dir + "/game.json", R"({"format": 1,
    "sounds": [{"name": "snd_hit", "fileType": ".wav", "data": "sounds/hit.wav"}],
    "sprites": [{"name": "spr_ball", "frames": ["sprites/ball.png"]}],
    "scripts": [{"name": "scr_bounce", "file": "bounce.txt"}],
    "objects": [{"name": "obj_ball", "sprite": "spr_bal", "depth": "deep",
                 "events": [{"type": 15, "actions": [{"code": "hspeed = 1;"}]},
                            {"type": 0, "actions": [{"codeFile": "create.txt"}]}]}],
    "timelines": [{"name": "tl_intro", "moments": [{"step": 5, "actions": [{"code": "y = (;"}]}]}],
    "rooms": [{"name": "rm_main", "instances": [{"object": "obj_bal"}]}]})");
  // Manifest problems start with the manifest path and the field path. Code errors instead name
  // the script file or the manifest field, then line:column, a copy of the line and a caret.
  const std::string at = dir + "/game.json: ";
  // Only the first line carries the tool prefix. Manifest problems come before code errors, and
  // obj_ball's depth and events lines precede its sprite lookup. In bounce.txt the { is column 15
  // of "if (speed > 1 {", so the caret follows 4 + 14 spaces. In "y = (;" the ; is column 6.
  const std::string expected =
      "ludora: " + at + "sounds[0].data: cannot read \"sounds/hit.wav\": no such file or directory\n" +
      at + "sprites[0].frames[0]: cannot read \"sprites/ball.png\": no such file or directory\n" +
      at + "objects[0].depth: expected a 32-bit integer\n" +
      at + "objects[0].events[0].type: event types are 0 to 11, or their names\n" +
      at + "objects[0].events[1].actions[0].codeFile: cannot read \"create.txt\": no such file or directory\n" +
      at + "objects[0].sprite: no sprite is named \"spr_bal\" (did you mean \"spr_ball\"?)\n" +
      at + "rooms[0].instances[0].object: no object is named \"obj_bal\" (did you mean \"obj_ball\"?)\n" +
      "bounce.txt:2:15: Symbol ) expected.\n"
      "    if (speed > 1 {\n"
      "                  ^\n"
      "game.json (timelines[0].moments[0].actions[0].code):1:6: Unexpected symbol in expression.\n"
      "    y = (;\n"
      "         ^\n";
  ProcessResult check = Ludora({"check", dir});
  EXPECT_EQ(check.exitStatus, 1);
  EXPECT_EQ(check.err, expected);
  EXPECT_EQ(check.out, "");
  // pack reports the same list with the same status and writes no output file.
  ProcessResult pack = Ludora({"pack", dir, "-o", dir + "/game"});
  EXPECT_EQ(pack.exitStatus, 1);
  EXPECT_EQ(pack.err, expected);
  EXPECT_FALSE(std::filesystem::exists(dir + "/game"));
}

// A name far from every name of its kind gets no suggestion.
TEST(CheckProject, SuggestsOnlyANearName) {
  const std::string dir = MakeTempDir("check-near");
  WriteFile(dir + "/game.json", R"({"format": 1,
    "objects": [{"name": "obj_player"}, {"name": "obj_wall"}],
    "rooms": [{"name": "rm_main", "instances": [{"object": "obj_plyer"}, {"object": "monster"}]}],
    "roomOrder": ["rm_mian"]})");
  const std::string at = dir + "/game.json: ";
  ProcessResult check = Ludora({"check", dir});
  EXPECT_EQ(check.exitStatus, 1);
  // obj_plyer is one letter from obj_player, and rm_mian swaps two letters of rm_main, so both get
  // suggestions. monster is far from both object names and gets none.
  EXPECT_EQ(check.err,
            "ludora: " + at + "rooms[0].instances[0].object: no object is named \"obj_plyer\" (did you mean \"obj_player\"?)\n" +
                at + "rooms[0].instances[1].object: no object is named \"monster\"\n" +
                at + "roomOrder[0]: no room is named \"rm_mian\" (did you mean \"rm_main\"?)\n");
}

// The list stops at 50 and says how many there were.
TEST(CheckProject, ShowsTheFirstFiftyProblems) {
  const std::string dir = MakeTempDir("check-fifty");
  std::string scripts;
  // Sixty scripts each name a file that is never written, giving 60 problems.
  for (int i = 0; i < 60; ++i)
    scripts += std::string(i ? ", " : "") + "{\"name\": \"scr" + std::to_string(i) + "\", \"file\": \"s" +
               std::to_string(i) + ".txt\"}";
  WriteFile(dir + "/game.json", R"({"rooms": [{"name": "r"}], "scripts": [)" + scripts + "]}");
  ProcessResult check = Ludora({"check", dir});
  EXPECT_EQ(check.exitStatus, 1);
  std::vector<std::string> lines;
  // Splits stderr at each newline. Text after the last newline would not become a line.
  for (size_t start = 0, end; (end = check.err.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(check.err.substr(start, end - start));
  // 50 problem lines plus the summary line.
  ASSERT_EQ(lines.size(), 51u) << check.err;
  // Index 49 is the fiftieth problem, and it carries no tool prefix.
  EXPECT_EQ(lines[49], dir + "/game.json: scripts[49].file: cannot read \"s49.txt\": no such file or directory");
  EXPECT_EQ(lines[50], "(only the first 50 of 60 problems are shown)");
}

// A name some code reads and no code assigns compiles (an unknown name is a
// variable) and fails only when its line runs: check warns, with the nearest
// name, and pack still packs. The names assigned in any way stay quiet.
TEST(CheckProject, WarnsAboutNamesReadButAssignedNowhere) {
  const std::string dir = MakeTempDir("check-names");
  // Only vk_lefft, obj_bulet and bonus_points are read without being assigned. Every other name is
  // built in, an object or script name, a constant, or set by an event, the var action, room or
  // instance creation code, var, globalvar, other., global., variable_local_set or the text given
  // to execute_string. vk_lefft starts at column 20 of its line.
  WriteFile(dir + "/step.txt",
            "if (keyboard_check(vk_lefft)) x -= move_speed;\n"
            "if (place_meeting(x, y, obj_bulet)) hp -= 1;\n"
            "if (hp < 1) score += bonus_points;\n"
            // Assigned somewhere, declared, built in, set by name or by a constant text:
            "var i; for (i = 0; i < 3; i += 1) hp += i;\n"
            "with (obj_bullet) { other.hits += power; if (other.hits > MAX_HITS) instance_destroy(); }\n"
            "globalvar level; level += global.lives_left + obj_bullet.power + shield;\n"
            "variable_local_set(\"from_name\", 1); execute_string(\"from_text = 2\");\n"
            "y = from_name + from_text + scr_half(hp) + counter;\n");
  WriteFile(dir + "/half.txt", "return argument0 / 2 + argument[1];\n");
  WriteFile(dir + "/game.json", R"({"format": 1, "constants": [["MAX_HITS", "10"]],
    "scripts": [{"name": "scr_half", "file": "half.txt"}],
    "objects": [{"name": "obj_ship", "events": [
                   {"type": 0, "actions": [{"code": "move_speed = 4; hp = 3; hits = 0; global.lives_left = 3;"},
                                           {"do": "var", "args": ["counter", "0"]}]},
                   {"type": 3, "actions": [{"codeFile": "step.txt"}]}]},
                {"name": "obj_bullet"}],
    "rooms": [{"name": "rm_main", "creationCode": "level = 1;",
               "instances": [{"object": "obj_ship", "code": "shield = 0;"},
                             {"object": "obj_bullet", "code": "power = 2;"}]}]})");
  ProcessResult check = Ludora({"check", dir});
  // Warnings alone keep exit status 0 and are counted on stdout.
  EXPECT_EQ(check.exitStatus, 0) << check.err;
  EXPECT_EQ(check.out, dir + ": no problems found, 3 warnings\n");
  const std::string expected =
      "step.txt:1:20: warning: \"vk_lefft\" is read here but assigned nowhere in the project (did you mean \"vk_left\"?)\n"
      "    if (keyboard_check(vk_lefft)) x -= move_speed;\n"
      "                       ^\n"
      "step.txt:2:25: warning: \"obj_bulet\" is read here but assigned nowhere in the project (did you mean \"obj_bullet\"?)\n"
      "    if (place_meeting(x, y, obj_bulet)) hp -= 1;\n"
      "                            ^\n"
      "step.txt:3:22: warning: \"bonus_points\" is read here but assigned nowhere in the project\n"
      "    if (hp < 1) score += bonus_points;\n"
      "                         ^\n";
  EXPECT_EQ(check.err, expected);
  // pack prints the same warnings and still writes the game.
  ProcessResult pack = Ludora({"pack", dir, "-o", dir + "/game"});
  EXPECT_EQ(pack.exitStatus, 0) << pack.err;
  EXPECT_EQ(pack.err, expected);
  EXPECT_TRUE(std::filesystem::exists(dir + "/game"));
}

// The compiler's fixed messages, told in the author's terms.
TEST(CheckProject, ExplainsCodeThatDoesNotCompile) {
  struct Case {
    const char* code;
    const char* message;  // the first line after "game.json (rooms[0].creationCode):"
  } cases[] = {
      {"x = instance_creat(0, 0, obj_a);", "1:5: Unknown function or script: instance_creat (did you mean \"instance_create\"?)"},
      {"x = qqq_zzz(1);", "1:5: Unknown function or script: qqq_zzz"},
      {"scr_mov(1);", "1:1: Unknown function or script: scr_mov (did you mean \"scr_move\"?)"},
      {"a = 1;\nb = instance_create(1, 2);", "2:5: `instance_create` takes 3 arguments, got 2"},
      {"a = sqrt(4, 2);", "1:5: `sqrt` takes 1 argument, got 2"},
      {"a = choose(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17);", "1:5: `choose` takes at most 16 arguments, got 17"},
      {"if (a) {\n  b = 1;\n  if (c) {\n    d = 2;\n  }\ne = 3;\n", "1:8: this { is never closed: the code ends first"},
      {"switch (a) {\n  case 1: b = 2;\n", "1:12: this { is never closed: the code ends first"},
  };
  for (const Case& c : cases) {
    const std::string dir = MakeTempDir("check-code");
    WriteFile(dir + "/move.txt", "x += argument0;");
    // Escapes newlines and double quotes so the code fits inside a JSON string.
    const std::string escaped = [&] {
      std::string out;
      for (char ch : std::string(c.code)) out += ch == '\n' ? std::string("\\n") : ch == '"' ? std::string("\\\"") : std::string(1, ch);
      return out;
    }();
    // scr_move and obj_a exist, so the misspelt script and the valid calls have names to match.
    WriteFile(dir + "/game.json", R"({"scripts": [{"name": "scr_move", "file": "move.txt"}], "objects": [{"name": "obj_a"}],
      "rooms": [{"name": "r", "creationCode": ")" + escaped + "\"}]}");
    ProcessResult check = Ludora({"check", dir});
    EXPECT_EQ(check.exitStatus, 1) << c.code;
    // Only the first line of stderr is compared. Columns point at the called name or at the
    // unclosed brace: in "if (a) {" the { is column 8, and the inner braces that do close are
    // passed over.
    const std::string first = check.err.substr(0, check.err.find('\n'));
    EXPECT_EQ(first, std::string("ludora: game.json (rooms[0].creationCode):") + c.message) << c.code;
  }
}

// The bundled examples are the models authors copy: they give no warning.
TEST(CheckProject, BundledExamplesGiveNoWarnings) {
  int examples = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(LUDORA_SOURCE_DIR) + "/examples")) {
    // Directories without a game.json are skipped and not counted.
    if (!std::filesystem::exists(entry.path() / "game.json")) continue;
    ++examples;
    ProcessResult check = Ludora({"check", entry.path().string()});
    EXPECT_EQ(check.exitStatus, 0) << entry.path();
    EXPECT_EQ(check.err, "") << entry.path();
    EXPECT_EQ(check.out, entry.path().string() + ": no problems found\n");
  }
  // Fewer than five examples found fails the test, so an empty or missing examples folder cannot
  // pass unnoticed.
  EXPECT_GE(examples, 5);
}

}  // namespace
