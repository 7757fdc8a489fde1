// Writes that fail halfway: past a file-size limit, in a read-only folder,
// into a missing folder. The real runner plays tests/games/faults, which
// makes one write and prints the error it got; the old file must stay whole,
// the game must hear of the failure, and nothing half-written may be left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

enum class Fault { FileSize, ReadOnly, MissingFolder };

const char* FaultName(Fault f) {
  static const char* const kNames[] = {"file-size limit", "read-only folder", "missing folder"};
  return kNames[int(f)];
}

// The command under the fault: a 4 KB limit for the file size; for a
// read-only folder, another user when we are root (root writes anyway).
std::vector<std::string> Under(Fault fault, std::vector<std::string> argv) {
  std::vector<std::string> wrapped;
  if (fault == Fault::FileSize)
    wrapped = {"/bin/sh", "-c", "ulimit -f 8 && exec \"$@\"", "sh"};
  else if (fault == Fault::ReadOnly && ::geteuid() == 0)
    wrapped = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  wrapped.insert(wrapped.end(), argv.begin(), argv.end());
  return wrapped;
}

std::set<std::string> Listing(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Folder and files readable and enterable by everyone, writable by no one.
void MakeReadOnly(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) ::chmod(e.path().c_str(), e.path().filename() == "game" ? 0555 : 0444);
  ::chmod(dir.c_str(), 0555);
}

void MakeWritable(const std::string& dir) {
  ::chmod(dir.c_str(), 0755);
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) ::chmod(e.path().c_str(), e.path().filename() == "game" ? 0755 : 0644);
}

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempDir("faults");
    ::chmod(dir_.c_str(), 0755);
    ProcessResult r = RunProcess({BinPath("ludora"), "pack",
                                  std::string(LUDORA_SOURCE_DIR) + "/tests/games/faults", "-o", dir_ + "/game"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    data_ = dir_ + "/data";
    fs::create_directory(data_);
    ::chmod(data_.c_str(), 0755);
  }
  void TearDown() override {
    MakeWritable(data_);
    MakeWritable(dir_);
    fs::remove_all(dir_);
  }

  // Plays one case; returns what the game printed.
  ProcessResult Play(const std::string& what, const std::string& folder, Fault* fault) {
    std::vector<std::string> argv = {dir_ + "/game", what, folder};
    if (fault) argv = Under(*fault, argv);
    return RunProcess(argv,
                      {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MAX_STEPS=10", "LUDORA_DATA_HOME=" + data_,
                       "TMPDIR=/tmp"},
                      dir_, 60);
  }

  std::string dir_, data_;
};

struct WriteCase {
  const char* what;      // the game's case
  const char* file;      // the file it writes
  const char* old;       // what that file holds before
  const char* after;     // what it holds after a write that failed halfway
  const char* tooLarge;  // the error past the size limit
  const char* readOnly;  // the error in a read-only folder
};

// A text file is emptied at its open and keeps each write that worked; an
// append keeps what was appended before the write that failed; every other
// write replaces the file only when complete.
const WriteCase kWrites[] = {
    {"text", "out.txt", "OLD", "", "Error writing file.", "Error opening file for writing."},
    {"append", "out.txt", "OLD", "OLDmore", "Error writing file.", "Error opening file for appending."},
    {"save", "save.dat", "OLD", "OLD", "Failed to save game to file save.dat", "Failed to save game to file save.dat"},
    {"ini", "cfg.ini", "[main]\r\nkey=old\r\n", "[main]\r\nkey=old\r\n", "Error writing INI file.",
     "Error writing INI file."},
    {"surface", "pic.png", "OLD", "OLD", "Failed to save surface to file pic.png",
     "Failed to save surface to file pic.png"},
};

