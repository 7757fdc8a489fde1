// tools for the game
#define ext_add
return argument0 + argument1;
#define ext_init
global.inited = EXT_TEN * 4 + 2;
#define ext_fail
var s; s = "a";
return s + 1;
#define ext_final
var f; f = file_text_open_write("final.txt");

file_text_write_string(f, "bye"); file_text_close(f);