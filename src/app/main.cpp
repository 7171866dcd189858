// vorthane: the game's executable (headless with the driver until the window front end exists).
#include "app/app.h"

int main(int argc, char** argv) { return vp::runApp(argc, argv); }
