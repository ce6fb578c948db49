#pragma once
// The program's parameters as DOS gives them: the words of the command tail.
#include <string>
#include <vector>

// Joins the host arguments with blanks into one command tail and splits it at
// every character of code 32 or below. There is no quoting, so an argument
// holding a blank gives two parameters and an empty argument gives none.
std::vector<std::string> commandparameters(int argc, const char* const* argv);
