#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

#include <fcntl.h>
#include <unistd.h>

#include "gamefile/Game_Scramble.h"
#include "gamefile/Data_Stream.h"
#include "support/Game_Fixture.h"

namespace {

CStream FromInts(std::initializer_list<int32_t> ints) {
  CStream s;
  for (int32_t v : ints) s.WriteInteger(v);
  s.Seek(0);
  return s;
}

TEST(Stream, BooleansAreTrueOnlyAboveZero) {
  CStream s = FromInts({2, -1, 0, 1});
  EXPECT_TRUE(s.ReadBoolean());
  EXPECT_FALSE(s.ReadBoolean());
  EXPECT_FALSE(s.ReadBoolean());
  EXPECT_TRUE(s.ReadBoolean());
  CStream w;
  w.WriteBoolean(true);
  EXPECT_EQ(w.Bytes(), (std::vector<uint8_t>{1, 0, 0, 0}));
}

TEST(Stream, PrimitivesAreLittleEndianAndRoundTrip) {
  CStream s;
  s.WriteInteger(0x01020304);
  s.WriteReal(-2.5);
  s.WriteString(std::string("a\0b", 3));
  s.WriteString("");
  EXPECT_EQ(s.Bytes()[0], 4);
  EXPECT_EQ(s.Bytes()[3], 1);
  s.Seek(0);
  EXPECT_EQ(s.ReadInteger(), 0x01020304);
  EXPECT_EQ(s.ReadReal(), -2.5);
  EXPECT_EQ(s.ReadString(), std::string("a\0b", 3));
  int64_t before = s.Position();
  EXPECT_EQ(s.ReadString(), "");
  EXPECT_EQ(s.Position(), before + 4);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(Stream, BadLengthsFailBeforeAllocating) {
  struct Case {
    const char* what;
    std::vector<int32_t> ints;
    void (*read)(CStream&);
  };
  const Case cases[] = {
      {"negative string length", {-5}, [](CStream& s) { s.ReadString(); }},
      {"huge string length", {0x7FFFFFFF, 1}, [](CStream& s) { s.ReadString(); }},
      {"block longer than the stream", {100, 1, 2}, [](CStream& s) { s.ReadBlock(); }},
      {"negative block length", {-1}, [](CStream& s) { s.ReadBlock(); }},
      {"compressed block longer than the stream", {64, 0}, [](CStream& s) { s.ReadCompressedBlock(); }},
      {"integer past the end", {}, [](CStream& s) { s.ReadInteger(); }},
      {"negative count", {-1}, [](CStream& s) { s.ReadCount(4); }},
      {"count beyond what remains", {3, 0, 0}, [](CStream& s) { s.ReadCount(4); }},
  };
  for (const Case& c : cases) {
    CStream s;
    for (int32_t v : c.ints) s.WriteInteger(v);
    s.Seek(0);
    EXPECT_THROW(c.read(s), StreamError) << c.what;
  }
}

TEST(Stream, CompressedBlocks) {
  CStream s;
  s.WriteCompressedBlock({});
  std::vector<uint8_t> big(100000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 31 / 7);
  s.WriteCompressedBlock(big);
  s.Seek(0);
  auto empty = s.ReadCompressedBlock();
  EXPECT_EQ(empty->Size(), 0);
  EXPECT_EQ(empty->Position(), 0);
  auto full = s.ReadCompressedBlock();
  EXPECT_EQ(full->Bytes(), big);
  EXPECT_EQ(full->Position(), 0);
  // Blocks that inflate within their first size guess and far past it (the
  // two ways of inflating) give the same bytes.
  std::vector<uint8_t> noise(70000);
  uint32_t seed = 7;
  for (uint8_t& b : noise) b = uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
  for (const std::vector<uint8_t>* bytes : {&noise, &big}) {
    CStream t;
    t.WriteCompressedBlock(*bytes);
    t.WriteInteger(5);
    t.Seek(0);
    auto block = t.ReadCompressedBlock();
    EXPECT_EQ(block->Size(), int64_t(bytes->size()));
    const uint8_t* at = block->ReadSpan(block->Size());
    EXPECT_EQ(std::vector<uint8_t>(at, at + bytes->size()), *bytes);
    EXPECT_EQ(t.ReadInteger(), 5);
  }
}

// A mapped file reads like a loaded one; pages given back are not read
// again, the rest reads on; changes stay in this process.
TEST(Stream, MappedFileGivesBackWhatWasRead) {
  const std::string path = ScratchDir("stream") + "/mapped";
  {
    CStream w;
    for (int32_t i = 0; i < 5000; ++i) w.WriteInteger(i * 3);
    ASSERT_TRUE(w.SaveToFile(path));
  }
  RByteSpan span = MapFile(path);
  ASSERT_NE(span.data, nullptr);
  CStream s(std::move(span));
  EXPECT_EQ(s.Size(), 20000);
  for (int32_t i = 0; i < 3000; ++i) ASSERT_EQ(s.ReadInteger(), i * 3);
  s.ReleaseBefore(s.Size());  // at most what was read
  s.ReleaseRead();
  for (int32_t i = 3000; i < 5000; ++i) ASSERT_EQ(s.ReadInteger(), i * 3);
  s.Seek(16000);
  RByteSpan tail = s.ReadMutableSpan(4);
  tail.data[0] = 0xEE;
  CStream again;
  ASSERT_TRUE(again.LoadFromFile(path));
  again.Seek(16000);
  EXPECT_EQ(again.ReadInteger(), 4000 * 3);
  EXPECT_EQ(MapFile(ScratchDir("stream") + "/missing").data, nullptr);
}

// During a load a block's buffer serves the next block once nothing reads
// it, never while a view into it lives; after the load buffers are not kept.
TEST(Stream, InflatedBlocksReuseTheirBuffersDuringALoad) {
  auto block = [](uint8_t fill) { return DeflateBytes(std::vector<uint8_t>(100000, fill)); };
  const std::vector<uint8_t> a = block(1), b = block(2), c = block(3);
  auto holds = [](const RByteSpan& s, uint8_t fill) {
    return s.size == 100000 && std::all_of(s.data, s.data + s.size, [fill](uint8_t v) { return v == fill; });
  };
  ReuseInflateBuffers(true);
  RByteSpan first = InflateSpan(a.data(), int64_t(a.size()));
  const uint8_t* firstAt = first.data;
  RByteSpan second = InflateSpan(b.data(), int64_t(b.size()));
  EXPECT_NE(second.data, firstAt);
  EXPECT_TRUE(holds(first, 1));
  EXPECT_TRUE(holds(second, 2));
  first = {};
  RByteSpan third = InflateSpan(c.data(), int64_t(c.size()));
  EXPECT_EQ(third.data, firstAt);
  EXPECT_TRUE(holds(third, 3));
  EXPECT_TRUE(holds(second, 2));
  // A damaged block gives its buffer back and fails as ever.
  std::vector<uint8_t> damaged = c;
  damaged[damaged.size() / 2] ^= 0xFF;
  EXPECT_THROW(InflateSpan(damaged.data(), int64_t(damaged.size())), StreamError);
  ReuseInflateBuffers(false);
  third = {};
  second = {};
  RByteSpan after = InflateSpan(a.data(), int64_t(a.size()));
  EXPECT_TRUE(holds(after, 1));
}

TEST(Stream, DamagedCompressedBlocksFail) {
  std::vector<uint8_t> packed = DeflateBytes(std::vector<uint8_t>(5000, 7));
  // Truncated: the inflater runs out of input before the stream end.
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(packed.size() / 2));
  EXPECT_THROW(InflateBytes(cut.data(), int64_t(cut.size())), StreamError);
  // Damaged header.
  std::vector<uint8_t> bad = packed;
  bad[0] ^= 0xFF;
  EXPECT_THROW(InflateBytes(bad.data(), int64_t(bad.size())), StreamError);
  EXPECT_THROW(InflateBytes(nullptr, 0), StreamError);
}

TEST(Stream, InflatedSizeIsCapped) {
  std::vector<uint8_t> packed = DeflateBytes(std::vector<uint8_t>(1 << 20, 0));
  int64_t saved = StreamInflateLimit;
  StreamInflateLimit = 1 << 16;
  EXPECT_THROW(InflateBytes(packed.data(), int64_t(packed.size())), StreamError);
  StreamInflateLimit = saved;
  EXPECT_EQ(InflateBytes(packed.data(), int64_t(packed.size())).size(), size_t(1 << 20));
}

TEST(Stream, ImageThatIsNotBmpIsDroppedButConsumed) {
  CStream s;
  s.WriteImage(std::vector<uint8_t>{'n', 'o', 't', ' ', 'b', 'm', 'p'});
  s.WriteInteger(99);
  s.WriteImage(std::nullopt);
  s.Seek(0);
  EXPECT_FALSE(s.ReadImage().has_value());
  EXPECT_EQ(s.ReadInteger(), 99);
  EXPECT_FALSE(s.ReadImage().has_value());
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(Stream, HexForm) {
  CStream s(std::vector<uint8_t>{0x00, 0xFF, 0x10});
  EXPECT_EQ(StreamToHex(s), "00FF10");
  CStream t;
  HexToStream(t, "00FF1");
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{0x00, 0xFF}));
  EXPECT_EQ(t.Position(), 0);
  HexToStream(t, "0aBc");
  EXPECT_EQ(t.Bytes(), (std::vector<uint8_t>{0x0A, 0xBC}));
  for (const char* bad : {"0g", " F", "+F", "0x"}) EXPECT_THROW(HexToStream(t, bad), StreamError) << bad;
}

