// glyphmill: the sprite-to-font converter.
#include "fontconv/glyphmill.h"

int main(int argc, char** argv) { return glyphmill(argc, argv); }
