#include "gamefile/Data_Stream.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

int64_t StreamInflateLimit = int64_t(256) << 20;
std::atomic<int64_t> StreamInflateBudget{-1};
int64_t LoadInflateTotal = int64_t(2) << 30;

namespace {

constexpr int kChunk = 32768;

uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void StoreLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

int ZlibLevel(CompressionLevel level) {
  switch (level) {
    case CompressionLevel::None: return 0;
    case CompressionLevel::Fastest: return 1;
    case CompressionLevel::Maximum: return 9;
    default: return Z_DEFAULT_COMPRESSION;
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool CStream::LoadFromFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  // One allocation of the file's size when it has one; read on past it in
  // case it grew.
  struct stat st;
  if (fstat(fileno(f), &st) == 0 && st.st_size > 0) bytes.reserve(size_t(st.st_size));
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  data_ = std::move(bytes);
  span_ = {};
  released_ = 0;
  pos_ = 0;
  return true;
}

bool CStream::SaveToFile(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const size_t size = size_t(Size());
  bool ok = size == 0 || std::fwrite(Data(), 1, size, f) == size;
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

void CStream::Own() const {
  if (!span_.data) return;
  data_.assign(span_.data, span_.data + span_.size);
  span_ = {};
}

const std::vector<uint8_t>& CStream::Bytes() const {
  Own();
  return data_;
}

std::vector<uint8_t>& CStream::Bytes() {
  Own();
  released_ = 0;
  return data_;
}

void CStream::Seek(int64_t position) {
  if (position < 0 || position > Size()) throw StreamError("seek outside the stream");
  pos_ = position;
}

void CStream::Need(int64_t count) const {
  if (count < 0 || count > Remaining()) throw StreamError("read past the end of the stream");
}

const uint8_t* CStream::ReadSpan(int64_t count) {
  Need(count);
  const uint8_t* at = Data() + pos_;
  pos_ += count;
  return at;
}

RByteSpan CStream::ReadMutableSpan(int64_t count) {
  Need(count);
  RByteSpan out;
  out.data = (span_.data ? span_.data : data_.data()) + pos_;
  out.size = count;
  out.keep = span_.keep;
  out.release = span_.release;
  pos_ += count;
  return out;
}

RByteSpan CStream::ReadLastingSpan(int64_t count) {
  if (!span_.data || !span_.lasting) return {};
  Need(count);
  // What was read before goes back as usual; the span's pages never do.
  ReleaseBefore(pos_);
  RByteSpan out;
  out.data = span_.data + pos_;
  out.size = count;
  out.keep = span_.keep;
  out.release = span_.release;
  out.lasting = true;
  pos_ += count;
  constexpr int64_t kPage = 4096;
  const uintptr_t start = reinterpret_cast<uintptr_t>(span_.data);
  const uintptr_t past = (start + uintptr_t(pos_) + kPage - 1) & ~uintptr_t(kPage - 1);
  released_ = std::max<int64_t>(released_, int64_t(past - start));
  return out;
}

void CStream::ReleaseBefore(int64_t position) {
  if (!span_.data || !span_.release) return;
  position = std::clamp<int64_t>(position, 0, pos_);
  // Whole pages only, counted from the span's start (its first page may be
  // shared with bytes before it, so it is never given back).
  constexpr int64_t kPage = 4096;
  const uintptr_t start = reinterpret_cast<uintptr_t>(span_.data);
  const uintptr_t firstPage = (start + kPage - 1) & ~uintptr_t(kPage - 1);
  const uintptr_t end = (start + uintptr_t(position)) & ~uintptr_t(kPage - 1);
  const uintptr_t from = std::max<uintptr_t>(firstPage, start + uintptr_t(released_));
  if (end <= from) return;
  span_.release(reinterpret_cast<uint8_t*>(from), int64_t(end - from));
  released_ = int64_t(end - start);
}

void ReleaseWholePages(const RByteSpan& span, const uint8_t* at, int64_t count) {
  if (!span.data || !span.release || !at || count <= 0) return;
  constexpr uintptr_t kPage = 4096;
  const uintptr_t start = reinterpret_cast<uintptr_t>(span.data);
  const uintptr_t from = std::max(reinterpret_cast<uintptr_t>(at), start);
  const uintptr_t to = std::min(reinterpret_cast<uintptr_t>(at) + uintptr_t(count), start + uintptr_t(span.size));
  const uintptr_t first = (from + kPage - 1) & ~(kPage - 1), last = to & ~(kPage - 1);
  if (last > first) span.release(reinterpret_cast<uint8_t*>(first), int64_t(last - first));
}

void CStream::ReleaseInside(const uint8_t* at, int64_t count) const { ReleaseWholePages(span_, at, count); }

void CStream::ReadRaw(void* out, int64_t count) {
  Need(count);
  if (count) std::memcpy(out, Data() + pos_, size_t(count));
  pos_ += count;
}

std::vector<uint8_t> CStream::ReadBytes(int64_t count) {
  Need(count);
  std::vector<uint8_t> out(Data() + pos_, Data() + pos_ + count);
  pos_ += count;
  return out;
}

void CStream::Skip(int64_t count) {
  Need(count);
  pos_ += count;
}

int32_t CStream::ReadInteger() {
  Need(4);
  uint32_t v = LoadLE32(Data() + pos_);
  pos_ += 4;
  return static_cast<int32_t>(v);
}

double CStream::ReadReal() {
  Need(8);
  uint64_t bits = uint64_t(LoadLE32(Data() + pos_)) | uint64_t(LoadLE32(Data() + pos_ + 4)) << 32;
  pos_ += 8;
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

bool CStream::ReadBoolean() { return ReadInteger() > 0; }

std::string CStream::ReadString() {
  int32_t len = ReadInteger();
  Need(len);
  std::string s(reinterpret_cast<const char*>(Data() + pos_), size_t(len));
  pos_ += len;
  return s;
}

int32_t CStream::ReadCount(int64_t minBytes) {
  int32_t n = ReadInteger();
  if (n < 0 || int64_t(n) * minBytes > Remaining()) throw StreamError("bad element count");
  return n;
}

std::unique_ptr<CStream> CStream::ReadBlock() {
  int32_t len = ReadInteger();
  return std::make_unique<CStream>(ReadBytes(len));
}

std::unique_ptr<CStream> CStream::ReadCompressedBlock() {
  int32_t len = ReadInteger();
  Need(len);
  auto out = std::make_unique<CStream>(InflateSpan(Data() + pos_, len));
  pos_ += len;
  return out;
}

std::optional<std::vector<uint8_t>> CStream::ReadImage() {
  if (!ReadBoolean()) return std::nullopt;
  auto block = ReadCompressedBlock();
  if (!IsBmpFile(block->Bytes())) return std::nullopt;
  return std::move(block->Bytes());
}

void CStream::WriteRaw(const void* bytes, int64_t count) {
  if (count <= 0) return;
  Own();
  if (pos_ + count > Size()) data_.resize(size_t(pos_ + count));
  std::memcpy(data_.data() + pos_, bytes, size_t(count));
  pos_ += count;
}

void CStream::WriteInteger(int32_t v) {
  uint8_t b[4];
  StoreLE32(b, uint32_t(v));
  WriteRaw(b, 4);
}

void CStream::WriteReal(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  uint8_t b[8];
  StoreLE32(b, uint32_t(bits));
  StoreLE32(b + 4, uint32_t(bits >> 32));
  WriteRaw(b, 8);
}

void CStream::WriteBoolean(bool v) { WriteInteger(v ? 1 : 0); }

void CStream::WriteString(const std::string& s) {
  WriteInteger(int32_t(s.size()));
  WriteRaw(s.data(), int64_t(s.size()));
}

void CStream::WriteBlock(const std::vector<uint8_t>& bytes) {
  WriteInteger(int32_t(bytes.size()));
  WriteRaw(bytes.data(), int64_t(bytes.size()));
}

void CStream::WriteCompressedBlock(const std::vector<uint8_t>& bytes) {
  WriteBlock(DeflateBytes(bytes));
}

void CStream::WriteImage(const std::optional<std::vector<uint8_t>>& bmp) {
  WriteBoolean(bmp.has_value());
  if (bmp) WriteCompressedBlock(*bmp);
}

namespace {

[[noreturn]] void BudgetExceeded() {
  throw StreamError("the compressed blocks together inflate past " + std::to_string(LoadInflateTotal >> 20) +
                    " MB");
}

// Takes `count` bytes from the load's budget, when one is set.
void TakeBudget(int64_t count) {
  int64_t left = StreamInflateBudget.load();
  while (left >= 0) {
    if (count > left) BudgetExceeded();
    if (StreamInflateBudget.compare_exchange_weak(left, left - count)) return;
  }
}

// The streaming inflater: any size, growing as it goes.
std::vector<uint8_t> InflateStreaming(const uint8_t* bytes, int64_t count) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw StreamError("cannot start the decompressor");
  std::vector<uint8_t> out;
  uint8_t buf[kChunk];
  int64_t consumed = 0;
  int rc = Z_OK;
  try {
    while (rc != Z_STREAM_END) {
      if (z.avail_in == 0 && consumed < count) {
        int64_t take = std::min<int64_t>(kChunk, count - consumed);
        z.next_in = const_cast<uint8_t*>(bytes + consumed);
        z.avail_in = uInt(take);
        consumed += take;
      }
      z.next_out = buf;
      z.avail_out = kChunk;
      uInt inBefore = z.avail_in;
      rc = inflate(&z, Z_NO_FLUSH);
      size_t produced = kChunk - z.avail_out;
      bool stalled = produced == 0 && z.avail_in == inBefore && consumed == count;
      if ((rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) || stalled)
        throw StreamError("damaged compressed block");
      if (int64_t(out.size() + produced) > StreamInflateLimit) throw StreamError("compressed block too large");
      TakeBudget(int64_t(produced));
      out.insert(out.end(), buf, buf + produced);
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
  return out;
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One whole-buffer decompressor per thread.
libdeflate_decompressor* Decompressor() {
  thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> d(libdeflate_alloc_decompressor());
  if (!d) throw StreamError("cannot start the decompressor");
  return d.get();
}

std::shared_ptr<void> Owned(void* memory) { return std::shared_ptr<void>(memory, [](void* p) { std::free(p); }); }

// Whole pages inside an inflated block that are never read again (a
// picture's pixels once its texture holds them) go back at once: the block
// and the textures made from it then never take twice the memory. The pages
// stay mapped (they would read as zeros) until the block is freed.
void ReleasePages(uint8_t* from, int64_t count) { madvise(from, size_t(count), MADV_DONTNEED); }

// Buffers of kReusedBlockBytes kept between the blocks of one load.
class CInflateBuffers {
 public:
  void SetOn(bool on) {
    std::vector<uint8_t*> drop;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      on_ = on;
      if (!on) drop.swap(free_);
    }
    for (uint8_t* b : drop) munmap(b, kReusedBlockBytes);
  }
  bool On() {
    std::lock_guard<std::mutex> lock(mutex_);
    return on_;
  }
  // A kept buffer, or a fresh one (huge pages where given); null when the
  // memory cannot be had.
  uint8_t* Take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        uint8_t* b = free_.back();
        free_.pop_back();
        return b;
      }
    }
    void* at = mmap(nullptr, kReusedBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) return nullptr;
    madvise(at, kReusedBlockBytes, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(at);
  }
  // Kept for the next block while the load lasts (a few: two threads read
  // at most a block or two ahead of the textures); else unmapped.
  void Give(uint8_t* b) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (on_ && free_.size() < kKept) {
        free_.push_back(b);
        return;
      }
    }
    munmap(b, kReusedBlockBytes);
  }

 private:
  static constexpr size_t kKept = 4;
  std::mutex mutex_;
  bool on_ = false;
  std::vector<uint8_t*> free_;
};

// Never destroyed: records that outlive main's end may still give buffers back.
CInflateBuffers& InflateBuffers() {
  static CInflateBuffers* buffers = new CInflateBuffers;
  return *buffers;
}

// Inflates into `out` (room for `room` bytes): the size produced, or -1 when
// the room is too small. StreamError when damaged or past the budget.
int64_t InflateInto(const uint8_t* bytes, int64_t count, uint8_t* out, int64_t room) {
  size_t produced = 0;
  const libdeflate_result r =
      bytes ? libdeflate_zlib_decompress(Decompressor(), bytes, size_t(count), out, size_t(room), &produced)
            : LIBDEFLATE_BAD_DATA;
  if (r == LIBDEFLATE_INSUFFICIENT_SPACE) return -1;
  if (r != LIBDEFLATE_SUCCESS) throw StreamError("damaged compressed block");
  TakeBudget(int64_t(produced));
  return int64_t(produced);
}

// A block into a reused buffer: nothing when it does not fit there.
std::optional<RByteSpan> InflateReused(const uint8_t* bytes, int64_t count) {
  CInflateBuffers& buffers = InflateBuffers();
  uint8_t* out = buffers.Take();
  if (!out) return std::nullopt;
  int64_t produced;
  try {
    produced = InflateInto(bytes, count, out, std::min(StreamInflateLimit, kReusedBlockBytes));
  } catch (...) {
    buffers.Give(out);
    throw;
  }
  if (produced < 0) {
    buffers.Give(out);
    return std::nullopt;
  }
  // The pages stay for the next block: none is given back as read.
  std::shared_ptr<void> keep(out, [](void* p) { InflateBuffers().Give(static_cast<uint8_t*>(p)); });
  return RByteSpan{out, produced, std::move(keep), nullptr, true};
}

}  // namespace

void ReuseInflateBuffers(bool on) { InflateBuffers().SetOn(on); }

RByteSpan InflateSpan(const uint8_t* bytes, int64_t count) {
  // Whole-buffer inflation is about twice as fast as streaming, but needs
  // room for the result: a generous guess, whose untouched pages cost no
  // memory. A block that inflates past it takes the streaming way, which
  // also gives the size limit's and the budget's errors.
  const int64_t guess = std::min<int64_t>(StreamInflateLimit, count * 8 + 4096);
  if (guess <= kReusedBlockBytes && bytes && InflateBuffers().On())
    if (std::optional<RByteSpan> reused = InflateReused(bytes, count)) return std::move(*reused);
  uint8_t* out = static_cast<uint8_t*>(std::malloc(size_t(std::max<int64_t>(guess, 1))));
  if (!out) throw std::bad_alloc();
  int64_t produced;
  try {
    produced = InflateInto(bytes, count, out, guess);
  } catch (...) {
    std::free(out);
    throw;
  }
  if (produced >= 0) {
    // Large blocks are their own mappings: shrinking them moves nothing.
    if (void* fitted = std::realloc(out, std::max<size_t>(size_t(produced), 1))) out = static_cast<uint8_t*>(fitted);
    return RByteSpan{out, produced, Owned(out), ReleasePages, true};
  }
  std::free(out);
  std::vector<uint8_t> streamed = InflateStreaming(bytes, count);
  auto keep = std::make_shared<std::vector<uint8_t>>(std::move(streamed));
  return RByteSpan{keep->data(), int64_t(keep->size()), keep, ReleasePages, true};
}

std::vector<uint8_t> InflateBytes(const uint8_t* bytes, int64_t count) {
  RByteSpan span = InflateSpan(bytes, count);
  return std::vector<uint8_t>(span.data, span.data + span.size);
}

namespace {

// A span over a private mapping, unmapped with its last holder; released
// pages read as zeros (file pages: as stored) afterwards.
RByteSpan MappingSpan(void* at, size_t size) {
  RByteSpan span;
  span.data = static_cast<uint8_t*>(at);
  span.size = int64_t(size);
  span.keep = std::shared_ptr<void>(at, [size](void* p) { munmap(p, size); });
  span.release = [](uint8_t* from, int64_t n) { madvise(from, size_t(n), MADV_DONTNEED); };
  return span;
}

}  // namespace

RByteSpan MapFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st;
  void* at = MAP_FAILED;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    at = mmap(nullptr, size_t(st.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  close(fd);
  if (at == MAP_FAILED) return {};
  return MappingSpan(at, size_t(st.st_size));
}

RByteSpan AnonymousBytes(int64_t count) {
  if (count <= 0) return {};
  const size_t size = size_t(count);
  void* at = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return {};
  madvise(at, size, MADV_HUGEPAGE);  // a hint: refused, the pages are small
  return MappingSpan(at, size);
}

bool ReadFileAt(int fd, uint8_t* out, int64_t count, int64_t offset) {
  while (count > 0) {
    const ssize_t n = pread(fd, out, size_t(std::min<int64_t>(count, int64_t(1) << 30)), off_t(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    offset += n;
    count -= n;
  }
  return true;
}

std::vector<uint8_t> DeflateBytes(const std::vector<uint8_t>& bytes, CompressionLevel level) {
  z_stream z{};
  if (deflateInit(&z, ZlibLevel(level)) != Z_OK) throw StreamError("cannot start the compressor");
  std::vector<uint8_t> out;
  uint8_t buf[kChunk];
  z.next_in = const_cast<uint8_t*>(bytes.data());
  z.avail_in = uInt(bytes.size());
  int rc;
  do {
    z.next_out = buf;
    z.avail_out = kChunk;
    rc = deflate(&z, Z_FINISH);
    out.insert(out.end(), buf, buf + (kChunk - z.avail_out));
  } while (rc == Z_OK || rc == Z_BUF_ERROR);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw StreamError("compression failed");
  return out;
}

void CompressStream(const CStream& source, CStream& target, CompressionLevel level) {
  std::vector<uint8_t> packed = DeflateBytes(source.Bytes(), level);
  target.WriteRaw(packed.data(), int64_t(packed.size()));
}

std::string StreamToHex(const CStream& stream) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(stream.Bytes().size() * 2);
  for (uint8_t b : stream.Bytes()) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

void HexToStream(CStream& stream, const std::string& text) {
  stream.Clear();
  std::vector<uint8_t>& bytes = stream.Bytes();
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) throw StreamError("not a hexadecimal pair: " + text.substr(i, 2));
    bytes.push_back(uint8_t(hi << 4 | lo));
  }
  stream.Seek(0);
}

bool IsBmpFile(const std::vector<uint8_t>& bytes) {
  // File header (14 bytes) and at least the size field of the info header.
  return bytes.size() >= 18 && bytes[0] == 'B' && bytes[1] == 'M' &&
         LoadLE32(bytes.data() + 14) >= 12;
}

bool ReadStandAloneFile(const std::string& path, const std::function<bool(CStream&)>& parse) {
  CStream file;
  if (!file.LoadFromFile(path)) return false;
  try {
    if (file.ReadInteger() != kStandAloneMagic) return false;
    auto block = file.ReadCompressedBlock();
    return parse(*block);
  } catch (const StreamError&) {
    return false;
  }
}

void WriteStandAloneFile(CStream& s, const CStream& body) {
  s.WriteInteger(kStandAloneMagic);
  s.WriteCompressedBlock(body.Bytes());
}
