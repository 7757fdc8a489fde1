// The choosers' logic without their windows: the file-type filter, the
// folder listing and its order, the browser's navigation and its answers,
// the menu items and their keys, colours; and the seven functions headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/Dialog_Color.h"
#include "shell/Dialog_FileFilter.h"
#include "shell/Dialog_Folder.h"
#include "shell/Dialog_Menu.h"
#include "support/BuiltinCall.h"
#include "support/RunProcess.h"
#include "world/World_Input.h"

namespace {

namespace fs = std::filesystem;

// "description=pattern;pattern" for each entry, joined with " / ".
std::string Describe(const std::vector<RFileFilter>& filters) {
  std::string out;
  for (const RFileFilter& f : filters) {
    if (!out.empty()) out += " / ";
    out += f.description + "=";
    // Patterns are joined by ';' with nothing before the first, so {"*.png", "*.BMP"} gives
    // "*.png;*.BMP", and an entry with no patterns ends right after the '='.
    for (size_t i = 0; i < f.patterns.size(); ++i) out += (i ? ";" : "") + f.patterns[i];
  }
  return out;
}

TEST(DialogFilter, ParsesPairsOfDescriptionAndPatterns) {
  // Descriptions and pattern lists alternate across '|'. A list is split on ';' with spaces
  // trimmed. A trailing description with no list uses itself as its pattern ("Logs"), and a lone
  // item is both description and pattern. An empty list or one of bare separators becomes "*", and
  // an empty or blank filter gives no entries at all.
  const struct { const char* filter; const char* parsed; } cases[] = {
      {"Text files|*.txt|All files|*.*", "Text files=*.txt / All files=*.*"},
      {"Pictures|*.png; *.BMP ;*.jpg", "Pictures=*.png;*.BMP;*.jpg"},
      {"Text|*.txt|Logs", "Text=*.txt / Logs=Logs"},
      {"*.txt", "*.txt=*.txt"},
      {"Anything|", "Anything=*"},
      {"Odd|;;", "Odd=*"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(ParseFileFilter(c.filter)), c.parsed) << c.filter;
}

TEST(DialogFilter, MatchesNamesIgnoringCase) {
  // Matching ignores case on both sides and must cover the whole name: '*' spans any run, even an
  // empty one, and '?' exactly one character, so "save?.sav" rejects "save10.sav". "*.*" still
  // accepts "README", which has no dot, and a list matches when any one of its patterns does.
  const struct { const char* patterns; const char* name; bool matches; } cases[] = {
      {"*.txt", "notes.txt", true},     {"*.txt", "NOTES.TXT", true},   {"*.TXT", "notes.Txt", true},
      {"*.txt", "notes.txt.bak", false}, {"*.txt", "txt", false},        {"*.*", "README", true},
      {"*.*", "a.b.c", true},           {"*", "", true},                {"save?.sav", "save1.sav", true},
      {"save?.sav", "save10.sav", false}, {"*.png;*.bmp", "x.BMP", true}, {"*.png;*.bmp", "x.gif", false},
      {"level*", "Level3", true},
  };
  for (const auto& c : cases) {
    // The "f|" prefix makes the patterns the list of a single entry, which [0] takes.
    const RFileFilter f = ParseFileFilter(std::string("f|") + c.patterns)[0];
    EXPECT_EQ(FileFilterMatches(f, c.name), c.matches) << c.patterns << " " << c.name;
  }
}

// Only the file's existence matters to the listings, so any content will do.
void Touch(const std::string& path) { WriteFile(path, "x"); }

// A folder with files and folders of mixed case, a hidden file and folder,
// and a dangling link.
std::string SampleFolder() {
  const std::string dir = MakeTempDir("dialog-list");
  // A.TXT and a.txt differ only by case, so their relative order is pinned down, and the
  // dot-prefixed names are ones the listings are expected to leave out.
  for (const char* f : {"b.txt", "A.TXT", "c.png", "a.txt", ".hidden.txt", "Zeta.txt", "\xC3\xA9t\xC3\xA9.txt"})
    Touch(dir + "/" + f);
  for (const char* d : {"sub", "Alpha", "beta", ".git"}) fs::create_directory(dir + "/" + d);
  // The link target is never created, and the listings drop this link; the Save test still treats
  // its name as taken.
  fs::create_symlink(dir + "/nowhere.txt", dir + "/dangling.txt");
  // This link points at sub, so it is listed among the folders as link/.
  fs::create_directory_symlink(dir + "/sub", dir + "/link");
  return dir;
}

std::string Names(const std::vector<RFolderEntry>& entries) {
  std::string out;
  // Folders carry a trailing '/' so the expected strings show where the folder block ends.
  for (const RFolderEntry& e : entries) out += (out.empty() ? "" : " ") + e.name + (e.folder ? "/" : "");
  return out;
}

TEST(DialogFolder, ListsFoldersFirstEachSortedIgnoringCase) {
  const std::string dir = SampleFolder();
  std::vector<RFolderEntry> entries;
  // Folders come first and each group is sorted without regard to case; hidden entries and the
  // dangling link are dropped. The second argument asks for files, and a null filter keeps every
  // file.
  ASSERT_TRUE(ListFolder(dir, true, nullptr, entries));
  // A.TXT sorts just before a.txt, and the name with escaped bytes sorts after every ASCII name.
  EXPECT_EQ(Names(entries), "Alpha/ beta/ link/ sub/ A.TXT a.txt b.txt c.png Zeta.txt \xC3\xA9t\xC3\xA9.txt");
  const RFileFilter text = ParseFileFilter("Text|*.txt")[0];
  // The filter applies only to files; folders are listed whatever their names.
  ASSERT_TRUE(ListFolder(dir, true, &text, entries));
  EXPECT_EQ(Names(entries), "Alpha/ beta/ link/ sub/ A.TXT a.txt b.txt Zeta.txt \xC3\xA9t\xC3\xA9.txt");
  // Names on disk are UTF-8; the game's patterns are 8-bit, one character a byte.
  for (const char* patterns : {"\xE9t\xE9.txt", "?t?.txt"}) {
    // Both patterns find the UTF-8 name, so the name is brought to one byte per character before
    // matching: a one-byte pattern character lines up with its two-byte form on disk, and '?'
    // covers it.
    const RFileFilter f = ParseFileFilter(std::string("f|") + patterns)[0];
    ASSERT_TRUE(ListFolder(dir, true, &f, entries));
    EXPECT_EQ(Names(entries), "Alpha/ beta/ link/ sub/ \xC3\xA9t\xC3\xA9.txt") << patterns;
  }
  // With the second argument false, no files are listed.
  ASSERT_TRUE(ListFolder(dir, false, nullptr, entries));
  EXPECT_EQ(Names(entries), "Alpha/ beta/ link/ sub/");
  // A missing folder fails and empties the vector, so entries from the previous call are not left
  // behind.
  EXPECT_FALSE(ListFolder(dir + "/missing", true, nullptr, entries));
  EXPECT_TRUE(entries.empty());
}

TEST(DialogFolder, PathRules) {
  // CleanPath resolves '.' and '..', drops repeated and trailing slashes, and makes a relative
  // path absolute against base; '..' never climbs above '/'.
  const struct { const char* path; const char* base; const char* clean; } cleans[] = {
      {"/a/b/", "", "/a/b"},      {"/a/./b/../c", "", "/a/c"}, {"x/y", "/base", "/base/x/y"},
      {"..", "/base/in", "/base"}, {"/", "", "/"},             {"/..", "", "/"},
      {"//a//b", "", "/a/b"},
  };
  for (const auto& c : cleans) EXPECT_EQ(CleanPath(c.path, c.base), c.clean) << c.path;
  // With no base, a relative path is taken against the working directory.
  EXPECT_EQ(CleanPath("."), fs::current_path().string());
  // The parent of the root is the root itself.
  const struct { const char* folder; const char* parent; } parents[] = {{"/a/b", "/a"}, {"/a", "/"}, {"/", "/"}};
  for (const auto& c : parents) EXPECT_EQ(ParentFolder(c.folder), c.parent) << c.folder;
  // InsideRoot compares whole path components, so /rs is not inside /r, and an empty root or "/"
  // admits every path.
  const struct { const char* path; const char* root; bool inside; } roots[] = {
      {"/r", "/r", true},   {"/r/s", "/r", true}, {"/rs", "/r", false}, {"/", "/r", false},
      {"/any", "", true},   {"/any", "/", true},
  };
  for (const auto& c : roots) EXPECT_EQ(InsideRoot(c.path, c.root), c.inside) << c.path << " in " << c.root;
}

TEST(DialogBrowser, StartsWhereAskedOrInTheWorkingDirectory) {
  const std::string dir = SampleFolder();
  EXPECT_EQ(CFileBrowser(BrowseKind::Open, dir + "/sub", "").Folder(), dir + "/sub");
  // A start folder that does not exist falls back to the working directory, as an empty one does.
  EXPECT_EQ(CFileBrowser(BrowseKind::Folder, dir + "/missing", "").Folder(), fs::current_path().string());
  EXPECT_EQ(CFileBrowser(BrowseKind::Folder, "", "").Folder(), fs::current_path().string());
  // Under a root the start must be inside it.
  EXPECT_EQ(CFileBrowser(BrowseKind::Folder, "/", dir + "/sub").Folder(), dir + "/sub");
}

TEST(DialogBrowser, KeysMoveThroughTheEntriesAndIntoFolders) {
  const std::string dir = SampleFolder();
  // The first filter, Text, is active from the start, so c.png is hidden; an Open browser also
  // lists a '..' entry for the parent first.
  CFileBrowser b(BrowseKind::Open, dir, "", ParseFileFilter("Text|*.txt|Pictures|*.png"));
  EXPECT_EQ(Names(b.Entries()), "../ Alpha/ beta/ link/ sub/ A.TXT a.txt b.txt Zeta.txt \xC3\xA9t\xC3\xA9.txt");
  b.MoveHighlight(-1);  // from none, up goes to the last
  EXPECT_EQ(b.HighlightIndex(), 9);
  b.MoveHighlight(+1);  // and stays there
  EXPECT_EQ(b.HighlightIndex(), 9);
  // Highlight(-1) clears the highlight, so the next two steps down land on '..' at index 0 and
  // then Alpha/ at index 1.
  b.Highlight(-1);
  b.MoveHighlight(+1);
  b.MoveHighlight(+1);  // Alpha/: a folder leaves the name field as it was
  // Highlighting index 9 earlier copied that file's name into the field, and neither '..' nor
  // Alpha/ replaced it.
  EXPECT_EQ(b.Name(), "\xC3\xA9t\xC3\xA9.txt");
  // With a folder highlighted, Accept enters it and clears the highlight.
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::Stay);  // Enter goes into the folder
  EXPECT_EQ(b.Folder(), dir + "/Alpha");
  EXPECT_EQ(b.HighlightIndex(), -1);
  // Up goes back to the parent folder.
  b.Up();  // Backspace
  EXPECT_EQ(b.Folder(), dir);
  // The move is held at the last entry, index 9, so -2 then lands on b.txt at index 7.
  b.MoveHighlight(+10);
  b.MoveHighlight(-2);  // b.txt
  EXPECT_EQ(b.Name(), "b.txt");
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::Chosen);
  EXPECT_EQ(b.Chosen(), dir + "/b.txt");
  // SelectFilter takes a zero-based index into the parsed filters, so 1 is Pictures, and the
  // listing is rebuilt at once.
  b.SelectFilter(1);
  EXPECT_EQ(Names(b.Entries()), "../ Alpha/ beta/ link/ sub/ c.png");
  // Activate acts on an entry by its index without moving the highlight first.
  EXPECT_EQ(b.Activate(0), CFileBrowser::Outcome::Stay);  // a double click on ".."
  EXPECT_EQ(b.Folder(), ParentFolder(dir));
}

