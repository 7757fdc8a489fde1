// The runner's open, save and folder dialogs: a file browser drawn with the
// runner's own window toolkit over the game. Each takes and gives the game's
// 8-bit texts and never changes the process's working directory.
#pragma once

#include <string>
#include <string_view>

// The chosen file's full path, or "" when cancelled. They start in the
// working directory, or in the folder a preset name with a path names.
std::string ShowOpenFileDialog(std::string_view filter8, std::string_view name8);
std::string ShowSaveFileDialog(std::string_view filter8, std::string_view name8);
// The chosen folder without a trailing separator, or "" when cancelled.
// The simple chooser starts in `start` (the working directory when it is
// empty or missing) and goes anywhere; the browser stays under `root` (the
// whole file system when it is empty or missing) with the caption as title.
std::string ShowFolderDialog(std::string_view start8);
std::string ShowFolderBrowser(std::string_view caption8, std::string_view root8);