TEST(Scramble, RoundTripsAgainstTheScrambler) {
  for (size_t len : {0u, 1u, 2u, 255u, 256u, 257u, 511u, 5000u, 70000u, 196613u}) {
    for (uint32_t seed : {1u, 99u, 123456u}) {
      std::vector<uint8_t> payload(len);
      for (size_t i = 0; i < len; ++i) payload[i] = uint8_t(i * 13 + seed);
      CStream s;
      ScrambleBody(s, payload, seed);
      s.WriteInteger(777);  // what follows the body stays in place
      s.Seek(0);
      EXPECT_EQ(UnscrambleBody(s), payload) << "length " << len << " seed " << seed;
      EXPECT_EQ(s.ReadInteger(), 777);
      // In place: the same payload where the scrambled bytes were.
      s.Seek(0);
      RByteSpan m = UnscrambleBodyInPlace(s);
      EXPECT_EQ(std::vector<uint8_t>(m.data, m.data + m.size), payload) << "in place, length " << len;
      EXPECT_EQ(s.ReadInteger(), 777);
    }
  }
}

// Two threads give the one sweep's bytes: sizes about the split and the
// 256-byte period, tables whose swaps carry bytes far (every distance once,
// in rising and falling order) and shuffled ones.
TEST(Scramble, TwoThreadsGiveTheOneSweepsBytes) {
  std::vector<std::array<uint8_t, 256>> tables(4);
  for (int i = 0; i < 256; ++i) {
    tables[0][size_t(i)] = uint8_t(i);
    tables[1][size_t(i)] = uint8_t(255 - i);
  }
  std::mt19937 rng(7);
  for (size_t t = 2; t < tables.size(); ++t) {
    tables[t] = tables[0];
    std::shuffle(tables[t].begin(), tables[t].end(), rng);
  }
  for (int64_t len : {1020, 1021, 1023, 1279, 1536, 4097, 65535, 65536 + 255, 131073, 300001}) {
    std::vector<uint8_t> stored(static_cast<size_t>(len));
    for (uint8_t& b : stored) b = uint8_t(rng());
    for (size_t t = 0; t < tables.size(); ++t) {
      std::vector<uint8_t> one = stored, two = stored;
      UnscrambleBytes(one.data(), len, tables[t], len + 1);
      UnscrambleBytes(two.data(), len, tables[t], 0);
      ASSERT_EQ(one, two) << "length " << len << " table " << t;
    }
  }
  // A body past the split size comes back as it was packed.
  std::vector<uint8_t> payload(size_t(kUnscrambleSplit) + 4099);
  for (uint8_t& b : payload) b = uint8_t(rng());
  CStream s;
  ScrambleBody(s, payload, 31);
  s.Seek(0);
  EXPECT_TRUE(UnscrambleBody(s) == payload);
}

