/*
 * Tests how included data files are exported and how the game's temporary directory is made and
 * removed. SetUp makes a scratch directory the current one, writes prog/tempdir.txt naming a base
 * folder and creates the temporary directory under it; TearDown removes that directory, empties
 * IncludedFiles, resets the hooks and restores the old current directory. Each test fills the
 * global IncludedFiles with records from Included, then calls the export and removal routines
 * directly or as built-in functions through Call. Tests that change global settings such as
 * SecureMode, IncludedExportTotal or the error-window hook set them back before they end.
 */
#include <gtest/gtest.h>
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "code/Variable_BuiltIn.h"
#include "system/System_Secure.h"
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "code/Code_Error.h"
#include "gamefile/Gamefile_Hooks.h"
#include "code/Code_Hooks.h"
#include "code/Code_Function.h"
#include "code/Extension_Class.h"
#include "gamefile/IncludedFile_Class.h"
#include "system/IncludedFile_Main.h"
#include "loader/Game_Load.h"
#include "support/Game_Fixture.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a missing export compares unequal to any
// expected text.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The record holds its bytes and is marked as stored. The tests use kind 0 for no export, 1 for
// the temporary directory, 2 for the working directory and 3 for exportFolder.
CDataFile Included(const std::string& name, int kind, const std::string& text) {
  CDataFile f;
  f.fileName = name;
  f.stored = true;
  f.dataPresent = true;
  f.data.assign(text.begin(), text.end());
  f.exportKind = kind;
  return f;
}

class IncludedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ScratchDir("included");
    saved_ = fs::current_path();
    fs::current_path(dir_);
    fs::create_directory(dir_ + "/prog");
    // Only the first line names the base; the CRLF ending and the second line check that nothing
    // past the first line break is used.
    WriteText(dir_ + "/prog/tempdir.txt", dir_ + "/tmpbase\r\nignored\n");
    GamefileHooks.loadMessage = [](const std::string&) {};
    CreateTempDirectoryIn(dir_ + "/prog");
    Errors.Reset();
  }
  void TearDown() override {
    RemoveTempDirectory();
    IncludedFiles.clear();
    GamefileHooks.Reset();
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }
  // At most 16 arguments fit. The result is dropped, so effects are checked through files and
  // Errors.
  void Call(const char* name, std::vector<RValue> argv) {
    RValue args[16];
    for (size_t i = 0; i < argv.size(); ++i) args[i] = argv[i];
    RValue result;
    CallBuiltin(FindBuiltin(name), nullptr, nullptr, int(argv.size()), args, result);
  }
  std::string dir_;
  fs::path saved_;
};

TEST_F(IncludedFilesTest, TempDirectoryUnderTempdirTxtIsRemovedWithoutFollowingLinks) {
  std::string temp = TempDirectory();
  ASSERT_FALSE(temp.empty());
  // rfind at position 0 is a prefix test; the prefix is built from the canonical base path.
  EXPECT_EQ(temp.rfind(fs::canonical(dir_ + "/tmpbase").string() + "/ld_ttt_", 0), 0u) << temp;
  EXPECT_EQ(fs::status(temp).permissions() & fs::perms::others_all, fs::perms::none);
  fs::create_directory(dir_ + "/outside");
  WriteText(dir_ + "/outside/keep.txt", "mine");
  // A link inside the temporary directory points at a folder outside it, so removal must delete
  // the link, not what it leads to.
  fs::create_directory_symlink(dir_ + "/outside", temp + "/link");
  fs::create_directories(temp + "/pkg/sub");
  WriteText(temp + "/pkg/sub/a.dll", "x");
  std::string name = TempFileName(".wav");
  EXPECT_EQ(name.rfind(temp + "/a", 0), 0u);
  RemoveTempDirectory();
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_EQ(ReadAll(dir_ + "/outside/keep.txt"), "mine");
  // The second call finds no directory and must leave everything as it is.
  RemoveTempDirectory();  // twice is harmless
}

TEST_F(IncludedFilesTest, UncreatableBaseFallsBack) {
  RemoveTempDirectory();
  WriteText(dir_ + "/blocker", "a file, not a folder");
  // A path below a regular file cannot be created, so the runner falls back to /tmp.
  WriteText(dir_ + "/prog/tempdir.txt", dir_ + "/blocker/sub");
  CreateTempDirectoryIn(dir_ + "/prog");
  EXPECT_EQ(TempDirectory().rfind("/tmp/ld_ttt_", 0), 0u) << TempDirectory();
}

