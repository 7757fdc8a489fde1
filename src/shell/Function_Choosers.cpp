#include "shell/Function_Choosers.h"

#include <cstdio>
#include <string>

#include "code/Code_Function.h"
#include "platform/Platform.h"
#include "shell/Dialog_Color.h"
#include "shell/Dialog_FileBrowser.h"
#include "shell/Dialog_Menu.h"
#include "world/World_Input.h"

namespace {

std::string Quoted(std::string_view text8) { return "\"" + Platform::Text8ToUtf8(text8) + "\""; }

// Headless there is nobody to ask: one line on stderr says what was asked
// and what the game got. Without a window the choosers give the answer of a
// dialog accepted as it opened: the colour offered, the menu's default; the
// file and folder dialogs are cancelled, since no file was chosen and a
// game given a path nobody chose could overwrite or read it on its own.
bool Headless(const std::string& asked, const std::string& answer) {
  if (Platform::ModalAvailable()) return false;
  std::fprintf(stderr, "%s (headless: %s)\n", asked.c_str(), answer.c_str());
  std::fflush(stderr);
  return true;
}

// Keys and buttons used in a chooser must not reach the game; headless the
// game sees the same as when a window was shown.
void Answer(RValue& result, int32_t value) {
  IoClear();
  result.SetReal(value);
}
void Answer(RValue& result, const std::string& value) {
  IoClear();
  result.SetString(value);
}

BUILTIN(GetColorFn) {
  const int32_t color = ArgInt(args, 0);
  if (Headless("Colour dialog: default colour " + std::to_string(color), std::to_string(color)))
    return Answer(result, color);
  Answer(result, ShowColorDialog(color));
}

std::string FileAsked(const char* dialog, const RValue* args) {
  return std::string(dialog) + ": filter " + Quoted(ArgText(args, 0)) + ", name " + Quoted(ArgText(args, 1));
}

BUILTIN(GetOpenFilenameFn) {
  if (Headless(FileAsked("Open file dialog", args), "\"\"")) return Answer(result, std::string());
  Answer(result, ShowOpenFileDialog(ArgText(args, 0), ArgText(args, 1)));
}

BUILTIN(GetSaveFilenameFn) {
  if (Headless(FileAsked("Save file dialog", args), "\"\"")) return Answer(result, std::string());
  Answer(result, ShowSaveFileDialog(ArgText(args, 0), ArgText(args, 1)));
}

BUILTIN(GetDirectoryFn) {
  if (Headless("Folder dialog: start " + Quoted(ArgText(args, 0)), "\"\"")) return Answer(result, std::string());
  Answer(result, ShowFolderDialog(ArgText(args, 0)));
}

BUILTIN(GetDirectoryAltFn) {
  if (Headless("Folder dialog " + Quoted(ArgText(args, 0)) + ": root " + Quoted(ArgText(args, 1)), "\"\""))
    return Answer(result, std::string());
  Answer(result, ShowFolderBrowser(ArgText(args, 0), ArgText(args, 1)));
}

// The menu at a client position of the game window.
void Menu(RValue& result, std::string_view items, int x, int y, int32_t defaultAnswer) {
  if (Headless("Menu: items " + Quoted(items) + ", default " + std::to_string(defaultAnswer),
               std::to_string(defaultAnswer)))
    return Answer(result, defaultAnswer);
  Answer(result, ShowPopupMenu(ParseMenuItems(items), x, y, defaultAnswer));
}

// The pointer is asked of the desktop: the window's own record of it is
// stale until the pointer first moves over the window.
BUILTIN(ShowMenuFn) {
  int x = 0, y = 0, left = 0, top = 0;
  Platform::GetDesktopMouse(x, y);
  Platform::GetGameWindowPosition(left, top);
  Menu(result, ArgText(args, 0), x - left, y - top, ArgInt(args, 1));
}

BUILTIN(ShowMenuPosFn) {
  int left = 0, top = 0;
  Platform::GetGameWindowPosition(left, top);
  Menu(result, ArgText(args, 2), ArgInt(args, 0) - left, ArgInt(args, 1) - top, ArgInt(args, 3));
}

const BuiltinEntry kEntries[] = {
    {"get_color", GetColorFn},
    {"get_open_filename", GetOpenFilenameFn},
    {"get_save_filename", GetSaveFilenameFn},
    {"get_directory", GetDirectoryFn},
    {"get_directory_alt", GetDirectoryAltFn},
    {"show_menu", ShowMenuFn},
    {"show_menu_pos", ShowMenuPosFn},
};

}  // namespace

void RegisterChooserFunctions() { RegisterFunctions(kEntries, int(std::size(kEntries))); }
