#pragma once
// The library's password: the access check at the start of a run and the
// commands that add, remove and change it.
#include <string_view>

// Any of the 15 positions of currentpassword is not a blank.
bool passwordexists();
// Compares the entered text (its first 15 characters, upper-cased, blank-padded)
// with the password; on a mismatch prints the refusal and returns false.
bool checkaccess(std::string_view entered);

// +$, -$ and *$: the new password as typed after the '$'.
void addpassword(std::string_view password);
void removepassword();
void modifypassword(std::string_view password);