TEST_F(IncludedFilesTest, ExportKindsAndRemoval) {
  IncludedFiles = {Included("t.txt", 1, "temp"), Included("w.txt", 2, "work"),
                   Included("f.txt", 3, "folder"), Included("none.txt", 0, "no")};
  // The backslashes become path separators; the file is read back from deep/folder.
  IncludedFiles[2].exportFolder = dir_ + "\\deep\\folder";
  // This kind-0 file is never written, and without freeing it keeps its data.
  IncludedFiles[3].freeAfterExport = false;
  EXPECT_TRUE(ExportAllIncludedFiles());
  EXPECT_EQ(ReadAll(TempDirectory() + "/t.txt"), "temp");
  EXPECT_EQ(ReadAll("w.txt"), "work");
  EXPECT_EQ(ReadAll(dir_ + "/deep/folder/f.txt"), "folder");
  EXPECT_FALSE(fs::exists("none.txt"));
  // By default a record's data is freed once it has been written.
  EXPECT_FALSE(IncludedFiles[0].stored);  // freed after export
  EXPECT_TRUE(IncludedFiles[0].data.empty());
  EXPECT_TRUE(IncludedFiles[3].stored);
  // Removal deletes the copies written for kinds 1, 2 and 3 alike.
  RemoveAllIncludedFiles();
  EXPECT_FALSE(fs::exists(TempDirectory() + "/t.txt"));
  EXPECT_FALSE(fs::exists("w.txt"));
  EXPECT_FALSE(fs::exists(dir_ + "/deep/folder/f.txt"));
}

// In secure mode no export leaves the working or temporary directory: not
// to a folder of the game's choosing, not to a chosen location; and the
// game sees that it is in secure mode.
TEST_F(IncludedFilesTest, SecureModeKeepsExportsAtHome) {
  RegisterDataFileFunctions();
  WriteText(dir_ + "/outside.txt", "player's");
  IncludedFiles = {Included("outside.txt", 3, "game's"), Included("w.txt", 2, "work")};
  // overwrite is set, so only secure mode can stop this export over the player's file.
  IncludedFiles[0].exportFolder = dir_;
  IncludedFiles[0].overwrite = true;
  IncludedFiles[0].freeAfterExport = false;
  // Returning true answers Ignore, so the export goes on after the error is recorded.
  CodeHooks.errors.showWindow = [](const std::string&, bool) { return true; };  // Ignore: go on
  SecureMode = true;
  ExportAllIncludedFiles();
  EXPECT_NE(Errors.lastText.find("In secure mode you cannot export a data file to an indicated directory."),
            std::string::npos)
      << Errors.lastText;
  Call("export_include_file_location", {RValue("outside.txt"), RValue(dir_ + "/located.txt")});
  // The secure_mode variable is looked up only after all built-ins are registered and the
  // subsystems connected.
  RegisterAllFunctions();
  ConnectSubsystems();
  RValue secure;
  ASSERT_TRUE(BuiltinVariableGet(FindBuiltinVariable("secure_mode"), nullptr, 0, secure));
  EXPECT_EQ(secure.real, 1);
  SecureMode = false;
  EXPECT_EQ(ReadAll(dir_ + "/outside.txt"), "player's");
  EXPECT_FALSE(fs::exists(dir_ + "/located.txt"));
  EXPECT_EQ(ReadAll("w.txt"), "work");  // the working directory is allowed
  EXPECT_NE(Errors.lastText.find("In secure mode you cannot export a file to a location."), std::string::npos)
      << Errors.lastText;
  CodeHooks.errors.showWindow = nullptr;
}

// Exporting one file again and again stops at the run's total.
TEST_F(IncludedFilesTest, ExportsStopAtTheRunsTotal) {
  RegisterDataFileFunctions();
  IncludedFiles = {Included("ten.txt", 0, "0123456789")};
  IncludedFiles[0].freeAfterExport = false;
  CodeHooks.errors.showWindow = [](const std::string&, bool) { return true; };
  // With a total of 25 bytes and a 10-byte file, a.txt brings the count to 10 and b.txt to 20, but
  // c.txt would make 30, so it is refused.
  const int64_t saved = IncludedExportTotal;
  IncludedExportTotal = 25;
  IncludedExported = 0;
  for (const char* name : {"a.txt", "b.txt", "c.txt"})
    Call("export_include_file_location", {RValue("ten.txt"), RValue(name)});
  // The saved total is put back so that later tests see the usual limit.
  IncludedExportTotal = saved;
  CodeHooks.errors.showWindow = nullptr;
  EXPECT_EQ(ReadAll("b.txt"), "0123456789");
  EXPECT_FALSE(fs::exists("c.txt"));
  EXPECT_NE(Errors.lastText.find("Cannot export ten.txt: the game's exports would pass "), std::string::npos)
      << Errors.lastText;
}

