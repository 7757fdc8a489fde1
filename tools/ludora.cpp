// The ludora command: packs, unpacks and inspects games, and answers
// questions about the runtime.
#include <cstdio>
#include <cstring>

#include "Tool_Commands.h"

static int Help(int, char**);

// Each command adds one line here.
const ToolCommand kToolCommands[] = {
    {"help", "                   list the commands", Help},
    {"pack", "PROJECT -o GAME    make a runnable game from a project [--runner FILE]", PackCommand},
    {"unpack", "GAME -o PROJECT  make a project from a game", UnpackCommand},
    {"inspect", "GAME            print the settings and every resource of a game", InspectCommand},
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
