#pragma once
// What the run came to, as its exit status tells a caller.
//
//   0  every command did what it said (a run that only lists, too)
//   3  a command did nothing: its file or member was not found, its pattern
//      matched nothing, its member name is already in the library, or a
//      password command found no password to change (or one already there)
//   1  the password was wrong or missing: no command ran
//   2  an operation failed: a copy, a rewrite, the creation of the library,
//      a file that would not open, an add to a damaged library
//
// A run with several outcomes ends with the most serious: 2, then 1, then 3.
enum class Outcome { done, nothingdone, refused, failed };  // in rising severity

// The exit statuses in words, for --help.
extern const char* const EXIT_STATUS_LINES[];
extern const int EXIT_STATUS_LINE_COUNT;

// Keeps the more serious of what was noted before and this.
void noteoutcome(Outcome outcome);
// The exit status of the run so far.
int runexitstatus();
