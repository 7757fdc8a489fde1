// Sub-commands of the ludora tool; each lives in its own Tool_*.cpp file.
#pragma once

#include <cstddef>
#include <string>

struct ToolCommand {
  const char* name;
  const char* usage;  // one line: arguments and purpose
  int (*run)(int argc, char** argv);  // argv[0] is the command name
};

// The table of commands, in the order `ludora help` lists them.
extern const ToolCommand kToolCommands[];
extern const int kToolCommandCount;

// The commands, each in its own file.
int PackCommand(int argc, char** argv);
int UnpackCommand(int argc, char** argv);
int InspectCommand(int argc, char** argv);

int RunCommand(int argc, char** argv);
// new NAME: a small playable project in the folder NAME.
int NewCommand(int argc, char** argv);
// check PROJECT: every check of pack, nothing written.
int CheckCommand(int argc, char** argv);
// pack --check-deps GAME: the missing libraries of a packed game; 1 when some are.
int CheckDepsCommand(const std::string& game);

// Reads a project for pack, check and run: its warnings go to stderr (and
// their number to warningCount); false after printing its problems there.
bool ReadProject(const std::string& dir, size_t* warningCount = nullptr);

// The runner beside this ludora executable.
std::string DefaultRunner();
// Writes the loaded game after a copy of the runner into a runnable file
// (missing folders are made); false after saying why on stderr.
bool WriteGame(const std::string& runnerPath, const std::string& out);

// strerror's text as the middle of a sentence: "is a directory".
std::string Reason(int error);
// Why a file cannot be read ("no such file or directory"), or "" when it can.
std::string UnreadableReason(const std::string& path);

// True when the path is a file this process can read; otherwise says why on
// stderr ("ludora: cannot read WHAT PATH: is a directory") and gives false.
bool ReadableFile(const std::string& path, const char* what);
