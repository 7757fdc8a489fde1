/*
 * Loads and saves extension packages and writes their files out to disk. A package's record fields
 * come first, then a container block holding the seed and one compressed block per stored file
 * (each kind but 3), in the order of the files list. Every container byte from index 5 onward
 * passes through a substitution table built from the seed: the inverse table on load, the forward
 * table on save. FindExtensionFunctionId searches the global ExtensionPackages list.
 */
#include "code/Extension_Class.h"

#include <sys/stat.h>

#include <cerrno>

std::vector<CExtensionPackage> ExtensionPackages;

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Gives a remainder in 0..m-1 for positive m even when a is negative: -3 mod 254 gives 251.
int64_t PositiveMod(int64_t a, int64_t m) { return ((a % m) + m) % m; }

}  // namespace

void ExtensionContainerTables(int32_t seed, std::array<uint8_t, 256>& forward,
                              std::array<uint8_t, 256>& inverse) {
  // Starts from the identity and applies 10000 swaps of neighbouring entries j and j+1 with j in
  // 1..254, so entry 0 never moves and the table stays a permutation. Seed 1000 gives s = 6, t =
  // 4, and the first swap has j = (6 + 4) mod 254 + 1 = 11.
  for (int i = 0; i < 256; ++i) forward[size_t(i)] = uint8_t(i);
  int64_t s = int64_t(seed) % 250 + 6;
  int64_t t = int64_t(seed) / 250;
  if (s < 0) s += 256;
  if (t < 0) t += 256;
  for (int64_t i = 1; i <= 10000; ++i) {
    // A seed far below zero leaves t negative: a non-negative modulo keeps
    // j within 1..254.
    size_t j = size_t(PositiveMod(i * s + t, 254) + 1);
    std::swap(forward[j], forward[j + 1]);
  }
  // Entry 0 is never moved by the swaps, so only entries 1..255 need inverting.
  inverse[0] = 0;
  for (int i = 1; i < 256; ++i) inverse[forward[size_t(i)]] = uint8_t(i);
}

bool CExtensionFunction::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CExtensionFunction::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

void CExtensionFunction::AfterRead() {
  name = Trim(name);
  externalName = Trim(externalName);
  if (externalName.empty()) externalName = name;
  if (argCount > 4) argTypes.fill(2);
  if (resultType < 1 || resultType > 2) resultType = 2;
}

bool CExtensionFile::LoadFromStream(CStream& s) {
  *this = {};
  return ReadRecord(s, *this);
}

void CExtensionFile::SaveToStream(CStream& s) const { WriteRecord(s, *this); }

bool CExtensionPackage::LoadFromStream(CStream& s) {
  *this = {};
  if (!ReadRecord(s, *this)) return false;
  auto block = s.ReadBlock();
  CStream& c = *block;
  seed = c.ReadInteger();
  std::array<uint8_t, 256> forward, inverse;
  ExtensionContainerTables(seed, forward, inverse);
  std::vector<uint8_t>& bytes = c.Bytes();
  for (size_t i = 5; i < bytes.size(); ++i) bytes[i] = inverse[bytes[i]];
  // Reading resumes right after the 4-byte seed, taking one compressed block per stored file in
  // list order.
  c.Seek(4);
  for (auto& f : files)
    if (f.kind != 3) f.data = c.ReadCompressedBlock()->Bytes();
  return true;
}

void CExtensionPackage::SaveToStream(CStream& s) const {
  WriteRecord(s, *this);
  CStream c;
  c.WriteInteger(seed);
  for (const auto& f : files)
    if (f.kind != 3) c.WriteCompressedBlock(f.data);
  std::array<uint8_t, 256> forward, inverse;
  ExtensionContainerTables(seed, forward, inverse);
  std::vector<uint8_t>& bytes = c.Bytes();
  for (size_t i = 5; i < bytes.size(); ++i) bytes[i] = forward[bytes[i]];
  s.WriteBlock(bytes);
}

// Packages, files and functions are searched in stored order, so the first match wins.
int32_t FindExtensionFunctionId(const std::string& name) {
  for (const auto& p : ExtensionPackages)
    for (const auto& f : p.files)
      for (const auto& fn : f.functions)
        if (fn.name == name) return fn.id;
  return -1;
}

namespace {

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

}  // namespace

bool WriteExtensionFiles(const CExtensionPackage& package, const std::string& tempDirectory) {
  bool any = false;
  for (const auto& f : package.files) {
    if (f.kind != 1 && f.kind != 4) continue;
    // All file names are checked before any folder or file is created.
    if (!IsPlainName(f.fileName)) return false;
    any = true;
  }
  // With no kind 1 or 4 files the folder name is never checked or used.
  if (!any) return true;
  if (!IsPlainName(package.folderName)) return false;
  if (tempDirectory.empty()) return true;
  std::string folder = tempDirectory + "/" + package.folderName;
  // A folder that already exists is accepted.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw StreamError("cannot create " + folder);
  for (const auto& f : package.files) {
    if (f.kind != 1 && f.kind != 4) continue;
    CStream out(f.data);
    if (!out.SaveToFile(folder + "/" + f.fileName)) throw StreamError("cannot write " + f.fileName);
  }
  return true;
}
