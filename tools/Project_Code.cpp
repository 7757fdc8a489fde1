// Scripts and triggers in the project form: their fields come from
// CScript::Fields and CTrigger::Fields.
#include <memory>

#include "Project_Fields.h"
#include "code/Script_Class.h"
#include "code/Trigger_Class.h"

void SaveScriptsJson(ProjectWriter& w, json& g) { g["scripts"] = TableJson(w, Scripts); }

void LoadScriptsJson(ProjectReader& r, const json& g) { ReadTable(r, g, "scripts", Scripts); }

// A trigger's name is inside its record: the list has no "name" of its own.
void SaveTriggersJson(ProjectWriter& w, json& g) {
  json triggers = json::array();
  for (int i = 0; i < Triggers.Count(); ++i) {
    const CTrigger* t = Triggers.Get(i);
    json j;
    if (t) WriteFields(w, j, t->name, *t);
    triggers.push_back(std::move(j));
  }
  g["triggers"] = triggers;
}

void LoadTriggersJson(ProjectReader& r, const json& g) {
  const json& triggers = r.Array(g, "triggers", "");
  for (size_t i = 0; i < triggers.size(); ++i) {
    if (triggers[i].is_null()) {
      Triggers.Add(nullptr, "");
      continue;
    }
    auto t = std::make_unique<CTrigger>();
    r.Try(triggers[i], [&] { ReadFields(r, triggers[i], At("triggers", i), *t); });
    std::string name = t->name;
    Triggers.Add(std::move(t), name);
  }
}
