/*
 * Exercises the INI functions through CallFn in the fixture's temporary directory. ini_open
 * selects one current file, the write, delete and read calls then act on it, and ini_close or
 * another ini_open ends it. The tests compare exact file bytes after each change, which pins down
 * section order, case-insensitive section and key names, CR LF endings and the blank line between
 * sections. They also cover how reads treat quotes, spaces and duplicate keys, the message each
 * call gives with no file open, the paths ini_open refuses, and reals written with the decimal
 * separator.
 */
#include "System_Fixture.h"
#include "code/Code_Value.h"

namespace {

TEST_F(SystemTest, IniWritesProfileFilesExactly) {
  CallFn("ini_open", {"game.ini"});
  CallFn("ini_write_string", {"Player", "Name", "Ann"});
  CallFn("ini_write_real", {"Player", "Score", 12.5});
  CallFn("ini_write_string", {"Options", "Sound", "on"});
  CallFn("ini_write_string", {"player", "NAME", "Bob"});  // same key, other case
  CallFn("ini_write_real", {"Player", "Lives", 3.0});
  // The second write to NAME replaced the first line in place, so it stays first in [Player] and
  // takes the new key spelling while the header keeps its first spelling. Lives lands in [Player]
  // although [Options] exists by then, and 3.0 is written as 3.
  EXPECT_EQ(ReadFile("game.ini"),
            "[Player]\r\nNAME=Bob\r\nScore=12.5\r\nLives=3\r\n\r\n[Options]\r\nSound=on\r\n");
  // Deletion matches the section and key ignoring case, so PLAYER/score removes the Score line.
  CallFn("ini_key_delete", {"PLAYER", "score"});
  EXPECT_EQ(ReadFile("game.ini"), "[Player]\r\nNAME=Bob\r\nLives=3\r\n\r\n[Options]\r\nSound=on\r\n");
  // The section goes with its header, its keys and the blank line that followed it.
  CallFn("ini_section_delete", {"player"});
  EXPECT_EQ(ReadFile("game.ini"), "[Options]\r\nSound=on\r\n");
  CallFn("ini_close");
  // An empty message means none of the calls above reported an error.
  EXPECT_EQ(LastErrorMessage(), "");
}

TEST_F(SystemTest, IniReadsWithWindowsRules) {
  WriteFile("in.ini",
            "; comment\n"
            "[ Main ]\n"
            "  Key1 =  spaced value  \n"
            "quoted=\"  kept  \"\n"
            "single='x'\n"
            "half=\"open\n"
            "dup=first\n"
            "dup=second\n"
            "num=1,5e-2\n"
            "[Other]\r\n"
            "key1=other\r\n");
  CallFn("ini_open", {"IN.INI"});  // found ignoring case
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {{"main", "KEY1", "spaced value"}, {"Main", "quoted", "  kept  "}, {"Main", "single", "x"},
               {"Main", "half", "\"open"},       {"Main", "dup", "first"},      {"Other", "key1", "other"},
               {"Main", "missing", "dflt"},      {"None", "key1", "dflt"}};
  // Spaces around keys and values are trimmed. Matching quotes of either kind are stripped but the
  // spaces inside stay, and an unclosed quote is kept as text. The first of two duplicate keys
  // wins, and a missing section or key gives the default.
  for (const Case& c : cases)
    EXPECT_EQ(CallFn("ini_read_string", {c.section, c.key, "dflt"}).str, c.value) << c.key;
  // The comma in 1,5e-2 is read as the decimal point, giving 1.5e-2 = 0.015.
  EXPECT_NEAR(CallFn("ini_read_real", {"Main", "num", 0.0}).real, 0.015, 1e-15);
  EXPECT_EQ(CallFn("ini_read_real", {"Main", "missing", 2.5}).real, 2.5);
  // dup exists only under [ Main ], and the lookup ignores case.
  EXPECT_EQ(CallFn("ini_key_exists", {"MAIN", "dup"}).real, 1);
  EXPECT_EQ(CallFn("ini_key_exists", {"Other", "dup"}).real, 0);
  EXPECT_EQ(CallFn("ini_section_exists", {"other"}).real, 1);
  // A line starting with ; is a comment, not a section.
  EXPECT_EQ(CallFn("ini_section_exists", {"comment"}).real, 0);
  // A change keeps the other lines and writes CR LF.
  CallFn("ini_write_string", {"Other", "new", "1"});
  // Only the new key line is added, after the last key of [Other]. Every other line keeps its
  // text, spaces and quotes included, but LF endings become CR LF.
  EXPECT_EQ(ReadFile("in.ini"),
            "; comment\r\n[ Main ]\r\n  Key1 =  spaced value  \r\nquoted=\"  kept  \"\r\nsingle='x'\r\n"
            "half=\"open\r\ndup=first\r\ndup=second\r\nnum=1,5e-2\r\n[Other]\r\nkey1=other\r\nnew=1\r\n");
  EXPECT_EQ(LastErrorMessage(), "");
}

TEST_F(SystemTest, IniMessages) {
  struct Case {
    const char* fn;
    const char* message;
  } cases[] = {{"ini_read_string", "Trying to read from undefined INI file"},
               {"ini_read_real", "Trying to read from undefined INI file"},
               {"ini_key_exists", "Trying to read from undefined INI file"},
               {"ini_section_exists", "Trying to read from undefined INI file"},
               {"ini_write_string", "Trying to write to undefined INI file"},
               {"ini_write_real", "Trying to write to undefined INI file"},
               {"ini_key_delete", "Trying to change undefined INI file"},
               {"ini_section_delete", "Trying to change undefined INI file"}};
  // Each function is called with no file open and the same three arguments. The message says
  // whether it reads, writes or changes.
  for (const Case& c : cases) {
    ClearLastError();
    CallFn(c.fn, {"s", "k", "v"});
    EXPECT_EQ(LastErrorMessage(), c.message) << c.fn;
  }
  ClearLastError();
  // A path with a directory part, by backslash or by .., is refused.
  CallFn("ini_open", {"sub\\x.ini"});
  EXPECT_EQ(LastErrorMessage(), "INI files must be located in the same directory as the program");
  ClearLastError();
  CallFn("ini_open", {"../x.ini"});
  EXPECT_EQ(LastErrorMessage(), "INI files must be located in the same directory as the program");
  // Opening a new file closes the old one; a missing file reads as empty.
  CallFn("ini_open", {"a.ini"});
  CallFn("ini_write_string", {"s", "k", "v"});
  CallFn("ini_open", {"b.ini"});
  // Opening b.ini ended a.ini, and b.ini does not exist, so the read gives the default.
  EXPECT_EQ(CallFn("ini_read_string", {"s", "k", "none"}).str, "none");
  EXPECT_EQ(ReadFile("a.ini"), "[s]\r\nk=v\r\n");
}

TEST_F(SystemTest, IniRealUsesTheDecimalSeparator) {
  // The separator is global, so it is saved here and restored at the end. EXPECT failures do not
  // return early, so the restore always runs.
  char old = DecimalSeparator();
  SetDecimalSeparator(',');
  CallFn("ini_open", {"d.ini"});
  CallFn("ini_write_real", {"s", "x", 0.25});
  EXPECT_EQ(ReadFile("d.ini"), "[s]\r\nx=0,25\r\n");
  EXPECT_EQ(CallFn("ini_read_real", {"s", "x", 0.0}).real, 0.25);
  SetDecimalSeparator(old);
}

}  // namespace
