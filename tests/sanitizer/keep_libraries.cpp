// Preloaded into the tests of a sanitizer build: libraries are never unloaded, so that the leak
// report at exit can still name the library an allocation came from. The graphics stack is
// loaded at run time and closed again at SDL_Quit; without this its allocations show as
// "<unknown module>", which no suppression can match, and its globals (which still point at
// those allocations) are gone from the leak scan. Built without the sanitizers, so it is as
// harmless in the X server and the shells the tests start as in the tests themselves.
#include <dlfcn.h>

extern "C" int dlclose(void*) { return 0; }
