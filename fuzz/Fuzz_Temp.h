// A scratch directory per fuzzer process, for readers that take a path:
// made once, removed at exit, each input written into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// The directory, made on first use under the system's temporary directory.
inline const std::string& FuzzTempDir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "ludora-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    static const std::string kept = pattern;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(kept, ec);
    });
    return pattern;
  }();
  return dir;
}

// Writes the bytes as FuzzTempDir()/name and returns the path.
inline std::string FuzzTempFile(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = FuzzTempDir() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  return path;
}
