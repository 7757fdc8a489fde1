/*
 * Keeps the current game's top ten in the registry as ten encoded strings, Rank1..Rank10, under a
 * key per game id, and offers reading, entering, renaming, clearing, drawing and showing them as
 * game functions. Every read goes back to the registry through HighScorePlace; no copy of the
 * table is held in memory. HighScoreAdd reads all ten places, shifts the lower ones down and
 * writes back from the new place on. EncodeHighScore and DecodeHighScore both offset each byte by
 * the game id, so the stored text of a place depends on the game it belongs to.
 */
#include "shell/HighScore_Table.h"

#include <cmath>
#include <vector>

#include "code/Code_Function.h"
#include "code/Function_Math.h"
#include "gamefile/Game_Data.h"
#include "shell/HighScore_Form.h"
#include "shell/Message_Form.h"
#include "system/System_Registry.h"
#include "world/Game_State.h"

RHighScoreSettings HighScoreSettings;

namespace {

// Longer names do not fit the reading side of the stored form.
constexpr size_t kMaxNameLength = 240;

// The game id in the key gives each game its own table.
std::string ScoresKey() { return "\\Software\\Ludora\\Scores\\" + std::to_string(GameId); }
std::string RankName(int place) { return "Rank" + std::to_string(place); }

void StorePlace(int place, const RHighScore& p) {
  RegistryWriteString(kRegCurrentUser, ScoresKey(), RankName(place), EncodeHighScore(p, GameId));
}

// ---- functions ----------------------------------------------------------------------------

BUILTIN(ClearFn) { HighScoreClear(); }
// The score is rounded to an integer and cut to 32 bits; the place HighScoreAdd returns is not
// used.
BUILTIN(AddFn) { HighScoreAdd(ArgText(args, 0).str(), int32_t(RoundToInt64(ArgReal(args, 1)))); }
BUILTIN(ValueFn) {
  const int place = ArgInt(args, 0);
  // Places outside 1..10 read as 0 here and as an empty string in NameFn, not as the nobody entry.
  result.SetReal(place >= 1 && place <= kHighScorePlaces ? HighScorePlace(place).score : 0);
}
BUILTIN(NameFn) {
  const int place = ArgInt(args, 0);
  result.SetString(place >= 1 && place <= kHighScorePlaces ? HighScorePlace(place).name : std::string());
}
BUILTIN(SetBackgroundFn) { HighScoreSettings.background = ArgInt(args, 0); }
BUILTIN(SetBorderFn) { HighScoreSettings.border = ArgBool(args, 0); }
BUILTIN(SetFontFn) {
  HighScoreSettings.font = ArgText(args, 0).str();
  HighScoreSettings.size = ArgInt(args, 1);
  // Name and size are always replaced, while a style outside 0..3 keeps the previous style.
  if (const int style = ArgInt(args, 2); style >= 0 && style <= 3) HighScoreSettings.style = style;
}
BUILTIN(SetStringsFn) {
  HighScoreSettings.caption = ArgText(args, 0).str();
  HighScoreSettings.nobody = ArgText(args, 1).str();
  HighScoreSettings.escape = ArgText(args, 2).str();
}
BUILTIN(SetColorsFn) {
  HighScoreSettings.backColor = ArgInt(args, 0);
  HighScoreSettings.newColor = ArgInt(args, 1);
  HighScoreSettings.otherColor = ArgInt(args, 2);
}
// Ten rows: the name at the left, the score ending at x2.
BUILTIN(DrawFn) {
  const double x1 = ArgReal(args, 0), y1 = ArgReal(args, 1), x2 = ArgReal(args, 2), y2 = ArgReal(args, 3);
  // Row height is a tenth of the area, rounded: y1 0 and y2 123 give 12.3, so rows are 12 apart.
  const double h = double(RoundToInt64((y2 - y1) / 10));
  for (int place = 1; place <= kHighScorePlaces; ++place) {
    const RHighScore p = HighScorePlace(place);
    const double y = y1 + (place - 1) * h;
    const std::string score = FixedText(p.score, 0);
    CallBuiltinNamed("draw_text", nullptr, nullptr, {x1, y, RValue(p.name)});
    // The score is right-aligned at x2 by subtracting its string_width, measured in the current
    // drawing font.
    CallBuiltinNamed("draw_text", nullptr, nullptr, {x2 - CallBuiltinNamed("string_width", nullptr, nullptr, {RValue(score)}).real, y, RValue(score)});
  }
}

BUILTIN(ShowFn) { HighScoreShow(int32_t(RoundToInt64(ArgReal(args, 0)))); }
// (score, back, border, new colour, other colour, font name, size)
BUILTIN(ShowExtFn) {
  HighScoreSettings.background = ArgInt(args, 1);
  HighScoreSettings.border = ArgBool(args, 2);
  HighScoreSettings.newColor = ArgInt(args, 3);
  HighScoreSettings.otherColor = ArgInt(args, 4);
  HighScoreSettings.font = ArgText(args, 5).str();
  HighScoreSettings.size = ArgInt(args, 6);
  // These settings stay after the call and shape later tables; caption, strings and style are left
  // as they were.
  HighScoreShow(int32_t(RoundToInt64(ArgReal(args, 0))));
}
BUILTIN(AddCurrentFn) {
  const int32_t score = Game.score;
  // A score that earns no place shows no dialog at all.
  if (!HighScoreEarnedPlace(score)) return;
  RMessageRequest r;
  r.text = "You reached a place in the highscore table.\rPlease provide your name.";
  r.buttons = {"", "OK", ""};
  r.input = true;
  r.inputText = "player";
  // The answer's button is not checked, so however the form closes, the text in the field is
  // entered with the score.
  HighScoreAdd(ShowMessageForm(r).input, score);
}

const BuiltinEntry kEntries[] = {
    {"highscore_clear", ClearFn},
    {"highscore_add", AddFn},
    {"highscore_value", ValueFn},
    {"highscore_name", NameFn},
    {"highscore_set_background", SetBackgroundFn},
    {"highscore_set_border", SetBorderFn},
    {"highscore_set_font", SetFontFn},
    {"highscore_set_strings", SetStringsFn},
    {"highscore_set_colors", SetColorsFn},
    {"draw_highscore", DrawFn},
    {"highscore_show", ShowFn},
    {"highscore_show_ext", ShowExtFn},
    {"highscore_add_current", AddCurrentFn},
};

}  // namespace

