// The splash screen functions (splash_set_*, splash_show_*, show_image,
// show_video, show_text) and the game information's (show_info, load_info).
#pragma once

void RegisterSplashFunctions();
