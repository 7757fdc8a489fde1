#include "graphics/text/Font_Find.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>
#include <utility>

namespace {

constexpr std::pair<const char*, const char*> kStandIns[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

// Equality that ignores letter case; the cast to unsigned char keeps bytes above 127 within the
// range tolower accepts.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool Ready() {
  // FcInit runs only on the first call and its result is cached, so a failed start is never
  // retried.
  static const bool ready = FcInit();
  return ready;
}

// Every value of a string property of a pattern.
std::vector<std::string> Strings(FcPattern* pattern, const char* property) {
  std::vector<std::string> out;
  FcChar8* value = nullptr;
  // Values are fetched by index until fontconfig stops reporting a match, so a missing property
  // gives an empty vector.
  for (int i = 0; FcPatternGetString(pattern, property, i, &value) == FcResultMatch; ++i)
    out.emplace_back(reinterpret_cast<const char*>(value));
  return out;
}

}  // namespace

std::string FontFamilyFor(const std::string& windowsName) {
  for (const auto& [from, to] : kStandIns)
    if (SameName(windowsName, from)) return to;
  return windowsName;
}

bool FontFaceFor(const std::string& name, bool bold, bool italic, RFontFace& out) {
  if (!Ready()) return false;
  FcPattern* pattern = FcPatternCreate();
  std::string family = FontFamilyFor(name);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Configured substitution and then default substitution both have to run before FcFontMatch;
  // without them the match skips the configured rules and default values.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  std::vector<std::string> files = Strings(match, FC_FILE);
  int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  // A match that names no file leaves out untouched and makes the call return false.
  if (!files.empty()) {
    out.file = files[0];
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    out.index = index;
    out.families = Strings(match, FC_FAMILY);
    // A family without the wanted style gets it made from the regular face.
    out.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
    out.syntheticItalic = italic && slant == FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return !files.empty();
}

std::string FontFileFor(const std::string& windowsName, bool bold, bool italic) {
  RFontFace face;
  return FontFaceFor(windowsName, bold, italic, face) ? face.file : std::string();
}

bool FontFamilyInstalled(const std::string& windowsName) {
  const std::string family = FontFamilyFor(windowsName);
  // A name that FontFamilyFor replaced counts as installed without asking fontconfig.
  if (family != windowsName) return true;
  RFontFace face;
  if (!FontFaceFor(windowsName, false, false, face)) return false;
  return std::any_of(face.families.begin(), face.families.end(),
                     [&](const std::string& f) { return SameName(f, family); });
}

std::vector<std::string> InstalledFontFamilies() {
  if (!Ready()) return {};
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* properties = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern, properties);
  std::set<std::string> names;
  for (int i = 0; fonts && i < fonts->nfont; ++i)
    for (std::string& family : Strings(fonts->fonts[i], FC_FAMILY)) names.insert(std::move(family));
  if (fonts) FcFontSetDestroy(fonts);
  FcObjectSetDestroy(properties);
  FcPatternDestroy(pattern);
  return {names.begin(), names.end()};
}