TEST(DialogBrowser, TheNameFieldDecides) {
  const std::string dir = SampleFolder();
  CFileBrowser open(BrowseKind::Open, dir, "", {}, "a.TXT");
  // Open takes only an existing file: names on disk are matched as written.
  EXPECT_EQ(open.Accept(), CFileBrowser::Outcome::Stay);
  // The failure is reported through Status(), quoting the name as typed.
  EXPECT_NE(open.Status().find("\"a.TXT\" was not found"), std::string::npos) << open.Status();
  // A typed folder name moves into that folder without choosing. A relative path is cleaned
  // against the current folder, so "sub/../c.png" picks c.png and the folder stays dir. Empty or
  // unknown names leave everything as it was.
  const struct { const char* typed; CFileBrowser::Outcome outcome; std::string chosen, folder; } cases[] = {
      {"A.TXT", CFileBrowser::Outcome::Chosen, dir + "/A.TXT", dir},
      {"sub", CFileBrowser::Outcome::Stay, "", dir + "/sub"},
      {"sub/../c.png", CFileBrowser::Outcome::Chosen, dir + "/c.png", dir},
      {"", CFileBrowser::Outcome::Stay, "", dir},
      {"missing.txt", CFileBrowser::Outcome::Stay, "", dir},
  };
  for (const auto& c : cases) {
    // A fresh browser for each case, so a folder change in one case cannot carry over to the next.
    CFileBrowser b(BrowseKind::Open, dir, "");
    b.EditName(c.typed);
    EXPECT_EQ(b.Accept(), c.outcome) << c.typed;
    // Chosen is read only for a Chosen outcome; the other cases compare the empty string with
    // itself.
    EXPECT_EQ(c.outcome == CFileBrowser::Outcome::Chosen ? b.Chosen() : "", c.chosen) << c.typed;
    EXPECT_EQ(b.Folder(), c.folder) << c.typed;
  }
  // A typed name wins over a highlighted folder the player moved away from.
  CFileBrowser b(BrowseKind::Open, dir, "");
  b.MoveHighlight(+2);  // Alpha/
  // An absolute typed path is taken as it stands, not against the current folder.
  b.EditName(dir + "/c.png");
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::Chosen);
  EXPECT_EQ(b.Chosen(), dir + "/c.png");
}

