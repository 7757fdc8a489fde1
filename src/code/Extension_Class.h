// Extension packages as stored: each package's files with their functions
// and constants, and the files' bytes taken out of the package's scrambled
// container. The loader writes the library and other files into the
// temporary directory; loading the code file and defining the functions and
// constants comes with the extension system in the preparation step.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gamefile/Record_Fields.h"

constexpr int kExtensionArgTypes = 17;

struct CExtensionFunction {
  std::string name;          // blanks trimmed
  std::string externalName;  // blanks trimmed; empty becomes the name
  int32_t callingConvention = 0;  // 12 cdecl, otherwise stdcall
  int32_t id = 0;
  int32_t argCount = 0;
  std::array<int32_t, kExtensionArgTypes> argTypes{};  // 1 string, otherwise real
  int32_t resultType = 2;  // 1 string, 2 real

  // defaultId: the id a project that leaves it out gives (the function's place).
  template <class V>
  void Fields(V& v, int32_t defaultId = 0) {
    v.Version(700);
    v.Str("name", name);
    v.Str("externalName", externalName, [this] { return name; });
    v.Int("convention", callingConvention, 12);
    v.Int("id", id, defaultId);
    v.Int("argCount", argCount, 0);
    v.Ints("argTypes", argTypes, "at most 17 types", 2);
    v.Int("resultType", resultType, 2);
    v.Finish(*this);
  }
  // Stored names are trimmed, an empty external name is the name, more than
  // 4 arguments are all reals and an unknown result type is real.
  void AfterRead();
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CExtensionFunction&) const = default;
};

struct CExtensionConstant {
  std::string name;
  std::string value;
  bool operator==(const CExtensionConstant&) const = default;
};

struct CExtensionFile {
  std::string fileName;
  int32_t kind = 0;  // 1 DLL, 2 code, 3 nothing stored, 4 other
  std::string initFunction;
  std::string finalFunction;
  std::vector<CExtensionFunction> functions;
  std::vector<CExtensionConstant> constants;
  std::vector<uint8_t> data;  // the file's bytes (none for kind 3)

  template <class V>
  void Fields(V& v) {
    v.Version(700);
    v.Str("fileName", fileName);
    v.Int("kind", kind, 4);
    v.Str("init", initFunction);
    v.Str("final", finalFunction);
    int32_t place = 0;
    // A function is at least 23 integers.
    v.List("functions", functions, Count::Fits(4 * 23),
           [&place](auto& v, CExtensionFunction& f) { f.Fields(v, place++); });
    // A constant is its record's version, then its name and value.
    v.List("constants", constants, Count::Fits(12), [](auto& v, CExtensionConstant& c) {
      v.Version(700);
      v.Tuple(nullptr, "expected [name, value]", [&](auto& t) {
        t.Str(nullptr, c.name);
        t.Str(nullptr, c.value);
      });
    });
    // The bytes are stored in the package's container, not here.
    v.When(false, [&](auto& v) {
      if (kind != 3) v.Block("data", data, FileName{"extensions/%", "", "", fileName});
    });
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CExtensionFile&) const = default;
};

class CExtensionPackage {
 public:
  std::string name;
  std::string folderName;
  std::vector<CExtensionFile> files;
  int32_t seed = 0;  // of the scrambled container

  // The files' fields; the container that follows them (the seed and the
  // files' bytes) is stored by LoadFromStream and SaveToStream.
  template <class V>
  void Fields(V& v) {
    v.Version(700);
    v.Str("name", name);
    v.Str("folder", folderName);
    v.When(false, [&](auto& v) { v.Int("seed", seed, 0); });  // in the container
    // A file is at least 7 integers.
    v.List("files", files, Count::Fits(4 * 7), [](auto& v, CExtensionFile& f) { f.Fields(v); });
  }
  bool LoadFromStream(CStream& s);
  void SaveToStream(CStream& s) const;
  bool operator==(const CExtensionPackage&) const = default;
};

extern std::vector<CExtensionPackage> ExtensionPackages;

// Id of the first extension function with this name, or -1.
int32_t FindExtensionFunctionId(const std::string& name);

// The substitution of the container: F (the writer's table) and its
// inverse R (the reader's), from the seed.
void ExtensionContainerTables(int32_t seed, std::array<uint8_t, 256>& forward,
                              std::array<uint8_t, 256>& inverse);

// Writes the package's library and other files (kinds 1 and 4) under their
// names into its folder inside the temporary directory (created first).
// False when a folder or file name is not a plain name (no '/', '\' or
// ".."); a file that cannot be written raises a StreamError. Nothing is
// written without a temporary directory.
bool WriteExtensionFiles(const CExtensionPackage& package, const std::string& tempDirectory);
