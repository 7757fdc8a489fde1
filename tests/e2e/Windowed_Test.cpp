// The runner in a real window on a virtual X display (Xvfb): what a player
// who started the game from a terminal sees there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/RunProcess.h"

namespace {

namespace fs = std::filesystem;

// A private X display for one test; empty when Xvfb cannot start here.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    for (int n = 90 + (getpid() % 40); n < 200 && name_.empty(); n += 7) {
      const std::string display = ":" + std::to_string(n);
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
      pid_ = fork();
      if (pid_ == 0) {
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 50; ++i) {
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
          name_ = display;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      if (name_.empty()) Stop();
    }
  }
  ~VirtualDisplay() { Stop(); }
  const std::string& name() const { return name_; }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string name_;
};

// A runtime error in a window also reaches stderr, with the text of the log;
// the window is never without a title.
TEST(Windowed, RuntimeErrorReachesStderrAndTheWindowHasATitle) {
  VirtualDisplay display;
  if (display.name().empty()) GTEST_SKIP() << "no Xvfb here";
  const std::string dir = MakeTempDir("windowed");
  const std::string project = dir + "/project";
  fs::create_directories(project);
  WriteFile(project + "/game.json",
            R"({"format": 1, "gameId": 5191, "settings": {"DisplayErrors": true, "WriteErrors": true},
                "rooms": [{"name": "r", "width": 64, "height": 48,
                           "creationCode": "x = y_unknown + 1;"}]})");
  ProcessResult pack = RunProcess({BinPath("ludora"), "pack", project, "-o", dir + "/game"});
  ASSERT_EQ(pack.exitStatus, 0) << pack.err;
  // The error window waits for the player; a termination signal answers it
  // with Abort.
  // Meanwhile the windows on the display are looked up by name: the game
  // window is titled with the game's name before any room gives a caption.
  std::string titled;
  std::thread look([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    titled = RunProcess({"/usr/bin/xdotool", "search", "--name", "^game$"}, {"DISPLAY=" + display.name()}).out;
  });
  ProcessResult r = RunProcessWithSignal({dir + "/game"}, {"DISPLAY=" + display.name(), "LUDORA_HEADLESS=0"}, dir, 3.0,
                                         SIGTERM, 30);
  look.join();
  if (fs::exists("/usr/bin/xdotool")) {
    EXPECT_FALSE(titled.empty()) << "no window titled 'game'";
  }
  ASSERT_FALSE(r.timedOut);
  EXPECT_GE(r.seconds, 2.5) << "the error window did not wait for the player";
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find("Error Messages:\nEXECUTION ERROR in creation code of room r\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("Unknown variable y_unknown"), std::string::npos) << r.err;
  const std::string log = ReadFile(dir + "/game_errors.log");
  EXPECT_NE(log.find("Unknown variable y_unknown"), std::string::npos) << log;
}

}  // namespace