TEST_F(IncludedFilesTest, PlayersOwnFileIsNeitherOverwrittenNorRemoved) {
  WriteText("save.dat", "player's");
  IncludedFiles = {Included("save.dat", 2, "game's")};
  // save.dat existed before the export, so it is left alone; the call still reports success.
  EXPECT_TRUE(ExportIncludedFile(0));
  EXPECT_EQ(ReadAll("save.dat"), "player's");
  EXPECT_FALSE(IncludedFiles[0].stored);  // released all the same
  // Removal deletes only what the export wrote, so the player's file survives.
  RemoveAllIncludedFiles();
  EXPECT_EQ(ReadAll("save.dat"), "player's");
}

TEST_F(IncludedFilesTest, NamesThatLeaveTheFolderAreRefused) {
  // A name with a parent step, a bare ".." and a name holding a backslash are all refused rather
  // than written.
  IncludedFiles = {Included("../escape.txt", 1, "x"), Included("..", 2, "x"),
                   Included("a\\b.txt", 2, "x")};
  ExportAllIncludedFiles();
  // The escape would land in the parent folder of the temporary directory.
  EXPECT_FALSE(fs::exists(fs::path(TempDirectory()).parent_path() / "escape.txt"));
  EXPECT_FALSE(fs::exists("a/b.txt"));
  EXPECT_FALSE(fs::exists("a\\b.txt"));
}

TEST_F(IncludedFilesTest, Functions) {
  RegisterDataFileFunctions();
  // With two records named a.txt, lookup by name takes the first.
  IncludedFiles = {Included("a.txt", 2, "first"), Included("a.txt", 2, "second"),
                   Included("b.txt", 2, "bee")};
  for (auto& f : IncludedFiles) f.freeAfterExport = false;
  Call("export_include_file", {RValue("a.txt")});
  EXPECT_EQ(ReadAll("a.txt"), "first");  // the first of two with that name
  Call("export_include_file_location", {RValue("b.txt"), RValue("copy.txt")});
  EXPECT_EQ(ReadAll("copy.txt"), "bee");
  // After the discard, exporting b.txt writes nothing and records no error.
  Call("discard_include_file", {RValue("b.txt")});
  Call("export_include_file", {RValue("b.txt")});
  EXPECT_FALSE(fs::exists("b.txt"));
  EXPECT_FALSE(Errors.occurred);
  RemoveAllIncludedFiles();
  // Copies written to a chosen location are not removed with the rest.
  EXPECT_TRUE(fs::exists("copy.txt"));  // a located copy stays
  EXPECT_FALSE(fs::exists("a.txt"));

  // The player answers Ignore, so each report is recorded and play goes on.
  CodeHooks.errors.showWindow = [](const std::string&, bool) { return true; };
  // An unknown name is reported as an error, and each report replaces lastText.
  Call("export_include_file", {RValue("zzz")});
  EXPECT_EQ(Errors.lastText.find("Trying to export non-existing file.") != std::string::npos, true)
      << Errors.lastText;
  Call("discard_include_file", {RValue("zzz")});
  EXPECT_NE(Errors.lastText.find("Trying to discard non-existing file."), std::string::npos);
  CodeHooks.errors.showWindow = nullptr;
}

}  // namespace

namespace {

// Extension package files go into a folder named by the package inside the given base.
TEST_F(IncludedFilesTest, ExtensionFilesGoIntoTheirFolder) {
  CExtensionPackage pkg;
  pkg.folderName = "pkg";
  CExtensionFile lib, code, other;
  lib.fileName = "lib.dll";
  lib.kind = 1;
  lib.data = {1, 2, 3};
  code.fileName = "code.txt";
  code.kind = 2;
  code.data = {'x'};
  other.fileName = "data.bin";
  other.kind = 4;
  other.data = {9};
  pkg.files = {lib, code, other};
  // Kinds 1 and 4 are written as files, while kind 2 is not written at all.
  ASSERT_TRUE(WriteExtensionFiles(pkg, TempDirectory()));
  EXPECT_EQ(ReadAll(TempDirectory() + "/pkg/lib.dll"), "\x01\x02\x03");
  EXPECT_EQ(ReadAll(TempDirectory() + "/pkg/data.bin"), "\x09");
  EXPECT_FALSE(fs::exists(TempDirectory() + "/pkg/code.txt"));  // its text goes to the code

  CExtensionPackage bad = pkg;
  // A folder name of ".." is refused.
  bad.folderName = "..";
  EXPECT_FALSE(WriteExtensionFiles(bad, TempDirectory()));
  bad = pkg;
  // A file name that climbs out of the package folder fails the whole write and leaves nothing
  // outside.
  bad.files[2].fileName = "../../escape";
  EXPECT_FALSE(WriteExtensionFiles(bad, TempDirectory()));
  EXPECT_FALSE(fs::exists(fs::path(TempDirectory()).parent_path() / "escape"));
}

}  // namespace
