// The splash screen and game information functions.
#include "shell/Function_Splash.h"

#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "shell/Help_Form.h"
#include "shell/Splash_Screen.h"
#include "system/System_Secure.h"

namespace {

// The setters' truth rule: the argument rounded (halves to even) is 1 or more.
bool SetterTrue(const RValue* args, int i) { return ArgInt64(args, i) >= 1; }
// show_image, show_video and show_text: any non-zero rounded value.
bool ShowTrue(const RValue* args, int i) { return ArgInt64(args, i) != 0; }

RSplashSettings& S() { return SplashSettings; }

BUILTIN(SetCaptionFn) { S().caption = ArgText(args, 0).str(); }
BUILTIN(SetFullscreenFn) { S().fullScreen = SetterTrue(args, 0); }
BUILTIN(SetBorderFn) { S().border = SetterTrue(args, 0); }
BUILTIN(SetSizeFn) {
  S().width = ArgInt(args, 0);
  S().height = ArgInt(args, 1);
}
BUILTIN(SetPositionFn) {
  S().left = ArgInt(args, 0);
  S().top = ArgInt(args, 1);
}
BUILTIN(SetAdaptFn) { S().adapt = SetterTrue(args, 0); }
BUILTIN(SetTopFn) { S().onTop = SetterTrue(args, 0); }
BUILTIN(SetColorFn) { S().colour = ArgInt(args, 0); }
BUILTIN(SetMainFn) { S().main = SetterTrue(args, 0); }
BUILTIN(SetScaleFn) { S().scale = ArgReal(args, 0); }
BUILTIN(SetCursorFn) { S().cursor = SetterTrue(args, 0); }
BUILTIN(SetInterruptFn) { S().interrupt = SetterTrue(args, 0); }
BUILTIN(SetStopKeyFn) { S().stopKey = SetterTrue(args, 0); }
BUILTIN(SetStopMouseFn) { S().stopMouse = SetterTrue(args, 0); }
BUILTIN(SetCloseButtonFn) { S().closeButton = SetterTrue(args, 0); }

BUILTIN(ShowVideoSplashFn) { SplashShowVideo(ArgText(args, 0).str(), ArgBool(args, 1)); }
BUILTIN(ShowImageSplashFn) { SplashShowImage(ArgText(args, 0).str(), ArgInt64(args, 1)); }
BUILTIN(ShowTextSplashFn) { SplashShowText(ArgText(args, 0).str(), ArgInt64(args, 1)); }
BUILTIN(ShowWebSplashFn) { SplashShowWeb(ArgText(args, 0).str(), ArgInt64(args, 1)); }

// Full screen in a window of its own, or inside the game window.
void SetFull(bool full) {
  S().fullScreen = full;
  S().main = !full;
}
BUILTIN(ShowImageFn) {
  SetFull(ShowTrue(args, 1));
  SplashShowImage(ArgText(args, 0).str(), ArgInt64(args, 2));
}
BUILTIN(ShowVideoFn) {
  SetFull(ShowTrue(args, 1));
  SplashShowVideo(ArgText(args, 0).str(), ShowTrue(args, 2));
}
BUILTIN(ShowTextFn) {
  SetFull(ShowTrue(args, 1));
  S().colour = ArgInt(args, 2);
  SplashShowText(ArgText(args, 0).str(), ArgInt64(args, 3));
}

// The web page actions open the player's browser with messages of their own;
// they live here, beside the one opener of web pages.
void OpenPageForAction(const std::string& address) {
  if (SecureMode) {
    GameError("In secure mode you cannot open webpages.");
    return;
  }
  if (!OpenWebPage(address)) GameError("Failed to open the webpage.");
}
BUILTIN(ActionWebpageFn) { OpenPageForAction(ArgText(args, 0).str()); }
// (address, where): true opens the browser; false asks for the splash
// window, which is the browser here too, with the splash's own message.
BUILTIN(ActionSplashWebFn) {
  const std::string address = ArgText(args, 0).str();
  if (ArgBool(args, 1))
    OpenPageForAction(address);
  else if (SecureMode || !OpenWebPage(address))
    GameError("Web page not found.");
}

BUILTIN(ShowInfoFn) { ShowGameInformation(); }
BUILTIN(LoadInfoFn) { result.SetReal(LoadGameInformation(ArgText(args, 0).str()) ? 1 : 0); }

const BuiltinEntry kEntries[] = {
    {"splash_set_caption", SetCaptionFn},
    {"splash_set_fullscreen", SetFullscreenFn},
    {"splash_set_border", SetBorderFn},
    {"splash_set_size", SetSizeFn},
    {"splash_set_position", SetPositionFn},
    {"splash_set_adapt", SetAdaptFn},
    {"splash_set_top", SetTopFn},
    {"splash_set_color", SetColorFn},
    {"splash_set_main", SetMainFn},
    {"splash_set_scale", SetScaleFn},
    {"splash_set_cursor", SetCursorFn},
    {"splash_set_interrupt", SetInterruptFn},
    {"splash_set_stop_key", SetStopKeyFn},
    {"splash_set_stop_mouse", SetStopMouseFn},
    {"splash_set_close_button", SetCloseButtonFn},
    {"splash_show_video", ShowVideoSplashFn},
    {"splash_show_image", ShowImageSplashFn},
    {"splash_show_text", ShowTextSplashFn},
    {"splash_show_web", ShowWebSplashFn},
    {"show_image", ShowImageFn},
    {"show_video", ShowVideoFn},
    {"show_text", ShowTextFn},
    {"show_info", ShowInfoFn},
    {"load_info", LoadInfoFn},
    {"action_webpage", ActionWebpageFn},
    {"action_splash_web", ActionSplashWebFn},
};

}  // namespace

void RegisterSplashFunctions() { RegisterFunctions(kEntries, int(std::size(kEntries))); }
