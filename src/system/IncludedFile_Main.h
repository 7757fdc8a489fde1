// The export and removal of included files, with the three built-in
// functions that act on them.
#pragma once

#include <cstdint>

#include "system/System_TempDir.h"

// What all exports of a run may write together (2 GB; tests lower it), so
// that a small game cannot fill the disk by exporting one large file again
// and again; and what they have written so far.
extern int64_t IncludedExportTotal;
extern int64_t IncludedExported;

// Exports one included file as at start-up; false when it is not stored.
bool ExportIncludedFile(int index);
// The "Extracting included files" step: exports every included file.
bool ExportAllIncludedFiles();
// At game end: deletes the exported copies marked for removal that this run
// created.
void RemoveAllIncludedFiles();

// Registers export_include_file, export_include_file_location and
// discard_include_file.
void RegisterDataFileFunctions();
