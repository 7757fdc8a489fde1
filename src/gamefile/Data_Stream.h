// The in-memory byte stream behind every stored format: little-endian
// integers, booleans, doubles, length-prefixed strings, raw and zlib blocks,
// images and the hexadecimal text form. Every read is bounds-checked before
// anything is allocated; every failure is one StreamError.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Any failure of a stream: a read past the end, a bad length, a damaged or
// oversized compressed block, a bad hexadecimal pair.
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Largest content a compressed block may inflate to (a guard against
// decompression bombs); tests and the fuzzer lower it.
extern int64_t StreamInflateLimit;

// What all blocks inflated while it is set may come to together: the loader
// sets it to LoadInflateTotal (2 GB; tests lower it) for one game file, so
// that many blocks each under the limit cannot add up to a decompression
// bomb. Negative: unset. Blocks may be inflated on two threads at once.
extern std::atomic<int64_t> StreamInflateBudget;
extern int64_t LoadInflateTotal;

// Bytes a stream reads without owning them as a vector: an inflated block
// or a mapped file. `keep` holds them alive; `release`, when set, gives the
// memory of a byte range back to the system (read past, never read again).
struct RByteSpan {
  uint8_t* data = nullptr;
  int64_t size = 0;
  std::shared_ptr<void> keep;
  std::function<void(uint8_t* from, int64_t count)> release;
  // The bytes stay as they are while `keep` lives (an inflated block, not a
  // mapped file): parts of them may be kept past the stream (ReadLastingSpan).
  bool lasting = false;
};

// Gives back the whole pages of [at, at + count) that lie inside `span`,
// through its release (nothing without one): they are never read again.
void ReleaseWholePages(const RByteSpan& span, const uint8_t* at, int64_t count);

class CStream {
 public:
  CStream() = default;
  explicit CStream(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
  // Reads `span` in place; writing or asking for Bytes() first copies it.
  explicit CStream(RByteSpan span) : span_(std::move(span)) {}

  // Whole-file helpers; false when the file cannot be read or written.
  bool LoadFromFile(const std::string& path);
  bool SaveToFile(const std::string& path) const;
  // Every byte of the stream, valid while it lives unchanged.
  std::string_view View() const { return {reinterpret_cast<const char*>(Data()), size_t(Size())}; }

  // Whether the stream reads a span rather than bytes of its own.
  bool IsSpan() const { return span_.data != nullptr; }
  // Empties the stream and gives its memory back.
  void Clear() {
    std::vector<uint8_t>().swap(data_);
    span_ = {};
    released_ = 0;
    pos_ = 0;
  }
  int64_t Size() const { return span_.data ? span_.size : static_cast<int64_t>(data_.size()); }
  int64_t Position() const { return pos_; }
  int64_t Remaining() const { return Size() - pos_; }
  // Positions anywhere in 0..Size(); outside that is a StreamError.
  void Seek(int64_t position);
  const std::vector<uint8_t>& Bytes() const;
  std::vector<uint8_t>& Bytes();
  // The bytes at the position, `count` of them (checked), without copying;
  // the position moves past them. Valid while the stream lives unchanged.
  const uint8_t* ReadSpan(int64_t count);
  // The same bytes as a span of their own that may be changed in place and
  // outlives this stream when it reads a span (else it lives as long as
  // this stream).
  RByteSpan ReadMutableSpan(int64_t count);
  // The bytes at the position, `count` of them (checked), as a span that
  // keeps the stream's block alive, when the stream reads a lasting span;
  // the stream then never gives those pages back. Otherwise an empty span
  // and the position stays: the caller copies the bytes instead.
  RByteSpan ReadLastingSpan(int64_t count);
  // Gives back the memory of whole pages before `position` (at most the
  // position read to), which are never read again (a stream over a span
  // with a release; otherwise nothing).
  void ReleaseBefore(int64_t position);
  void ReleaseRead() { ReleaseBefore(pos_); }
  // Gives back the whole pages inside bytes [at, at + count) of the span,
  // which are never read again (a block already inflated). Safe on any
  // thread while the stream lives.
  void ReleaseInside(const uint8_t* at, int64_t count) const;

  // ---- reading (each advances the position) ----
  void ReadRaw(void* out, int64_t count);
  std::vector<uint8_t> ReadBytes(int64_t count);
  void Skip(int64_t count);
  int32_t ReadInteger();
  double ReadReal();
  bool ReadBoolean();  // true exactly when the stored integer is > 0
  std::string ReadString();
  // A count of elements each at least minBytes long: negative counts and
  // counts that cannot fit in what remains are errors.
  int32_t ReadCount(int64_t minBytes);
  std::unique_ptr<CStream> ReadBlock();
  std::unique_ptr<CStream> ReadCompressedBlock();
  // A present flag, then a compressed BMP file. Returns the file bytes, or
  // nothing when absent or not a BMP (the block is consumed either way).
  std::optional<std::vector<uint8_t>> ReadImage();

  // ---- writing (each writes at the position and advances it) ----
  void WriteRaw(const void* bytes, int64_t count);
  void WriteInteger(int32_t v);
  void WriteReal(double v);
  void WriteBoolean(bool v);
  void WriteString(const std::string& s);
  void WriteBlock(const std::vector<uint8_t>& bytes);
  void WriteCompressedBlock(const std::vector<uint8_t>& bytes);
  void WriteImage(const std::optional<std::vector<uint8_t>>& bmp);

 private:
  void Need(int64_t count) const;
  const uint8_t* Data() const { return span_.data ? span_.data : data_.data(); }
  void Own() const;  // copies a span into data_
  mutable std::vector<uint8_t> data_;
  mutable RByteSpan span_;
  int64_t released_ = 0;  // bytes of the span given back, or handed out to last
  int64_t pos_ = 0;
};

enum class CompressionLevel { None, Fastest, Default, Maximum };

// Deflates the whole of source into target (at its position) as one zlib
// stream.
void CompressStream(const CStream& source, CStream& target,
                    CompressionLevel level = CompressionLevel::Default);
std::vector<uint8_t> DeflateBytes(const std::vector<uint8_t>& bytes,
                                  CompressionLevel level = CompressionLevel::Default);
// While on (one game's load), blocks that inflate to at most
// kReusedBlockBytes go into buffers that are used again by the next blocks
// once nothing reads them: their pages are faulted in once per load, not
// once per block, and are not given back as read. Off gives the kept
// buffers back.
constexpr int64_t kReusedBlockBytes = int64_t(16) << 20;
void ReuseInflateBuffers(bool on);

// Inflates one zlib stream; StreamError when damaged, truncated or larger
// than StreamInflateLimit. Safe on two threads at once.
std::vector<uint8_t> InflateBytes(const uint8_t* bytes, int64_t count);
// The same, into memory of its own that a stream reads in place.
RByteSpan InflateSpan(const uint8_t* bytes, int64_t count);

// The whole file mapped privately: reading faults its pages in, writing
// changes only this process's copy, and ranges read past can be given back.
// Empty span when the file cannot be opened or mapped.
RByteSpan MapFile(const std::string& path);

// `count` bytes of fresh memory of this process (zeros), in huge pages where
// the system gives them, so that filling it faults a few times rather than
// once a page; ranges can be given back as a mapped file's. Empty span when
// the memory cannot be had.
RByteSpan AnonymousBytes(int64_t count);
// Reads exactly `count` bytes of the open file at `offset`; false on an
// error or a short file.
bool ReadFileAt(int fd, uint8_t* out, int64_t count, int64_t offset);

// Two upper-case hexadecimal digits per byte of the whole stream.
std::string StreamToHex(const CStream& stream);
// Clears the stream and appends one byte per whole pair of hexadecimal
// digits (a last odd character is ignored); StreamError on a bad pair.
void HexToStream(CStream& stream, const std::string& text);

// True when the bytes look like a BMP file (the only image form stored).
bool IsBmpFile(const std::vector<uint8_t>& bytes);

// The product's own stand-alone files (sprites, backgrounds): the magic
// number, then one compressed block. Reading gives the block to `parse`;
// false when the file is missing, not such a file, damaged, or refused by
// `parse`.
constexpr int32_t kStandAloneMagic = 1234321;
bool ReadStandAloneFile(const std::string& path, const std::function<bool(CStream&)>& parse);
// Appends the magic number and `body` as a compressed block to `s`.
void WriteStandAloneFile(CStream& s, const CStream& body);
