/*
 * Game file input and output on the host: number formats for text files and INI values, reading
 * and replacing whole files, and two fixed tables of binary and text file slots.
 * CTextFile::OpenRead loads a whole file into memory and then parses it by position, while
 * OpenWrite writes straight to the file descriptor. ResetFileTables closes every slot of both
 * tables.
 */
#include "system/File_Tables.h"

#include "system/System_ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>

// Each table has kMaxFiles + 1 slots, so indices 0 to kMaxFiles exist.
CBinaryFile BinaryFiles[kMaxFiles + 1];
CTextFile TextFiles[kMaxFiles + 1];

// ---- number formats ---------------------------------------------------------

double ReadTextNumber(std::string_view text, size_t& pos) {
  // Stops at CR or LF without consuming it; e.g. " -3,5x" gives -3.5, with pos left just past the
  // x.
  double value = 0, sign = 1, divisor = 1;
  while (pos < text.size()) {
    char c = text[pos];
    if (c == '\r' || c == '\n') break;
    ++pos;
    // Blanks and minus signs are skipped only while value is still 0, so they still count after
    // leading zeros: "0-5" reads as -5, and "--5" as 5.
    if ((c == ' ' || c == '\t') && value == 0) continue;
    if (c == '-' && value == 0) {
      sign = -sign;
      continue;
    }
    if (c >= '0' && c <= '9') {
      int d = c - '0';
      if (divisor == 1) {
        value = value * 10 + d;
      } else {
        value += d / divisor;
        divisor *= 10;
      }
      continue;
    }
    // Point and comma both start the fraction; a second one only shifts the digits after it by
    // another factor of ten, e.g. "1..5" gives 1.05.
    if (c == '.' || c == ',') {
      divisor *= 10;
      continue;
    }
    break;  // any other character ends the number and is consumed
  }
  return value * sign;
}

// Writes a leading space, the integer part and, when it is nonzero, six truncated fraction digits;
// e.g. -2.5 gives " -2.500000" and 3 gives " 3".
std::string WriteTextNumber(double x) {
  if (std::isnan(x)) return " NAN";
  if (std::isinf(x)) return x > 0 ? " INF" : " -INF";
  double a = std::fabs(x);
  double n = std::floor(a);
  double f = std::floor((a - n) * 1000000.0);
  // Keeps the fraction to six digits should rounding in the product reach 1000000.
  if (f > 999999) f = 999999;
  char buf[400];
  // The buffer holds every integer digit of the largest double, about 309 of them.
  std::snprintf(buf, sizeof buf, " %s%.0f", (x < 0) ? "-" : "", n);
  std::string s = buf;
  if (f != 0) {
    std::snprintf(buf, sizeof buf, ".%06.0f", f);
    s += buf;
  }
  return s;
}

// Reads an optional fraction and exponent and stops at the first other character; e.g. "1,5e-2"
// gives 0.015.
double IniTextToReal(std::string_view text) {
  double mantissa = 0, sign = 1, divisor = 1;
  int exponent = 0, expSign = 1;
  bool inFraction = false, inExponent = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      int d = c - '0';
      if (inExponent) {
        // The exponent stops growing past 100000 so the int cannot overflow; that far out of
        // range, pow gives infinity or 0.
        if (exponent < 100000) exponent = exponent * 10 + d;
      } else if (inFraction) {
        divisor *= 10;
        mantissa += d / divisor;
      } else {
        mantissa = mantissa * 10 + d;
      }
    } else if (c == '.' || c == ',') {
      if (inFraction || inExponent) break;
      inFraction = true;
    } else if (c == 'E' || c == 'e') {
      if (inExponent) break;
      inExponent = true;
    } else if (c == '-') {
      if (inExponent)
        expSign = -expSign;
      else
        sign = -sign;
    } else {
      break;
    }
  }
  return sign * mantissa * std::pow(10.0, expSign * exponent);
}

std::string IniRealToText(double x, char separator) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  if (x == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", x);  // 15 significant digits
  std::string e = buf;
  size_t ePos = e.find('e');
  // The exponent is read after the 'e' and the mantissa digits are collected without trailing
  // zeros; e.g. 1234.5 gives digits "12345" and exponent 3.
  int exponent = std::atoi(e.c_str() + ePos + 1);
  std::string digits;
  for (size_t i = 0; i < ePos; ++i)
    if (e[i] >= '0' && e[i] <= '9') digits += e[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string s = x < 0 ? "-" : "";
  // Scientific form is used from 1e15 up or below 0.00001 in size, e.g. 1e20 gives "1E20".
  if (exponent >= 15 || std::fabs(x) < 0.00001) {
    s += digits[0];
    if (digits.size() > 1) s += separator + digits.substr(1);
    s += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    s += "0";
    s += separator;
    s += std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    // e.g. 1234.5 has 4 integer digits, giving "1234", the separator, then "5"; 1200 has digits
    // "12" and is padded to "1200".
    size_t intDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intDigits) {
      s += digits + std::string(intDigits - digits.size(), '0');
    } else {
      s += digits.substr(0, intDigits);
      s += separator;
      s += digits.substr(intDigits);
    }
  }
  return s;
}

