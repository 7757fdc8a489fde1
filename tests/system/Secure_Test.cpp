/*
 * Tests secure mode, a global flag. Under it, the file, directory and registry writers tried here
 * refuse targets outside the working directory, and the launchers refuse to run anything, while
 * local writes, the game's own registry values and reading anywhere still work. Tree snapshots
 * every path and file's content below the working directory, so a test can show that refused calls
 * changed nothing. The last test derives the flag from two preference values in the registry
 * through InitFileSystemState.
 */
#include <filesystem>
#include <set>
#include <vector>

#include "System_Fixture.h"
#include "system/System_Run.h"

namespace {

// Paths containing .data, where the registry database lives, are skipped. Directories are recorded
// as dir and files with their content.
std::set<std::string> Tree() {
  std::set<std::string> files;
  for (auto& e : std::filesystem::recursive_directory_iterator("."))
    if (e.path().string().find(".data") == std::string::npos) files.insert(e.path().string() + ":" +
                                                                            (e.is_regular_file() ? ReadFile(e.path()) : "dir"));
  return files;
}

TEST_F(SystemTest, SecureModeRefusesEveryWriterAndLauncher) {
  std::filesystem::create_directory("sub");
  WriteFile("sub/keep.txt", "keep");
  WriteFile("keep.txt", "keep");
  SecureMode = true;
  std::set<std::string> before = Tree();
  struct Case {
    const char* fn;
    std::vector<RValue> args;
    std::string message;
  } cases[] = {
      {"file_bin_open", {"sub/x.bin", 1.0}, "In secure mode you cannot write file sub/x.bin"},
      {"file_bin_open", {"C:\\x.bin", 2.0}, "In secure mode you cannot write file C:\\x.bin"},
      {"file_text_open_write", {"sub\\x.txt"}, "In secure mode you cannot write file sub\\x.txt"},
      {"file_text_open_write", {"C:x.txt"}, "In secure mode you cannot write file C:x.txt"},
      {"file_open_write", {"../x.txt"}, "In secure mode you cannot write file ../x.txt"},
      {"file_text_open_append", {"sub/keep.txt"}, "In secure mode you cannot append to file sub/keep.txt"},
      {"file_open_append", {"/tmp/x.txt"}, "In secure mode you cannot append to file /tmp/x.txt"},
      {"file_delete", {"sub/keep.txt"}, "In Secure mode you cannot delete file sub/keep.txt"},
      {"file_rename", {"keep.txt", "sub/y"}, "In Secure mode you cannot rename file keep.txt into sub/y"},
      {"file_rename", {"sub\\keep.txt", "y"}, "In Secure mode you cannot rename file sub\\keep.txt into y"},
      {"file_copy", {"keep.txt", "..\\y"}, "In Secure mode you cannot copy file keep.txt to ..\\y"},
      {"file_copy", {"sub/keep.txt", "y"}, "In Secure mode you cannot copy file sub/keep.txt to y"},
      {"directory_create", {"a/b"}, "In Secure mode you cannot create directory a/b"},
      {"directory_create", {".."}, "In Secure mode you cannot create directory .."},
      {"execute_program", {"/bin/touch", "made", 1.0}, "In Secure mode you cannot execute program /bin/touch"},
      {"execute_shell", {"keep.txt", ""}, "In Secure mode you cannot execute program keep.txt"},
      {"registry_write_string_ext", {"\\Software\\X", "v", "t"},
       "In Secure mode you cannot write registry entries in \\Software\\X"},
      {"registry_write_real_ext", {"\\Software\\X", "v", 1.0},
       "In Secure mode you cannot write registry entries in \\Software\\X"},
  };
  for (const Case& c : cases) {
    ClearLastError();
    // Unused argument slots stay default RValues, so one three-argument CallFn form serves every
    // case.
    RValue a[3];
    for (size_t i = 0; i < c.args.size(); ++i) a[i] = c.args[i];
    RValue r = CallFn(c.fn, {a[0], a[1], a[2]});
    EXPECT_EQ(LastErrorMessage(), c.message) << c.fn;
    // Calls that open a file and return an id must return -1. file_open_write and file_open_append
    // are left out of this check.
    if (std::string(c.fn).find("open") != std::string::npos && std::string(c.fn) != "file_open_write" &&
        std::string(c.fn) != "file_open_append") {
      EXPECT_EQ(r.real, -1) << c.fn;
    }
  }
  // Nothing under the working directory changed.
  EXPECT_EQ(Tree(), before);
  EXPECT_FALSE(RegistryKeyExists(kRegCurrentUser, "\\Software\\X"));
  // Reading a missing file elsewhere does not create it either.
  ClearLastError();
  // Opening a missing file for reading (mode 0) returns -1 without creating it. In secure mode,
  // registry_exists_ext does not create its key, unlike in the registry tests.
  EXPECT_EQ(CallFn("file_bin_open", {"sub/new.bin", 0.0}).real, -1);
  EXPECT_FALSE(std::filesystem::exists("sub/new.bin"));
  CallFn("registry_exists_ext", {"\\Software\\Y", "v"});
  EXPECT_FALSE(RegistryKeyExists(kRegCurrentUser, "\\Software\\Y"));
  // Releases any file ids the cases left open.
  ResetFileTables();
}

TEST_F(SystemTest, SecureModeAllowsLocalWritesAndAllReading) {
  std::filesystem::create_directory("sub");
  WriteFile("sub/keep.txt", "keep");
  SecureMode = true;
  // A name with no directory part is local, so opening it for writing succeeds with an id of at
  // least 1.
  RValue id = CallFn("file_text_open_write", {"ok.txt"});
  EXPECT_GE(id.real, 1);
  CallFn("file_text_close", {id});
  id = CallFn("file_bin_open", {"ok.bin", 1.0});
  EXPECT_GE(id.real, 1);
  CallFn("file_bin_close", {id});
  // Copy, rename, directory creation and delete all work on local names.
  CallFn("file_copy", {"ok.txt", "copy.txt"});
  CallFn("file_rename", {"copy.txt", "moved.txt"});
  CallFn("directory_create", {"dir"});
  CallFn("file_delete", {"ok.bin"});
  // The game's own key stays writable through registry_write_string, unlike the _ext writers.
  CallFn("registry_write_string", {"v", "game values are allowed"});
  // Reading through a subdirectory with a backslash separator is allowed.
  id = CallFn("file_text_open_read", {"sub\\keep.txt"});
  EXPECT_EQ(CallFn("file_text_read_string", {id}).str, "keep");
  EXPECT_EQ(LastErrorMessage(), "");
  EXPECT_TRUE(std::filesystem::exists("moved.txt"));
  EXPECT_TRUE(std::filesystem::is_directory("dir"));
  EXPECT_FALSE(std::filesystem::exists("ok.bin"));
  EXPECT_EQ(CallFn("registry_read_string", {"v"}).str, "game values are allowed");
}

TEST_F(SystemTest, SecureModeComesFromThePreferences) {
  const char* key = "\\Software\\Ludora\\Version 8\\Preferences";
  struct Case {
    int warning;  // -1 missing, else the value
    int maker;
    bool secure;
  } cases[] = {{-1, -1, false}, {1, -1, true}, {0, -1, false}, {1, 1, true},
               {1, 0, false},   {-1, 1, false}};
  for (const Case& c : cases) {
    // Both values are cleared first so each case sees only its own settings.
    RegistryDeleteValue(kRegCurrentUser, key, "Warning");
    RegistryDeleteValue(kRegCurrentUser, key, "MakerRunning");
    if (c.warning >= 0) RegistryWriteReal(kRegCurrentUser, key, "Warning", c.warning);
    if (c.maker >= 0) RegistryWriteString(kRegCurrentUser, key, "MakerRunning", std::to_string(c.maker));
    // By the cases, the flag is on only when Warning is 1 and MakerRunning is missing or "1". A
    // missing or 0 Warning, or MakerRunning "0", leaves it off.
    InitFileSystemState();
    EXPECT_EQ(SecureMode, c.secure) << c.warning << " " << c.maker;
  }
}

}  // namespace
