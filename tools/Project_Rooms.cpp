// Rooms in the project form, with their layers, views, instances and
// tiles: their fields come from CRoom::Fields.
#include "Project_Fields.h"
#include "world/Room_Class.h"

void SaveRoomsJson(ProjectWriter& w, json& g) { g["rooms"] = TableJson(w, Rooms); }

void LoadRoomsJson(ProjectReader& r, const json& g) { ReadTable(r, g, "rooms", Rooms); }
