// The main form: its timers drive start-up and shutdown, and it becomes the
// game window. StartSequence loads, prepares and runs the game; FreeGame
// releases everything; RunnerMain is the program entry.
#pragma once

#include <string>

// A message box with an OK button (stderr when headless).
void ShowRunnerMessage(const std::string& text);
// Abort in the error window: the game ends at once with exit status 1.
void RequestAbortGame();

bool StartSequence();
// Idempotent: releases graphics, sound and included files once.
void FreeGame();
// Runs on every exit path (normal end, failures, fatal errors, signals).
void RunnerCleanup();

int RunnerMain(int argc, char** argv);
// "Ludora runner <version>", the version of this build.
std::string RunnerVersionText();
