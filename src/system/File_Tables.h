// The tables of open files behind the file functions, and the number
// formats of text files and INI values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// ---- number formats ---------------------------------------------------------

// Reads a number from text at pos, character by character, never past the end
// of the line or text (those are not consumed); the character that ends the
// number is consumed. Blanks and "-" count only while the value is still 0;
// "." and "," both shift the divisor, so "1.2.3" reads as 1.203.
double ReadTextNumber(std::string_view text, size_t& pos);
// A blank, the integer part and, when the fraction is not zero, "." and
// exactly six fraction digits (truncated): 3.5 gives " 3.500000".
std::string WriteTextNumber(double x);
// The INI reader: mantissa with one separator ("." or ","), optional
// exponent after "E"; "1,5e-2" reads as 0.015.
double IniTextToReal(std::string_view text);
// Shortest general decimal form, up to 15 significant digits, with the given
// decimal separator; exponent form as "1E20" or "1.5E-6".
std::string IniRealToText(double x, char separator);

// ---- files --------------------------------------------------------------------

constexpr int kMaxFiles = 32;

// An untyped file of bytes.
class CBinaryFile {
 public:
  bool IsOpen() const { return fd_ >= 0; }
  // mode 0 read only, 1 write only, else read and write; a missing file is
  // created empty (unless mayCreate is false).
  bool Open(const std::string& hostPath, int mode, bool mayCreate = true);
  void Close();
  bool Rewrite();
  bool Size(int64_t& out) const;
  bool Position(int64_t& out) const;
  bool Seek(int64_t pos);
  bool ReadByte(int& out);
  bool WriteByte(int value);

 private:
  int fd_ = -1;
};

// A text file open for reading (held in memory) or writing (flushed at once).
class CTextFile {
 public:
  enum Mode { kClosed = 0, kReading = 1, kWriting = 2 };
  Mode mode() const { return mode_; }
  bool OpenRead(const std::string& hostPath);
  bool OpenWrite(const std::string& hostPath, bool append);
  bool Close();

  bool Eof() const { return pos_ >= data_.size(); }
  bool Eoln() const { return Eof() || data_[pos_] == '\r' || data_[pos_] == '\n'; }
  std::string ReadString();  // the rest of the line; the line end stays
  double ReadReal();
  void ReadLn();             // past the next line end (CR LF, LF or CR)

  // Each write reaches the file at once; a failed write leaves the file as
  // it was before that write.
  bool Write(std::string_view text);
  bool WriteLn() { return Write("\r\n"); }

 private:
  Mode mode_ = kClosed;
  std::string data_;
  size_t pos_ = 0;
  int fd_ = -1;
};

extern CBinaryFile BinaryFiles[kMaxFiles + 1];  // slots 1..32
extern CTextFile TextFiles[kMaxFiles + 1];      // slot 0 the single file, 1..32
// Closes every file and frees every slot (registration, end of the game).
void ResetFileTables();

// Size limit for a text file read into memory.
constexpr int64_t kMaxTextFileBytes = int64_t(1) << 30;

// Whole file into out; false when missing or larger than the limit.
bool ReadWholeFile(const std::string& hostPath, std::string& out, int64_t limit = kMaxTextFileBytes);
// Writes the whole file and only then puts it in place of the old one, so a
// failed write (full disk, size limit, missing folder) keeps the old file.
bool WriteFileAtomic(const std::string& hostPath, std::string_view bytes, int permissions = 0644);
