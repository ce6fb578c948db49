#pragma once
// The picture show and view make of a FILE operand and their options.
#include <string>

#include "qvg/input.h"
#include "qvg/render/render.h"

// Reads the operand and draws it (--as, --palette, --password, --scale).
// False with failure set; nothing is printed.
bool pictureof(Failure& failure, const std::string& operand, const ParsedArgs& args, Input& input,
               Picture& picture);
// FILE's last component (the member's name for LIB:MEMBER) with ".png" added.
std::string defaultpngname(const Input& input);
