// Loaded into the program with LD_PRELOAD: the key decoder's constructor
// fails, as it does when memory runs out.
#include <termkey.h>

extern "C" TermKey* termkey_new_abstract(const char*, int) { return nullptr; }
