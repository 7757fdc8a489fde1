// The pages of docs/reference/ as they were when the tool was built, so an
// installed ludora prints the reference without the source tree. The build
// writes their definition (tools/Reference_Pages.cmake).
#pragma once

struct ReferencePageText {
  const char* file;  // "drawing.md"
  const char* text;  // the whole Markdown page
};

extern const ReferencePageText kReferencePages[];
extern const int kReferencePageCount;