// Bytes brought in piece by piece as the sweep comes to them give the
// sweep over bytes all in place: no byte is worked on before it is in, on
// one thread or two, and the pieces cover the body once.
TEST(Scramble, BytesBroughtInAsTheSweepGoesGiveTheSameResult) {
  std::mt19937 rng(11);
  std::array<uint8_t, 256> table;
  for (int i = 0; i < 256; ++i) table[size_t(i)] = uint8_t(i);
  std::shuffle(table.begin(), table.end(), rng);
  for (int64_t len : {int64_t(1), int64_t(1021), int64_t(70000), int64_t(1) << 20, kUnscrambleSplit + 4099}) {
    std::vector<uint8_t> stored(static_cast<size_t>(len));
    for (uint8_t& b : stored) b = uint8_t(rng());
    for (int64_t split : {len + 1, int64_t(0)}) {
      std::vector<uint8_t> plain = stored, filled(stored.size(), 0xCD);
      UnscrambleBytes(plain.data(), len, table, split);
      std::vector<uint8_t> times(stored.size(), 0);
      UnscrambleBytes(filled.data(), len, table, split, [&](int64_t from, int64_t to) {
        std::copy(stored.begin() + from, stored.begin() + to, filled.begin() + from);
        for (int64_t i = from; i < to; ++i) ++times[size_t(i)];
      });
      ASSERT_TRUE(filled == plain) << "length " << len << " split " << split;
      EXPECT_TRUE(std::all_of(times.begin(), times.end(), [](uint8_t n) { return n == 1; }))
          << "length " << len << " split " << split;
    }
  }
}

