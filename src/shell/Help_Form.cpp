/*
 * Shows the game information's Rich Text inside the game window or in a window of its own, or
 * prints it as plain text to stderr when no modal screen is available. ShowGameInformation builds
 * a CRichTextView from the stored text and passes it, with the background colour, to HelpFrame
 * through the screen callbacks' context. Platform::RunScreen then calls HelpFrame each frame until
 * it returns false. Both paths end with IoClear. LoadGameInformation replaces only the text and
 * keeps the caption, colour and placement.
 */
#include "shell/Help_Form.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "gamefile/Game_Data.h"
#include "image/Image_Color.h"
#include "image/Image_Load.h"
#include "platform/Platform.h"
#include "shell/RichText_View.h"
#include "system/System_Path.h"
#include "world/World_Input.h"

namespace {

constexpr float kPadding = 8;

struct RHelpRun {
  const CRichTextView* view = nullptr;
  uint32_t rgb = 0;
};

// Draws over the whole window area each frame; returning false once Escape is pressed ends the
// screen.
bool HelpFrame(const Platform::ScreenInput& input, void* p) {
  const auto* run = static_cast<const RHelpRun*>(p);
  const ImVec2 area = ImGui::GetWindowSize();
  run->view->DrawArea("##information", area.x, area.y, kPadding, CRichTextView::TextColourOn(run->rgb));
  return !input.escape;
}

}  // namespace

void ShowGameInformation() {
  const RGameInfo& info = GameInfo;
  CRichTextView view(ReadRichText(info.text));
  if (!Platform::ModalAvailable()) {
    std::fprintf(stderr, "%s:\n%s", info.caption.c_str(), view.Text().PlainText().c_str());
    std::fflush(stderr);
    IoClear();
    return;
  }
  view.PrepareFonts();
  // Masking with 0xFFFFFF drops the alpha byte and keeps the RGB, which serves both the text
  // colour choice and the screen's colour.
  RHelpRun run{&view, ColorToARGB(info.backgroundColour, 1.0) & 0xFFFFFF};
  Platform::ScreenCallbacks callbacks;
  callbacks.frame = HelpFrame;
  callbacks.context = &run;
  Platform::ScreenWindow window;
  window.title = info.caption;
  window.left = info.left;
  window.top = info.top;
  // Sizes below 1 become 1, so the window never has zero or negative extent.
  window.width = std::max(info.width, 1);
  window.height = std::max(info.height, 1);
  // A window larger than the screen is brought down to its size.
  int sw = 0, sh = 0;
  if (Platform::GetDisplaySize(sw, sh)) {
    window.width = std::min(window.width, sw);
    window.height = std::min(window.height, sh);
  }
  window.border = info.showBorder;
  window.onTop = info.stayOnTop;
  Platform::RunScreen(info.showInGameWindow ? nullptr : &window, run.rgb, 50, true, callbacks);
  IoClear();
}

bool LoadGameInformation(const std::string& gameFile) {
  const std::string path = HostPath(gameFile);
  std::vector<uint8_t> bytes;
  // A missing or unreadable file leaves the current text as it was.
  if (!HostFileExists(path) || !ReadWholeFile(path, bytes)) return false;
  GameInfo.text.assign(bytes.begin(), bytes.end());
  return true;
}
