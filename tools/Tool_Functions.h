// The parts of `ludora functions` beside the plain listing, each in its own
// file.
#pragma once

#include <string>

// functions NAME: the function's entry of the reference built into the
// tool; 1 after saying on stderr that there is no such function (with the
// nearest names) or no entry for it yet.
int PrintReferenceEntry(const std::string& name);  // Tool_Reference.cpp

// functions --constants-markdown: docs/reference/constants.md.
void PrintConstantsMarkdown();  // Tool_Constants.cpp
