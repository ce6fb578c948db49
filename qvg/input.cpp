#include "qvg/input.h"

#include "qvg/cli.h"
#include "formats/librarymemory.h"
#include "formats/memberlookup.h"
#include "qvg/files.h"

namespace {

// A palette named as a file or as LIB:MEMBER.
bool readpalettefile(const std::string& name, const std::string& password, std::vector<std::uint8_t>& bytes,
                     std::string& where, std::string& error) {
    std::string library, member;
    OpenFile file;
    where = name;
    if (splitmember(name, library, member, file)) {
        where = library;
        return readmember(file, member, password, bytes, error);
    }
    return readwhole(name, bytes, error);
}

// The library's palette for its block member: NAME.PAL, else its only .PAL member.
void memberpalette(const OpenFile& library, const std::string& password, Input& input) {
    std::string error;
    const std::string name = palettemember(input.member, membernames(library));
    if (name.empty() || !readmember(library, name, password, input.palette, error)) {
        input.palette.clear();
        return;
    }
    input.palettefrom = input.library + ":" + name;
}

// The palette of a block: --palette (a file or LIB:MEMBER), else NAME.PAL
// beside the file (or in the same library, else the library's only .PAL
// member), else none (the default colours).
bool blockpalette(const char* subcommand, const ParsedArgs& args, const OpenFile& library, Input& input) {
    std::string error;
    const std::string password = args.value("--password");
    if (args.has("--palette")) {
        std::string where;
        if (!readpalettefile(args.value("--palette"), password, input.palette, where, error)) {
            input.damaged = tellsdamage(error);
            return refuse(failfile(subcommand, where, error));
        }
        input.palettefrom = args.value("--palette");
        return true;
    }
    if (input.library.empty()) {
        const std::string beside = palettebeside(input.name);
        if (!beside.empty() && !readwhole(beside, input.palette, error))
            return refuse(failfile(subcommand, beside, error));
        input.palettefrom = beside;
        return true;
    }
    // A missing palette member is no error: the block is shown in the default colours.
    memberpalette(library, password, input);
    return true;
}

}  // namespace

bool loadinput(const char* subcommand, const std::string& operand, const ParsedArgs& args, Input& input) {
    input = Input{};
    input.name = operand;
    std::string error;
    if (args.has("--as") && !kindfromname(args.value("--as"), input.kind))
        return refuse(fail(subcommand, "unknown kind " + args.value("--as") +
                                    " (sprites, font, block, palette, cel or library)"));
    OpenFile library;  // open once, for the member and its palette
    if (splitmember(operand, input.library, input.member, library)) {
        if (!readmember(library, input.member, args.value("--password"), input.bytes, error)) {
            input.damaged = tellsdamage(error);
            return refuse(failfile(subcommand, input.library, error));
        }
    } else if (!readwhole(operand, input.bytes, error)) {
        return refuse(failfile(subcommand, operand, error));
    }
    if (input.kind == FileKind::unknown) input.kind = detectkind(input.bytes.data(), input.bytes.size());
    if (input.kind == FileKind::block) return blockpalette(subcommand, args, library, input);
    return true;
}
