#pragma once
// Adding, removing and extracting members of the open library.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dosfile.h"

// The member name of a file pathname: no drive or directory, the name part
// cut to 8 characters and the extension (from the first dot) to 4.
std::string membername(std::string_view pathname);

// Position in members.entries of the first member of that name, or NOT_FOUND.
std::size_t findmember(const std::string& name);

// The argument of a + command: a file pathname, with the file it names open
// (the add closes it); matched when a pattern chose it.
void addmember(const std::string& argument, FileHandle source, bool matched);
// The first member of that name: - removes it; -* extracts it first, and
// keeps it when the extraction failed.
void removemember(const std::string& name);
void removeextracted(const std::string& name);

enum class Extraction { extracted, notfound, failed };
// The first member of that name: * extracts it; *- (thenremove) removes it
// afterwards, unless the extraction failed.
Extraction extractmember(const std::string& name, bool thenremove);

// The - command with a pattern: every matching member, in one rewrite of the
// library. False, with nothing said, when none matches.
bool removematching(const std::string& pattern);
// The *, -* and *- commands with a pattern: each match extracted in library
// order as one command after another would, and with thenremove every member
// extracted removed in one rewrite. False, with nothing said, when none matches.
bool extractmatching(const std::string& pattern, bool thenremove);