TEST(DialogBrowser, SaveAsksBeforeReplacingAFile) {
  const std::string dir = SampleFolder();
  // Save accepts a name that does not exist yet without asking anything.
  CFileBrowser b(BrowseKind::Save, dir, "", {}, "new.txt");
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::Chosen);
  EXPECT_EQ(b.Chosen(), dir + "/new.txt");
  EXPECT_FALSE(fs::exists(dir + "/new.txt"));  // choosing writes nothing
  b.EditName("b.txt");
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::AskReplace);
  EXPECT_TRUE(b.AskingReplace());
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::AskReplace);  // Enter on the list waits for the answer
  // Declining closes the question and keeps the browser open, and a later Accept asks again.
  EXPECT_EQ(b.AnswerReplace(false), CFileBrowser::Outcome::Stay);
  EXPECT_FALSE(b.AskingReplace());
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::AskReplace);
  // Only a yes answer turns the pending name into the choice.
  EXPECT_EQ(b.AnswerReplace(true), CFileBrowser::Outcome::Chosen);
  EXPECT_EQ(b.Chosen(), dir + "/b.txt");
  b.EditName("dangling.txt");  // a link to nowhere is still a name in use
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::AskReplace);
  b.AnswerReplace(false);
  // A name inside a missing folder is refused at once with a status message, and no question is
  // asked.
  b.EditName("nofolder/x.txt");
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::Stay);
  EXPECT_NE(b.Status().find("does not exist"), std::string::npos) << b.Status();
}

