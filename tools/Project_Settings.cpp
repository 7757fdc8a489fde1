// The game settings and the game information in the project form: their
// fields come from GameSettings::Fields and RGameInfo::Fields; a field left
// out keeps its default.
#include "Project_Fields.h"
#include "gamefile/Game_Data.h"
#include "gamefile/Option_Main.h"

void SaveSettingsJson(ProjectWriter& w, json& g) {
  json s;
  WriteFields(w, s, "", Settings);
  g["settings"] = std::move(s);
}

void LoadSettingsJson(ProjectReader& r, const json& g) {
  ResetSettings();
  if (const json* s = r.Field(g, "settings", "")) r.Try(*s, [&] { ReadFields(r, *s, "settings", Settings); });
}

void SaveGameInfoJson(ProjectWriter& w, json& g) {
  json info;
  WriteFields(w, info, "", GameInfo);
  g["gameInfo"] = std::move(info);
}

void LoadGameInfoJson(ProjectReader& r, const json& g) {
  if (const json* info = r.Field(g, "gameInfo", ""))
    r.Try(*info, [&] { ReadFields(r, *info, "gameInfo", GameInfo); });
}