// ---- whole files ----------------------------------------------------------------

bool ReadWholeFile(const std::string& hostPath, std::string& out, int64_t limit) {
  // Rejects directories and files over limit before reading, and the loop checks the limit again
  // in case the file grows while it is read.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || st.st_size > limit) {
    ::close(fd);
    return false;
  }
  std::string data;
  data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (static_cast<int64_t>(data.size()) + n > limit) {
      ::close(fd);
      return false;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // out changes only when the whole read succeeded.
  out.swap(data);
  return true;
}

// The calls run in order and stop at the first failure, and the result is true only when all three
// succeed.
bool WriteFileAtomic(const std::string& hostPath, std::string_view bytes, int permissions) {
  CReplacingFile file;
  return file.Open(hostPath, permissions) && file.Write(bytes) && file.Commit();
}

// ---- binary files -----------------------------------------------------------------

bool CBinaryFile::Open(const std::string& hostPath, int mode, bool mayCreate) {
  Close();
  // Mode 0 reads, 1 writes and any other value both; an existing file is not truncated on open.
  int flags = mode == 0 ? O_RDONLY : mode == 1 ? O_WRONLY : O_RDWR;
  if (mayCreate) flags |= O_CREAT;
  // A newly created file gets permissions 0644, less the umask.
  int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // fd_ is set only after the directory check, so a failed open leaves the slot closed.
  fd_ = fd;
  return true;
}

void CBinaryFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Empties the file and moves back to its start; an open descriptor is required.
bool CBinaryFile::Rewrite() { return ::ftruncate(fd_, 0) == 0 && ::lseek(fd_, 0, SEEK_SET) == 0; }

bool CBinaryFile::Size(int64_t& out) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return false;
  out = st.st_size;
  return true;
}

bool CBinaryFile::Position(int64_t& out) const {
  off_t p = ::lseek(fd_, 0, SEEK_CUR);
  if (p < 0) return false;
  out = p;
  return true;
}

// Negative positions fail here; a position past the end is left to lseek.
bool CBinaryFile::Seek(int64_t pos) { return pos >= 0 && ::lseek(fd_, pos, SEEK_SET) == pos; }

bool CBinaryFile::ReadByte(int& out) {
  unsigned char b;
  if (::read(fd_, &b, 1) != 1) return false;
  out = b;
  return true;
}

bool CBinaryFile::WriteByte(int value) {
  // Only the low 8 bits are written, e.g. 256 writes 0.
  unsigned char b = static_cast<unsigned char>(value & 0xFF);
  return ::write(fd_, &b, 1) == 1;
}

// ---- text files -----------------------------------------------------------------------

bool CTextFile::OpenRead(const std::string& hostPath) {
  // The whole file is read at once, so later reads work on data_ and do not see later changes to
  // the file.
  Close();
  std::string data;
  if (!ReadWholeFile(hostPath, data)) return false;
  data_.swap(data);
  pos_ = 0;
  mode_ = kReading;
  return true;
}

bool CTextFile::OpenWrite(const std::string& hostPath, bool append) {
  Close();
  struct stat st;
  // Directories are refused up front; a missing file is created with 0666, less the umask.
  if (::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return false;
  // The file itself is written from the open on, so every line is in it the
  // moment it is written: a reader, file_exists or a crash see it all.
  const int how = append ? O_APPEND : O_TRUNC;
  fd_ = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | how | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  mode_ = kWriting;
  return true;
}

bool CTextFile::Close() {
  bool ok = true;
  if (fd_ >= 0) {
    ok = ::close(fd_) == 0;
    fd_ = -1;
  }
  // shrink_to_fit also frees the buffer left by a large file that was read.
  data_.clear();
  data_.shrink_to_fit();
  pos_ = 0;
  mode_ = kClosed;
  // Only a failing close of a written descriptor gives false.
  return ok;
}

std::string CTextFile::ReadString() {
  // Stops where Eoln holds, leaving pos_ on that character; ReadLn moves past it.
  size_t start = pos_;
  while (!Eoln()) ++pos_;
  return data_.substr(start, pos_ - start);
}

double CTextFile::ReadReal() { return ReadTextNumber(data_, pos_); }

void CTextFile::ReadLn() {
  while (!Eoln()) ++pos_;
  // At the end of the data there is no line end left to skip.
  if (Eof()) return;
  // CR LF or a lone CR counts as one line end, as does any other single character where Eoln held.
  if (data_[pos_] == '\r') {
    ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  } else {
    ++pos_;
  }
}

bool CTextFile::Write(std::string_view text) {
  if (fd_ < 0) return false;
  // A write that fails halfway is cut back off: no half-written line.
  struct stat st;
  // -1 when fstat fails, and then a failed write is not cut back.
  const off_t before = ::fstat(fd_, &st) == 0 ? st.st_size : -1;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    // Interrupted writes are retried, while a write of zero bytes counts as a failure instead of
    // looping forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      [[maybe_unused]] const int cut = before >= 0 ? ::ftruncate(fd_, before) : 0;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void ResetFileTables() {
  for (auto& f : BinaryFiles) f.Close();
  for (auto& f : TextFiles) f.Close();
}
