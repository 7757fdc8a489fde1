#include "system/System_ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// File systems without unnamed files answer these; any other error (a
// missing or read-only folder) is the answer for a named file too.
bool UnnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

bool CReplacingFile::Open(const std::string& target, int permissions) {
  Discard();
  target_ = target;
  fd_ = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, permissions);
  unnamed_ = fd_ >= 0;
  if (fd_ < 0 && UnnamedUnsupported(errno))
    fd_ = ::open(PendingFileName(target).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, permissions);
  failed_ = fd_ < 0;
  return fd_ >= 0;
}

bool CReplacingFile::Write(std::string_view bytes) {
  size_t done = 0;
  while (!failed_ && done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed_ = true;
    else done += static_cast<size_t>(n);
  }
  return !failed_;
}

bool CReplacingFile::Commit() {
  if (fd_ < 0 || failed_) {
    Discard();
    return false;
  }
  const std::string pending = PendingFileName(target_);
  bool ok = true;
  if (unnamed_) {
    // An unnamed file is given a name only now, for the instant of the swap.
    ::unlink(pending.c_str());
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    ok = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, pending.c_str(), AT_SYMLINK_FOLLOW) == 0;
  }
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok && ::rename(pending.c_str(), target_.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(pending.c_str());
  errno = error;
  return false;
}

void CReplacingFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    if (!unnamed_) ::unlink(PendingFileName(target_).c_str());
  }
  fd_ = -1;
  failed_ = false;
}
