// glyphmill: the sprite-to-font converter.
#include "fontconv/glyphmill.h"
#include "platform/programinfo.h"

int main(int argc, char** argv) {
    switch (programinfo(argc, argv)) {
        case ProgramInfo::help: glyphmill(1, argv); return 0;  // without arguments it shows its usage
        case ProgramInfo::version: printversion("glyphmill"); return 0;
        case ProgramInfo::none: break;
    }
    return glyphmill(argc, argv);
}
