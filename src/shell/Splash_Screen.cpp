/*
 * Shows splash screens for the game's code: a picture, a Rich Text file, a video, or a web page in
 * the browser. Each kind builds a CSplashContent, and Show runs it in a platform screen. That
 * screen's callbacks update and draw the content each frame and close the splash when the content
 * finishes, or on the close button, Escape, a click or a deadline, as SplashSettings allows.
 * Without a modal display each kind only prints a line on stderr. Paths that show or print
 * something end with IoClear.
 */
#include "shell/Splash_Screen.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "code/Code_Error.h"
#include "image/Image_Bitmap.h"
#include "image/Image_Color.h"
#include "image/Image_Load.h"
#include "graphics/render/Graphics_Texture.h"
#include "platform/Platform.h"
#include "shell/RichText_View.h"
#include "shell/Video_Player.h"
#include "system/System_Path.h"
#include "system/System_Program.h"
#include "system/System_Secure.h"
#include "world/World_Input.h"

RSplashSettings SplashSettings;

namespace {

// Video names this long are refused with the missing-file message games
// expect for them.
constexpr size_t kMaxVideoName = 127;
constexpr float kCloseSize = 18, kCloseMargin = 4;
constexpr float kTextPadding = 8;
constexpr int kFrameMs = 50;       // pictures and texts only wait for the player
constexpr int kVideoFrameMs = 5;   // videos show each picture on time

// Converts a game colour to 0xRRGGBB by dropping the alpha byte of the ARGB value.
uint32_t Rgb(int64_t gameColour) { return ColorToARGB(gameColour, 1.0) & 0xFFFFFF; }

// What a splash shows; the screen around it is the same for every kind.
class CSplashContent {
 public:
  virtual ~CSplashContent() = default;
  // Between frames, with the game's GL context current.
  virtual void Update(int64_t micros) {}
  virtual void Draw(ImVec2 area) = 0;
  virtual bool Finished() const { return false; }
  // The size of a picture or video, for fitting and adapting the window.
  virtual bool ContentSize(int& w, int& h) const { return false; }
};

// A texture drawn scaled and centred on the area.
void DrawTexture(int id, int w, int h, ImVec2 area) {
  // Nothing is drawn when the texture is missing, has no GUI handle, or has zero size.
  const RTexture* t = TextureGet(id);
  void* gui = t ? Platform::GuiTexture(t->texture) : nullptr;
  if (!gui || w <= 0 || h <= 0) return;
  double dw = 0, dh = 0;
  // SplashFit gives the drawn size, and p0 centres that size in the window, floored to whole
  // pixels.
  SplashFit(SplashSettings.scale, w, h, area.x, area.y, dw, dh);
  const ImVec2 origin = ImGui::GetWindowPos();
  const ImVec2 p0(origin.x + std::floor((area.x - float(dw)) / 2), origin.y + std::floor((area.y - float(dh)) / 2));
  // The far UV corner takes the texture's width and height ratios, so only that fraction of the
  // texture is sampled.
  const ImVec2 uv1(float(TextureWidthRatio(id)), float(TextureHeightRatio(id)));
  ImGui::GetWindowDrawList()->AddImage(gui, p0, ImVec2(p0.x + float(dw), p0.y + float(dh)), ImVec2(0, 0), uv1);
}

class CImageContent : public CSplashContent {
 public:
  explicit CImageContent(const CImage& b) : texture_(TextureCreateFromBitmap(b)), w_(b.Width()), h_(b.Height()) {}
  ~CImageContent() override {
    // A negative number means no texture was made, so there is nothing to free.
    if (texture_ >= 0) TextureFree(texture_);
  }
  void Draw(ImVec2 area) override { DrawTexture(texture_, w_, h_, area); }
  bool ContentSize(int& w, int& h) const override {
    w = w_;
    h = h_;
    return true;
  }

 private:
  int texture_, w_, h_;
};

class CTextContent : public CSplashContent {
 public:
  CTextContent(RRichText text, uint32_t backgroundRgb) : view_(std::move(text)), rgb_(backgroundRgb) {
    // Fonts are registered here, before Show opens the window, as PrepareFonts requires.
    view_.PrepareFonts();
  }
  // Runs with no colour of their own get black or white, whichever stands out against the splash
  // background.
  void Draw(ImVec2 area) override { view_.DrawArea("##splashtext", area.x, area.y, kTextPadding, CRichTextView::TextColourOn(rgb_)); }

