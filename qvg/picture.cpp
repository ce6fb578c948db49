/*
 * Turns a FILE operand into a drawn picture and names the PNG for it. The scale is checked before
 * loadinput reads anything, and the render request then borrows pointers into the caller's Input,
 * which must stay unchanged while renderpicture runs. The same Input afterwards gives
 * defaultpngname its name: the member's for LIB:MEMBER, else the file's.
 */
#include "qvg/picture.h"

#include "qvg/cli.h"

bool pictureof(const char* subcommand, const std::string& operand, const ParsedArgs& args, Input& input,
               Picture& picture) {
    int scale = 1;
    if (args.has("--scale") && !parsenumber(args.value("--scale"), 1, MAX_SCALE, scale))
        return refuse(fail(subcommand, "--scale must be a whole number from 1 to " + std::to_string(MAX_SCALE)));
    if (!loadinput(subcommand, operand, args, input)) return false;

    RenderRequest request;
    request.bytes = input.bytes.data();
    request.length = input.bytes.size();
    request.kind = input.kind;
    request.scale = scale;
    request.name = input.library.empty() ? input.name : input.member;
    // With no palette the request's palette fields keep their initial values, and the picture gets
    // the default colours.
    if (!input.palette.empty()) {
        request.palette = input.palette.data();
        request.palettelength = input.palette.size();
    }
    std::string error;
    if (!renderpicture(request, picture, error)) return refuse(failfile(subcommand, operand, error));
    return true;
}

std::string defaultpngname(const Input& input) {
    std::string name = input.library.empty() ? input.name : input.member;
    // Cuts at either kind of slash and keeps the old extension: "art/ship.blk" becomes
    // "ship.blk.png".
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    return name + ".png";
}
