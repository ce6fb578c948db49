#pragma once
// The subcommands, each defined in a file of its own (show.cpp, info.cpp, ...).
#include "qvg/cli.h"

extern const Subcommand SHOW_COMMAND;
extern const Subcommand VIEW_COMMAND;
extern const Subcommand INFO_COMMAND;
extern const Subcommand CAT_COMMAND;
extern const Subcommand SPRITES_COMMAND;
extern const Subcommand BLOCK_COMMAND;
extern const Subcommand CEL_COMMAND;
extern const Subcommand FONT_COMMAND;
extern const Subcommand PALETTE_COMMAND;
