#pragma once
// HOARD, the library manager: one library file per run, updated by the
// commands of the command line and of list files.
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dosfile.h"

// The whole run: parameters are the program's arguments (parameter 1 first).
// Returns the exit status that libmgr/outcome.h describes.
int runhoard(const std::vector<std::string>& parameters);

// The usage screen and the exit statuses.
void printhelp();

// One command text, from the command line or from a list file.
void runcommand(std::string_view command, bool fromlistfile);
// Every line of the list file (open in handle, closed here) as a command.
void runlistfile(const std::string& name, FileHandle handle);