TEST_F(Faults, FailedWritesKeepTheOldFileAndSaySo) {
  for (Fault fault : {Fault::FileSize, Fault::ReadOnly}) {
    for (const WriteCase& c : kWrites) {
      SCOPED_TRACE(std::string(c.what) + " under a " + FaultName(fault));
      WriteFile(dir_ + "/" + c.file, c.old);
      const std::set<std::string> before = Listing(dir_);
      if (fault == Fault::ReadOnly) MakeReadOnly(dir_);
      ProcessResult r = Play(c.what, "", &fault);
      MakeWritable(dir_);
      EXPECT_EQ(r.exitStatus, 0) << r.err;
      const bool readOnly = fault == Fault::ReadOnly;
      EXPECT_NE(r.out.find(readOnly ? c.readOnly : c.tooLarge), std::string::npos) << r.out << r.err;
      // In a read-only folder not even an append can start.
      EXPECT_EQ(ReadFile(dir_ + "/" + c.file), readOnly ? c.old : c.after);
      EXPECT_EQ(Listing(dir_), before);
      fs::remove(dir_ + "/" + c.file);
    }
  }
}

TEST_F(Faults, WritesIntoAMissingFolderReportAndMakeNothing) {
  Fault fault = Fault::MissingFolder;
  for (const char* what : {"text", "append", "save", "surface"}) {
    SCOPED_TRACE(what);
    const std::set<std::string> before = Listing(dir_);
    ProcessResult r = Play(what, "nofolder/", &fault);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.out.find("error [ERROR"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(Listing(dir_), before);
  }
}

// A game killed while its text file is open leaves every line it wrote in
// the file itself, and nothing beside it.
TEST_F(Faults, KilledGameLeavesEveryLineWritten) {
  const std::set<std::string> before = Listing(dir_);
  ProcessResult r = RunProcessWithSignal({dir_ + "/game", "log", ""},
                                         {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_DATA_HOME=" + data_},
                                         dir_, 2.0, SIGKILL);
  EXPECT_EQ(r.exitStatus, 128 + SIGKILL) << r.out << r.err;
  EXPECT_EQ(ReadFile(dir_ + "/out.txt"), "line 1\r\nline 2\r\nline 3\r\n");
  std::set<std::string> after = Listing(dir_);
  after.erase("out.txt");
  EXPECT_EQ(after, before);
}

// The registry store keeps its old value when a write fails.
TEST_F(Faults, RegistryKeepsItsValueWhenAWriteFails) {
  ASSERT_NE(Play("registry_old", "", nullptr).out.find("error []"), std::string::npos);
  for (Fault fault : {Fault::FileSize, Fault::ReadOnly}) {
    SCOPED_TRACE(FaultName(fault));
    const std::set<std::string> before = Listing(data_);
    if (fault == Fault::ReadOnly) MakeReadOnly(data_);
    ProcessResult r = Play("registry", "", &fault);
    MakeWritable(data_);
    EXPECT_NE(r.out.find("Error writing registry value key."), std::string::npos) << r.out << r.err;
    EXPECT_EQ(Listing(data_), before);
    EXPECT_NE(Play("registry_read", "", nullptr).out.find("value old value\n"), std::string::npos);
  }
}

// Packing over an older game: the older one stays whole.
TEST_F(Faults, PackKeepsTheOlderGameWhenItCannotWrite) {
  const std::string out = dir_ + "/packed";
  WriteFile(out, "OLD");
  for (Fault fault : {Fault::FileSize, Fault::ReadOnly}) {
    SCOPED_TRACE(FaultName(fault));
    const std::set<std::string> before = Listing(dir_);
    if (fault == Fault::ReadOnly) MakeReadOnly(dir_);
    ProcessResult r = RunProcess(
        Under(fault, {BinPath("ludora"), "pack", std::string(LUDORA_SOURCE_DIR) + "/tests/games/faults", "-o", out}));
    MakeWritable(dir_);
    EXPECT_NE(r.exitStatus, 0);
    EXPECT_NE(r.err.find("ludora: cannot write " + out + ": "), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out), "OLD");
    EXPECT_EQ(Listing(dir_), before);
  }
}

}  // namespace
