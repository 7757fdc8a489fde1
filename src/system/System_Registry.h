// The registry the game sees, kept in a SQLite database in the user's data
// directory: $LUDORA_DATA_HOME, else $XDG_DATA_HOME/ludora, else
// ~/.local/share/ludora. Keys and value names compare ignoring case; values
// are typed. Keys are only ever database keys, never file paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum RegistryRoot : int {
  kRegCurrentUser = 0,
  kRegLocalMachine = 1,
  kRegClassesRoot = 2,
  kRegUsers = 3,
};

enum RegistryType : int {
  kRegString = 1,  // text
  kRegBinary = 3,  // bytes (reals are 8-byte doubles)
  kRegDword = 4,
};

// The database file the next open uses.
std::string RegistryDatabasePath();
// Closes the database (the next access opens it again).
void RegistryClose();

bool RegistryCreateKey(int root, std::string_view key);
bool RegistryKeyExists(int root, std::string_view key);
bool RegistryWriteString(int root, std::string_view key, std::string_view name, std::string_view text);
bool RegistryWriteReal(int root, std::string_view key, std::string_view name, double value);
// False when the key or value is missing or of another type.
bool RegistryReadString(int root, std::string_view key, std::string_view name, std::string& out);
bool RegistryReadReal(int root, std::string_view key, std::string_view name, double& out);
bool RegistryValueExists(int root, std::string_view key, std::string_view name);
// The type of a value, or 0 when missing.
int RegistryValueType(int root, std::string_view key, std::string_view name);
bool RegistryDeleteValue(int root, std::string_view key, std::string_view name);
