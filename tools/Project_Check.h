// The parts of the project check that work on code: messages pointing into
// a unit's text, the compiler's failures told in the author's terms, and
// the look across every unit at names read but assigned nowhere.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "code/Code_Main.h"

// One unit of the project's code as the check compiled it.
struct CheckedUnit {
  std::string label;  // the file, or "game.json (where)"
  std::string text;
  std::unique_ptr<CCode> code;  // compiled
};

// One unit of code the last check read, compiled or not: its label and
// its text as the game stores it.
struct CodeUnitText {
  std::string label;
  std::string text;
};
// Every unit of code the last check of a project read.
const std::vector<CodeUnitText>& CheckedCode();

// "LABEL:LINE:COLUMN: message", then the line and a caret under the column
// of the 1-based position.
std::string CodeMessage(const std::string& label, const std::string& text, int position,
                        const std::string& message);

// The message for a unit that did not compile, from the compiler's message
// and what its parser knew: a call's argument count, the opening of a block
// left open, the nearest name for an unknown function.
std::string CompileFailureMessage(const std::string& label, const std::string& text, const CCode& code);

// Warnings for the names the units read and no unit assigns (nor declares
// with var or globalvar): misspelt resources, constants and variables.
// `assignedElsewhere` are names given values outside the units (game and
// extension constants, the variables of "var" actions).
std::vector<std::string> UnassignedNameWarnings(const std::vector<CheckedUnit>& units,
                                                const std::set<std::string>& assignedElsewhere);
