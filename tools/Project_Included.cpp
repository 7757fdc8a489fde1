// Included files in the project form: their fields come from
// CDataFile::Fields (the data as a file of the project).
#include "Project_Fields.h"
#include "gamefile/IncludedFile_Class.h"

void SaveIncludedFilesJson(ProjectWriter& w, json& g) {
  g["includedFiles"] = ListJson(w, IncludedFiles, [](const CDataFile& f) { return f.fileName; });
}

void LoadIncludedFilesJson(ProjectReader& r, const json& g) { ReadList(r, g, "includedFiles", IncludedFiles); }
