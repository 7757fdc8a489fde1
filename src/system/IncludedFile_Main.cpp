#include "system/IncludedFile_Main.h"
#include "system/System_Path.h"
#include "system/System_Secure.h"
#include "system/System_TempDir.h"
#include "system/File_Tables.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "gamefile/IncludedFile_Class.h"
#include "gamefile/Game_Data.h"


int64_t IncludedExportTotal = int64_t(2) << 30;
int64_t IncludedExported = 0;

namespace {

// The run's one secure-mode switch (System_Secure) decides for exports too.
bool Secure() { return SecureMode; }

// A path from the game data or the game's code: backslashes become slashes.
std::string HostPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);  // drive prefix
  return path;
}

// A file name from the data must stay a plain name inside its folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

int FindIncluded(const std::string& name) {
  for (size_t i = 0; i < IncludedFiles.size(); ++i)
    if (IncludedFiles[i].fileName == name) return int(i);
  return -1;
}

// Writes the data to the target unless a file is there and overwrite is
// off. Failures are silent and keep a file that was there. Returns true when
// this call created the file.
bool WriteExport(const CDataFile& f, const std::string& target, bool overwrite) {
  bool existed = HostEntryExists(target);
  if (existed && !overwrite) return false;
  if (IncludedExported + int64_t(f.data.size()) > IncludedExportTotal) {
    GameError("Cannot export " + f.fileName + ": the game's exports would pass " + std::to_string(IncludedExportTotal >> 20) +
              " MB.");
    return false;
  }
  IncludedExported += int64_t(f.data.size());
  std::string_view bytes(reinterpret_cast<const char*>(f.data.data()), f.data.size());
  return WriteFileAtomic(target, bytes) && !existed;
}

// Target path of an export, "" when refused or unsafe.
std::string ExportTarget(const CDataFile& f, bool report) {
  if (Secure() && (f.fileName.find('\\') != std::string::npos ||
                   f.fileName.find('/') != std::string::npos)) {
    if (report) GameError("In secure mode you cannot export a data file to " + f.fileName);
    return "";
  }
  if (!IsPlainName(f.fileName)) return "";
  switch (f.exportKind) {
    case 1:
      return TempDirectory().empty() ? "" : TempDirectory() + "/" + f.fileName;
    case 2:
      return f.fileName;
    default: {
      if (Secure()) {
        if (report) GameError("In secure mode you cannot export a data file to an indicated directory.");
        return "";
      }
      std::string folder = HostPath(f.exportFolder);
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      if (folder.empty() || !MakeHostDirectories(folder)) return "";
      return folder + "/" + f.fileName;
    }
  }
}

BUILTIN(ExportIncludeFile) {
  int i = FindIncluded(ArgText(args, 0).str());
  if (i < 0) {
    GameError("Trying to export non-existing file.");
    return;
  }
  ExportIncludedFile(i);
}

BUILTIN(ExportIncludeFileLocation) {
  if (Secure()) {
    GameError("In secure mode you cannot export a file to a location.");
    return;
  }
  int i = FindIncluded(ArgText(args, 0).str());
  if (i < 0) {
    GameError("Trying to export non-existing file.");
    return;
  }
  CDataFile& f = IncludedFiles[size_t(i)];
  // A copy written to a chosen location is the game's own: never removed.
  if (f.stored) WriteExport(f, HostPath(ArgText(args, 1).str()), true);
}

BUILTIN(DiscardIncludeFile) {
  int i = FindIncluded(ArgText(args, 0).str());
  if (i < 0) {
    GameError("Trying to discard non-existing file.");
    return;
  }
  CDataFile& f = IncludedFiles[size_t(i)];
  f.data.clear();
  f.data.shrink_to_fit();
  f.stored = false;
}

const BuiltinEntry kDataFileFunctions[] = {
    {"export_include_file", ExportIncludeFile},
    {"export_include_file_location", ExportIncludeFileLocation},
    {"discard_include_file", DiscardIncludeFile},
};

}  // namespace


bool ExportIncludedFile(int index) {
  if (index < 0 || index >= int(IncludedFiles.size())) return false;
  CDataFile& f = IncludedFiles[size_t(index)];
  if (!f.stored) return false;
  if (f.exportKind == 0) return true;
  std::string target = ExportTarget(f, true);
  if (!target.empty() && WriteExport(f, target, f.overwrite) && f.createdPath.empty())
    f.createdPath = target;
  if (f.freeAfterExport) {
    f.data.clear();
    f.data.shrink_to_fit();
    f.stored = false;
  }
  return true;
}

bool ExportAllIncludedFiles() {
  for (size_t i = 0; i < IncludedFiles.size(); ++i) ExportIncludedFile(int(i));
  return true;
}

void RemoveAllIncludedFiles() {
  for (CDataFile& f : IncludedFiles) {
    // Only a copy this run created: a file that was already there (kept
    // because overwrite was off) is the player's own.
    if (f.removeAtEnd && !f.createdPath.empty()) remove(f.createdPath.c_str());
    f.createdPath.clear();
  }
}

void RegisterDataFileFunctions() {
  RegisterFunctions(kDataFileFunctions, int(sizeof kDataFileFunctions / sizeof kDataFileFunctions[0]));
}
