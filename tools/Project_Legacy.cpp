// The kinds whose project form is still written out by hand here.
#include <algorithm>
#include <memory>

#include "Project_Core.h"
#include "code/Extension_Class.h"
#include "code/Script_Class.h"
#include "code/Trigger_Class.h"
#include "gamefile/Game_Data.h"
#include "gamefile/IncludedFile_Class.h"
#include "gamefile/Option_Main.h"
#include "graphics/Background_Class.h"
#include "graphics/Font_Class.h"
#include "graphics/Sprite_Class.h"
#include "graphics/Sprite_Mask.h"
#include "sound/Sound_Class.h"
#include "world/Event_Main.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"
#include "world/TimeLine_Class.h"

namespace {

using Writer = ProjectWriter;
using Reader = ProjectReader;

json BitmapJson(Writer& w, const RBitmapRecord& b, const std::string& folder, const std::string& name) {
  // A picture with no pixels is written as {width, height}, the form ReadBitmap accepts without a
  // file.
  if (b.width <= 0 || b.height <= 0) return json{{"width", b.width}, {"height", b.height}};
  RImage img{b.width, b.height, 4, b.pixels};
  // Swaps the first and third byte of every 4-byte pixel, which ReadBitmap swaps back. For
  // example, 10, 20, 30, 255 becomes 30, 20, 10, 255.
  for (size_t i = 0; i + 3 < img.pixels.size(); i += 4) std::swap(img.pixels[i], img.pixels[i + 2]);
  // The relative name goes into the manifest; Path gives where the PNG is written.
  std::string rel = w.Name(folder, name, ".png");
  WritePng(w.Path(rel), img);
  return rel;
}

json MaskJson(Writer& w, const TMask& m, const std::string& folder, const std::string& name) {
  // The box is always written; the picture only for a positive size.
  json j{{"width", m.width}, {"height", m.height}, {"left", m.left},
         {"right", m.right}, {"bottom", m.bottom}, {"top", m.top}};
  if (m.width > 0 && m.height > 0) {
    RImage img{m.width, m.height, 1, {}};
    // Each bit becomes black or white, and ReadMask splits the grey levels at 128.
    for (uint8_t b : m.bits) img.pixels.push_back(b ? 255 : 0);
    std::string rel = w.Name(folder, name, ".png");
    WritePng(w.Path(rel), img);
    j["image"] = rel;
  }
  return j;
}

json ActionJson(const CAction& a) {
  json args = json::array();
  for (const auto& s : a.args) args.push_back(U(s));
  // Every field is written, so a code action is read back by ReadAction, not through the codeFile
  // shorthand.
  return json{{"library", a.libraryId}, {"action", a.actionId}, {"kind", a.kind},
              {"mayBeRelative", a.mayBeRelative}, {"question", a.isQuestion},
              {"hasTarget", a.hasTarget}, {"execution", a.executionType},
              {"function", U(a.functionName)}, {"code", U(a.code)}, {"argCount", a.argCount},
              {"argKinds", a.argKinds}, {"appliesTo", a.appliesTo}, {"relative", a.relative},
              {"args", args}, {"not", a.isNot}};
}

json EventJson(const CEvent& e) {
  json list = json::array();
  // An event is written as a plain list of its actions.
  for (const auto& a : e.actions) list.push_back(ActionJson(a));
  return list;
}

json SettingsJson(Writer& w) {
  const GameSettings& g = Settings;
  auto image = [&](const SettingImage& img, const char* name) -> json {
    // An absent image is written as null; one that is present goes to the settings folder as a
    // .bmp file.
    if (!img) return nullptr;
    return w.Bytes("settings", name, *img, ".bmp");
  };
  return json{{"FullScreen", g.FullScreen}, {"Interpolate", g.Interpolate},
              {"NoBorder", g.NoBorder}, {"ShowCursor", g.ShowCursor},
              {"Scaling", g.Scaling}, {"AllowResize", g.AllowResize},
              {"StayOnTop", g.StayOnTop}, {"OutsideColor", g.OutsideColor},
              {"SetResolution", g.SetResolution}, {"ColorDepth", g.ColorDepth},
              {"Resolution", g.Resolution}, {"Frequency", g.Frequency},
              {"NoButtons", g.NoButtons}, {"VSync", g.VSync},
              {"NoScreenSaver", g.NoScreenSaver}, {"KeyF4FullScreen", g.KeyF4FullScreen},
              {"KeyF1Info", g.KeyF1Info}, {"KeyEscEnds", g.KeyEscEnds},
              {"KeyF5SaveF6Load", g.KeyF5SaveF6Load}, {"KeyF9Screenshot", g.KeyF9Screenshot},
              {"CloseAsEsc", g.CloseAsEsc}, {"Priority", g.Priority},
              {"FreezeOnLoseFocus", g.FreezeOnLoseFocus}, {"ShowProgressBar", g.ShowProgressBar},
              {"ProgressBackImage", image(g.ProgressBackImage, "progress_back")},
              {"ProgressFrontImage", image(g.ProgressFrontImage, "progress_front")},
              {"LoadingImage", image(g.LoadingImage, "loading")},
              {"LoadingTransparent", g.LoadingTransparent}, {"LoadingAlpha", g.LoadingAlpha},
              {"ScaleProgressBar", g.ScaleProgressBar}, {"DisplayErrors", g.DisplayErrors},
              {"WriteErrors", g.WriteErrors}, {"AbortOnError", g.AbortOnError},
              {"UninitializedZero", g.UninitializedZero}};
}

RBitmapRecord ReadBitmap(Reader& r, const json& j, const std::string& where) {
  RBitmapRecord b;
  if (j.is_object()) {
    b.width = r.Int(j, "width", where, 0);
    b.height = r.Int(j, "height", where, 0);
    // The product is taken in 64 bits, so that for example 65536 x 65536 cannot wrap to zero in 32
    // bits. Any non-zero product fails, while 0 x 5 passes.
    if (int64_t(b.width) * b.height != 0) r.Fail(where, "a picture without a file must have no pixels");
    return b;
  }
  if (!j.is_string()) r.Fail(where, "expected a PNG file name");
  // The PNG is read with 4 channels from the project folder, relative to r.dir.
  RImage img = ReadPng(r.dir + "/" + j.get<std::string>(), 4);
  b.width = img.width;
  b.height = img.height;
  b.pixels = std::move(img.pixels);
  // The same byte swap as BitmapJson, back to the stored order.
  for (size_t i = 0; i + 3 < b.pixels.size(); i += 4) std::swap(b.pixels[i], b.pixels[i + 2]);
  return b;
}

// A mask made from a frame as the runtime makes them: precise, opaque
// pixels collide, the box around them.
TMask MaskFromFrame(const RBitmapRecord& f) { return MakeMask(f, RMaskSettings{}); }

TMask ReadMask(Reader& r, const json& j, const std::string& where) {
  TMask m;
  m.width = r.Int(j, "width", where, 0);
  m.height = r.Int(j, "height", where, 0);
  m.left = r.Int(j, "left", where, 0);
  m.right = r.Int(j, "right", where, 0);
  m.bottom = r.Int(j, "bottom", where, 0);
  m.top = r.Int(j, "top", where, 0);
  // A positive size needs the mask picture, and its size must match width and height.
  if (m.width > 0 && m.height > 0) {
    RImage img = ReadPng(r.FilePath(j, "image", where), 1);
    if (img.width != m.width || img.height != m.height)
      r.Fail(where + ".image", "picture size differs from width and height");
    // Grey levels of 128 and above count as set bits.
    for (uint8_t p : img.pixels) m.bits.push_back(p >= 128 ? 1 : 0);
  } else if (int64_t(m.width) * m.height != 0) {
    r.Fail(where, "negative mask size");
  }
  return m;
}

// A code action whose code is a file of the project: what an author writes
// for almost every event.
CAction ReadCodeFileAction(Reader& r, const json& j, const std::string& where) {
  CAction a;
  // The library, action, kind and execution values are fixed for this action; only the code and
  // appliesTo come from the manifest.
  a.libraryId = 1;
  a.actionId = 603;
  a.kind = 7;
  a.executionType = 2;
  a.code = r.FileText(j, "codeFile", where);
  // The code is also the single argument, so args, argKinds and argCount stay consistent.
  a.args = {a.code};
  a.argKinds = {1};
  a.argCount = 1;
  a.appliesTo = r.Int(j, "appliesTo", where, -1);
  return a;
}

CAction ReadAction(Reader& r, const json& j, const std::string& where) {
  // A codeFile key takes precedence, and the other keys of the object are not read.
  if (r.Field(j, "codeFile", where)) return ReadCodeFileAction(r, j, where);
  CAction a;
  a.libraryId = r.Int(j, "library", where, 1);
  a.actionId = r.Int(j, "action", where, 0);
  a.kind = r.Int(j, "kind", where, 0);
  a.mayBeRelative = r.Bool(j, "mayBeRelative", where, false);
  a.isQuestion = r.Bool(j, "question", where, false);
  a.hasTarget = r.Bool(j, "hasTarget", where, false);
  a.executionType = r.Int(j, "execution", where, 0);
  a.functionName = r.Str(j, "function", where);
  a.code = r.Str(j, "code", where);
  const json& kinds = r.Array(j, "argKinds", where);
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Each kind must be a JSON integer.
    if (!kinds[i].is_number_integer()) r.Fail(At(where + ".argKinds", i), "expected an integer");
    a.argKinds.push_back(kinds[i].get<int32_t>());
  }
  a.appliesTo = r.Int(j, "appliesTo", where, -1);
  a.relative = r.Bool(j, "relative", where, false);
  const json& args = r.Array(j, "args", where);
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i].is_string()) r.Fail(At(where + ".args", i), "expected a string");
    a.args.push_back(Utf8ToText(args[i].get<std::string>(), At(where + ".args", i)));
  }
  // argCount defaults to the number of args read; for example, 3 args give 3.
  a.argCount = r.Int(j, "argCount", where, int32_t(a.args.size()));
  a.isNot = r.Bool(j, "not", where, false);
  // The limit is checked only after both lists are read.
  if (a.args.size() > size_t(kMaxActionArgs) || a.argKinds.size() > size_t(kMaxActionArgs))
    r.Fail(where, "an action has at most 8 arguments");
  return a;
}

