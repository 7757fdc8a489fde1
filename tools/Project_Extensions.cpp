// Extension packages in the project form: their fields come from
// CExtensionPackage::Fields, the files' bytes are files of the project in
// extensions/PACKAGE/.
#include "Project_Fields.h"
#include "code/Extension_Class.h"

void SaveExtensionsJson(ProjectWriter& w, json& g) {
  json pkgs = json::array();
  for (const auto& p : ExtensionPackages) {
    json j;
    WriteFields(w, j, p.name, p);
    pkgs.push_back(std::move(j));
  }
  g["extensions"] = pkgs;
}

void LoadExtensionsJson(ProjectReader& r, const json& g) {
  const json& pkgs = r.Array(g, "extensions", "");
  for (size_t i = 0; i < pkgs.size(); ++i) {
    CExtensionPackage p;
    ReadFields(r, pkgs[i], At("extensions", i), p);
    ExtensionPackages.push_back(std::move(p));
  }
}
