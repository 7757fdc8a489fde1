/*
 * Converts text between the program's single-byte encoding and the UTF-8 that SDL takes and
 * returns. In that encoding, bytes 0x80..0x9F come from kCp1252High and every other byte is its
 * own code point. Message boxes and the clipboard go through SDL when a display is up. Headless,
 * or before initialisation, messages go to stderr with the default answer and the clipboard lives
 * only in g_clipboard. Every clipboard write also updates g_clipboard, and the application title
 * is kept here and passed on to the game window.
 */
#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "platform/Platform_Internal.h"

namespace Platform {

namespace {

// Windows-1252 characters 0x80..0x9F as Unicode code points (0 = unused).
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one, two or three bytes, so it covers code points below 0x10000; for example, 0xE9
// becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Code points below 0x80 and from 0xA0 to 0xFF map to the same byte, the rest are searched in the
// table, and anything not found becomes '?'.
char CodePointTo8(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  // Zero entries are skipped, so no code point can match an unused slot.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] && kCp1252High[i] == cp) return static_cast<char>(0x80 + i);
  return '?';
}

// Headless clipboard: kept in the process so copy and paste still agree.
std::string g_clipboard;

}  // namespace

std::string Text8ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    uint32_t cp = c;
    // Each byte 0x80..0x9F is looked up at its offset from 0x80, and an unused slot is written as
    // '?'.
    if (c >= 0x80 && c < 0xA0) cp = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : '?';
    AppendUtf8(out, cp);
  }
  return out;
}

// Decodes one sequence at a time and maps it through CodePointTo8; for example, "\xC3\xA9" gives
// the single byte 0xE9.
std::string Utf8ToText8(std::string_view s) {
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    uint32_t cp;
    int extra;
    // The lead byte fixes how many continuation bytes follow, and a byte that cannot start a
    // sequence becomes '?'.
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
    else { out.push_back('?'); ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // The bound is checked before reading, so a sequence cut off at the end of the string fails
      // instead of reading past it.
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // On failure only the lead byte is consumed, so decoding resumes at the very next byte.
    if (!ok) { out.push_back('?'); ++i; continue; }
    out.push_back(CodePointTo8(cp));
    i += 1 + extra;
  }
  return out;
}

MessageAnswer ShowMessageBox(std::string_view text, std::string_view caption, MessageButtons buttons,
                             MessageAnswer defaultAnswer) {
  // Carriage returns become newlines so that each line shows on its own in the log.
  if (IsHeadless() || !IsInitialised()) {
    std::string t(text);
    for (char& c : t)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "%s\n", t.c_str());
    std::fflush(stderr);
    return defaultAnswer;
  }
  struct B { MessageAnswer answer; const char* label; };
  B set[3];
  int n = 0;
  switch (buttons) {
    case MessageButtons::Ok: set[n++] = {MessageAnswer::Ok, "OK"}; break;
    case MessageButtons::OkCancel:
      set[n++] = {MessageAnswer::Ok, "OK"};
      set[n++] = {MessageAnswer::Cancel, "Cancel"};
      break;
    case MessageButtons::YesNo:
      set[n++] = {MessageAnswer::Yes, "Yes"};
      set[n++] = {MessageAnswer::No, "No"};
      break;
    case MessageButtons::YesNoCancel:
      set[n++] = {MessageAnswer::Yes, "Yes"};
      set[n++] = {MessageAnswer::No, "No"};
      set[n++] = {MessageAnswer::Cancel, "Cancel"};
      break;
  }
  SDL_MessageBoxButtonData data[3];
  for (int i = 0; i < n; ++i) {
    data[i].flags = 0;
    // The default answer gets the Return key.
    if (set[i].answer == defaultAnswer) data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    // Escape picks Cancel or No, or the only button when there is one.
    if (set[i].answer == MessageAnswer::Cancel || set[i].answer == MessageAnswer::No ||
        n == 1)
      data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // Button ids are indexes into set, so the pressed id maps straight back to an answer.
    data[i].buttonid = i;
    data[i].text = set[i].label;
  }
  // SDL takes UTF-8, so both strings are converted first.
  std::string t = Text8ToUtf8(text), c = Text8ToUtf8(caption);
  for (char& ch : t)
    if (ch == '\r') ch = '\n';
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION, Internal::GameWindow(), c.c_str(), t.c_str(),
                         n, data, nullptr};
  int pressed = -1;
  // If the box cannot be shown, the text still reaches stderr and the default answer is returned.
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    std::fprintf(stderr, "%s\n", t.c_str());
    return defaultAnswer;
  }
  if (pressed < 0 || pressed >= n) return defaultAnswer;  // closed without a button
  return set[pressed].answer;
}

// The local copy is always kept, so switching to headless later still pastes the last text.
void SetClipboardText(std::string_view text) {
  g_clipboard = std::string(text);
  if (!IsHeadless() && IsInitialised()) SDL_SetClipboardText(Text8ToUtf8(text).c_str());
}

bool ClipboardHasText() {
  // Headless, an empty local copy counts as no text.
  if (IsHeadless() || !IsInitialised()) return !g_clipboard.empty();
  return SDL_HasClipboardText() == SDL_TRUE;
}

namespace {
std::string g_applicationTitle;
}

void SetApplicationTitle(std::string_view title) {
  g_applicationTitle = std::string(title);
  SetGameWindowTitle(title);
}

const std::string& ApplicationTitle() { return g_applicationTitle; }

std::string GetClipboardText() {
  if (IsHeadless() || !IsInitialised()) return g_clipboard;
  // SDL returns a UTF-8 copy that must be released with SDL_free, even after it has been
  // converted.
  char* s = SDL_GetClipboardText();
  std::string out = s ? Utf8ToText8(s) : std::string();
  SDL_free(s);
  return out;
}

}  // namespace Platform