TEST(DialogBrowser, FolderChooserStaysUnderItsRoot) {
  const std::string dir = SampleFolder();
  fs::create_directories(dir + "/sub/deep");
  CFileBrowser b(BrowseKind::Folder, dir + "/sub", dir + "/sub");
  EXPECT_EQ(Names(b.Entries()), "deep/");  // no parent entry at the root, no files
  // Up at the root does nothing.
  b.Up();
  EXPECT_EQ(b.Folder(), dir + "/sub");
  // Open refuses '..' at the root, a sibling whose name merely starts with the root's, and '/'.
  // Each refusal leaves the folder unchanged, and the last one's status says the path is outside.
  EXPECT_FALSE(b.Open(".."));
  EXPECT_FALSE(b.Open(dir + "/subx"));
  EXPECT_FALSE(b.Open("/"));
  EXPECT_NE(b.Status().find("is outside"), std::string::npos) << b.Status();
  EXPECT_EQ(b.Folder(), dir + "/sub");
  // From no highlight, one step down lands on deep/, the only entry.
  b.MoveHighlight(+1);
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::Stay);  // Enter goes into deep
  EXPECT_EQ(b.Folder(), dir + "/sub/deep");
  // Below the root the '..' entry appears again.
  EXPECT_EQ(Names(b.Entries()), "../");
  EXPECT_EQ(b.Accept(), CFileBrowser::Outcome::Chosen);  // nothing highlighted: this folder
  EXPECT_EQ(b.Chosen(), dir + "/sub/deep");
  // With an empty root the whole file system is allowed, and "/" itself can be chosen.
  CFileBrowser whole(BrowseKind::Folder, "/", "");
  EXPECT_EQ(whole.Folder(), "/");
  EXPECT_EQ(whole.Accept(), CFileBrowser::Outcome::Chosen);
  EXPECT_EQ(whole.Chosen(), "/");
}

