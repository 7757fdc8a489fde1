// The colour, file and folder choosers and the pop-up menus of the game's
// code: get_color, get_open_filename, get_save_filename, get_directory,
// get_directory_alt, show_menu, show_menu_pos.
#pragma once

void RegisterChooserFunctions();
