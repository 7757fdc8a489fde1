// Included files in the project form: their fields come from
// CDataFile::Fields (the data as a file of the project).
#include "Project_Fields.h"
#include "gamefile/IncludedFile_Class.h"

void SaveIncludedFilesJson(ProjectWriter& w, json& g) {
  json included = json::array();
  for (const auto& f : IncludedFiles) {
    json j;
    WriteFields(w, j, f.fileName, f);
    included.push_back(std::move(j));
  }
  g["includedFiles"] = included;
}

void LoadIncludedFilesJson(ProjectReader& r, const json& g) {
  const json& included = r.Array(g, "includedFiles", "");
  for (size_t i = 0; i < included.size(); ++i) {
    CDataFile f;
    ReadFields(r, included[i], At("includedFiles", i), f);
    IncludedFiles.push_back(std::move(f));
  }
}
