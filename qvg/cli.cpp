// The dispatcher: `qvg --help`, `qvg help SUBCOMMAND` and the subcommand table.
#include "qvg/cli.h"

#include <cstdio>
#include <string>

#include "platform/dos/programinfo.h"
#include "qvg/subcommands.h"

using namespace qvg::platform;

namespace {

// Every subcommand, in the order `qvg --help` lists them.
const Subcommand* const SUBCOMMANDS[] = {
    &SHOW_COMMAND,
    &VIEW_COMMAND,
    &INFO_COMMAND,
    &CAT_COMMAND,
    &SPRITES_COMMAND,
    &BLOCK_COMMAND,
    &CEL_COMMAND,
    &PALETTE_COMMAND,
    &FONT_COMMAND,
};

// The match is exact and case matters, so "Cat" finds nothing. Callers must check for null before
// using the row.
const Subcommand* findsubcommand(std::string_view name) {
    for (const Subcommand* sub : SUBCOMMANDS)
        if (name == sub->name) return sub;
    return nullptr;
}

void printoverview(std::FILE* out) {
    std::fputs(
        "usage: qvg SUBCOMMAND [ARGUMENTS]\n"
        "Looks at the toolkit's files as pictures and brings art in.\n"
        "\n"
        "Subcommands:\n",
        out);
    // Names are padded to nine columns; a longer name would push its summary out of line with the
    // others.
    for (const Subcommand* sub : SUBCOMMANDS) std::fprintf(out, "  %-9s %s\n", sub->name, sub->summary);
    std::fputs(
        "\n"
        "qvg help SUBCOMMAND explains a subcommand and its options; qvg --version\n"
        "prints the version.\n"
        "Errors go to standard error, one line each, and end qvg with status 1.\n",
        out);
}

// Without a name it prints the same overview as --help. Only the first argument is looked at.
int help(const Args& args) {
    if (args.empty()) {
        printoverview(stdout);
        return 0;
    }
    const Subcommand* sub = findsubcommand(args[0]);
    if (!sub) return fail("help", "no subcommand " + args[0] + " (qvg --help lists them)");
    std::fputs(sub->help, stdout);
    return 0;
}

bool ishelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

// With "cat" the line starts "qvg cat: ", and with an empty subcommand it is "qvg: ", which suits
// errors found before a subcommand is known. The constant result lets callers write return
// fail(...) as their exit status.
int fail(std::string_view subcommand, std::string_view what) {
    std::string line = "qvg";
    if (!subcommand.empty()) (line += ' ') += subcommand;
    ((line += ": ") += what) += '\n';
    std::fputs(line.c_str(), stderr);
    return 1;
}

int failfile(std::string_view subcommand, std::string_view file, std::string_view what) {
    return fail(subcommand, std::string(file) + ": " + std::string(what));
}

// Returning false lets a step record its failure and leave in one statement.
bool failwith(Failure& failure, std::string file, std::string reason) {
    failure = {std::move(file), std::move(reason)};
    return false;
}

int report(std::string_view subcommand, const Failure& failure) {
    return failure.file.empty() ? fail(subcommand, failure.reason) : failfile(subcommand, failure.file, failure.reason);
}

int qvgmain(int argc, char** argv) {
    // argc can be 0, and then both ends are argv itself and the list is empty; otherwise the
    // program's own name is skipped.
    Args args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    // A bare qvg is a usage error, so the overview goes to standard error with status 1, unlike
    // --help.
    if (args.empty()) {
        printoverview(stderr);
        return 1;
    }
    if (ishelp(args[0])) {
        printoverview(stdout);
        return 0;
    }
    if (args[0] == "--version") {
        printversion("qvg");
        return 0;
    }
    // The name is copied before the erase, which moves the next argument into args[0].
    const std::string name = args[0];
    args.erase(args.begin());
    if (name == "help") return help(args);
    const Subcommand* sub = findsubcommand(name);
    if (!sub) return fail("", "no subcommand " + name + " (qvg --help lists them)");
    // Help is looked for before the subcommand parses anything, so it is given even when the other
    // arguments are wrong. The scan stops at "--", after which "--help" reaches the subcommand as
    // an ordinary argument.
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (ishelp(arg)) {
            std::fputs(sub->help, stdout);
            return 0;
        }
    }
    int status = sub->run(args);
    // Buffered output may fail only when it is flushed, so a full disk would otherwise end with
    // status 0. A subcommand that already failed keeps its own status and message.
    if (std::fflush(stdout) != 0 && status == 0) return fail(name, "cannot write standard output");
    return status;
}
