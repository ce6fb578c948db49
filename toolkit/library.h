#pragma once
// Reading data files out of library files (the archives HOARD writes).
//
// The program names the library once with setlibfile and gives its password
// with setlibpassword; lib2buf then loads a member into a new buffer, and
// loadspritefile, loadblock, loadpalette and loadsample read their files out
// of members. Every load is
// self-contained: open the library, read its header, find the member, check
// the password, read, close. Failures are fatal by default: text mode, a
// message on the standard output, exit status 1. After
// setloadfailure(LOAD_RETURNS) they return instead (see below).
//
// lib2buf loads members of at most 65532 bytes (LIB2BUF_MAX_BYTES): the buffer
// is one 16-bit-addressable piece, as in a real-mode DOS program. A
// larger member gives a null pointer and no message; that limit is part of the
// toolkit's contract and callers may rely on it.
#include "formats/librarysizes.h"
#include "platform/capi.h"
#include "platform/dos/filehandle.h"

QVG_CONSTANT(uint32_t, LIB2BUF_MAX_BYTES, 65532);

// What a failed load does. LOAD_EXITS, the default: the program ends as
// described here. LOAD_RETURNS: nothing is printed and the display stays as
// it is; lib2buf gives a null pointer, openlibmember and readlibheader their
// code, findlibmember and checklibpassword false, loadspritefile 0, and
// loaderrorcode and loaderror tell why.
enum { LOAD_EXITS = 0, LOAD_RETURNS = 1 };

// Why the last load failed; LOAD_OK after one that did not. Every load sets
// it, in either mode, non-fatal failures included.
enum {
    LOAD_OK = 0,
    LOAD_NO_LIBRARY = 1,    // no library set, or it cannot be opened
    LOAD_NO_MEMBER = 2,     // no member of that name
    LOAD_BAD_PASSWORD = 3,  // libpassword does not open the library
    LOAD_CUT_SHORT = 4,     // the library ends before the member's data does
    LOAD_NO_MEMORY = 5,     // less memory free than the load needs
    LOAD_READ_ERROR = 6,    // the library could not be read
    LOAD_TOO_LARGE = 7,     // lib2buf: a member over LIB2BUF_MAX_BYTES
    LOAD_NO_FILE = 8,       // a loose file that cannot be opened (no library set)
    LOAD_NOT_SPRITES = 9,   // loadspritefile: the data lacks the sprite file's magic
    LOAD_NOT_BLOCK = 10,    // loadblock: the data is no block of 1..320 x 1..200 pixels
    LOAD_NOT_PALETTE = 11,  // loadpalette: the data is no 768 bytes of values 0..63
    LOAD_NOT_SOUND = 12,    // loadsample: the data is no sound the mixer plays
    LOAD_NOT_MUSIC = 13     // playmusic: neither a module nor a song it can play
};

QVG_BEGIN_C

// LOAD_EXITS or LOAD_RETURNS; any other value means LOAD_EXITS.
void setloadfailure(int mode);
int getloadfailure(void);
// The last load's LOAD_ code, and its reason as a line of text without a line
// end ("" after success), e.g. "File not found in library: FONT.VGF". The
// text stays valid until the next load.
int loaderrorcode(void);
const char* loaderror(void);

// The library in use: a heap copy of its name, or null when none is set.
extern char* libfilename;
// The password given for protected libraries: at most 15 characters.
extern char libpassword[PASSWORD_LENGTH + 1];
// The library while one load is in progress, NOFILE otherwise.
extern FileHandle libstream;

// Overwritten by every load: the library's header and the member found last.
extern int32_t libseed;
extern uint8_t libstoredpassword[PASSWORD_LENGTH];  // still scrambled
extern uint16_t libmemberstatus;
extern uint64_t libmemberposition;  // file position of its first data byte
extern uint32_t libmemberlength;

// Frees the previous name, if any, and keeps a copy of this one. A null name
// changes nothing.
void setlibfile(const char* name);
const char* getlibfile(void);
// Keeps the first 15 characters (HOARD compares no more); null means empty.
void setlibpassword(const char* password);

// A new buffer holding the named member's data, or null when no library is
// set or the member is larger than LIB2BUF_MAX_BYTES (and, in LOAD_RETURNS
// mode, when the load fails). An empty member gives a valid empty buffer. size, when given, receives the member's size (0 when no
// library is set). The buffer belongs to the caller: free it with heapfree.
uint8_t* lib2buf(const char* name, uint32_t* size QVG_DEFAULT(nullptr));

// The named member's size, or -1 when no library is set, it cannot be opened,
// the member is not in it, the password does not open it, or the library ends
// before the member's data does. Prints nothing and never ends the program;
// libstream and the values of the last load are left as they are.
int64_t libmembersize(const char* name);

// Opens the library as libstream, positioned at the named member's first data
// byte, and returns LOAD_OK; or ends the program: library missing, member
// missing, wrong password, tested in that order. In LOAD_RETURNS mode it
// returns the code instead, with libstream closed, and also refuses a header
// that cannot be read and a member cut short (LOAD_CUT_SHORT).
int openlibmember(const char* name);

// The steps of openlibmember, on an open libstream. A library shorter than
// the 21-byte header reads as if its missing bytes were zero; it has no
// members. LOAD_OK, or LOAD_READ_ERROR when the header cannot be read.
int readlibheader(void);
// True when found: libmemberstatus, libmemberposition and libmemberlength then
// describe it and libstream stands at its first data byte. A name with a drive
// or directory part never matches.
bool findlibmember(const char* name);
// True when libpassword opens the library.
bool checklibpassword(void);

// Reads up to count bytes of the open member from libstream, never past the
// member's recorded size (nor past the end of the file). Returns the count
// read; fewer than asked for within the member's size records LOAD_CUT_SHORT
// or LOAD_READ_ERROR.
uint32_t readlibmember(void* buffer, uint32_t count);
// Closes libstream, if open.
void closelibstream(void);

// Frees libfilename. Runs by itself when the program exits.
void releaselibfile(void);

QVG_END_C
