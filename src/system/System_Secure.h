// Secure mode: a run-wide switch, read once from the user's preferences,
// that forbids writing outside the working directory, running programs,
// writing foreign registry keys and using DLLs. Every writer and launcher
// asks the one policy function below; it reports the refusal itself.
#pragma once

#include <string_view>

extern bool SecureMode;

// Reads the preference values "Warning" and "MakerRunning" of the user's key
// "\Software\Ludora\Version 8\Preferences".
void LoadSecureMode();

enum class SecureAction {
  WriteFile,        // file creation or writing (also saves of pictures, games, models)
  AppendFile,
  DeleteFile,
  RenameFile,       // name, name2
  CopyFile,         // name, name2
  CreateDirectory,
  ExecuteProgram,   // programs, shell opens, web pages
  WriteRegistry,    // foreign registry keys
  UseLibrary,           // DLLs and extension libraries
};

// True when the action is allowed. When refused, the refusal message is
// reported through GameError and the caller must do nothing else.
bool SecureAllows(SecureAction action, std::string_view name, std::string_view name2 = {});

// The path rule of secure mode alone (no report): a plain name in the working
// directory, with no separator, drive or parent reference.
bool SecurePathIsLocal(std::string_view gamePath);
