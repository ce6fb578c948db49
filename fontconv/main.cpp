// glyphmill: the sprite-to-font converter.
#include "fontconv/glyphmill.h"
#include "platform/dos/programinfo.h"

using namespace qvg::platform;

// Hands the command line and the glyphmill function to programmain, whose result is the exit
// status.
int main(int argc, char** argv) { return programmain("glyphmill", argc, argv, glyphmill); }
