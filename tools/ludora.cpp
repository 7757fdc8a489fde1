// The ludora command: packs, unpacks and inspects games, and answers
// questions about the runtime.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "Tool_Commands.h"
#include "gamefile/Game_Data.h"

// Declared ahead because the command table below names Help before its definition.
static int Help(int, char**);
int RunFunctionsCommand(int, char**);  // Tool_Functions.cpp
int RunEvalCommand(int, char**);       // Tool_Eval.cpp

// Each command adds one line here.
const ToolCommand kToolCommands[] = {
    {"help", "                   list the commands", Help},
    {"pack", "PROJECT -o GAME    make a runnable game from a project [--runner FILE];\n"
             "       pack --check-deps GAME   list the libraries a game needs that are missing here", PackCommand},
    {"unpack", "GAME -o PROJECT  make a project from a game", UnpackCommand},
    {"inspect", "GAME            print the settings and every resource of a game", InspectCommand},
    {"functions", "[--missing|--markdown]  list built-in functions: name, argument count, built or missing\n"
                  "       (--markdown: the table of docs/functions.md);\n"
                  "       functions NAME    what a function does, its arguments and its result\n"
                  "       functions --constants-markdown   every built-in constant (docs/reference/constants.md)",
     RunFunctionsCommand},
    {"check", "PROJECT         check a project as pack does, without writing a game", CheckCommand},
    {"run", "PROJECT           pack a project into a temporary game and play it [--headless] [--debug]\n"
            "                         [--watch] [-- ARGS] (--debug: in debug mode, whatever game.json says;\n"
            "                         --watch: check and play again after each change to the project's files)",
     RunCommand},
    {"new", "NAME              make a small playable project in the folder NAME", NewCommand},
    {"eval", "CODE              run a code text for a temporary instance; show_debug_message prints", RunEvalCommand},
};
// Counts the table's entries, so adding a line to the table needs no other change.
const int kToolCommandCount = sizeof kToolCommands / sizeof kToolCommands[0];

// Prints each command's name and usage text; the usage strings carry their own newlines and
// indentation for continuation lines.
static void Usage(FILE* out) {
  std::fprintf(out, "usage: ludora COMMAND [ARGS]\n\ncommands:\n");
  for (int i = 0; i < kToolCommandCount; ++i)
    std::fprintf(out, "  %s %s\n", kToolCommands[i].name, kToolCommands[i].usage);
  std::fprintf(out, "\n  --help, --version\n");
}

static int Help(int, char**) {
  Usage(stdout);
  return 0;
}

int main(int argc, char** argv) {
  // Past a file-size limit a write fails with a clear message instead.
  std::signal(SIGXFSZ, SIG_IGN);
  KeepUnusedBlocks = true;  // a game unpacked and packed again keeps every block
  // Without a command name the usage goes to stderr and the exit status is 2, as for an unknown
  // command.
  if (argc < 2) {
    Usage(stderr);
    return 2;
  }
  // Help ignores its arguments, so it is called here with none.
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) return Help(0, nullptr);
  if (std::strcmp(argv[1], "--version") == 0) {
    // LUDORA_VERSION has to be defined at build time as a string for %s.
    std::printf("ludora %s\n", LUDORA_VERSION);
    return 0;
  }
  // Each command gets argv shifted by one, so its argv[0] is the command name and its own
  // arguments start at argv[1]; the first matching name wins.
  for (int i = 0; i < kToolCommandCount; ++i)
    if (std::strcmp(argv[1], kToolCommands[i].name) == 0) return kToolCommands[i].run(argc - 1, argv + 1);
  // Exit status 2 marks misuse, like the usage cases above, while a command's own status passes
  // through unchanged.
  std::fprintf(stderr, "ludora: unknown command '%s' (try 'ludora help')\n", argv[1]);
  return 2;
}