CEvent ReadEvent(Reader& r, const json& list, const std::string& where) {
  // An event is a list of actions, each read at its index.
  if (!list.is_array()) r.Fail(where, "expected a list of actions");
  CEvent e;
  for (size_t i = 0; i < list.size(); ++i) e.actions.push_back(ReadAction(r, list[i], At(where, i)));
  return e;
}

void ReadSettings(Reader& r, const json& g) {
  // The settings are reset first, so a missing object or key leaves the reset value.
  ResetSettings();
  const json* sj = r.Field(g, "settings", "");
  if (!sj) return;
  const json& s = *sj;
  GameSettings& o = Settings;
  const std::string w = "settings";
  // Each helper passes the current value as the default, so a missing key keeps what ResetSettings
  // set.
  auto b = [&](const char* k, bool& v) { v = r.Bool(s, k, w, v); };
  auto i = [&](const char* k, int32_t& v) { v = r.Int(s, k, w, v); };
  auto img = [&](const char* k, SettingImage& v) {
    // An image is replaced only when its key is present.
    if (r.Field(s, k, w)) v = r.FileBytes(s, k, w);
  };
  b("FullScreen", o.FullScreen); b("Interpolate", o.Interpolate); b("NoBorder", o.NoBorder);
  b("ShowCursor", o.ShowCursor); i("Scaling", o.Scaling); b("AllowResize", o.AllowResize);
  b("StayOnTop", o.StayOnTop); i("OutsideColor", o.OutsideColor);
  b("SetResolution", o.SetResolution); i("ColorDepth", o.ColorDepth);
  i("Resolution", o.Resolution); i("Frequency", o.Frequency); b("NoButtons", o.NoButtons);
  b("VSync", o.VSync); b("NoScreenSaver", o.NoScreenSaver);
  b("KeyF4FullScreen", o.KeyF4FullScreen); b("KeyF1Info", o.KeyF1Info);
  b("KeyEscEnds", o.KeyEscEnds); b("KeyF5SaveF6Load", o.KeyF5SaveF6Load);
  b("KeyF9Screenshot", o.KeyF9Screenshot); b("CloseAsEsc", o.CloseAsEsc);
  i("Priority", o.Priority); b("FreezeOnLoseFocus", o.FreezeOnLoseFocus);
  b("ShowProgressBar", o.ShowProgressBar); img("ProgressBackImage", o.ProgressBackImage);
  img("ProgressFrontImage", o.ProgressFrontImage); img("LoadingImage", o.LoadingImage);
  b("LoadingTransparent", o.LoadingTransparent); i("LoadingAlpha", o.LoadingAlpha);
  b("ScaleProgressBar", o.ScaleProgressBar); b("DisplayErrors", o.DisplayErrors);
  b("WriteErrors", o.WriteErrors); b("AbortOnError", o.AbortOnError);
  b("UninitializedZero", o.UninitializedZero);
}

}  // namespace