// Separators print as "--", and every other item as text=number.
std::string Shown(const std::vector<RMenuItem>& items) {
  std::string out;
  for (const RMenuItem& i : items) out += (out.empty() ? "" : " ") + (i.Separator() ? "--" : i.text + "=" + std::to_string(i.number));
  return out;
}

TEST(DialogMenu, ItemsAreNumberedPastSeparators) {
  // Only an item that is exactly "-" is a separator, and it takes no number. Every other item is
  // numbered, empty text included, so "A||B" gives 0, 1, 2, while "--" and "- " are ordinary
  // items. An empty list yields one empty item.
  const struct { const char* items; const char* shown; } cases[] = {
      {"A|-|B", "A=0 -- B=1"},
      {"Open|Save|-|Quit", "Open=0 Save=1 -- Quit=2"},
      {"A||B", "A=0 =1 B=2"},
      {"-", "--"},
      {"", "=0"},
      {"--|- ", "--=0 - =1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(ParseMenuItems(c.items)), c.shown) << c.items;
}

TEST(DialogMenu, ArrowsSkipSeparatorsAndWrap) {
  // Indexes are 0 A, 1 separator, 2 B, 3 C, 4 separator. Moves skip separators and wrap at both
  // ends, and from -1, down goes to the first item and up to the last.
  const std::vector<RMenuItem> items = ParseMenuItems("A|-|B|C|-");
  const struct { int from, direction, to; } cases[] = {
      {-1, +1, 0}, {0, +1, 2}, {2, +1, 3}, {3, +1, 0}, {-1, -1, 3}, {0, -1, 3}, {2, -1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NextMenuItem(items, c.from, c.direction), c.to) << c.from << " " << c.direction;
  // With only separators there is nothing to land on, so the answer stays -1.
  EXPECT_EQ(NextMenuItem(ParseMenuItems("-|-"), -1, +1), -1);
  // Choosing B of "A|-|B" (Down, Down, Enter) answers B's number.
  const std::vector<RMenuItem> ab = ParseMenuItems("A|-|B");
  // NextMenuItem returns an index into the vector (2 here), while the menu answers the item's
  // number (1), which skips the separator.
  const int b = NextMenuItem(ab, NextMenuItem(ab, -1, +1), +1);
  EXPECT_EQ(ab[size_t(b)].number, 1);
}

TEST(DialogColor, GameColoursHaveRedInTheLowByte) {
  // Red sits in bits 0-7, green in 8-15 and blue in 16-23, each divided by 255; so 0x804020 gives
  // red 0x20/255, green 0x40/255 and blue 0x80/255.
  const struct { int32_t color; float r, g, b; } cases[] = {
      {0x0000FF, 1, 0, 0}, {0x00FF00, 0, 1, 0}, {0xFF0000, 0, 0, 1}, {0x804020, 0x20 / 255.f, 0x40 / 255.f, 0x80 / 255.f},
      {int32_t(0xFF000080), 0x80 / 255.f, 0, 0},  // bits above the colour are ignored
      {-1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    float rgb[3];
    ColorToRgb(c.color, rgb);
    EXPECT_FLOAT_EQ(rgb[0], c.r) << c.color;
    EXPECT_FLOAT_EQ(rgb[1], c.g) << c.color;
    EXPECT_FLOAT_EQ(rgb[2], c.b) << c.color;
    // The round trip keeps only the low 24 bits, so -1 comes back as 0xFFFFFF.
    EXPECT_EQ(RgbToColor(rgb), c.color & 0xFFFFFF) << c.color;
  }
  // Components are held to 0..1 and rounded after scaling by 255: 0.5 gives 128 red, 1.2 gives 255
  // green and -0.1 gives 0 blue, making 0x00FF80.
  const float rounded[3] = {0.5f, 1.2f, -0.1f};
  EXPECT_EQ(RgbToColor(rounded), 0x00FF80);
}

// Headless every chooser says on stderr what it asked, answers at once and
// clears the input, as after a window.
TEST(DialogFunctions, HeadlessAnswersAtOnceAndSaysWhatWasAsked) {
  // In each case the headless answer is the default passed in. The colour comes back as given, the
  // menu default becomes whole (1.4 answers 1), and every file and folder chooser answers an empty
  // string.
  const struct {
    const char* name;
    std::vector<RValue> args;
    RValue answer;
    const char* line;
  } cases[] = {
      {"get_color", {RValue(255.0)}, RValue(255.0), "Colour dialog: default colour 255 (headless: 255)\n"},
      {"get_open_filename", {RValue("Text files|*.txt"), RValue("a.txt")}, RValue(""),
       "Open file dialog: filter \"Text files|*.txt\", name \"a.txt\" (headless: \"\")\n"},
      {"get_save_filename", {RValue("All|*.*"), RValue("")}, RValue(""),
       "Save file dialog: filter \"All|*.*\", name \"\" (headless: \"\")\n"},
      {"get_directory", {RValue("C:\\games")}, RValue(""), "Folder dialog: start \"C:\\games\" (headless: \"\")\n"},
      {"get_directory_alt", {RValue("Pick one"), RValue("")}, RValue(""),
       "Folder dialog \"Pick one\": root \"\" (headless: \"\")\n"},
      {"show_menu", {RValue("A|-|B"), RValue(-1.0)}, RValue(-1.0),
       "Menu: items \"A|-|B\", default -1 (headless: -1)\n"},
      {"show_menu_pos", {RValue(10.0), RValue(20.0), RValue("Yes|No"), RValue(1.4)}, RValue(1.0),
       "Menu: items \"Yes|No\", default 1 (headless: 1)\n"},
  };
  for (const auto& c : cases) {
    // Text typed beforehand must be cleared by each chooser, and this is checked after the call.
    SetKeyboardString("typed");
    testing::internal::CaptureStderr();
    // Arguments go into fixed slots so one of three CallFn forms can be picked by count; any count
    // other than one or two passes all four slots, as show_menu_pos needs.
    RValue slots[4];
    for (size_t i = 0; i < c.args.size(); ++i) slots[i] = c.args[i];
    const RValue got = c.args.size() == 1   ? CallFn(c.name, {slots[0]})
                       : c.args.size() == 2 ? CallFn(c.name, {slots[0], slots[1]})
                                            : CallFn(c.name, {slots[0], slots[1], slots[2], slots[3]});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.name;
    // Kind, number and text are compared separately, so a string answer of "" is not mistaken for
    // a real 0.
    EXPECT_EQ(got.kind, c.answer.kind) << c.name;
    EXPECT_EQ(got.real, c.answer.real) << c.name;
    EXPECT_EQ(got.str.str(), c.answer.str.str()) << c.name;
    EXPECT_EQ(KeyboardString(), "") << c.name << " left the input as it was";
  }
}

}  // namespace
