// The ludora command: packs, unpacks and inspects games, and answers
// questions about the runtime.
#include <cstdio>
#include <cstring>

#include "Tool_Commands.h"

static int Help(int, char**);
int RunFunctionsCommand(int, char**);  // Tool_Functions.cpp
int RunEvalCommand(int, char**);       // Tool_Eval.cpp

// Each command adds one line here.
const ToolCommand kToolCommands[] = {
    {"help", "                   list the commands", Help},
    {"pack", "PROJECT -o GAME    make a runnable game from a project [--runner FILE]", PackCommand},
    {"unpack", "GAME -o PROJECT  make a project from a game", UnpackCommand},
    {"inspect", "GAME            print the settings and every resource of a game", InspectCommand},
    {"functions", "[--missing]  list built-in functions: name, argument count, built or missing", RunFunctionsCommand},
    {"eval", "CODE              run a code text for a temporary instance; show_debug_message prints", RunEvalCommand},
};
const int kToolCommandCount = sizeof kToolCommands / sizeof kToolCommands[0];

static int Help(int, char**) {
  std::printf("usage: ludora COMMAND [ARGS]\n\ncommands:\n");
  for (int i = 0; i < kToolCommandCount; ++i)
    std::printf("  %s %s\n", kToolCommands[i].name, kToolCommands[i].usage);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) {
    Help(0, nullptr);
    return 2;
  }
  for (int i = 0; i < kToolCommandCount; ++i)
    if (std::strcmp(argv[1], kToolCommands[i].name) == 0) return kToolCommands[i].run(argc - 1, argv + 1);
  std::fprintf(stderr, "ludora: unknown command '%s' (try 'ludora help')\n", argv[1]);
  return 2;
}
