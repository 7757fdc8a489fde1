// Time lines and objects in the project form, with their events and
// actions: their fields come from CTimeLine::Fields and CObject::Fields.
#include "Project_Fields.h"
#include "world/Object_Class.h"
#include "world/TimeLine_Class.h"

void SaveTimeLinesJson(ProjectWriter& w, json& g) { g["timelines"] = TableJson(w, TimeLines); }

void LoadTimeLinesJson(ProjectReader& r, const json& g) { ReadTable(r, g, "timelines", TimeLines); }

void SaveObjectsJson(ProjectWriter& w, json& g) { g["objects"] = TableJson(w, Objects); }

void LoadObjectsJson(ProjectReader& r, const json& g) { ReadTable(r, g, "objects", Objects); }
