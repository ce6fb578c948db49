// TILESNAP: converts a CEL picture into a block file and a palette file.
#include "celconv/tilesnap.h"
#include "platform/dos/programinfo.h"

using namespace qvg::platform;

int main(int argc, char** argv) { return programmain("TILESNAP", argc, argv, tilesnap); }
