// The run's private temporary directory.
#pragma once

#include <string>

// Creates the temporary directory under the first line of tempdir.txt
// beside the executable, else $TMPDIR, else /tmp (falling back to /tmp and
// then the current directory). Shows "Failed to create temp dir. ..." and
// goes on without one when all fail.
void CreateTempDirectory();
// Same, with the directory that holds tempdir.txt given (tests).
void CreateTempDirectoryIn(const std::string& programDirectory);
// The temporary directory without a trailing slash; empty when there is none.
const std::string& TempDirectory();
// A new file name inside the temporary directory ("" without one).
std::string TempFileName(const std::string& extension);
// Removes the temporary directory and everything in it, never following
// symbolic links. Safe to call more than once.
void RemoveTempDirectory();
