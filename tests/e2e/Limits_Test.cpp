// A game that allocates without end ends at the runner's memory limit with a
// fatal error naming the limit, never by the system's out-of-memory killer.
// The real runner plays tests/games/hog under a low limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

struct HogCase {
  const char* what;                // the game's case
  std::set<std::string> growing;   // what the error may name
};

const HogCase kHogs[] = {
    {"strings", {"a string"}},
    {"arrays", {"an array"}},
    {"grids", {"a grid"}},
    {"surfaces", {"a surface", "a texture"}},
    {"sprites", {"a sprite", "a texture"}},
    {"merges", {"a sprite", "a texture", "an image"}},
    {"instances", {"an instance"}},
    {"lists", {"a list"}},
    {"stacks", {"a stack"}},
    {"maps", {"a map"}},
    {"queues", {"a queue"}},
    {"priorities", {"a priority queue"}},
    {"models", {"a model"}},
};

TEST(Limits, EndlessAllocationEndsAtTheMemoryLimitWithAClearError) {
  const std::string dir = MakeTempDir("hog");
  ProcessResult packed =
      RunProcess({BinPath("ludora"), "pack", std::string(LUDORA_SOURCE_DIR) + "/tests/games/hog", "-o", dir + "/game"});
  ASSERT_EQ(packed.exitStatus, 0) << packed.err;
  const std::string limit = "its memory limit of 640 MB.";
  for (const HogCase& c : kHogs) {
    SCOPED_TRACE(c.what);
    fs::remove(dir + "/game_errors.log");
    ProcessResult r = RunProcess({dir + "/game", c.what},
                                 {"LUDORA_HEADLESS=1", "LUDORA_FAST=1", "LUDORA_MEMORY_LIMIT_MB=640",
                                  "LUDORA_DATA_HOME=" + dir + "/data"},
                                 dir, 120);
    EXPECT_EQ(r.exitStatus, 1) << r.out << r.err;
    // The game ends near its limit, not far past it (the address
    // sanitizer's own shadow memory would not count against it).
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LE(r.peakKilobytes, 640 * 1024 * 11 / 10);
#endif
    // One line on stderr, and the fatal error in the game's error log.
    const std::string prefix = "Out of memory: ";
    size_t at = r.err.find(prefix), end = r.err.find(" would take the game past " + limit);
    ASSERT_TRUE(at != std::string::npos && end != std::string::npos) << r.err;
    std::string named = r.err.substr(at + prefix.size(), end - at - prefix.size());
    EXPECT_TRUE(c.growing.count(named)) << named;
    std::string log = ReadFile(dir + "/game_errors.log");
    EXPECT_NE(log.find("FATAL ERROR in"), std::string::npos) << log;
    EXPECT_NE(log.find(limit), std::string::npos) << log;
  }
  fs::remove_all(dir);
}

}  // namespace
