// The ludora tool's code commands, run as a program: functions lists the
// registry, eval runs code and reports errors.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A status of -1 means the command could not be started or did not exit normally.
struct Output {
  std::string out;
  int status = -1;
};

// Runs the ludora tool through /bin/sh with the arguments as given (quoted
// by the caller); stderr is merged into the text when asked.
Output Ludora(const std::string& args, bool withStderr = false) {
  // Without withStderr, error output is thrown away so out holds only stdout.
  std::string command = std::string(LUDORA_BIN_DIR) + "/ludora " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
  Output o;
  FILE* p = popen(command.c_str(), "r");
  // If popen fails, the empty text and a status of -1 are returned.
  if (!p) return o;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) o.out.append(buf, n);
  // pclose waits for the shell and returns its wait status, which is decoded below.
  int status = pclose(p);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Splits on newlines; a final newline adds no empty line, so "a\nb\n" gives two lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ToolCode, FunctionsListsEveryBuiltin) {
  Output all = Ludora("functions");
  ASSERT_EQ(all.status, 0);
  std::vector<std::string> lines = Lines(all.out);
  // The registry lists 1252 functions, one per line, in a fixed order starting with
  // action_path_old.
  ASSERT_EQ(lines.size(), 1252u);
  EXPECT_EQ(lines[0], "action_path_old\t3\tbuilt");
  int built = 0;
  for (const std::string& line : lines) {
    size_t t1 = line.find('\t'), t2 = line.rfind('\t');
    // Each line needs at least two tabs, separating the name, the count and the state.
    ASSERT_NE(t1, t2) << line;
    std::string state = line.substr(t2 + 1);
    ASSERT_TRUE(state == "built" || state == "missing") << line;
    // A bool adds as 0 or 1, so this counts the built lines.
    built += state == "built";
  }
  EXPECT_NE(all.out.find("\nstring_copy\t3\tbuilt\n"), std::string::npos);
  EXPECT_NE(all.out.find("\nchoose\t-1\tbuilt\n"), std::string::npos);
  Output missing = Ludora("functions --missing");
  ASSERT_EQ(missing.status, 0);
  std::vector<std::string> missingLines = Lines(missing.out);
  // The missing list holds exactly the functions not built: together they make the full 1252.
  EXPECT_EQ(missingLines.size() + built, 1252u);
  for (const std::string& line : missingLines) EXPECT_EQ(line.substr(line.rfind('\t') + 1), "missing");
}

TEST(ToolCode, EvalPrintsDebugMessagesAndErrors) {
  // The single quotes keep /bin/sh from touching the code, so the inner double quotes reach eval.
  Output ok = Ludora("eval 'for (i = 0; i < 3; i += 1) show_debug_message(string(i) + \"!\")'");
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "0!\n1!\n2!\n");
  Output compile = Ludora("eval 'ab+;'", true);
  EXPECT_EQ(compile.status, 1);
  // A compile error prints the line, a caret under the failing position, the position and the
  // reason, then exits with 1.
  EXPECT_EQ(compile.out, "Error in code at line 1:\n   ab+;\n    ^\nat position 3: Assignment operator expected.\n");
  Output runtime = Ludora("eval 'show_debug_message(1); x = never_set; show_debug_message(2)'", true);
  EXPECT_EQ(runtime.status, 1);
  // rfind from position 0 only matches at the start, so out must begin with "1\n".
  EXPECT_EQ(runtime.out.rfind("1\n", 0), 0u);
  EXPECT_NE(runtime.out.find("Unknown variable never_set"), std::string::npos);
  // The runtime error stops the code, so the second message is never printed.
  EXPECT_EQ(runtime.out.find("\n2\n"), std::string::npos);
}

}  // namespace
