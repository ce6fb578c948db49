// qvg cat: a library member's bytes to standard output.
#include <cstdio>

#include "qvg/files.h"
#include "qvg/options.h"
#include "qvg/subcommands.h"

using namespace qvg::toolkit;

namespace {

int run(const Args& arguments) {
    ParsedArgs args;
    std::string error;
    if (Failure failure; !parseoptions("cat", arguments, {{"--password"}, {}}, args, failure))
        return report("cat", failure);
    if (args.operands.size() != 2) return fail("cat", "give LIB.LIB and MEMBER (see qvg help cat)");
    const std::string& library = args.operands[0];
    if (!copymember(library, args.operands[1], args.value("--password"), stdout, error))
        return failfile("cat", library, error);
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
    "is wrong or the member is cut short.\n"
    "\n"
    "Options:\n"
    "  --password P  the library's password\n",
    run,
};
