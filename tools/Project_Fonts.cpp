// Fonts in the project form: their fields come from CFont::Fields.
#include "Project_Fields.h"
#include "graphics/Font_Class.h"

void SaveFontsJson(ProjectWriter& w, json& g) { g["fonts"] = TableJson(w, Fonts); }

void LoadFontsJson(ProjectReader& r, const json& g) { ReadTable(r, g, "fonts", Fonts); }
