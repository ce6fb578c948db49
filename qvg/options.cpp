/*
 * Sorts a subcommand's arguments into operands, valued options and flags in one pass from left to
 * right, against the names that subcommand knows. parseoptions wraps that pass and turns its error
 * text into a failure with a help hint. Values stay text until a caller wants a number, which
 * parsenumber then checks against a range.
 */
#include "qvg/options.h"

#include <algorithm>
#include <charconv>

std::string ParsedArgs::value(const std::string& name, const std::string& otherwise) const {
    auto found = values.find(name);
    return found == values.end() ? otherwise : found->second;
}

bool parseargs(const Args& args, const KnownOptions& known, ParsedArgs& parsed, std::string& error) {
    parsed = ParsedArgs{};
    auto isvalued = [&](const std::string& name) {
        return std::find(known.valued.begin(), known.valued.end(), name) != known.valued.end();
    };
    auto isflag = [&](const std::string& name) {
        return std::find(known.flags.begin(), known.flags.end(), name) != known.flags.end();
    };
    bool optionsended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is too short to be an option and counts as an operand, as does everything
        // after "--".
        if (optionsended || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsended = true;
            continue;
        }
        std::string name = arg, value;
        bool inline_value = false;
        // Only names with two dashes are split, at the first '=': "--key=a=b" gives the value
        // "a=b", while "-o=x" is looked up whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        if (isvalued(name)) {
            if (!inline_value) {
                if (i + 1 >= args.size()) {
                    error = name + " needs a value";
                    return false;
                }
                // The next argument is the value even if it starts with a dash; ++i keeps the loop
                // from reading it again.
                value = args[++i];
            }
            parsed.values[name] = value;
        } else if (isflag(name) && !inline_value) {
            // A flag written with a value, such as "--trim=1", is refused as an unknown option.
            parsed.flags.insert(name);
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

bool parseoptions(const char* subcommand, const Args& args, const KnownOptions& known, ParsedArgs& parsed,
                  Failure& failure) {
    std::string error;
    if (parseargs(args, known, parsed, error)) return true;
    return failwith(failure, "", error + " (see qvg help " + subcommand + ")");
}

bool parsenumber(const std::string& text, int low, int high, int& value) {
    int parsed = 0;
    // from_chars stops at the first character that is no digit, so the end check refuses "12x".
    // value is written only after every check, so a caller's preset default survives a failure.
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (fault != std::errc{} || end != text.data() + text.size() || text.empty()) return false;
    if (parsed < low || parsed > high) return false;
    value = parsed;
    return true;
}
