// A manifest written with names (event types and numbers, colours) packs
// to the same game as one written with numbers; a name that names nothing
// is a problem with the nearest name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "loader/Game_Load.h"
#include "support/RunProcess.h"
#include "world/Object_Class.h"
#include "world/Room_Class.h"

namespace {

// One event row: the type by name and by number, and the number by name and by value. Manifest
// quotes typeName itself, but pastes numberName into the JSON as written, so it must already carry
// its own quotes.
struct EventCase {
  const char* typeName;
  int type;
  const char* numberName;  // JSON text: a quoted name, or "" for none
  int number;
};

// Every type by name, and each way of naming a number.
const EventCase kEvents[] = {
    {"create", 0, "", 0},
    {"destroy", 1, "", 0},
    {"alarm", 2, "", 3},
    {"step", 3, "\"begin\"", 1},
    {"step", 3, "\"end\"", 2},
    {"step", 3, "\"normal\"", 0},
    {"collision", 4, "\"obj_wall\"", 1},
    {"keyboard", 5, "\"vk_left\"", 37},
    {"mouse", 6, "\"ev_left_press\"", 4},
    {"other", 7, "\"ev_user3\"", 13},
    {"other", 7, "\"ev_room_start\"", 4},
    {"draw", 8, "", 0},
    {"keypress", 9, "\"A\"", 65},
    {"keypress", 9, "\"z\"", 90},
    {"keyrelease", 10, "\"7\"", 55},
    {"keyrelease", 10, "\"vk_f1\"", 112},
    {"trigger", 11, "\"trg_near\"", 0},
};

// The project with the events and colours by name, or by number.
std::string Manifest(bool names) {
  std::string events;
  for (size_t i = 0; i < std::size(kEvents); ++i) {
    const EventCase& e = kEvents[i];
    // In the names form the type is a quoted name such as "step"; in the numbers form it is the
    // bare decimal, such as 3.
    const std::string type = names ? "\"" + std::string(e.typeName) + "\"" : std::to_string(e.type);
    std::string number = std::to_string(e.number);
    // A row with a number name uses it only in the names form. The alarm row has no name, so even
    // the names manifest writes "number": 3, mixing numbers into a named file.
    if (names && *e.numberName) number = e.numberName;
    // Create, destroy and draw have no number name and number 0, so the names form drops "number"
    // for them. This checks that the default of 0 packs the same as an explicit 0.
    const bool leaveOut = names && !*e.numberName && e.number == 0;  // a number left out is 0
    events += std::string(i ? ",\n" : "") + "{\"type\": " + type + (leaveOut ? "" : ", \"number\": " + number) +
              ", \"actions\": [{\"code\": \"n = " + std::to_string(i) + ";\"}]}";
  }
  // Each colour is given both ways, with the decimal stored as 0x00BBGGRR. For example, "#FF0000"
  // has red FF and blue 00, which gives 0x0000FF = 255, and "#0000FF" gives 0xFF0000 = 16711680.
  const auto colour = [&](const char* hex, int number) { return names ? "\"" + std::string(hex) + "\"" : std::to_string(number); };
  // obj_wall is the second object, so its index 1 is the collision number. trg_near is the only
  // trigger, so its index 0 is the trigger number. The room holds one obj_player, so the loaded
  // game has that object at index 0.
  return R"({"format": 1,
    "settings": {"OutsideColor": )" + colour("#00FF00", 65280) + R"(},
    "gameInfo": {"backgroundColour": )" + colour("#0000FF", 16711680) + R"(},
    "triggers": [{"name": "trg_near", "condition": "return false;", "constant": "tr_near"}],
    "objects": [{"name": "obj_player", "events": [)" + events + R"(]}, {"name": "obj_wall"}],
    "rooms": [{"name": "rm_main", "colour": )" + colour("#FF0000", 255) + R"(, "instances": [{"object": "obj_player"}]}]})";
}

TEST(ManifestNames, NamesPackToTheSameGameAsNumbers) {
  const std::string dir = MakeTempDir("manifest-names");
  const std::string runner = dir + "/runner";
  // Both forms are packed with this one runner file of 2015000 bytes, so the two outputs can be
  // compared byte for byte.
  WriteFile(runner, std::string(2015000, 'r'));
  for (const char* form : {"names", "numbers"}) {
    std::filesystem::create_directories(dir + "/" + form);
    WriteFile(dir + "/" + form + "/game.json", Manifest(std::string(form) == "names"));
    ProcessResult pack = RunProcess({BinPath("ludora"), "pack", dir + "/" + form, "-o", dir + "/" + form + ".game",
                                     "--runner", runner});
    // A failed pack ends the test, with the form and the tool's stderr in the message.
    ASSERT_EQ(pack.exitStatus, 0) << form << "\n" << pack.err;
    // Packing must also succeed without warnings.
    EXPECT_EQ(pack.err, "") << form;
  }
  // The packed games are compared whole. Any difference between the two forms, such as in colours,
  // event slots or order, fails here.
  EXPECT_EQ(ReadFile(dir + "/names.game"), ReadFile(dir + "/numbers.game"));

  // Colours are stored 0x00BBGGRR: "#FF0000" is red, 255.
  ASSERT_TRUE(LoadGameData(dir + "/names.game"));
  // "#FF0000" was written by name, and it must load as 255.
  EXPECT_EQ(Rooms.Get(0)->colour, 255);
  const CObject* player = Objects.Get(0);
  for (size_t i = 0; i < std::size(kEvents); ++i) {
    const EventCase& e = kEvents[i];
    // Events are a vector indexed by type. The ASSERT keeps the index in range before it is used.
    ASSERT_LT(size_t(e.type), player->events.size()) << e.typeName;
    // Each type's events are a map keyed by the event number. Finding the number checks that the
    // name was resolved to the right value.
    auto event = player->events[size_t(e.type)].find(e.number);
    ASSERT_NE(event, player->events[size_t(e.type)].end()) << e.typeName << " " << e.numberName;
    // Every row's code is "n = i;" with its own index i. Matching that text proves this slot holds
    // this row's event, not just some event.
    EXPECT_EQ(event->second.actions.at(0).args.at(0), "n = " + std::to_string(i) + ";") << e.typeName;
  }
}

TEST(ManifestNames, ANameThatNamesNothingIsAProblem) {
  struct Case {
    const char* field;  // JSON members of the object's one event, or of the room
    bool ofRoom;
    // The expected text after "ludora: <path>: ". It names the JSON path and, where a near name
    // exists, suggests it.
    const char* message;
  } cases[] = {
      {R"("type": "stpe", "number": "end")", false,
       "objects[0].events[0].type: no event type is named \"stpe\" (did you mean \"step\"?)"},
      {R"("type": 12)", false, "objects[0].events[0].type: event types are 0 to 11, or their names"},
      {R"("type": "step", "number": "middle")", false,
       "objects[0].events[0].number: no step is named \"middle\": begin, normal or end"},
      {R"("type": "keyboard", "number": "vk_lefft")", false,
       "objects[0].events[0].number: no key is named \"vk_lefft\" (did you mean \"vk_left\"?): a vk_ constant, a "
       "letter or a digit"},
      {R"("type": "mouse", "number": "ev_room_start")", false,
       "objects[0].events[0].number: no mouse event is named \"ev_room_start\""},
      {R"("type": "other", "number": "ev_game_strat")", false,
       "objects[0].events[0].number: no other event is named \"ev_game_strat\" (did you mean \"ev_game_start\"?)"},
      {R"("type": "alarm", "number": "first")", false, "objects[0].events[0].number: alarm events are numbered, not named"},
      {R"("type": "collision", "number": "obj_wal")", false,
       "objects[0].events[0].number: no object is named \"obj_wal\" (did you mean \"obj_wall\"?)"},
      {R"("type": "trigger", "number": "trg_far")", false,
       "objects[0].events[0].number: no trigger is named \"trg_far\" (did you mean \"trg_near\"?)"},
      {R"("colour": "#FF00")", true, "rooms[0].colour: expected a colour as \"#RRGGBB\" or a number"},
      {R"("colour": "red")", true, "rooms[0].colour: expected a colour as \"#RRGGBB\" or a number"},
  };
  // Each case gets its own temporary directory, so one case's manifest cannot affect another.
  for (const Case& c : cases) {
    const std::string dir = MakeTempDir("manifest-bad-names");
    // For a room case, the event is a valid create event, so the only fault in the file is the
    // room's field.
    const std::string event = c.ofRoom ? R"("type": "create")" : c.field;
    // The room field is appended after the room's name, preceded by a comma.
    const std::string room = c.ofRoom ? std::string(", ") + c.field : "";
    // The trigger and the second object give the lookups something near to suggest, such as
    // "trg_near" and "obj_wall".
    WriteFile(dir + "/game.json", R"({"triggers": [{"name": "trg_near", "condition": "return true;"}],
      "objects": [{"name": "obj_player", "events": [{)" + event + R"(}]}, {"name": "obj_wall"}],
      "rooms": [{"name": "rm_main")" + room + "}]}");
    ProcessResult check = RunProcess({BinPath("ludora"), "check", dir});
    EXPECT_EQ(check.exitStatus, 1) << c.field;
    // The whole of stderr must be this one line, so the checker reports exactly one problem per
    // case.
    EXPECT_EQ(check.err, "ludora: " + dir + "/game.json: " + c.message + "\n") << c.field;
  }
}

}  // namespace
