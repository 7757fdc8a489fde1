// The one place where the floors are wired together: every hook a lower
// floor leaves for a higher one is filled here, so reading this file shows
// what talks to what.
#pragma once

// The wiring every program of the runtime needs (runner, tool, tests).
void ConnectSubsystems();
// The runner's own windows: the error window, message boxes for loading
// messages, the loading window. Only the runner installs them; the tool and
// the tests keep the plain defaults (stderr).
void ConnectRunnerWindows();
