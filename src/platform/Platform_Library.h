// Native libraries for the game's external calls: loading by path, looking
// up exports, and calling them with doubles and C strings through libffi.
#pragma once

#include <string>

namespace Platform {

// Loads the library at a path (a bare soname is looked up where the system
// loader looks); null with error set on failure.
void* LibraryOpen(const std::string& path, std::string& error);
void LibraryClose(void* library);
// The export of that exact name, or null.
void* LibrarySymbol(void* library, const char* name);

constexpr int kLibraryMaxArgs = 16;
enum LibraryType { kLibDouble = 0, kLibString = 1 };

// A prepared call signature: argument and result types. It points into
// itself once prepared, so it must stay where it is (hold it by pointer).
struct LibrarySignature {
  int argCount = 0;
  int argTypes[kLibraryMaxArgs] = {};
  int resultType = kLibDouble;
  alignas(16) unsigned char cif[64];  // the foreign-function interface's call record
  void* typePointers[kLibraryMaxArgs] = {};
  bool prepared = false;
};

// Prepares the signature; false when the interface cannot describe it.
bool LibraryPrepare(LibrarySignature& sig);

// Calls entry with the prepared signature. reals[i] is used for double
// arguments, strings[i] for string arguments. Exactly one of realOut and
// stringOut is set, by the result type.
void LibraryCall(const LibrarySignature& sig, void* entry, const double* reals,
                 const char* const* strings, double& realOut, const char*& stringOut);

}  // namespace Platform