std::string EncodeHighScore(const RHighScore& place, int32_t gameId) {
  const std::string name = place.name.substr(0, kMaxNameLength);
  // A negative score keeps its 32-bit two's complement in the first four bytes.
  const auto score = uint32_t(place.score);
  std::vector<int> entries;
  // The first 16 entries hold the score's four bytes, lowest first, then twelve zeros; the name's
  // bytes follow.
  for (int k = 0; k < 16; ++k) entries.push_back(k < 4 ? int((score >> (8 * k)) & 0xFF) : 0);
  for (unsigned char c : name) entries.push_back(c);
  std::string text;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Each entry is offset by its 1-based position and the game id, taken mod 256, with the +256
    // keeping negative sums in range. It is then written as two letters A..P, high nibble first:
    // entry 5 at position 1 with game id 10 gives 16, written "BA".
    const int b = int((int64_t(entries[i]) + int64_t(i + 1) + gameId) % 256 + 256) % 256;
    text += char('A' + b / 16);
    text += char('A' + b % 16);
  }
  return text;
}

bool DecodeHighScore(const std::string& text, int32_t gameId, RHighScore& out) {
  // Anything shorter than the 16 header entries (32 letters), or of odd length, cannot be a place.
  if (text.size() < 32 || text.size() % 2 != 0) return false;
  std::vector<int> entries;
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = text[i] - 'A', lo = text[i + 1] - 'A';
    if (hi < 0 || hi > 15 || lo < 0 || lo > 15) return false;
    const int64_t position = int64_t(i / 2 + 1);
    // This undoes the position and game-id offset; the second modulo brings negative differences
    // back into 0..255.
    entries.push_back(int(((hi * 16 + lo - position - gameId) % 256 + 256) % 256));
  }
  uint32_t score = 0;
  for (int k = 0; k < 4; ++k) score |= uint32_t(entries[size_t(k)]) << (8 * k);
  out.score = int32_t(score);
  out.name.clear();
  // Entries 4..15 are skipped, and every entry after them is one character of the name.
  for (size_t i = 16; i < entries.size(); ++i) out.name += char(entries[i]);
  return true;
}

RHighScore HighScorePlace(int place) {
  RHighScore p{HighScoreSettings.nobody, 0};
  std::string text;
  // A place missing or unreadable (registry failures too) is empty.
  if (!RegistryReadString(kRegCurrentUser, ScoresKey(), RankName(place), text) || !DecodeHighScore(text, GameId, p))
    p = {HighScoreSettings.nobody, 0};
  return p;
}

int HighScoreEarnedPlace(int32_t score) {
  for (int place = 1; place <= kHighScorePlaces; ++place)
    if (HighScorePlace(place).score < score) return place;
  return 0;
}

int HighScoreAdd(const std::string& name, int32_t score) {
  RHighScore places[kHighScorePlaces];
  for (int i = 0; i < kHighScorePlaces; ++i) places[i] = HighScorePlace(i + 1);
  int at = 0;
  while (at < kHighScorePlaces && places[at].score >= score) ++at;
  if (at == kHighScorePlaces) return 0;
  // Moving each lower place down one drops the tenth place's old entry.
  for (int i = kHighScorePlaces - 1; i > at; --i) places[i] = places[i - 1];
  places[at] = {name.substr(0, kMaxNameLength), score};
  // Places above the new one are unchanged and are not rewritten.
  for (int i = at; i < kHighScorePlaces; ++i) StorePlace(i + 1, places[i]);
  return at + 1;
}

void HighScoreRename(int place, const std::string& name) {
  if (place < 1 || place > kHighScorePlaces) return;
  RHighScore p = HighScorePlace(place);
  p.name = name.substr(0, kMaxNameLength);
  StorePlace(place, p);
}

void HighScoreClear() {
  // The nobody name is written into each place, so a later change to the nobody string does not
  // alter rows cleared now.
  for (int place = 1; place <= kHighScorePlaces; ++place) StorePlace(place, {HighScoreSettings.nobody, 0});
}

void RegisterHighScoreFunctions() { RegisterFunctions(kEntries, int(std::size(kEntries))); }
