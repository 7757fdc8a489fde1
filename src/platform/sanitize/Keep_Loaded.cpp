// Linked into the sanitized runner and test programs only: libraries loaded
// at run time (the GL driver and the libraries SDL loads) stay mapped until
// the process ends, so that the leak check at exit can still name them and
// scripts/sanitize.supp applies. external_free then keeps its library
// mapped; the external-call tests, which check that it does not, go without.
extern "C" int dlclose(void*) { return 0; }
