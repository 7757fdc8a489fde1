// Sprites and backgrounds in the project form: their fields come from
// CSprite::Fields and CBackground::Fields (pictures as PNG files).
#include "Project_Fields.h"
#include "graphics/sprite/Background_Class.h"
#include "graphics/sprite/Sprite_Class.h"

void SaveSpritesJson(ProjectWriter& w, json& g) { g["sprites"] = TableJson(w, Sprites); }

void LoadSpritesJson(ProjectReader& r, const json& g) { ReadTable(r, g, "sprites", Sprites); }

void SaveBackgroundsJson(ProjectWriter& w, json& g) { g["backgrounds"] = TableJson(w, Backgrounds); }

void LoadBackgroundsJson(ProjectReader& r, const json& g) { ReadTable(r, g, "backgrounds", Backgrounds); }