void SaveSettingsJson(ProjectWriter& w, json& g) { g["settings"] = SettingsJson(w); }

void LoadSettingsJson(ProjectReader& r, const json& g) { ReadSettings(r, g); }

void SaveExtensionsJson(ProjectWriter& w, json& g) {
  json pkgs = json::array();
  for (const auto& p : ExtensionPackages) {
    json files = json::array();
    for (const auto& f : p.files) {
      json fns = json::array();
      for (const auto& fn : f.functions)
        fns.push_back({{"name", U(fn.name)}, {"externalName", U(fn.externalName)},
                       {"convention", fn.callingConvention}, {"id", fn.id},
                       {"argCount", fn.argCount}, {"argTypes", fn.argTypes},
                       {"resultType", fn.resultType}});
      json consts = json::array();
      // Constants become [name, value] pairs, which the reader checks for exactly that shape.
      for (const auto& c : f.constants) consts.push_back({U(c.name), U(c.value)});
      json jf{{"fileName", U(f.fileName)}, {"kind", f.kind}, {"init", U(f.initFunction)},
              {"final", U(f.finalFunction)}, {"functions", fns}, {"constants", consts}};
      // A file of kind 3 has no data file. Other kinds are written under the package's folder, and
      // LoadExtensionsJson reads back by the same rule.
      if (f.kind != 3) jf["data"] = w.Bytes("extensions/" + Writer::Safe(p.name), f.fileName, f.data);
      files.push_back(jf);
    }
    pkgs.push_back({{"name", U(p.name)}, {"folder", U(p.folderName)}, {"seed", p.seed},
                    {"files", files}});
  }
  g["extensions"] = pkgs;

}

