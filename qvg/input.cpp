#include "qvg/input.h"

#include "qvg/cli.h"
#include "qvg/files.h"

using namespace qvg::formats;
using namespace qvg::toolkit;

namespace {

// The palette of a block: --palette, else NAME.PAL beside the file (or in the
// same library), else none (the default colours).
bool loadpalette(Failure& failure, const ParsedArgs& args, const OpenFile& library, Input& input) {
    std::string error;
    if (args.has("--palette")) {
        const std::string name = args.value("--palette");
        if (!readwhole(name, input.palette, error)) return failwith(failure, name, error);
        return true;
    }
    if (input.library.empty()) {
        const std::string beside = palettebeside(input.name);
        if (!beside.empty() && !readwhole(beside, input.palette, error))
            return failwith(failure, beside, error);
        return true;
    }
    // A missing palette member is no error: the block is shown in the default colours.
    if (!readmember(library, palettename(input.member), args.value("--password"), input.palette, error))
        input.palette.clear();
    return true;
}

}  // namespace

bool loadinput(Failure& failure, const std::string& operand, const ParsedArgs& args, Input& input) {
    input = Input{};
    input.name = operand;
    std::string error;
    if (args.has("--as") && !kindfromname(args.value("--as"), input.kind))
        return failwith(failure, "", "unknown kind " + args.value("--as") +
                        " (sprites, font, block, palette, cel or library)");
    OpenFile library;  // open once, for the member and its palette
    if (splitmember(operand, input.library, input.member, library)) {
        if (!readmember(library, input.member, args.value("--password"), input.bytes, error))
            return failwith(failure, input.library, error);
    } else if (!readwhole(operand, input.bytes, error)) {
        return failwith(failure, operand, error);
    }
    if (input.kind == FileKind::unknown) input.kind = detectkind(input.bytes.data(), input.bytes.size());
    if (input.kind == FileKind::block) return loadpalette(failure, args, library, input);
    return true;
}
