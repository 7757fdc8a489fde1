#define ext_add
return 999;