void LoadExtensionsJson(ProjectReader& r, const json& g) {
  const json& pkgs = r.Array(g, "extensions", "");
  for (size_t i = 0; i < pkgs.size(); ++i) {
    std::string where = At("extensions", i);
    const json& pj = pkgs[i];
    CExtensionPackage p;
    p.name = r.Str(pj, "name", where);
    p.folderName = r.Str(pj, "folder", where);
    p.seed = r.Int(pj, "seed", where, 0);
    const json& files = r.Array(pj, "files", where);
    for (size_t k = 0; k < files.size(); ++k) {
      std::string at = At(where + ".files", k);
      const json& fj = files[k];
      CExtensionFile f;
      f.fileName = r.Str(fj, "fileName", at);
      // The kind defaults to 4 when absent.
      f.kind = r.Int(fj, "kind", at, 4);
      f.initFunction = r.Str(fj, "init", at);
      f.finalFunction = r.Str(fj, "final", at);
      const json& fns = r.Array(fj, "functions", at);
      for (size_t m = 0; m < fns.size(); ++m) {
        std::string fat = At(at + ".functions", m);
        CExtensionFunction fn;
        fn.name = r.Str(fns[m], "name", fat);
        // externalName defaults to the function's name.
        fn.externalName = r.Str(fns[m], "externalName", fat, fn.name);
        fn.callingConvention = r.Int(fns[m], "convention", fat, 12);
        // The id defaults to the function's position in the list.
        fn.id = r.Int(fns[m], "id", fat, int32_t(m));
        fn.argCount = r.Int(fns[m], "argCount", fat, 0);
        const json& types = r.Array(fns[m], "argTypes", fat);
        if (types.size() > size_t(kExtensionArgTypes)) r.Fail(fat + ".argTypes", "at most 17 types");
        // Types past those given keep 2; for example, two types given leave the rest at 2.
        fn.argTypes.fill(2);
        for (size_t t = 0; t < types.size(); ++t) {
          if (!types[t].is_number_integer()) r.Fail(fat + ".argTypes", "expected integers");
          fn.argTypes[t] = types[t].get<int32_t>();
        }
        fn.resultType = r.Int(fns[m], "resultType", fat, 2);
        f.functions.push_back(fn);
      }
      const json& consts = r.Array(fj, "constants", at);
      for (size_t m = 0; m < consts.size(); ++m) {
        // A constant must be a two-item array of strings.
        if (!consts[m].is_array() || consts[m].size() != 2 || !consts[m][0].is_string() ||
            !consts[m][1].is_string())
          r.Fail(At(at + ".constants", m), "expected [name, value]");
        f.constants.push_back({Utf8ToText(consts[m][0].get<std::string>(), at),
                               Utf8ToText(consts[m][1].get<std::string>(), at)});
      }
      // Data is read only for kinds other than 3, as the writer writes it.
      if (f.kind != 3) f.data = r.FileBytes(fj, "data", at);
      p.files.push_back(std::move(f));
    }
    // Packages are appended; ExtensionPackages is not cleared here.
    ExtensionPackages.push_back(std::move(p));
  }

}

