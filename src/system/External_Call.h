// External calls: functions of native libraries that game code defines by
// library and export name and then calls by number with reals and strings.
// Windows library names are mapped to shared objects ("animkit.dll" finds
// animkit.so or libanimkit.so) in the program directory, the working
// directory and the run's temporary directory, in that order.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "code/Code_Value.h"
#include "platform/Platform_Library.h"

// The values of the game constants ty_real, ty_string, dll_cdecl, dll_stdcall.
constexpr int kTyReal = 0;
constexpr int kTyString = 1;
constexpr int kCallCdecl = 0;
constexpr int kCallStdcall = 1;

struct RExternalFunction {
  std::string dllName;       // as given; compared ignoring case
  void* library = nullptr;   // none after the library was freed
  std::string functionName;  // exact case
  void* entry = nullptr;
  int convention = kCallCdecl;
  Platform::LibrarySignature signature;  // argument count and types, result type
};

// The internal operations (also used by extension packages).
int ExternalDefine(std::string_view dll, std::string_view function, int convention, int resultType,
              const int* argTypes, int argCount);
void ExternalCall(int id, int argc, const RValue* args, RValue& result);
void ExternalFree(std::string_view dll);
void ExternalFreeAll();

// The host paths tried for a library name, in order.
std::vector<std::string> LibraryCandidatePaths(std::string_view dll);

void RegisterExternalFunctions();
