/*
 * Drives the game's run control without a window: running to a step limit, pausing and single
 * steps, stopping, restarting, and a stop that arrives from a timer while the loop pumps events.
 * Each test starts from a reset game with subsystems connected, fast mode on and a limit of three
 * steps from the environment. A game still in progress at the end is ended in TearDown, so no test
 * sees another's game. After every way a game finishes, the runner state must read Ended.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Platform.h"
#include "shell/Runner_Connect.h"
#include "world/Runner_Control.h"
#include "world/Run_Main.h"

namespace {

class ControlTest : public ::testing::Test {
 protected:
  // A game as RunGame leaves it running (the loop itself is not entered).
  static void StartRunning() {
    // Marking the game running without entering RunGame lets a test pause, step and stop it one
    // call at a time.
    StartGame();
    Game.running = true;
  }
  void SetUp() override {
    setenv("LUDORA_FAST", "1", 1);
    // With a limit of three, RunGame returns after the third step.
    setenv("LUDORA_MAX_STEPS", "3", 1);
    Platform::ReloadAutomation();
    // Reset comes before connecting the subsystems, so step counts and flags start at zero.
    Game.Reset();
    ConnectSubsystems();
  }
  void TearDown() override {
    if (GameInProgress()) EndGame();
    unsetenv("LUDORA_MAX_STEPS");
    Platform::ReloadAutomation();
  }
};

TEST_F(ControlTest, RunEndsAfterTheStepLimit) {
  RunGame();
  EXPECT_EQ(Game.stepCount, 3);
  EXPECT_FALSE(GameInProgress());
  EXPECT_FALSE(Game.running);
  EXPECT_EQ(RunnerStateNow(), RunnerState::Ended);
}

TEST_F(ControlTest, PausedGameStepsOnlyOnRequestAndStopEndsIt) {
  StartRunning();
  // StepGame acts only on a paused game; a running one is left to its loop.
  StepGame();  // running, not paused: ignored
  EXPECT_EQ(Game.stepCount, 0);
  PauseGame();
  StepGame();
  StepGame();
  EXPECT_EQ(Game.stepCount, 2);
  EXPECT_TRUE(GameInProgress());
  StopGame();
  EXPECT_FALSE(GameInProgress());
  EXPECT_FALSE(Game.running);
  EXPECT_FALSE(Game.paused);
  EXPECT_EQ(RunnerStateNow(), RunnerState::Ended);
}

TEST_F(ControlTest, StepThatEndsTheGameStillEndsIt) {
  StartRunning();
  PauseGame();
  // A pending end request makes the next step end the game, not only advance it.
  Game.pendingRoom = kRequestEnd;
  StepGame();
  EXPECT_FALSE(GameInProgress());
  EXPECT_EQ(RunnerStateNow(), RunnerState::Ended);
}

TEST_F(ControlTest, RestartWhilePausedRunsANewGame) {
  StartRunning();
  PauseGame();
  StepGame();
  StepGame();
  // The count of 3 belongs to the new game alone; the two steps taken before the restart are not
  // added to it.
  RestartGame();  // restarts, then runs to the step limit of the new game
  EXPECT_EQ(Game.stepCount, 3);
  EXPECT_FALSE(GameInProgress());
}

TEST_F(ControlTest, StopFromATimerDuringTheLoopEndsTheGame) {
  // The debug window's Stop arrives between steps, while the loop pumps events.
  setenv("LUDORA_MAX_STEPS", "100000000", 1);
  Platform::ReloadAutomation();
  static int timer = -1;
  // The timer turns itself off before stopping, so it stops the game exactly once; its id is
  // static because the callback captures nothing.
  timer = Platform::AddTimer(1, true, [] {
    Platform::EnableTimer(timer, false);
    StopGame();
  });
  RunGame();
  EXPECT_FALSE(GameInProgress());
  EXPECT_LT(Game.stepCount, 100000000);
  EXPECT_EQ(RunnerStateNow(), RunnerState::Ended);
}

}  // namespace
