// ludora eval CODE: compiles and runs a code text for a temporary instance
// in an otherwise empty room. CODE is statements, or one expression whose
// value is printed; a `return` prints its value too. show_debug_message
// writes to standard output, errors go to standard error, naming
// "ludora eval", and make the exit status 1.
#include <cstdio>
#include <string>
#include <vector>

#include "Tool_Commands.h"
#include "code/Code_Hooks.h"
#include "code/Code_Error.h"
#include "code/Code_Exec.h"
#include "code/Code_Main.h"
#include "shell/Runner_Connect.h"
#include "shell/Runner_Functions.h"
#include "code/Function_Misc.h"
#include "code/Variable_Main.h"
#include "gamefile/Option_Main.h"
#include "code/Instance_Class.h"

namespace {

CInstance g_instance;

// Error texts use CR line breaks; print them as lines.
void PrintLines(std::FILE* f, const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      std::fputc('\n', f);
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      std::fputc(c, f);
    }
  }
  std::fputc('\n', f);
}

// Shows an error like the error window and answers Ignore, so the code goes on.
bool PrintError(const std::string& text, bool) {
  PrintLines(stderr, text);
  return true;
}

void RoomOfOne(std::vector<CInstance*>& out) { out.push_back(&g_instance); }
void ObjectOfOne(int object, std::vector<CInstance*>& out) {
  if (object == g_instance.objectIndex) out.push_back(&g_instance);
}
CInstance* FindOne(int id) { return id == g_instance.id ? &g_instance : nullptr; }

void PrintValue(const RValue& v) {
  const std::string text = ValueToText(v);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
}

bool HasReturn(const CCode& code) {
  for (int n = 0; n < code.NodeCount(); ++n)
    if (code.Node(n).kind == kNodeReturn) return true;
  return false;
}

}  // namespace

int RunEvalCommand(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ludora eval CODE\n");
    return 2;
  }
  RegisterAllFunctions();
  ConnectSubsystems();
  Settings.DisplayErrors = true;
  Settings.WriteErrors = false;
  CodeHooks.errors.showWindow = PrintError;
  g_instance.id = 100000;
  CodeHooks.instances.roomInstances = RoomOfOne;
  CodeHooks.instances.objectInstances = ObjectOfOne;
  CodeHooks.instances.findById = FindOne;
  CodeHooks.eventNames.objectName = [](int) { return std::string("ludora eval"); };

  // Statements first; a text that is no program but an expression is
  // evaluated and its value printed ("ludora eval '1+2'" prints 3).
  CCode program(argv[1], false);
  CCode expression(argv[1], true);
  CCode* code = &program;
  if (!program.Compile()) {
    const std::string programError = Errors.codeText;
    ClearCodeError();
    if (!expression.Compile()) {
      PrintLines(stderr, programError);
      return 1;
    }
    code = &expression;
  }
  RValue result;
  const bool ran = RunAndReport(&g_instance, &g_instance, *code, result);
  if (ran && (code == &expression || HasReturn(program))) PrintValue(result);
  std::fflush(stdout);
  return Errors.occurred ? 1 : 0;
}
