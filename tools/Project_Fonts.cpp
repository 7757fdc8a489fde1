// Fonts in the project form: their fields come from CFont::Fields. A font
// that gives neither glyphs nor a texture is rendered here, as the game
// data stores a font: from an installed family ("font") or from a font file
// of the project ("file"). A font that gives them (as unpack writes it) is
// kept as it is, so a game unpacked and packed again stays the same.
#include "Project_Fields.h"
#include "Project_Nearest.h"
#include "graphics/text/Font_Class.h"
#include "graphics/text/Font_Find.h"
#include "graphics/text/Font_Raster.h"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The size and range a rendered font needs to hold any character; false
// after a problem.
bool Renderable(const ProjectReader& r, const CFont& font, const std::string& where) {
  const std::string range = "characters " + std::to_string(font.first) + " to " + std::to_string(font.last);
  const struct {
    bool wrong;
    const char* key;
    std::string what;
  } kChecks[] = {
      {font.size < 1, ".size", "a font's size is at least 1"},
      {font.first > font.last, ".last", range + ": the last comes before the first"},
      {font.first <= font.last && (font.first > 255 || font.last < 0), ".first", range + " are outside 0 to 255"},
  };
  bool ok = true;
  for (const auto& check : kChecks)
    if (check.wrong) r.Problem(where + check.key, check.what), ok = false;
  return ok;
}

void TooLarge(const ProjectReader& r, const CFont& font, const std::string& where) {
  const std::string side = std::to_string(kMaxFontSheetSide);
  r.Problem(where + ".size", "at size " + std::to_string(font.size) + " the font's texture would be larger than " +
                                 side + " x " + side + " pixels");
}

void RenderFamily(const ProjectReader& r, CFont& font, const std::string& where) {
  if (!FontFamilyInstalled(font.fontName)) {
    r.Problem(where + ".font", "no installed font family is named " + Quoted(font.fontName) +
                                   DidYouMean(font.fontName, InstalledFontFamilies()));
    return;
  }
  switch (FontRasterize(font)) {
    case FontRender::Done:
      return;
    case FontRender::TooLarge:
      return TooLarge(r, font, where);
    case FontRender::NoFace:
      return r.Problem(where + ".font", "the font family " + Quoted(font.fontName) + " cannot be rendered");
  }
}

void RenderFile(const ProjectReader& r, const json& j, CFont& font, const std::string& where) {
  const std::string at = where + ".file";
  const json* file = r.Field(j, "file", where);
  if (!file->is_string()) return r.Problem(at, "expected a font file name");
  const std::string rel = file->get<std::string>();
  const size_t known = r.problems.size();
  const std::vector<uint8_t> bytes = r.NamedFile(rel, at);
  if (r.problems.size() != known) return;  // the reader has said why it cannot be read
  std::string family;
  switch (FontRasterizeFile(font, bytes, &family)) {
    case FontRender::Done:
      // The face's own name, unless the manifest gives one.
      if (!r.Field(j, "font", where) && !family.empty()) font.fontName = family;
      return;
    case FontRender::TooLarge:
      return TooLarge(r, font, where);
    case FontRender::NoFace:
      return r.Problem(at, Quoted(rel) + " is not a font file (TrueType or OpenType)");
  }
}

// Glyphs or a texture the manifest gives (unpack writes both).
bool Stored(const ProjectReader& r, const json& j, const std::string& where) {
  const json* glyphs = r.Field(j, "glyphs", where);
  return (glyphs && !(glyphs->is_array() && glyphs->empty())) || r.Field(j, "texture", where);
}

// Renders the font unless the manifest stores its glyphs or texture.
void RenderUnlessStored(const ProjectReader& r, const json& j, CFont& font, const std::string& where) {
  const bool file = r.Field(j, "file", where);
  if (Stored(r, j, where)) {
    if (file) r.Problem(where + ".file", "a font that gives its glyphs or texture is not rendered from a file");
    return;
  }
  if (!Renderable(r, font, where)) return;
  if (file)
    RenderFile(r, j, font, where);
  else
    RenderFamily(r, font, where);
}

}  // namespace

void SaveFontsJson(ProjectWriter& w, json& g) { g["fonts"] = TableJson(w, Fonts); }

void LoadFontsJson(ProjectReader& r, const json& g) {
  ReadTable(r, g, "fonts", Fonts, [&](CFont& font, const json& j, const std::string& where) {
    r.Field(j, "file", where);  // a key of fonts even when rendering is skipped
    const size_t known = r.problems.size();
    ReadFields(r, j, where, font);
    // A field read wrong has been reported; rendering would guess.
    if (r.problems.size() == known) RenderUnlessStored(r, j, font, where);
  });
}
