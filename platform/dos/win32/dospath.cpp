// DOS names on Windows: its file systems fold case themselves and take '\'
// and '/' alike, so a DOS name is the host's name. (Linux's folder index and
// its inotify watch have nothing to do here.)
#include "platform/dos/dosfile.h"

std::string resolvepath(std::string_view dospath) { return std::string(dospath); }