void SaveGameInfoJson(ProjectWriter& w, json& g) {
  const RGameInfo& gi = GameInfo;
  g["gameInfo"] = {{"backgroundColour", gi.backgroundColour},
                   {"showInGameWindow", gi.showInGameWindow},
                   {"caption", U(gi.caption)},
                   {"left", gi.left}, {"top", gi.top}, {"width", gi.width},
                   {"height", gi.height}, {"showBorder", gi.showBorder},
                   {"sizeable", gi.sizeable}, {"stayOnTop", gi.stayOnTop},
                   {"pauseGame", gi.pauseGame},
                   {"text", w.Text("info", "game_information", gi.text, ".rtf")}};
}

void LoadGameInfoJson(ProjectReader& r, const json& g) {
  if (const json* gi = r.Field(g, "gameInfo", "")) {
    RGameInfo& o = GameInfo;
    const std::string w = "gameInfo";
    // Each key defaults to the current value, so a missing key keeps it.
    o.backgroundColour = r.Int(*gi, "backgroundColour", w, o.backgroundColour);
    o.showInGameWindow = r.Bool(*gi, "showInGameWindow", w, o.showInGameWindow);
    o.caption = r.Str(*gi, "caption", w, o.caption);
    o.left = r.Int(*gi, "left", w, o.left);
    o.top = r.Int(*gi, "top", w, o.top);
    o.width = r.Int(*gi, "width", w, o.width);
    o.height = r.Int(*gi, "height", w, o.height);
    o.showBorder = r.Bool(*gi, "showBorder", w, o.showBorder);
    o.sizeable = r.Bool(*gi, "sizeable", w, o.sizeable);
    o.stayOnTop = r.Bool(*gi, "stayOnTop", w, o.stayOnTop);
    o.pauseGame = r.Bool(*gi, "pauseGame", w, o.pauseGame);
    // The text is replaced only when its key is present.
    if (r.Field(*gi, "text", w)) o.text = r.FileText(*gi, "text", w);
  }
}
