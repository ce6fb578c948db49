#pragma once
// Adding, removing and extracting members of the open library.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The member name of a file pathname: no drive or directory, the name part
// cut to 8 characters and the extension (from the first dot) to 4.
std::string membername(std::string_view pathname);

// Position in members.entries of the first member of that name, or NOT_FOUND.
std::size_t findmember(const std::string& name);

// The argument of a + command: a file pathname.
void addmember(const std::string& argument);
// The argument of a - command; one that begins with '*' extracts first.
void removemember(const std::string& argument);

enum class Extraction { extracted, notfound, failed };
// The argument of a * command; one that begins with '-' removes afterwards.
// A member whose extraction failed is never removed.
Extraction extractmember(const std::string& argument);

// The same for a member name taken as it is, whatever its first character.
void removenamedmember(const std::string& name);
// Removes the members one after another would, in one rewrite of the library.
void removenamedmembers(const std::vector<std::string>& names);
Extraction extractnamedmember(const std::string& name, bool thenremove);