 private:
  CRichTextView view_;
  uint32_t rgb_;
};

class CVideoContent : public CSplashContent {
 public:
  CVideoPlayer& Player() { return player_; }
  void Update(int64_t micros) override { player_.Update(micros); }
  void Draw(ImVec2 area) override { DrawTexture(player_.Texture(), player_.Width(), player_.Height(), area); }
  bool Finished() const override { return player_.Finished(); }
  bool ContentSize(int& w, int& h) const override {
    w = player_.Width();
    h = player_.Height();
    return true;
  }

 private:
  CVideoPlayer player_;
};

// One splash on the screen: its content, its clock and the ways it ends.
struct RSplashRun {
  CSplashContent* content = nullptr;
  int64_t start = 0;
  int64_t deadline = 0;  // 0: none
  bool stopKey = true, stopMouse = true, closeButton = true;
};

// The close button: a small square in the top right corner.
bool CloseButton(ImVec2 area, bool clicked) {
  const ImVec2 origin = ImGui::GetWindowPos();
  // The square sits kCloseMargin from the top right corner, in screen coordinates: in a 640-wide
  // window at x 0 it spans x 618 to 636.
  const ImVec2 a(origin.x + area.x - kCloseSize - kCloseMargin, origin.y + kCloseMargin);
  const ImVec2 b(a.x + kCloseSize, a.y + kCloseSize);
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const bool over = mouse.x >= a.x && mouse.x < b.x && mouse.y >= a.y && mouse.y < b.y;
  // The foreground list draws over the content, including the text's child area.
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  draw->AddRectFilled(a, b, over ? IM_COL32(232, 17, 35, 255) : IM_COL32(200, 200, 200, 255));
  draw->AddRect(a, b, IM_COL32(90, 90, 90, 255));
  const float m = 5;
  const ImU32 ink = over ? IM_COL32(255, 255, 255, 255) : IM_COL32(40, 40, 40, 255);
  draw->AddLine(ImVec2(a.x + m, a.y + m), ImVec2(b.x - m, b.y - m), ink, 2);
  draw->AddLine(ImVec2(b.x - m, a.y + m), ImVec2(a.x + m, b.y - m), ink, 2);
  // Only a click made while the mouse is over the square counts as pressing the button.
  return clicked && over;
}

void UpdateSplash(void* p) {
  auto* run = static_cast<RSplashRun*>(p);
  run->content->Update(Platform::ClockMicros() - run->start);
}

// Returning false ends the screen. Any one of the enabled ways closes it, and with stopMouse a
// click anywhere closes it, not only a click on the button.
bool SplashFrame(const Platform::ScreenInput& input, void* p) {
  auto* run = static_cast<RSplashRun*>(p);
  const ImVec2 area = ImGui::GetWindowSize();
  run->content->Draw(area);
  bool open = !run->content->Finished();
  if (run->closeButton && CloseButton(area, input.click)) open = false;
  if (input.escape && run->stopKey) open = false;
  if (input.click && run->stopMouse) open = false;
  // A deadline of 0 means there is no time limit.
  if (run->deadline && Platform::ClockMicros() >= run->deadline) open = false;
  return open;
}

// Shows the content as the settings say and waits until the splash ends.
void Show(CSplashContent& content, int64_t delayMs, int frameMs) {
  const RSplashSettings& s = SplashSettings;
  Platform::ScreenWindow window;
  window.title = s.caption;
  window.border = s.border;
  window.onTop = s.onTop;
  window.fullScreen = s.fullScreen;
  window.left = s.left;
  window.top = s.top;
  window.width = std::max(s.width, 1);
  window.height = std::max(s.height, 1);
  int cw = 0, ch = 0;
  // The window is resized to the content's fitted size only when it is a separate, non-full-screen
  // window and the content reports a size; text content never reports one.
  if (s.adapt && !s.fullScreen && !s.main && content.ContentSize(cw, ch)) {
    double w = 0, h = 0;
    // With a scale of 0 or less the content is fitted into the configured size: a 320×240 picture
    // in a 640×400 window gets the factor min(2, 1.667), which gives 533×400.
    SplashFit(s.scale, cw, ch, window.width, window.height, w, h);
    window.width = std::max(1, int(std::lround(w)));
    window.height = std::max(1, int(std::lround(h)));
  }
  RSplashRun run;
  run.content = &content;
  run.start = Platform::ClockMicros();
  // A delay of years is as good as none, and cannot overflow the clock.
  run.deadline = delayMs > 0 ? run.start + std::min<int64_t>(delayMs, int64_t(1) << 40) * 1000 : 0;
  run.stopKey = s.stopKey;
  run.stopMouse = s.stopMouse;
  run.closeButton = s.closeButton;
  Platform::ScreenCallbacks callbacks;
  callbacks.update = UpdateSplash;
  callbacks.frame = SplashFrame;
  callbacks.context = &run;
  // Inside the game window when main, whatever full screen says.
  Platform::RunScreen(s.main ? nullptr : &window, Rgb(s.colour), frameMs, s.cursor, callbacks);
  IoClear();
}

bool Headless() { return !Platform::ModalAvailable(); }

// In headless mode each splash writes one line on stderr, flushed at once.
void Say(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::fflush(stderr);
}

bool ReadWhole(const std::string& path, std::string& out) {
  std::vector<uint8_t> bytes;
  // A missing file and an unreadable one both return false. The bytes are copied into a string for
  // the reader.
  if (!HostFileExists(path) || !ReadWholeFile(path, bytes)) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualNoCase(std::string_view(s).substr(0, prefix.size()), prefix);
}

}  // namespace

