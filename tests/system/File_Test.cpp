/*
 * Tests the runtime's file functions, called by name through CallFn with errors read back by
 * LastErrorMessage: text and INI number formats, text and binary file slots and their messages,
 * Windows paths resolved case-insensitively, copying and renaming, finding with masks and
 * attributes, filename splitting, disks and environment. The SystemTest cases use relative paths
 * that WriteFile, ReadFile, std::filesystem and the called functions all resolve alike, and C: +
 * dir_ reaches the same files.
 */
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "System_Fixture.h"
#include "system/System_Find.h"
#include "system/System_Path.h"

namespace {

// The reader skips leading spaces, takes a comma as a decimal point, skips later points and spaces
// between digits ("1.2.3" gives 1.203, "0 7" gives 7), and consumes the character that ends the
// number, except a line end.
TEST(NumberFormat, TextReaderReadsCharacterByCharacter) {
  struct Case {
    const char* text;
    double value;
    size_t end;  // position after reading
  } cases[] = {
      {"  -12.5xyz", -12.5, 8},  // the "x" is consumed
      {"1.2.3", 1.203, 5},
      {"0 7", 7, 3},
      {"12\r\n5", 12, 2},  // the line end stays
      {"3,25;", 3.25, 5},
      {"", 0, 0},
      {"-", 0, 1},
      {"5-3", 5, 2},  // "-" after a digit ends the number
  };
  // pos starts at 0 for each case and must end where the case says.
  for (const Case& c : cases) {
    size_t pos = 0;
    EXPECT_DOUBLE_EQ(ReadTextNumber(c.text, pos), c.value) << c.text;
    EXPECT_EQ(pos, c.end) << c.text;
  }
}

// Whole values get a leading space and no decimals; others get six truncated decimals, so 1/3 is "
// 0.333333" and 1000000.0000004 counts as whole; -0.0 is written " 0".
TEST(NumberFormat, TextWriterKeepsSixTruncatedDigits) {
  struct Case {
    double x;
    const char* text;
  } cases[] = {
      {3.5, " 3.500000"},   {2, " 2"},          {0.25, " 0.250000"},  {-1.25, " -1.250000"},
      {1000000.0000004, " 1000000"}, {0, " 0"}, {-0.5, " -0.500000"}, {1.0 / 3, " 0.333333"},
      {-0.0, " 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteTextNumber(c.x), c.text) << c.x;
}

// The INI reader takes a comma or point and e or E, stops at the first unusable character (a
// second point, a second exponent, a space) and gives 0 for no number. The writer keeps up to 15
// significant digits and uses E notation from 1E15 up and below 0.00001.
TEST(NumberFormat, IniReaderAndWriter) {
  struct Read {
    const char* text;
    double value;
  } reads[] = {{"1,5e-2", 0.015}, {"12", 12},   {"-3.5", -3.5}, {"2E3", 2000},
               {"1.2.3", 1.2},    {"abc", 0},   {"1e-2e5", 0.01}, {"7 8", 7}, {"", 0}};
  for (const Read& r : reads) EXPECT_NEAR(IniTextToReal(r.text), r.value, 1e-12) << r.text;
  struct Write {
    double x;
    char sep;
    const char* text;
  } writes[] = {{0.5, '.', "0.5"},       {0.5, ',', "0,5"},     {1e20, '.', "1E20"},
                {1.5e-6, '.', "1.5E-6"}, {100, '.', "100"},     {0.1, '.', "0.1"},
                {1.0 / 3, '.', "0.333333333333333"}, {123456789012345, '.', "123456789012345"},
                {1e15, '.', "1E15"},     {-2.25, '.', "-2.25"}, {0, '.', "0"},
                {0.00001, '.', "0.00001"}, {0.000001, '.', "1E-6"}};
  for (const Write& w : writes) EXPECT_EQ(IniRealToText(w.x, w.sep), w.text) << w.x;
}

TEST_F(SystemTest, TextFilesWriteCrLfAndReadEveryLineEnd) {
  WriteFile("out.txt", "old text");
  RValue id = CallFn("file_text_open_write", {"out.txt"});
  ASSERT_EQ(id.real, 1);
  // The open itself empties the file.
  EXPECT_EQ(ReadFile("out.txt"), "");  // emptied at the open
  CallFn("file_text_write_string", {id, "abc"});
  CallFn("file_text_writeln", {id});
  // Each write is in the file at once: it exists and reads back while open.
  EXPECT_EQ(CallFn("file_exists", {"out.txt"}).real, 1);
  // A second handle on the same file gets the next slot, 2.
  RValue early = CallFn("file_text_open_read", {"out.txt"});
  ASSERT_EQ(early.real, 2);
  EXPECT_EQ(CallFn("file_text_read_string", {early}).str, "abc");
  CallFn("file_text_close", {early});
  CallFn("file_text_write_real", {id, 3.5});
  CallFn("file_text_close", {id});
  // writeln writes CR LF, and write_real uses the text writer's form.
  EXPECT_EQ(ReadFile("out.txt"), "abc\r\n 3.500000");

  // LF, CR and CR LF each end a line.
  WriteFile("in.txt", "one\ntwo\rthree\r\n 4.5x9\r\n");
  id = CallFn("file_text_open_read", {"in.txt"});
  ASSERT_EQ(id.real, 1);
  std::vector<std::string> lines;
  for (int i = 0; i < 3; ++i) {
    lines.push_back(CallFn("file_text_read_string", {id}).str.str());
    // read_string stops before the line end, so eoln is true until readln passes it.
    EXPECT_EQ(CallFn("file_text_eoln", {id}).real, 1);
    CallFn("file_text_readln", {id});
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  // read_real skips the space and consumes the "x" after 4.5, leaving "9" for the next string
  // read.
  EXPECT_DOUBLE_EQ(CallFn("file_text_read_real", {id}).real, 4.5);
  EXPECT_EQ(CallFn("file_text_read_string", {id}).str, "9");
  // eof is false until readln has passed the final CR LF.
  EXPECT_EQ(CallFn("file_text_eof", {id}).real, 0);
  CallFn("file_text_readln", {id});
  EXPECT_EQ(CallFn("file_text_eof", {id}).real, 1);
  // Reading at the end gives an empty string and no message.
  EXPECT_EQ(CallFn("file_text_read_string", {id}).str, "");
  EXPECT_EQ(LastErrorMessage(), "");

  // Appending keeps what is there.
  id = CallFn("file_text_open_append", {"out.txt"});
  ASSERT_GE(id.real, 1);
  CallFn("file_text_write_string", {id, "!"});
  CallFn("file_text_close", {id});
  EXPECT_EQ(ReadFile("out.txt"), "abc\r\n 3.500000!");
}

TEST_F(SystemTest, TextFileSlotsAndMessages) {
  // A missing file gives -1 without a message.
  EXPECT_EQ(CallFn("file_text_open_read", {"missing.txt"}).real, -1);
  EXPECT_EQ(LastErrorMessage(), "");
  struct Case {
    const char* fn;
    std::vector<RValue> args;
    const char* message;
  } cases[] = {
      {"file_text_read_string", {3.0}, "File is not opened for reading."},
      {"file_text_eof", {0.0}, "File is not opened for reading."},
      {"file_text_write_string", {3.0, "x"}, "File not opened for writing."},
      {"file_text_close", {0.0}, "Trying to close unexisting text file."},
      {"file_text_close", {33.0}, "Trying to close unexisting text file."},
      {"file_read_string", {}, "File not opened for reading."},
      {"file_writeln", {}, "File not opened for writing."},
  };
  for (const Case& c : cases) {
    ClearLastError();
    // Unused positions keep default RValues; only the first two are passed, which covers every
    // case.
    RValue args[3];
    for (size_t i = 0; i < c.args.size(); ++i) args[i] = c.args[i];
    CallFn(c.fn, {args[0], args[1]});
    EXPECT_EQ(LastErrorMessage(), c.message) << c.fn;
  }
  // A file open for reading is not open for writing.
  WriteFile("r.txt", "x");
  RValue id = CallFn("file_text_open_read", {"r.txt"});
  ClearLastError();
  CallFn("file_text_writeln", {id});
  EXPECT_EQ(LastErrorMessage(), "File not opened for writing.");
  // 32 text slots, then the maximum.
  for (int i = 2; i <= 32; ++i) EXPECT_EQ(CallFn("file_text_open_write", {"w" + std::to_string(i)}).real, i);
  ClearLastError();
  EXPECT_EQ(CallFn("file_text_open_write", {"w33"}).real, -1);
  EXPECT_EQ(LastErrorMessage(), "Cannot open another file (maximum exceeded).");
  EXPECT_FALSE(std::filesystem::exists("w33"));
}

TEST_F(SystemTest, SingleTextFile) {
  CallFn("file_open_write", {"s.txt"});
  CallFn("file_write_string", {"a b"});
  CallFn("file_writeln");
  CallFn("file_write_real", {-2.0});
  CallFn("file_close");
  // The single-file functions take no id; -2 is written as " -2".
  EXPECT_EQ(ReadFile("s.txt"), "a b\r\n -2");
  CallFn("file_open_append", {"s.txt"});
  CallFn("file_writeln");
  CallFn("file_close");
  CallFn("file_open_read", {"s.txt"});
  EXPECT_EQ(CallFn("file_read_string").str, "a b");
  CallFn("file_readln");
  // The append added a CR LF, so eoln is true after -2 and the next readln reaches eof.
  EXPECT_EQ(CallFn("file_read_real").real, -2);
  EXPECT_EQ(CallFn("file_eoln").real, 1);
  CallFn("file_readln");
  EXPECT_EQ(CallFn("file_eof").real, 1);
  // Opening a missing file for reading closes the old one silently.
  CallFn("file_open_read", {"nothing.txt"});
  EXPECT_EQ(LastErrorMessage(), "");
  CallFn("file_eof");
  EXPECT_EQ(LastErrorMessage(), "File not opened for reading.");
}

TEST_F(SystemTest, BinaryFiles) {
  // Mode 0 creates a missing file.
  RValue id = CallFn("file_bin_open", {"new.bin", 0.0});
  EXPECT_EQ(id.real, 1);
  EXPECT_TRUE(std::filesystem::exists("new.bin"));
  CallFn("file_bin_close", {id});

  id = CallFn("file_bin_open", {"data.bin", 2.0});
  // Bytes are rounded half to even and kept modulo 256: 263 gives 7, -1 gives 255, 2.5 gives 2.
  for (double b : {1.0, 255.0, 256.0 + 7, -1.0, 2.5}) CallFn("file_bin_write_byte", {id, b});
  EXPECT_EQ(CallFn("file_bin_size", {id}).real, 5);
  EXPECT_EQ(CallFn("file_bin_position", {id}).real, 5);
  CallFn("file_bin_seek", {id, 1.0});
  EXPECT_EQ(CallFn("file_bin_read_byte", {id}).real, 255);
  EXPECT_EQ(CallFn("file_bin_read_byte", {id}).real, 7);
  EXPECT_EQ(CallFn("file_bin_read_byte", {id}).real, 255);
  EXPECT_EQ(CallFn("file_bin_read_byte", {id}).real, 2);  // 2.5 rounds to even
  EXPECT_EQ(LastErrorMessage(), "");
  // A read at the end gives 0 and a message.
  EXPECT_EQ(CallFn("file_bin_read_byte", {id}).real, 0);
  EXPECT_EQ(LastErrorMessage(), "Error reading byte.");
  ClearLastError();
  // A negative position is refused with its own message.
  CallFn("file_bin_seek", {id, -3.0});
  EXPECT_EQ(LastErrorMessage(), "Error seeking.");
  // rewrite empties the open file.
  CallFn("file_bin_rewrite", {id});
  EXPECT_EQ(CallFn("file_bin_size", {id}).real, 0);
  CallFn("file_bin_close", {id});
  EXPECT_EQ(ReadFile("data.bin"), "");

  struct Case {
    const char* fn;
    const char* message;
  } unopened[] = {{"file_bin_rewrite", "Trying to rewrite unopened file."},
                  {"file_bin_close", "Trying to close unopened file."},
                  {"file_bin_size", "File is not opened."},
                  {"file_bin_position", "File is not opened."},
                  {"file_bin_seek", "File is not opened."},
                  {"file_bin_read_byte", "File is not opened."},
                  {"file_bin_write_byte", "File is not opened."}};
  for (const Case& c : unopened) {
    ClearLastError();
    // Slot 4 was never opened; the extra 0.0 fills the second argument seek and write_byte take.
    CallFn(c.fn, {4.0, 0.0});
    EXPECT_EQ(LastErrorMessage(), c.message) << c.fn;
  }

  // 32 slots; the 33rd fails; a closed slot is reused first.
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(CallFn("file_bin_open", {"b" + std::to_string(i), 1.0}).real, i);
  ClearLastError();
  EXPECT_EQ(CallFn("file_bin_open", {"b33", 1.0}).real, -1);
  EXPECT_EQ(LastErrorMessage(), "Cannot open another file (maximum exceeded).");
  // The freed slot is the lowest free one, so the next open gets 5 again.
  CallFn("file_bin_close", {5.0});
  EXPECT_EQ(CallFn("file_bin_open", {"b5", 1.0}).real, 5);
  ResetFileTables();
  ClearLastError();
  std::filesystem::create_directory("adir");
  // After ResetFileTables, a directory still fails to open, with a message of its own rather than
  // the maximum-exceeded one.
  EXPECT_EQ(CallFn("file_bin_open", {"adir", 2.0}).real, -1);
  EXPECT_EQ(LastErrorMessage(), "Error opening binary file.");
}

TEST(PathLayer, SpellingOfWindowsPaths) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a\\b\\c.txt", "a/b/c.txt"}, {"C:\\games\\x", "/games/x"}, {"d:rel\\x", "rel/x"},
               {"C:", "."},                 {"a\\\\b//c", "a/b/c"},        {"", ""},
               {"..\\up", "../up"},         {"1:x", "1:x"},                 {"\\\\server\\share", "/server/share"}};
  // Backslashes become slashes, repeated separators collapse, and a letter drive is dropped ("C:"
  // alone becomes "."); a digit before ":" is not a drive.
  for (const Case& c : cases) EXPECT_EQ(NormalisePath(c.in), c.out) << c.in;
}

TEST_F(SystemTest, WindowsPathsWithBackslashesDrivesAndWrongCase) {
  std::filesystem::create_directories("Data/Sub");
  WriteFile("Data/Sub/File.TXT", "x");
  // Each path component is matched case-insensitively against existing entries.
  EXPECT_EQ(CallFn("file_exists", {"data\\sub\\file.txt"}).real, 1);
  EXPECT_EQ(CallFn("file_exists", {"DATA/SUB/FILE.TXT"}).real, 1);
  EXPECT_EQ(CallFn("file_exists", {"data\\sub"}).real, 0);  // a directory is not a file
  EXPECT_EQ(CallFn("directory_exists", {"data\\SUB\\"}).real, 1);
  // A bare drive, with or without a backslash, is an existing directory.
  EXPECT_EQ(CallFn("directory_exists", {"C:"}).real, 1);
  EXPECT_EQ(CallFn("directory_exists", {"c:\\"}).real, 1);
  EXPECT_EQ(CallFn("file_exists", {"C:" + dir_ + "/data\\sub\\file.txt"}).real, 1);
  // New files go into the existing directories, under the name as written.
  RValue id = CallFn("file_text_open_write", {"DATA\\sub\\New.txt"});
  CallFn("file_text_close", {id});
  // The existing Data/Sub directories are reused and only the new leaf takes the written spelling.
  EXPECT_TRUE(std::filesystem::exists("Data/Sub/New.txt"));
  // An exact match wins over a case-insensitive one.
  WriteFile("Data/Sub/file.txt", "exact");
  id = CallFn("file_text_open_read", {"data\\sub\\file.txt"});
  // With File.TXT and file.txt both present, the exact spelling is opened.
  EXPECT_EQ(CallFn("file_text_read_string", {id}).str, "exact");
}

TEST_F(SystemTest, CopyAndRenameNeverLoseData) {
  WriteFile("a.txt", "precious");
  // Copying a file onto itself, under another case or through a hard link, must leave its
  // contents.
  CallFn("file_copy", {"a.txt", "a.txt"});
  EXPECT_EQ(ReadFile("a.txt"), "precious");
  CallFn("file_copy", {"a.txt", "A.TXT"});  // the same file under another case
  EXPECT_EQ(ReadFile("a.txt"), "precious");
  std::filesystem::create_hard_link("a.txt", "link.txt");
  CallFn("file_copy", {"a.txt", "link.txt"});
  EXPECT_EQ(ReadFile("a.txt"), "precious");

  WriteFile("b.txt", "old");
  CallFn("file_copy", {"a.txt", "b.txt"});  // replaces an existing target
  EXPECT_EQ(ReadFile("b.txt"), "precious");
  CallFn("file_copy", {"a.txt", "c.txt"});
  EXPECT_EQ(ReadFile("c.txt"), "precious");

  WriteFile("d.txt", "other");
  // rename refuses an existing target, yet allows a change of case alone.
  CallFn("file_rename", {"c.txt", "d.txt"});  // onto an existing file: refused
  EXPECT_EQ(ReadFile("c.txt"), "precious");
  EXPECT_EQ(ReadFile("d.txt"), "other");
  CallFn("file_rename", {"c.txt", "e.txt"});
  EXPECT_FALSE(std::filesystem::exists("c.txt"));
  EXPECT_EQ(ReadFile("e.txt"), "precious");
  CallFn("file_rename", {"e.txt", "E.TXT"});  // only the spelling changes
  EXPECT_EQ(ReadFile("E.TXT"), "precious");
  EXPECT_FALSE(std::filesystem::exists("e.txt"));
  // LINK.TXT matches link.txt, a hard link to a.txt, so the rename is refused.
  CallFn("file_rename", {"a.txt", "LINK.TXT"});  // another name of the same file exists
  EXPECT_EQ(ReadFile("a.txt"), "precious");
  CallFn("file_delete", {"e.txt"});
  // Deleting e.txt removes E.TXT, found case-insensitively.
  EXPECT_FALSE(std::filesystem::exists("E.TXT"));
  CallFn("file_delete", {"nothing"});  // silent
  // A missing source copies nothing and leaves no message.
  CallFn("file_copy", {"nothing", "x"});
  EXPECT_EQ(LastErrorMessage(), "");
  EXPECT_FALSE(std::filesystem::exists("x"));

  // Every missing level of a backslash path is created.
  CallFn("directory_create", {"one\\two\\three"});
  EXPECT_TRUE(std::filesystem::is_directory("one/two/three"));
  EXPECT_EQ(CallFn("directory_exists", {"ONE\\Two"}).real, 1);
}

// Collects names from file_find_first, then file_find_next until an empty string, in the order
// they come.
std::vector<std::string> FindAll(const char* mask, double attributes) {
  std::vector<std::string> names;
  for (std::string n = CallFn("file_find_first", {mask, attributes}).str.str(); !n.empty();
       n = CallFn("file_find_next").str.str())
    names.push_back(n);
  return names;
}

TEST_F(SystemTest, FindWithWildcardsAndAttributes) {
  for (const char* f : {"a.txt", "B.TXT", "c.dat", "noext", ".hidden", "sub/in.txt"}) {
    std::filesystem::create_directories(std::filesystem::path(f).parent_path().empty()
                                            ? "."
                                            : std::filesystem::path(f).parent_path());
    WriteFile(f, "x");
  }
  using V = std::vector<std::string>;
  // Masks match case-insensitively, in case-insensitive name order; "*.*" also matches names
  // without an extension and "*." only those; the dot-file needs kAttrHidden, and directories,
  // with "." and "..", need kAttrDirectory.
  EXPECT_EQ(FindAll("*.txt", 0), (V{"a.txt", "B.TXT"}));
  EXPECT_EQ(FindAll("*.*", 0), (V{"a.txt", "B.TXT", "c.dat", "noext"}));
  EXPECT_EQ(FindAll("*.", 0), (V{"noext"}));
  EXPECT_EQ(FindAll("?.dat", 0), (V{"c.dat"}));
  EXPECT_EQ(FindAll("*", kAttrHidden), (V{".hidden", "a.txt", "B.TXT", "c.dat", "noext"}));
  EXPECT_EQ(FindAll("*", kAttrDirectory), (V{".", "..", "a.txt", "B.TXT", "c.dat", "noext", "sub"}));
  // A mask may name a directory, in Windows spelling and any case; the search does not go into
  // subdirectories otherwise.
  EXPECT_EQ(FindAll("SUB\\*.TXT", 0), (V{"in.txt"}));
  EXPECT_EQ(FindAll("*.none", 0), V{});
  CallFn("file_find_first", {"*.txt", 0.0});
  CallFn("file_find_close");
  // After file_find_close, file_find_next gives an empty string.
  EXPECT_EQ(CallFn("file_find_next").str, "");

  // file_attributes gives -1 for a missing file, otherwise 1 or 0 for whether it has the asked
  // attribute.
  EXPECT_EQ(CallFn("file_attributes", {"missing", 0.0}).real, -1);
  EXPECT_EQ(CallFn("file_attributes", {"sub", double(kAttrDirectory)}).real, 1);
  EXPECT_EQ(CallFn("file_attributes", {"a.txt", double(kAttrDirectory)}).real, 0);
  EXPECT_EQ(CallFn("file_attributes", {".hidden", double(kAttrHidden)}).real, 1);
  ::chmod("c.dat", 0444);
  if (::geteuid() != 0) {  // root may write anything
    EXPECT_EQ(CallFn("file_attributes", {"c.dat", double(kAttrReadOnly)}).real, 1);
  }
}

TEST_F(SystemTest, FileNamesFollowWindowsRules) {
  struct Case {
    const char* fn;
    const char* in;
    const char* out;
  } cases[] = {
      {"filename_name", "C:\\dir\\file.txt", "file.txt"},
      {"filename_name", "dir/file.txt", "file.txt"},
      {"filename_name", "file", "file"},
      {"filename_path", "C:\\dir\\file.txt", "C:\\dir\\"},
      {"filename_path", "file.txt", ""},
      {"filename_dir", "C:\\dir\\file.txt", "C:\\dir"},
      {"filename_dir", "C:\\file.txt", "C:\\"},
      {"filename_dir", "C:file.txt", "C:"},
      {"filename_dir", "/home/x/y.txt", "/home/x"},
      {"filename_drive", "C:\\dir\\file.txt", "C:"},
      {"filename_drive", "\\\\server\\share\\x", "\\\\server\\share"},
      {"filename_drive", "dir\\file", ""},
      {"filename_ext", "C:\\dir.d\\file.tar.gz", ".gz"},
      {"filename_ext", "C:\\dir.d\\file", ""},
      {"filename_ext", "x.", "."},
  };
  // Both slash kinds separate; path keeps the trailing backslash, dir drops it except after a
  // drive root; drive is a letter and colon or a UNC server and share; ext looks only past the
  // name's last dot, so a dotted directory does not count.
  for (const Case& c : cases) EXPECT_EQ(CallFn(c.fn, {c.in}).str, c.out) << c.fn << " " << c.in;
  EXPECT_EQ(CallFn("filename_change_ext", {"C:\\a.b\\file.txt", ".dat"}).str, "C:\\a.b\\file.dat");
  EXPECT_EQ(CallFn("filename_change_ext", {"C:\\a.b\\file", ".dat"}).str, "C:\\a.b\\file.dat");
  // An empty new extension removes the old one.
  EXPECT_EQ(CallFn("filename_change_ext", {"f.txt", ""}).str, "f");
}

TEST_F(SystemTest, DisksParametersAndEnvironment) {
  // No argument or "" means the current drive; a lowercase letter works, and an unknown letter or
  // a digit gives -1.
  EXPECT_GT(CallFn("disk_free").real, 0);
  EXPECT_GT(CallFn("disk_size", {""}).real, 0);
  EXPECT_GT(CallFn("disk_size", {"c"}).real, 0);
  EXPECT_EQ(CallFn("disk_free", {"Q"}).real, -1);
  EXPECT_EQ(CallFn("disk_size", {"1"}).real, -1);

  setenv("LUDORA_TEST_VAR", "a;b c", 1);
  // The value comes back unchanged, semicolon and space included; an unset variable gives "".
  EXPECT_EQ(CallFn("environment_get_variable", {"LUDORA_TEST_VAR"}).str, "a;b c");
  EXPECT_EQ(CallFn("environment_get_variable", {"LUDORA_NO_SUCH_VAR"}).str, "");
}

}  // namespace
