// The one path layer for every file name that comes from game code. Games
// write Windows paths: backslashes, drive letters and inconsistent case.
#pragma once

#include <string>
#include <string_view>

// Game path to host path: "\" becomes "/", a drive prefix such as "C:" is
// dropped, and when the path does not exist as written each component is
// matched case-insensitively against the directory (exact names first).
// Components that match nothing are kept as written, so the result also
// names files that are about to be created.
std::string HostPath(std::string_view gamePath);

// Only the spelling: separators and drive prefix, no file-system lookups.
std::string NormalisePath(std::string_view gamePath);

// Finds a name in a host directory ignoring ASCII case; exact match first.
// Returns the name as stored, or "" when nothing matches.
std::string FindNameNoCase(const std::string& hostDir, std::string_view name);

bool HostFileExists(const std::string& hostPath);  // regular file (or not a directory)
bool HostDirExists(const std::string& hostPath);
// Anything at the path, a dangling symbolic link included (never followed).
bool HostEntryExists(const std::string& hostPath);
// Creates a directory and its missing parents; true when it exists after.
bool MakeHostDirectories(const std::string& hostPath);

// ASCII case-insensitive comparison, as the Windows file system does.
bool EqualNoCase(std::string_view a, std::string_view b);
std::string LowerAscii(std::string_view s);
