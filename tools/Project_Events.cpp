// Event types and numbers by name (see Project_Events.h).
#include "Project_Events.h"

#include <cctype>

#include "Project_Core.h"
#include "code/Code_Constant.h"

namespace {

struct TypeName {
  const char* name;
  int type;
  EventNumberNames numbers;
};

// In type order, as the code's ev_* constants number them.
constexpr TypeName kTypes[] = {
    {"create", 0, EventNumberNames::None},      {"destroy", 1, EventNumberNames::None},
    {"alarm", 2, EventNumberNames::None},       {"step", 3, EventNumberNames::Step},
    {"collision", 4, EventNumberNames::Object}, {"keyboard", 5, EventNumberNames::Key},
    {"mouse", 6, EventNumberNames::Mouse},      {"other", 7, EventNumberNames::Other},
    {"draw", 8, EventNumberNames::None},        {"keypress", 9, EventNumberNames::Key},
    {"keyrelease", 10, EventNumberNames::Key},  {"trigger", 11, EventNumberNames::Trigger},
};

// The words of step numbers, besides the ev_step_* constants.
struct Word {
  const char* name;
  int number;
};
constexpr Word kStepWords[] = {{"normal", 0}, {"begin", 1}, {"end", 2}};

// Which constants name the numbers of a kind: those starting with one of
// its prefixes ("ev_mouse" alone is the type, hence "ev_mouse_").
struct Prefixes {
  EventNumberNames kind;
  const char* what;  // for messages: "no KEY is named"
  std::vector<const char*> prefixes;
};
const Prefixes kPrefixes[] = {
    {EventNumberNames::Step, "step", {"ev_step_"}},
    {EventNumberNames::Key, "key", {"vk_"}},
    {EventNumberNames::Mouse,
     "mouse event",
     {"ev_left_", "ev_right_", "ev_middle_", "ev_no_button", "ev_global_", "ev_mouse_", "ev_joystick"}},
    {EventNumberNames::Other,
     "other event",
     {"ev_outside", "ev_boundary", "ev_game_", "ev_room_", "ev_no_more_", "ev_animation_end", "ev_end_of_path",
      "ev_user", "ev_close_button"}},
};

const Prefixes* PrefixesOf(EventNumberNames kind) {
  for (const Prefixes& p : kPrefixes)
    if (p.kind == kind) return &p;
  return nullptr;
}

// The built-in constants that name numbers of the kind.
std::vector<std::string> ConstantsOf(const Prefixes& p) {
  std::vector<std::string> names;
  for (int i = 0; i < ConstantCount(); ++i)
    for (const char* prefix : p.prefixes)
      if (ConstantName(i).starts_with(prefix)) names.push_back(ConstantName(i));
  return names;
}

// A letter (either case) or a digit is the key of its capital letter or digit.
int SingleCharacterKey(const std::string& name) {
  if (name.size() != 1 || !std::isalnum(static_cast<unsigned char>(name[0]))) return -1;
  return std::toupper(static_cast<unsigned char>(name[0]));
}

}  // namespace

int EventTypeOfName(const std::string& name) {
  for (const TypeName& t : kTypes)
    if (name == t.name) return t.type;
  return -1;
}

std::vector<std::string> EventTypeNames() {
  std::vector<std::string> names;
  for (const TypeName& t : kTypes) names.push_back(t.name);
  return names;
}

std::string EventTypeName(int type) {
  for (const TypeName& t : kTypes)
    if (t.type == type) return t.name;
  return "";
}

EventNumberNames NumberNamesOf(int type) {
  for (const TypeName& t : kTypes)
    if (t.type == type) return t.numbers;
  return EventNumberNames::None;
}

int EventNumberOfName(EventNumberNames kind, const std::string& name, std::string& problem) {
  DefineBuiltinConstants();  // the manifest is read before the code is compiled
  const Prefixes* p = PrefixesOf(kind);
  if (!p) return -1;
  std::vector<std::string> names = ConstantsOf(*p);
  RValue value;
  for (const std::string& n : names)
    if (n == name && FindConstant(n, value)) return int(value.real);
  if (kind == EventNumberNames::Step) {
    for (const Word& w : kStepWords) {
      if (name == w.name) return w.number;
      names.push_back(w.name);
    }
  }
  if (kind == EventNumberNames::Key && SingleCharacterKey(name) >= 0) return SingleCharacterKey(name);
  problem = NoSuchName(p->what, name, names);
  if (kind == EventNumberNames::Step) problem += ": begin, normal or end";
  if (kind == EventNumberNames::Key) problem += ": a vk_ constant, a letter or a digit";
  return -1;
}
