// Sounds in the project form: their fields come from CSound::Fields.
#include "Project_Fields.h"
#include "sound/Sound_Class.h"

void SaveSoundsJson(ProjectWriter& w, json& g) { g["sounds"] = TableJson(w, Sounds); }

void LoadSoundsJson(ProjectReader& r, const json& g) { ReadTable(r, g, "sounds", Sounds); }
