// ludora functions [--missing]: the built-in functions with their argument
// counts and whether they are built.
#include <cstdio>
#include <cstring>

#include "Tool_Commands.h"
#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "shell/Runner_Functions.h"

int RunFunctionsCommand(int argc, char** argv) {
  const bool missingOnly = argc > 1 && std::strcmp(argv[1], "--missing") == 0;
  if (argc > 1 && !missingOnly) {
    std::fprintf(stderr, "usage: ludora functions [--missing]\n");
    return 2;
  }
  RegisterAllFunctions();
  for (int i = 0; i < BuiltinCount(); ++i) {
    const RFunction* f = BuiltinAt(i);
    const bool built = BuiltinIsBuilt(i);
    if (missingOnly && built) continue;
    std::printf("%s\t%d\t%s\n", f->name, f->argCount, built ? "built" : "missing");
  }
  return 0;
}
