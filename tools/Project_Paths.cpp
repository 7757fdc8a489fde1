// Paths in the project form: their fields come from CPath::Fields.
#include "Project_Fields.h"
#include "world/Path_Class.h"

void SavePathsJson(ProjectWriter& w, json& g) { g["paths"] = TableJson(w, Paths); }

void LoadPathsJson(ProjectReader& r, const json& g) { ReadTable(r, g, "paths", Paths); }
