// Secure mode as a player gets it: the preference in the player's store
// turns it on, and the real runner plays tests/games/secure, which aims every
// function that writes, deletes, launches, loads a library or exports at a
// folder beside the game's. Each must refuse with its own message and leave
// that folder as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/RunProcess.h"
#include "system/System_Registry.h"

namespace {

namespace fs = std::filesystem;

const char* const kWrite = "In secure mode you cannot write file ../outside/";
const char* const kDll = "In secure mode you cannot use DLLs";

const std::map<std::string, std::string> kRefusals = {
    {"file_text_open_write", std::string(kWrite) + "w.txt"},
    {"file_text_open_append", "In secure mode you cannot append to file ../outside/keep.txt"},
    {"file_open_write", std::string(kWrite) + "w.txt"},
    {"file_open_append", "In secure mode you cannot append to file ../outside/keep.txt"},
    {"file_bin_open 1", std::string(kWrite) + "b.bin"},
    {"file_bin_open 2", std::string(kWrite) + "keep.txt"},
    {"file_delete", "In Secure mode you cannot delete file ../outside/keep.txt"},
    {"file_rename", "In Secure mode you cannot rename file ../outside/keep.txt into moved.txt"},
    {"file_copy", "In Secure mode you cannot copy file far.txt to ../outside/copied.txt"},
    {"directory_create", "In Secure mode you cannot create directory ../outside/dir"},
    {"execute_program", "In Secure mode you cannot execute program /bin/touch"},
    {"execute_shell", "In Secure mode you cannot execute program /bin/touch"},
    {"registry_write_string_ext", "In Secure mode you cannot write registry entries in \\Software\\Other"},
    {"registry_write_real_ext", "In Secure mode you cannot write registry entries in \\Software\\Other"},
    {"game_save", "In secure mode you cannot save game to file ../outside/save.dat"},
    {"screen_save", std::string(kWrite) + "screen.png"},
    {"screen_save_part", std::string(kWrite) + "part.png"},
    {"surface_save", std::string(kWrite) + "surface.png"},
    {"surface_save_part", std::string(kWrite) + "spart.png"},
    {"sprite_save", std::string(kWrite) + "sprite.png"},
    {"sprite_save_strip", std::string(kWrite) + "strip.png"},
    {"background_save", std::string(kWrite) + "bg.png"},
    {"export_include_file", "In secure mode you cannot export a data file to an indicated directory."},
    {"export_include_file_location", "In secure mode you cannot export a file to a location."},
    {"external_define", kDll},
    {"external_define0", kDll},
    {"external_call", kDll},
    {"external_call0", kDll},
    {"external_free", kDll},
};

// "name: text" lines of what the game printed.
std::map<std::string, std::string> Said(const std::string& out) {
  std::map<std::string, std::string> said;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    size_t colon = line.find(": ");
    if (colon != std::string::npos) said[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return said;
}

// Plays the game in folder `game` headless with secure mode on: the player's
// preference in the store under `data` turns it on.
ProcessResult PlaySecure(const std::string& game, const std::string& data) {
  setenv("LUDORA_DATA_HOME", data.c_str(), 1);
  EXPECT_TRUE(RegistryWriteReal(kRegCurrentUser, "\\Software\\Ludora\\Version 8\\Preferences", "Warning", 1));
  RegistryClose();  // the next test's store lives elsewhere
  unsetenv("LUDORA_DATA_HOME");
  return RunProcess({game + "/game"},
                    {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=10", "LUDORA_DATA_HOME=" + data}, game,
                    60);
}

TEST(Secure, EveryWriterLauncherLibraryAndExportIsRefused) {
  const std::string root = MakeTempDir("secure");
  const std::string game = root + "/game", outside = root + "/outside", data = root + "/data";
  fs::create_directories(game);
  fs::create_directories(outside);
  WriteFile(outside + "/keep.txt", "keep");
  ProcessResult packed = RunProcess(
      {BinPath("ludora"), "pack", std::string(LUDORA_SOURCE_DIR) + "/tests/games/secure", "-o", game + "/game"});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  fs::copy_file(BinPath("animkit.so"), game + "/animkit.so");
  ProcessResult r = PlaySecure(game, data);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::map<std::string, std::string> said = Said(r.out);
  for (const auto& [fn, message] : kRefusals) {
    ASSERT_TRUE(said.count(fn)) << fn << " did not run:\n" << r.out;
    // The whole error text ends with the function's own message.
    const std::string& text = said[fn];
    EXPECT_TRUE(text.size() >= message.size() && text.compare(text.size() - message.size(), message.size(), message) == 0)
        << fn << " said: " << text;
  }
  // Nothing beside the game changed, nothing ran, no foreign key was written.
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(outside)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(ReadFile(outside + "/keep.txt"), "keep");
  setenv("LUDORA_DATA_HOME", data.c_str(), 1);
  EXPECT_FALSE(RegistryKeyExists(kRegCurrentUser, "\\Software\\Other"));
  RegistryClose();
  unsetenv("LUDORA_DATA_HOME");
  fs::remove_all(root);
}

// A game with extension packages does not start in secure mode: their
// initialisation is refused before any of the game's code runs.
TEST(Secure, ExtensionPackagesAreRefused) {
  const std::string root = MakeTempDir("secure_ext");
  const std::string project = root + "/project", game = root + "/game", data = root + "/data";
  fs::copy(std::string(LUDORA_SOURCE_DIR) + "/tests/games/extensions", project, fs::copy_options::recursive);
  fs::copy_file(BinPath("animkit.so"), project + "/extensions/ext_pack/animkit.dll");
  fs::create_directories(game);
  ProcessResult packed = RunProcess({BinPath("ludora"), "pack", project, "-o", game + "/game"});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  ProcessResult r = PlaySecure(game, data);
  EXPECT_NE(r.exitStatus, 0);
  EXPECT_NE(ReadFile(game + "/game_errors.log").find("In secure mode you cannot use extension packages."),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(game + "/calls.txt"));
  fs::remove_all(root);
}

}  // namespace
