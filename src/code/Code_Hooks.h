// What the code floor asks of the floors above it. Every member is filled in
// shell/Runner_Connect.cpp; an empty member answers as its comment says, so
// the code language runs on its own (the tool's eval, the unit tests).
#pragma once

#include <string>

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Binder.h"
#include "code/Event_Context.h"
#include "code/Variable_Main.h"

struct RCodeHooks {
  ErrorHooks errors;                  // error window, input clear, abort
  InstanceLookup instances;           // the live room's instances
  CompileNameLookup names;            // resource names and trigger constants
  EventNaming eventNames;             // names in error texts
  ExtensionFunctionHooks extensions;  // functions of extension packages
  // Where show_debug_message sends its text (the debug window); empty: dropped.
  void (*debugMessage)(const std::string& text) = nullptr;

  void Reset() { *this = RCodeHooks(); }
};
extern RCodeHooks CodeHooks;
