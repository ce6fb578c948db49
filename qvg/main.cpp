/*
 * Hands the command line to qvgmain and returns its result as exit status.
 */
#include "qvg/cli.h"

int main(int argc, char** argv) { return qvgmain(argc, argv); }
