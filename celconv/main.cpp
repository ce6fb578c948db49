// TILESNAP: converts a CEL picture into a block file and a palette file.
#include "celconv/tilesnap.h"

int main(int argc, char** argv) { return tilesnap(argc, argv); }
