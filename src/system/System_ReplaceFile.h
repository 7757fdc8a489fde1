// A file written whole and then put in place of the old one in one step, so
// a failed or interrupted write keeps the old file. Where the file system
// allows, the new bytes live in an unnamed file until the swap: a process
// killed halfway leaves nothing behind.
#pragma once

#include <string>
#include <string_view>

class CReplacingFile {
 public:
  CReplacingFile() = default;
  CReplacingFile(const CReplacingFile&) = delete;
  CReplacingFile& operator=(const CReplacingFile&) = delete;
  ~CReplacingFile() { Discard(); }

  // Starts the new file beside target; false (errno set) when it cannot.
  bool Open(const std::string& target, int permissions = 0644);
  bool Write(std::string_view bytes);
  // Puts the new file in place of the target; false keeps the old one.
  bool Commit();
  void Discard();

 private:
  int fd_ = -1;
  bool unnamed_ = false;
  bool failed_ = false;
  std::string target_;
};

// The name a new file takes for the instant before it replaces the target.
inline std::string PendingFileName(const std::string& hostPath) { return hostPath + ".tmp~"; }
