/*
 * Runs the real runner binary headless against game data built in the test: no data at all, a bare
 * header, the sample game, and the sample game with a broken script. Each test works in its own
 * temporary folder and checks the exit status, the exact stderr text, the error log, or that the
 * runner's temporary directory was emptied.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

#include "code/Script_Class.h"
#include "loader/Game_Load.h"
#include "gamefile/Option_Main.h"
#include "world/Runner_Control.h"
#include "support/Game_Fixture.h"
#include "support/RunProcess.h"

namespace {

const std::vector<std::string> kHeadless = {"LUDORA_HEADLESS=1", "LUDORA_FAST=1"};

// Fills the shared sample game and turns debug mode off before serialising, so the bytes reflect
// those globals as they stand at the call.
std::vector<uint8_t> SampleGame() {
  FillSampleGame();
  DebugMode = false;
  return GameDataBytes();
}

// Three 32-bit integers in the host's byte order (1234321, the version, then zero) and nothing
// after them.
std::vector<uint8_t> HeaderOnly(int version) {
  std::vector<uint8_t> d;
  auto put = [&](int32_t v) { d.insert(d.end(), reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 4); };
  put(1234321);
  put(version);
  put(0);
  return d;
}

TEST(RunnerShell, WithoutGameDataSaysSoAndFails) {
  std::string dir = MakeTempDir("nogame");
  ProcessResult r = RunProcess({BinPath("runner")}, kHeadless, dir, 10);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "Error: Not a valid game file.\n");
  std::printf("runner without a game ended in %.3f s\n", r.seconds);
}

TEST(RunnerShell, WrongVersionIsRefused) {
  std::string dir = MakeTempDir("version");
  ProcessResult r = RunProcess({RunnableGame(dir, HeaderOnly(810))}, kHeadless, dir, 10);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "Error: Wrong version number.\n");
}

TEST(RunnerShell, TruncatedGameIsReportedAsCorrupted) {
  std::string dir = MakeTempDir("truncated");
  // Version 800 gets past the version check, so reading goes on beyond the twelve bytes and runs
  // out.
  ProcessResult r = RunProcess({RunnableGame(dir, HeaderOnly(800))}, kHeadless, dir, 10);
  EXPECT_EQ(r.exitStatus, 1);
  // The player's message, then the reason for whoever reads stderr.
  EXPECT_EQ(r.err,
            "Failed to load the game data. File seems corrupted.\n"
            "loading the game data: read past the end of the stream\n");
}

TEST(RunnerShell, GameEndsAfterTheStepLimitAndCleansUp) {
  std::string dir = MakeTempDir("steps");
  std::string tmp = dir + "/tmp";
  std::filesystem::create_directory(tmp);
  std::vector<std::string> env = kHeadless;
  // Five steps end the run by itself; TMPDIR puts the runner's temporary directory inside the test
  // folder so its removal can be checked.
  env.push_back("LUDORA_MAX_STEPS=5");
  env.push_back("TMPDIR=" + tmp);
  ProcessResult r = RunProcess({RunnableGame(dir, SampleGame())}, env, dir, 30);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // The run's temporary directory is gone.
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST(RunnerShell, TerminationSignalEndsTheGameThroughTheCleanUpPath) {
  std::string dir = MakeTempDir("signal");
  std::string tmp = dir + "/tmp";
  std::filesystem::create_directory(tmp);
  std::vector<std::string> env = {"LUDORA_HEADLESS=1", "TMPDIR=" + tmp};
  for (int sig : {SIGTERM, SIGINT}) {
    // No step limit is set here; the signal comes one second in, and both signals share one tmp
    // folder that must be empty after each.
    ProcessResult r = RunProcessWithSignal({RunnableGame(dir, SampleGame())}, env, dir, 1.0, sig, 30);
    ASSERT_FALSE(r.timedOut) << sig;
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(tmp)) << sig;
  }
}

TEST(RunnerShell, CompilationErrorIsReportedLoggedAndFatal) {
  std::string dir = MakeTempDir("compile");
  FillSampleGame();
  DebugMode = false;
  // WriteErrors makes the runner write game_errors.log beside the game.
  Settings.WriteErrors = true;
  Scripts.Get(0)->code = "a=1;\r\nab+;";
  ProcessResult r = RunProcess({RunnableGame(dir, GameDataBytes())}, kHeadless, dir, 30);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 1);
  const std::string report =
      "COMPILATION ERROR in Script: scr_inc\rError in code at line 2:\r   \nab+;\r     ^\r"
      "at position 4: Assignment operator expected.";
  // Headless, the error window prints the text and takes Abort.
  EXPECT_NE(r.err.find("Error Messages:\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Failed to compile the scripts."), std::string::npos) << r.err;
  // The log holds the report followed by three CRLF pairs.
  EXPECT_EQ(ReadFile(dir + "/game_errors.log"), report + "\r\n\r\n\r\n");
}

}  // namespace
