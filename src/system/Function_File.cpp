/*
 * Connects the game's script functions for files, file names, disks, programs, the registry and
 * INI files to host operations. Each handler reads its arguments, asks SecureAllows before
 * anything that writes, runs or deletes, and maps script names to host names through HostPath. It
 * then works on shared state: the BinaryFiles and TextFiles tables (text slot 0 is the single
 * file), FileSearch, IniFile and the _ext registry root. Failures reach the game through
 * GameError. RegisterFileFunctions hands the name table to the interpreter, and
 * InitFileSystemState puts all of this shared state back to its starting values.
 */
#include "system/Function_File.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Value.h"
#include "system/File_Tables.h"
#include "system/System_Find.h"
#include "system/System_Ini.h"
#include "system/System_Path.h"
#include "system/System_Program.h"
#include "system/System_Registry.h"
#include "system/System_ReplaceFile.h"
#include "system/System_Run.h"
#include "system/System_Secure.h"

namespace {
// The root of the registry functions whose names end in _ext
// (0 current user, 1 local machine, 2 classes root, 3 users).
int g_registryRootExt = kRegCurrentUser;
}  // namespace

// The key is the game's number under Software, so GameId 42 gives a path ending in "\\42". Only
// the registry functions without _ext use it, and always under the current-user root.
std::string GameRegistryKey() { return "\\Software\\Ludora\\" + std::to_string(GameId); }