// A body read from the file as it is unscrambled is the payload packed;
// a file cut short inside the body fails.
TEST(Scramble, BodyReadFromItsFile) {
  const std::string path = ScratchDir("stream") + "/body";
  std::vector<uint8_t> payload(size_t(kUnscrambleSplit) + 70001);
  std::mt19937 rng(5);
  for (uint8_t& b : payload) b = uint8_t(rng());
  CStream w;
  w.WriteInteger(4242);  // what lies before the body
  ScrambleBody(w, payload, 17);
  w.WriteInteger(777);
  ASSERT_TRUE(w.SaveToFile(path));
  for (bool cut : {false, true}) {
    if (cut) ASSERT_EQ(truncate(path.c_str(), w.Size() - 1000), 0);
    const int fd = open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // The prelude comes from the stream, the bytes from the file.
    CStream s(w.Bytes());
    s.Seek(4);
    if (cut) {
      EXPECT_THROW(UnscrambleBodyFromFile(s, fd), StreamError);
    } else {
      RByteSpan m = UnscrambleBodyFromFile(s, fd);
      EXPECT_TRUE(std::vector<uint8_t>(m.data, m.data + m.size) == payload);
      EXPECT_EQ(s.ReadInteger(), 777);
    }
    close(fd);
  }
}

TEST(Scramble, SingleByteIsUnchanged) {
  CStream s;
  s.WriteInteger(0);
  s.WriteInteger(0);
  for (int i = 0; i < 256; ++i) s.WriteRaw(std::vector<uint8_t>{uint8_t(255 - i)}.data(), 1);
  s.WriteInteger(1);
  uint8_t b = 0x5A;
  s.WriteRaw(&b, 1);
  s.Seek(0);
  EXPECT_EQ(UnscrambleBody(s), std::vector<uint8_t>{0x5A});
}

TEST(Scramble, BadCountsFail) {
  for (int32_t a : {-1, 0x7FFFFFFF}) {
    CStream s = FromInts({a, 0});
    EXPECT_THROW(UnscrambleBody(s), StreamError) << a;
  }
  CStream s;
  s.WriteInteger(0);
  s.WriteInteger(-3);
  s.WriteRaw(std::vector<uint8_t>(256).data(), 256);
  s.Seek(0);
  EXPECT_THROW(UnscrambleBody(s), StreamError);
}

}  // namespace