// A positive scale is used as it is. Otherwise the content is fitted whole into the area, keeping
// its proportions. A NaN scale also takes the fitting branch because the test is !(scale > 0), and
// a zero-sized content or area falls back to factor 1.
void SplashFit(double scale, int contentW, int contentH, double areaW, double areaH, double& w, double& h) {
  double factor = scale;
  if (!(scale > 0)) {
    factor = contentW > 0 && contentH > 0 ? std::min(areaW / contentW, areaH / contentH) : 1;
    if (!(factor > 0)) factor = 1;
  }
  w = contentW * factor;
  h = contentH * factor;
}

void SplashShowImage(const std::string& gameFile, int64_t delayMs) {
  const std::string path = HostPath(gameFile);
  CImage bitmap;
  // A missing file, a failed load and an empty picture all raise the same game error, and no
  // IoClear follows.
  if (!HostFileExists(path) || !LoadBitmapFile(path, bitmap) || bitmap.Empty()) {
    GameError("Image file not found.");
    return;
  }
  if (Headless()) {
    Say("Splash image: " + gameFile);
  } else {
    CImageContent content(bitmap);
    Show(content, delayMs, kFrameMs);
  }
  IoClear();
}

void SplashShowText(const std::string& gameFile, int64_t delayMs) {
  std::string data;
  if (!ReadWhole(HostPath(gameFile), data)) {
    GameError("Text file not found.");
    return;
  }
  // Data that does not start with Rich Text reads as plain text.
  RRichText text = ReadRichText(data);
  if (Headless()) {
    Say("Splash text: " + gameFile + "\n" + text.PlainText());
  } else {
    CTextContent content(std::move(text), Rgb(SplashSettings.colour));
    Show(content, delayMs, kFrameMs);
  }
  IoClear();
}

void SplashShowVideo(const std::string& gameFile, bool loop) {
  const std::string path = HostPath(gameFile);
  // The name's length is checked before the file's existence; both failures give the same error
  // text.
  if (gameFile.size() >= kMaxVideoName || !HostFileExists(path)) {
    GameError("Video file not found (or name too long).");
    return;
  }
  if (Headless()) {
    Say("Splash video: " + gameFile + " (not played without a display)");
    IoClear();
    return;
  }
  CVideoContent content;
  std::string reason;
  // The player's reason goes only to stderr; the game sees the same not-found error as for a
  // missing file.
  if (!content.Player().Open(path, loop, reason)) {
    Say(gameFile + ": " + reason);
    GameError("Video file not found (or name too long).");
    return;
  }
  // A video has no delay: it ends when it finishes or is stopped, and it uses the short frame
  // interval.
  Show(content, 0, kVideoFrameMs);
  IoClear();
}

bool OpenWebPage(const std::string& address) {
  // Only http and https addresses, in any letter case, are opened; anything else returns false.
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) return false;
  if (Headless()) {
    Say("Web page: " + address);
    return true;
  }
  return ShellOpen(address) || ShellOpen(address);  // a second try before giving up
}

// The page opens in the player's browser, outside the game window, so there
// is nothing to wait for and the delay has no use.
void SplashShowWeb(const std::string& address, int64_t delayMs) {
  (void)delayMs;
  // In secure mode no page opens and the failure message shows, just as it does for a refused or
  // failed address.
  if (SecureMode || !OpenWebPage(address))
    Platform::ShowMessageBox("Failed to display the webpage", "", Platform::MessageButtons::Ok,
                             Platform::MessageAnswer::Ok);
  IoClear();
}