namespace {

// ---- binary files ----------------------------------------------------------------

CBinaryFile* OpenBinary(const RValue* args) {
  // The shared check for every binary function whose first argument is an id. On a bad id it
  // reports the error and returns null, so the caller leaves result untouched.
  int id = ArgInt(args, 0);
  if (id < 1 || id > kMaxFiles || !BinaryFiles[id].IsOpen()) {
    GameError("File is not opened.");
    return nullptr;
  }
  return &BinaryFiles[id];
}

BUILTIN(F_file_bin_open) {
  std::string name = ArgText(args, 0).str();
  int mode = ArgInt(args, 1);
  // Setting -1 first means each early return (refused, no free slot, failed open) gives the game
  // -1.
  result.SetReal(-1);
  // Only mode 0 skips the secure check; modes 1 and every other value can write.
  if (mode != 0 && !SecureAllows(SecureAction::WriteFile, name)) return;
  // The first free slot is searched from 1 upward. BinaryFiles[0] is never handed out, so ids run
  // 1..32.
  int slot = 1;
  while (slot <= kMaxFiles && BinaryFiles[slot].IsOpen()) ++slot;
  if (slot > kMaxFiles) {
    GameError("Cannot open another file (maximum exceeded).");
    return;
  }
  // Reading never writes: in secure mode a missing file elsewhere is not made.
  bool mayCreate = !(SecureMode && mode == 0 && !SecurePathIsLocal(name));
  if (!BinaryFiles[slot].Open(HostPath(name), mode, mayCreate)) {
    GameError("Error opening binary file.");
    return;
  }
  // The slot number itself is the id the game passes to the other binary functions.
  result.SetReal(slot);
}

BUILTIN(F_file_bin_rewrite) {
  // Same id test as OpenBinary, written out here so the message can name the rewrite.
  int id = ArgInt(args, 0);
  if (id < 1 || id > kMaxFiles || !BinaryFiles[id].IsOpen()) {
    GameError("Trying to rewrite unopened file.");
  } else if (!BinaryFiles[id].Rewrite()) {
    GameError("Error rewriting file.");
  }
}

BUILTIN(F_file_bin_close) {
  // A closed or out-of-range id is an error here; Close is only called on an open slot.
  int id = ArgInt(args, 0);
  if (id < 1 || id > kMaxFiles || !BinaryFiles[id].IsOpen())
    GameError("Trying to close unopened file.");
  else
    BinaryFiles[id].Close();
}

BUILTIN(F_file_bin_size) {
  if (CBinaryFile* f = OpenBinary(args)) {
    int64_t n = 0;
    // When Size fails, result keeps whatever value it held on entry, and the error is reported.
    if (f->Size(n))
      result.SetReal(static_cast<double>(n));
    else
      GameError("Error retrieving file size.");
  }
}

BUILTIN(F_file_bin_position) {
  if (CBinaryFile* f = OpenBinary(args)) {
    int64_t n = 0;
    // Position is read into n in the same way as the size above.
    if (f->Position(n))
      result.SetReal(static_cast<double>(n));
    else
      GameError("Error retrieving file size.");
  }
}

BUILTIN(F_file_bin_seek) {
  // The position is taken as a 64-bit integer, so offsets past 2 GiB reach Seek unchanged.
  if (CBinaryFile* f = OpenBinary(args))
    if (!f->Seek(ArgInt64(args, 1))) GameError("Error seeking.");
}

BUILTIN(F_file_bin_read_byte) {
  if (CBinaryFile* f = OpenBinary(args)) {
    int b = 0;
    // The byte comes back as an int and is stored as a real.
    if (f->ReadByte(b))
      result.SetReal(b);
    else
      GameError("Error reading byte.");
  }
}

BUILTIN(F_file_bin_write_byte) {
  if (CBinaryFile* f = OpenBinary(args))
    if (!f->WriteByte(static_cast<int>(ArgInt64(args, 1) & 0xFF))) GameError("Error writing byte.");
}

// ---- text files 1..32 ------------------------------------------------------------------

int FreeTextSlot() {
  // Only slots 1..32 are searched; slot 0 is kept for the single file. The error is reported here,
  // so callers only test for -1.
  for (int i = 1; i <= kMaxFiles; ++i)
    if (TextFiles[i].mode() == CTextFile::kClosed) return i;
  GameError("Cannot open another file (maximum exceeded).");
  return -1;
}

BUILTIN(F_file_text_open_read) {
  result.SetReal(-1);
  // The slot is found before the name is checked. With every slot busy, even a missing file
  // reports the maximum error.
  int slot = FreeTextSlot();
  if (slot < 0) return;
  std::string host = HostPath(ArgText(args, 0));
  // A missing file gives -1 with no error, and the slot stays closed for the next open.
  if (!HostFileExists(host)) return;
  if (!TextFiles[slot].OpenRead(host)) {
    GameError("Error opening file for reading.");
    return;
  }
  result.SetReal(slot);
}

void OpenTextForWriting(const RValue* args, RValue& result, bool append) {
  std::string name = ArgText(args, 0).str();
  result.SetReal(-1);
  // A refused name returns -1 before any slot is looked at.
  if (!SecureAllows(append ? SecureAction::AppendFile : SecureAction::WriteFile, name)) return;
  int slot = FreeTextSlot();
  if (slot < 0) return;
  // When the open fails, the slot's mode is left to OpenWrite; the game still gets -1.
  if (!TextFiles[slot].OpenWrite(HostPath(name), append)) {
    GameError(append ? "Error opening file for appending." : "Error opening file for writing.");
    return;
  }
  result.SetReal(slot);
}

BUILTIN(F_file_text_open_write) { OpenTextForWriting(args, result, false); }
BUILTIN(F_file_text_open_append) { OpenTextForWriting(args, result, true); }

BUILTIN(F_file_text_close) {
  int id = ArgInt(args, 0);
  // Out-of-range ids are errors. An in-range slot that is already closed passes silently.
  if (id < 1 || id > kMaxFiles) {
    GameError("Trying to close unexisting text file.");
    return;
  }
  // Close is only called on an open slot, and a failed close is reported.
  if (TextFiles[id].mode() != CTextFile::kClosed && !TextFiles[id].Close()) GameError("Error closing file.");
}

CTextFile* Reading(int id) {
  // Requires kReading exactly, so a slot open for writing is refused as well.
  if (id < 1 || id > kMaxFiles || TextFiles[id].mode() != CTextFile::kReading) {
    GameError("File is not opened for reading.");
    return nullptr;
  }
  return &TextFiles[id];
}

CTextFile* Writing(int id) {
  if (id < 1 || id > kMaxFiles || TextFiles[id].mode() != CTextFile::kWriting) {
    GameError("File not opened for writing.");
    return nullptr;
  }
  return &TextFiles[id];
}

BUILTIN(F_file_text_read_string) {
  // When the slot is not open for reading, result is left as it was and only the error is
  // reported.
  if (CTextFile* f = Reading(ArgInt(args, 0))) result.SetString(f->ReadString());
}
BUILTIN(F_file_text_read_real) {
  if (CTextFile* f = Reading(ArgInt(args, 0))) result.SetReal(f->ReadReal());
}
BUILTIN(F_file_text_readln) {
  if (CTextFile* f = Reading(ArgInt(args, 0))) f->ReadLn();
}
BUILTIN(F_file_text_eof) {
  if (CTextFile* f = Reading(ArgInt(args, 0))) result.SetReal(BoolReal(f->Eof()));
}
BUILTIN(F_file_text_eoln) {
  if (CTextFile* f = Reading(ArgInt(args, 0))) result.SetReal(BoolReal(f->Eoln()));
}

void WriteText(CTextFile* f, std::string_view text) {
  // A null f means Writing or SingleWriting has already reported the problem, so only a failed
  // Write adds its own message.
  if (f && !f->Write(text)) GameError("Error writing file.");
}

BUILTIN(F_file_text_write_string) { WriteText(Writing(ArgInt(args, 0)), ArgText(args, 1)); }
BUILTIN(F_file_text_write_real) { WriteText(Writing(ArgInt(args, 0)), WriteTextNumber(ArgReal(args, 1))); }
// The line end is CR LF, the same bytes CTextFile::WriteLn writes.
BUILTIN(F_file_text_writeln) { WriteText(Writing(ArgInt(args, 0)), "\r\n"); }

// ---- the single text file (slot 0) ---------------------------------------------------

CTextFile& Single() { return TextFiles[0]; }

CTextFile* SingleReading() {
  // Slot 0 is the single file used by the file_ functions without the text_ part; no id is passed.
  if (Single().mode() != CTextFile::kReading) {
    GameError("File not opened for reading.");
    return nullptr;
  }
  return &Single();
}

CTextFile* SingleWriting() {
  if (Single().mode() != CTextFile::kWriting) {
    GameError("File not opened for writing.");
    return nullptr;
  }
  return &Single();
}

BUILTIN(F_file_open_read) {
  // Any open single file is closed first, even when the new name is missing. A missing file then
  // leaves slot 0 closed without an error, and later reads report it as not opened.
  Single().Close();
  std::string host = HostPath(ArgText(args, 0));
  if (HostFileExists(host) && !Single().OpenRead(host)) GameError("Error opening file for reading.");
}

void SingleOpenWrite(const RValue* args, bool append) {
  std::string name = ArgText(args, 0).str();
  // A refused name returns before Close, so the single file already open stays open.
  if (!SecureAllows(append ? SecureAction::AppendFile : SecureAction::WriteFile, name)) return;
  Single().Close();
  if (!Single().OpenWrite(HostPath(name), append))
    GameError(append ? "Error opening file for appending." : "Error opening file for writing.");
}

BUILTIN(F_file_open_write) { SingleOpenWrite(args, false); }
BUILTIN(F_file_open_append) { SingleOpenWrite(args, true); }
BUILTIN(F_file_close) {
  // Closing a closed single file is not an error.
  if (Single().mode() != CTextFile::kClosed && !Single().Close()) GameError("Error closing file.");
}
BUILTIN(F_file_read_string) {
  if (CTextFile* f = SingleReading()) result.SetString(f->ReadString());
}
BUILTIN(F_file_read_real) {
  if (CTextFile* f = SingleReading()) result.SetReal(f->ReadReal());
}
BUILTIN(F_file_readln) {
  if (CTextFile* f = SingleReading()) f->ReadLn();
}
BUILTIN(F_file_eof) {
  if (CTextFile* f = SingleReading()) result.SetReal(BoolReal(f->Eof()));
}
BUILTIN(F_file_eoln) {
  if (CTextFile* f = SingleReading()) result.SetReal(BoolReal(f->Eoln()));
}
BUILTIN(F_file_write_string) { WriteText(SingleWriting(), ArgText(args, 0)); }
BUILTIN(F_file_write_real) { WriteText(SingleWriting(), WriteTextNumber(ArgReal(args, 0))); }
BUILTIN(F_file_writeln) { WriteText(SingleWriting(), "\r\n"); }

// ---- files and directories ---------------------------------------------------------

BUILTIN(F_file_exists) { result.SetReal(BoolReal(HostFileExists(HostPath(ArgText(args, 0))))); }

BUILTIN(F_file_delete) {
  std::string name = ArgText(args, 0).str();
  // Checked on the script name, before it is mapped to a host path.
  if (!SecureAllows(SecureAction::DeleteFile, name)) return;
  std::string host = HostPath(name);
  // Only an existing file is unlinked, and the outcome is not passed back to the game.
  if (HostFileExists(host)) ::unlink(host.c_str());
}

// Never replaces an existing target: Windows refuses the move, and a silent
// replace would lose the target's data.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  // RENAME_NOREPLACE makes the existence test and the move one step. EINVAL or ENOSYS means the
  // kernel or file system lacks the flag, and only then does the code fall back. Any other error,
  // such as EEXIST, fails at once.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st;
  // lstat does not follow links, so even a dangling symbolic link at the target counts as existing
  // and blocks the move.
  if (::lstat(to.c_str(), &st) == 0) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

BUILTIN(F_file_rename) {
  std::string from = ArgText(args, 0).str(), to = ArgText(args, 1).str();
  if (!SecureAllows(SecureAction::RenameFile, from, to)) return;
  std::string fromHost = HostPath(from), toHost = HostPath(to);
  // "a.txt" into "A.TXT" resolves to the file itself: only the spelling
  // changes, so the target takes its name as written.
  if (toHost == fromHost) {
    // The target is rebuilt from the host folder plus the last part of the name as written. From
    // "a.txt" to "A.TXT", both hosts are "/g/a.txt"; written is "A.TXT", so toHost becomes
    // "/g/A.TXT" and only the spelling changes.
    std::string written = NormalisePath(to);
    size_t slash = toHost.rfind('/'), wslash = written.rfind('/');
    toHost = (slash == std::string::npos ? "" : toHost.substr(0, slash + 1)) +
             (wslash == std::string::npos ? written : written.substr(wslash + 1));
    // Still equal means the spelling is identical too, so there is nothing to move.
    if (toHost == fromHost) return;
  }
  // The game gets no result from file_rename; a refused or failed move is silent.
  RenameNoReplace(fromHost, toHost);
}

// Copies into a new file that replaces the target only when complete. A
// target that is the source itself (under any spelling) is left alone, as
// the system's copy does.
bool CopyFileSafely(const std::string& from, const std::string& to) {
  struct stat src, dst;
  // stat follows links. A missing source or a directory is refused before anything is opened.
  if (::stat(from.c_str(), &src) != 0 || S_ISDIR(src.st_mode)) return false;
  // A target that is a directory, or the same device and inode (a hard link or another spelling of
  // the source), is refused.
  if (::stat(to.c_str(), &dst) == 0 && (S_ISDIR(dst.st_mode) ||
                                        (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino)))
    return false;
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  CReplacingFile out;
  // The new file takes the source's permission bits masked to 0777. If Open fails, ok is false,
  // the loop never runs and Commit is never reached.
  bool ok = out.Open(to, int(src.st_mode & 0777));
  char buf[65536];
  while (ok) {
    // Reads 64 KiB at a time and retries on EINTR. A read of 0 ends the copy with success; a
    // negative read ends it with failure.
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = out.Write(std::string_view(buf, size_t(n)));
  }
  ::close(in);
  // Commit, the step that replaces the target, runs only when every read and every write
  // succeeded.
  return ok && out.Commit();
}

BUILTIN(F_file_copy) {
  std::string from = ArgText(args, 0).str(), to = ArgText(args, 1).str();
  if (!SecureAllows(SecureAction::CopyFile, from, to)) return;
  // As with rename, the game gets no result back.
  CopyFileSafely(HostPath(from), HostPath(to));
}

BUILTIN(F_directory_exists) { result.SetReal(BoolReal(HostDirExists(HostPath(ArgText(args, 0))))); }

BUILTIN(F_directory_create) {
  std::string name = ArgText(args, 0).str();
  if (!SecureAllows(SecureAction::CreateDirectory, name)) return;
  std::string host = HostPath(name);
  // Creates each prefix that ends before a "/" and then the whole path. "/a/b" tries "/a" then
  // "/a/b"; starting at 1 skips an empty name for a leading "/". Failures, such as folders that
  // already exist, are ignored.
  for (size_t i = 1; i <= host.size(); ++i)
    if (i == host.size() || host[i] == '/') ::mkdir(host.substr(0, i).c_str(), 0755);
}

BUILTIN(F_file_find_first) { result.SetString(FileSearch.First(ArgText(args, 0), ArgInt(args, 1))); }
BUILTIN(F_file_find_next) { result.SetString(FileSearch.Next()); }
BUILTIN(F_file_find_close) { FileSearch.Close(); }

BUILTIN(F_file_attributes) {
  int a = HostAttributes(HostPath(ArgText(args, 0)));
  // -1 when the attributes cannot be read; otherwise true when any bit of the mask argument is
  // set.
  result.SetReal(a < 0 ? -1 : BoolReal((a & ArgInt(args, 1)) != 0));
}

// ---- file names (Windows rules, also accepting "/") ----------------------------------

bool IsDelimiter(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// 1-based position of the last delimiter, 0 when none.
size_t LastDelimiter(std::string_view s, std::string_view set) {
  // The 1-based result can be used directly as a prefix length. In "C:\\d\\f.txt" the last "\\" is
  // the fifth character, so the result is 5.
  for (size_t i = s.size(); i > 0; --i)
    if (IsDelimiter(s[i - 1], set)) return i;
  return 0;
}

constexpr std::string_view kPathDelims = "\\/:";

BUILTIN(F_filename_name) {
  std::string_view s = ArgText(args, 0);
  // "C:\\d\\f.txt" gives "f.txt"; a name with no delimiter comes back whole.
  result.SetString(std::string(s.substr(LastDelimiter(s, kPathDelims))));
}

BUILTIN(F_filename_path) {
  std::string_view s = ArgText(args, 0);
  // The path keeps its trailing delimiter: "C:\\d\\f.txt" gives "C:\\d\\".
  result.SetString(std::string(s.substr(0, LastDelimiter(s, kPathDelims))));
}

BUILTIN(F_filename_dir) {
  std::string_view s = ArgText(args, 0);
  size_t i = LastDelimiter(s, kPathDelims);
  // A trailing slash is dropped unless the character before it is also a delimiter. "C:\\d\\f.txt"
  // gives "C:\\d", but "C:\\f.txt" keeps "C:\\". i > 1 guarantees that s[i - 2] exists.
  if (i > 1 && (s[i - 1] == '\\' || s[i - 1] == '/') && !IsDelimiter(s[i - 2], kPathDelims)) --i;
  result.SetString(std::string(s.substr(0, i)));
}

BUILTIN(F_filename_drive) {
  std::string_view s = ArgText(args, 0);
  std::string drive;
  // A colon in second place makes the first two characters the drive: "c:\\x" gives "c:".
  if (s.size() >= 2 && s[1] == ':') {
    drive = std::string(s.substr(0, 2));
  } else if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') {
    // "\\server\share"
    size_t j = 2, parts = 0;
    // The scan stops at the second backslash after the leading pair. "\\\\srv\\share\\d" gives
    // "\\\\srv\\share", and "\\\\srv\\share" alone gives the whole text.
    while (j < s.size()) {
      if (s[j] == '\\' && ++parts == 2) break;
      ++j;
    }
    // Without the backslash after the server name, as in "\\\\srv", the drive is empty.
    if (parts >= 1) drive = std::string(s.substr(0, j));
  }
  result.SetString(drive);
}

BUILTIN(F_filename_ext) {
  std::string_view s = ArgText(args, 0);
  // "." is in the delimiter set, so an extension counts only when its dot comes after every path
  // delimiter. "f.tar.gz" gives ".gz"; "a.b\\c" gives "". The dot is kept.
  size_t i = LastDelimiter(s, ".\\/:");
  result.SetString(i > 0 && s[i - 1] == '.' ? std::string(s.substr(i - 1)) : std::string());
}

BUILTIN(F_filename_change_ext) {
  std::string_view s = ArgText(args, 0);
  size_t i = LastDelimiter(s, ".\\/:");
  // Without an extension, i becomes size + 1, so the whole name is kept. "f.txt" with ".bak" gives
  // "f.bak"; "d.x\\f" with ".txt" gives "d.x\\f.txt".
  if (i == 0 || s[i - 1] != '.') i = s.size() + 1;
  result.SetString(std::string(s.substr(0, i - 1)) + ArgText(args, 1).str());
}

// ---- disks ---------------------------------------------------------------------------

// The host has one tree: no argument, "" or the drive "C" mean the file
// system of the working directory or the root; other letters name no drive.
bool DiskStat(int argc, const RValue* args, struct statvfs& st) {
  std::string path = ".";
  if (argc >= 1 && !ArgText(args, 0).empty()) {
    // Only the first character counts, so "C", "c" and "C:\\" all name the root.
    char c = ArgText(args, 0)[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (c != 'C') return false;
    path = "/";
  }
  return ::statvfs(path.c_str(), &st) == 0;
}

BUILTIN(F_disk_free) {
  struct statvfs st;
  // Available blocks times the fragment size, computed in double; -1 for any drive other than C.
  result.SetReal(DiskStat(argc, args, st) ? double(st.f_bavail) * double(st.f_frsize) : -1);
}

BUILTIN(F_disk_size) {
  struct statvfs st;
  // Total blocks times the fragment size; -1 for any drive other than C.
  result.SetReal(DiskStat(argc, args, st) ? double(st.f_blocks) * double(st.f_frsize) : -1);
}

// ---- programs, command line, environment ----------------------------------------------

BUILTIN(F_execute_program) {
  std::string program = ArgText(args, 0).str();
  if (!SecureAllows(SecureAction::ExecuteProgram, program)) return;
  // The program's name is the one checked by SecureAllows and the one named in the error.
  if (!ExecuteProgram(program, ArgText(args, 1), ArgBool(args, 2))) GameError("Cannot execute " + program);
}

BUILTIN(F_execute_shell) {
  std::string file = ArgText(args, 0).str();
  if (!SecureAllows(SecureAction::ExecuteProgram, file)) return;
  if (!ShellOpen(file)) GameError("Cannot execute " + file);
}

BUILTIN(F_parameter_count) {
  // The first entry of ProgramArguments is left out of the count. Index 0 is answered by
  // ProgramPath() in parameter_string instead.
  result.SetReal(ProgramArguments.empty() ? 0 : double(ProgramArguments.size() - 1));
}

BUILTIN(F_parameter_string) {
  int64_t n = ArgInt64(args, 0);
  // Negative or too large indexes give "".
  if (n == 0)
    result.SetString(ProgramPath());
  else if (n > 0 && n < static_cast<int64_t>(ProgramArguments.size()))
    result.SetString(ProgramArguments[static_cast<size_t>(n)]);
  else
    result.SetString("");
}

BUILTIN(F_environment_get_variable) {
  // The temporary from str() lives until the end of this statement, so c_str stays valid for
  // getenv. An unset variable gives "".
  const char* v = std::getenv(ArgText(args, 0).str().c_str());
  result.SetString(v ? v : "");
}

// ---- registry ----------------------------------------------------------------------------

// A registry write that fails (full disk, read-only folder) says so: the
// value the game meant to keep is lost otherwise without a word.
void RegistryWritten(bool ok, const RString& name) {
  // The name in the message is the value name, not the key.
  if (!ok) GameError("Error writing registry value " + name.str() + ".");
}

BUILTIN(F_registry_write_string) {
  RegistryWritten(RegistryWriteString(kRegCurrentUser, GameRegistryKey(), ArgText(args, 0), ArgText(args, 1)),
                  ArgText(args, 0));
}
BUILTIN(F_registry_write_real) {
  RegistryWritten(RegistryWriteReal(kRegCurrentUser, GameRegistryKey(), ArgText(args, 0), ArgReal(args, 1)),
                  ArgText(args, 0));
}
BUILTIN(F_registry_read_string) {
  std::string s;
  // The read's outcome is ignored, so a missing value gives "" here and 0 below, the starting
  // values.
  RegistryReadString(kRegCurrentUser, GameRegistryKey(), ArgText(args, 0), s);
  result.SetString(s);
}
BUILTIN(F_registry_read_real) {
  double r = 0;
  RegistryReadReal(kRegCurrentUser, GameRegistryKey(), ArgText(args, 0), r);
  result.SetReal(r);
}
BUILTIN(F_registry_exists) {
  // Makes sure the game's key exists before the test, even though the answer concerns a value
  // under it.
  RegistryCreateKey(kRegCurrentUser, GameRegistryKey());
  result.SetReal(BoolReal(RegistryValueExists(kRegCurrentUser, GameRegistryKey(), ArgText(args, 0))));
}

BUILTIN(F_registry_set_root) {
  int r = ArgInt(args, 0);
  // Only 1..3 are kept; 0 and any other number, such as 5, fall back to the current user.
  g_registryRootExt = (r >= 1 && r <= 3) ? r : kRegCurrentUser;
}

BUILTIN(F_registry_write_string_ext) {
  std::string key = ArgText(args, 0).str();
  // Writes to any key are checked; the reads below are not.
  if (!SecureAllows(SecureAction::WriteRegistry, key)) return;
  RegistryWritten(RegistryWriteString(g_registryRootExt, key, ArgText(args, 1), ArgText(args, 2)), ArgText(args, 1));
}
BUILTIN(F_registry_write_real_ext) {
  std::string key = ArgText(args, 0).str();
  if (!SecureAllows(SecureAction::WriteRegistry, key)) return;
  RegistryWritten(RegistryWriteReal(g_registryRootExt, key, ArgText(args, 1), ArgReal(args, 2)), ArgText(args, 1));
}
BUILTIN(F_registry_read_string_ext) {
  std::string s;
  // The root is the one last set by registry_set_root, or the current user.
  RegistryReadString(g_registryRootExt, ArgText(args, 0), ArgText(args, 1), s);
  result.SetString(s);
}
BUILTIN(F_registry_read_real_ext) {
  double r = 0;
  RegistryReadReal(g_registryRootExt, ArgText(args, 0), ArgText(args, 1), r);
  result.SetReal(r);
}
BUILTIN(F_registry_exists_ext) {
  // Creating a foreign key is a registry write: not in secure mode.
  if (!SecureMode) RegistryCreateKey(g_registryRootExt, ArgText(args, 0));
  // Outside secure mode the key is made first; in secure mode the test runs on the key as it is.
  result.SetReal(BoolReal(RegistryValueExists(g_registryRootExt, ArgText(args, 0), ArgText(args, 1))));
}

// ---- INI files ---------------------------------------------------------------------------

bool IniReadable() {
  // The three checks differ only in their message, which names reading, writing or changing.
  if (IniFile.IsOpen()) return true;
  GameError("Trying to read from undefined INI file");
  return false;
}
bool IniWritable() {
  if (IniFile.IsOpen()) return true;
  GameError("Trying to write to undefined INI file");
  return false;
}
bool IniChangeable() {
  if (IniFile.IsOpen()) return true;
  GameError("Trying to change undefined INI file");
  return false;
}

BUILTIN(F_ini_open) {
  std::string name = ArgText(args, 0).str();
  // Any "\\" or "/" is refused before Close, so a refused name keeps the INI file already open.
  if (name.find('\\') != std::string::npos || name.find('/') != std::string::npos) {
    GameError("INI files must be located in the same directory as the program");
    return;
  }
  IniFile.Close();
  std::string host = HostPath(name);
  // An empty host path falls back to the name as given.
  if (!IniFile.Open(host.empty() ? name : host)) GameError("Error opening file for reading.");
}

BUILTIN(F_ini_close) { IniFile.Close(); }

BUILTIN(F_ini_read_string) {
  if (!IniReadable()) return;
  std::string s;
  // When the key is missing, the third argument is the answer.
  if (!IniFile.ReadString(ArgText(args, 0), ArgText(args, 1), s)) s = ArgText(args, 2).str();
  result.SetString(s);
}

BUILTIN(F_ini_read_real) {
  if (!IniReadable()) return;
  std::string s;
  if (!IniFile.ReadString(ArgText(args, 0), ArgText(args, 1), s))
    s = IniRealToText(ArgReal(args, 2), DecimalSeparator());
  result.SetReal(IniTextToReal(s));
}

// The file is saved on every change; a save that fails keeps the old file
// and the change in memory, and says so.
void IniSaved(bool ok) {
  if (!ok) GameError("Error writing INI file.");
}

BUILTIN(F_ini_write_string) {
  // Each write goes through IniSaved, so a failed save is reported right after the change.
  if (IniWritable()) IniSaved(IniFile.WriteString(ArgText(args, 0), ArgText(args, 1), ArgText(args, 2)));
}
BUILTIN(F_ini_write_real) {
  if (IniWritable())
    IniSaved(IniFile.WriteString(ArgText(args, 0), ArgText(args, 1),
                                 IniRealToText(ArgReal(args, 2), DecimalSeparator())));
}
BUILTIN(F_ini_key_exists) {
  // Testing a key or a section needs an open file, the same as reading.
  if (IniReadable()) result.SetReal(BoolReal(IniFile.KeyExists(ArgText(args, 0), ArgText(args, 1))));
}
BUILTIN(F_ini_section_exists) {
  if (IniReadable()) result.SetReal(BoolReal(IniFile.SectionExists(ArgText(args, 0))));
}
BUILTIN(F_ini_key_delete) {
  // Deletes are saved at once, like writes.
  if (IniChangeable()) IniSaved(IniFile.DeleteKey(ArgText(args, 0), ArgText(args, 1)));
}
BUILTIN(F_ini_section_delete) {
  if (IniChangeable()) IniSaved(IniFile.DeleteSection(ArgText(args, 0)));
}

// Each script name is bound to its handler; RegisterFileFunctions hands over the whole table.
const BuiltinEntry kFileFunctions[] = {
    {"file_bin_open", F_file_bin_open},
    {"file_bin_rewrite", F_file_bin_rewrite},
    {"file_bin_close", F_file_bin_close},
    {"file_bin_size", F_file_bin_size},
    {"file_bin_position", F_file_bin_position},
    {"file_bin_seek", F_file_bin_seek},
    {"file_bin_read_byte", F_file_bin_read_byte},
    {"file_bin_write_byte", F_file_bin_write_byte},
    {"file_text_open_read", F_file_text_open_read},
    {"file_text_open_write", F_file_text_open_write},
    {"file_text_open_append", F_file_text_open_append},
    {"file_text_close", F_file_text_close},
    {"file_text_read_string", F_file_text_read_string},
    {"file_text_read_real", F_file_text_read_real},
    {"file_text_readln", F_file_text_readln},
    {"file_text_eof", F_file_text_eof},
    {"file_text_eoln", F_file_text_eoln},
    {"file_text_write_string", F_file_text_write_string},
    {"file_text_write_real", F_file_text_write_real},
    {"file_text_writeln", F_file_text_writeln},
    {"file_open_read", F_file_open_read},
    {"file_open_write", F_file_open_write},
    {"file_open_append", F_file_open_append},
    {"file_close", F_file_close},
    {"file_read_string", F_file_read_string},
    {"file_read_real", F_file_read_real},
    {"file_readln", F_file_readln},
    {"file_eof", F_file_eof},
    {"file_eoln", F_file_eoln},
    {"file_write_string", F_file_write_string},
    {"file_write_real", F_file_write_real},
    {"file_writeln", F_file_writeln},
    {"file_exists", F_file_exists},
    {"file_delete", F_file_delete},
    {"file_rename", F_file_rename},
    {"file_copy", F_file_copy},
    {"directory_exists", F_directory_exists},
    {"directory_create", F_directory_create},
    {"file_find_first", F_file_find_first},
    {"file_find_next", F_file_find_next},
    {"file_find_close", F_file_find_close},
    {"file_attributes", F_file_attributes},
    {"filename_name", F_filename_name},
    {"filename_path", F_filename_path},
    {"filename_dir", F_filename_dir},
    {"filename_drive", F_filename_drive},
    {"filename_ext", F_filename_ext},
    {"filename_change_ext", F_filename_change_ext},
    {"disk_free", F_disk_free},
    {"disk_size", F_disk_size},
    {"execute_program", F_execute_program},
    {"execute_shell", F_execute_shell},
    {"parameter_count", F_parameter_count},
    {"parameter_string", F_parameter_string},
    {"environment_get_variable", F_environment_get_variable},
    {"registry_write_string", F_registry_write_string},
    {"registry_write_real", F_registry_write_real},
    {"registry_read_string", F_registry_read_string},
    {"registry_read_real", F_registry_read_real},
    {"registry_exists", F_registry_exists},
    {"registry_set_root", F_registry_set_root},
    {"registry_write_string_ext", F_registry_write_string_ext},
    {"registry_write_real_ext", F_registry_write_real_ext},
    {"registry_read_string_ext", F_registry_read_string_ext},
    {"registry_read_real_ext", F_registry_read_real_ext},
    {"registry_exists_ext", F_registry_exists_ext},
    {"ini_open", F_ini_open},
    {"ini_close", F_ini_close},
    {"ini_read_string", F_ini_read_string},
    {"ini_read_real", F_ini_read_real},
    {"ini_write_string", F_ini_write_string},
    {"ini_write_real", F_ini_write_real},
    {"ini_key_exists", F_ini_key_exists},
    {"ini_section_exists", F_ini_section_exists},
    {"ini_key_delete", F_ini_key_delete},
    {"ini_section_delete", F_ini_section_delete},
};

}  // namespace

void RegisterFileFunctions() {
  // The count comes from the array size, so a new entry needs no other change.
  RegisterFunctions(kFileFunctions, sizeof kFileFunctions / sizeof kFileFunctions[0]);
}

void InitFileSystemState() {
  // Files are closed first, then the search and the INI file. Then the _ext registry root goes
  // back to the current user, and secure mode, which the checks above read, is loaded last.
  ResetFileTables();
  FileSearch.Close();
  IniFile.Close();
  g_registryRootExt = kRegCurrentUser;
  LoadSecureMode();
}
