// Extension packages in the project form: their fields come from
// CExtensionPackage::Fields, the files' bytes are files of the project in
// extensions/PACKAGE/.
#include "Project_Fields.h"
#include "code/Extension_Class.h"

void SaveExtensionsJson(ProjectWriter& w, json& g) {
  g["extensions"] = ListJson(w, ExtensionPackages, [](const CExtensionPackage& p) { return p.name; });
}

void LoadExtensionsJson(ProjectReader& r, const json& g) { ReadList(r, g, "extensions", ExtensionPackages); }
