// qvg cat: a library member's bytes to standard output.
#include <cstdio>

#include "formats/memberlookup.h"
#include "qvg/files.h"
#include "qvg/options.h"
#include "qvg/subcommands.h"

namespace {

// The two operands are the library and the member. The exit status separates damage (2) from other
// failures (1).
int run(const Args& arguments) {
    ParsedArgs args;
    std::string error;
    if (!parseoptions("cat", arguments, {{"--password"}, {}}, args)) return 1;
    if (args.operands.size() != 2) return fail("cat", "give LIB.LIB and MEMBER (see qvg help cat)");
    const std::string& library = args.operands[0];
    // copymember opens the library itself and settles the lookup and the password before it writes
    // its first byte, so those failures leave standard output empty.
    if (!copymember(library, args.operands[1], args.value("--password"), stdout, error)) {
        failfile("cat", library, error);
        // The status is taken from the error text alone, so rewording a damage message can change
        // the exit status as well.
        return tellsdamage(error) ? 2 : 1;
    }
    return 0;
}

}  // namespace

const Subcommand CAT_COMMAND = {
    "cat",
    "write a library member's bytes to standard output",
    "usage: qvg cat LIB.LIB MEMBER [--password P]\n"
    "\n"
    "Writes the bytes of MEMBER (any case) of the library to standard output, as\n"
    "they are stored. Nothing is written when the member is missing, the password\n"
    "is wrong or the member is cut short; the exit status is then 1, or 2 when the\n"
    "library is damaged (cut short in the member or before it).\n"
    "\n"
    "Options:\n"
    "  --password P  the library's password\n",
    run,
};
