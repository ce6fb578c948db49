// TILESNAP: converts a CEL picture into a block file and a palette file.
#include "celconv/tilesnap.h"
#include "platform/programinfo.h"

int main(int argc, char** argv) {
    switch (programinfo(argc, argv)) {
        case ProgramInfo::help: tilesnap(1, argv); return 0;  // without parameters it shows its usage
        case ProgramInfo::version: printversion("TILESNAP"); return 0;
        case ProgramInfo::none: break;
    }
    return tilesnap(argc, argv);
}
