// The command lines of ludora and of the runner: help, version, usage.
#include <gtest/gtest.h>

#include <string>

#include "support/RunProcess.h"

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

TEST(CommandLine, LudoraAnswersHelpAndVersionAndRefusesNothing) {
  ProcessResult version = RunProcess({BinPath("ludora"), "--version"});
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.out, std::string("ludora ") + LUDORA_VERSION + "\n");

  for (const char* help : {"--help", "-h", "help"}) {
    ProcessResult r = RunProcess({BinPath("ludora"), help});
    EXPECT_EQ(r.exitStatus, 0) << help;
    EXPECT_TRUE(StartsWith(r.out, "usage: ludora COMMAND")) << help << r.out;
    EXPECT_NE(r.out.find("pack PROJECT -o GAME"), std::string::npos);
  }

  // No command: the usage on stderr, nothing on stdout, status 2.
  ProcessResult none = RunProcess({BinPath("ludora")});
  EXPECT_EQ(none.exitStatus, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_TRUE(StartsWith(none.err, "usage: ludora COMMAND")) << none.err;
}

TEST(CommandLine, RunnerAndPackedGameAnswerHelpAndVersion) {
  const std::string dir = MakeTempDir("cli");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack",
                                   std::string(LUDORA_SOURCE_DIR) + "/tests/games/endless", "-o",
                                   dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  for (const std::string& program : {BinPath("runner"), dir + "/game"}) {
    // The game in `game` never ends by itself: an answered option must not start it.
    ProcessResult version = RunProcess({program, "--version"}, {"LUDORA_HEADLESS=1"}, dir, 20);
    ASSERT_FALSE(version.timedOut) << program;
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("Ludora runner ") + LUDORA_VERSION + "\n");
    ProcessResult help = RunProcess({program, "--help"}, {"LUDORA_HEADLESS=1"}, dir, 20);
    ASSERT_FALSE(help.timedOut) << program;
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("LUDORA_HEADLESS"), std::string::npos) << help.out;
  }
}

}  // namespace
