#pragma once
// A command as HOARD reads it, <symbol>filename, parsed once into what it does
// and the name it does it to.
#include <string>
#include <string_view>

enum class Operation {
    add,              // +name
    remove,           // -name
    extract,          // *name
    removeextracted,  // -*name: extracts, then removes unless the extraction failed
    extractremoving,  // *-name: extracts, and removes what it extracted
    addpassword,      // +$password
    removepassword,   // -$
    modifypassword,   // *$password
    nothing,          // $ after any other symbol
    nopassword,       // #...: a password where the library has none
    listfile,         // @name
    openfile,         // any other symbol: the file must open, and nothing else happens
};

struct Command {
    Operation operation = Operation::nothing;
    // Upper-cased, without the symbols: the file or member name (a pattern
    // for the member and add operations), or the password.
    std::string name;
};

// text is not empty.
Command parsecommand(std::string_view text);

// The operations that take members out of the library or remove them.
inline bool onmembers(Operation operation) {
    return operation == Operation::remove || operation == Operation::extract ||
           operation == Operation::removeextracted || operation == Operation::extractremoving;
}
