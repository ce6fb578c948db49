// qvg's kind detection, pictures, facts and library lookups on arbitrary
// bytes, as found and forced to every kind: each draws or refuses, and a
// picture always holds exactly width x height pixels.
#include <cstdint>
#include <cstdlib>

#include "qvg/render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FileKind kinds[] = {FileKind::unknown, FileKind::sprites, FileKind::font,   FileKind::block,
                              FileKind::palette, FileKind::cel,     FileKind::library, FileKind::sound,
                              FileKind::music};
    const FileKind found = detectkind(data, size);
    for (FileKind kind : kinds) {
        RenderRequest request;
        request.bytes = data;
        request.length = size;
        request.kind = kind;
        // The first bytes double as a block's palette, and pick the scale.
        request.palette = data;
        request.palettelength = size / 2;
        request.scale = size > 0 ? 1 + data[size - 1] % 3 : 1;
        Picture picture;
        std::string error;
        const bool drawn = renderpicture(request, picture, error);
        if (drawn != error.empty()) std::abort();
        if (drawn && picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) std::abort();
        if (drawn && (kind == FileKind::library || (kind == FileKind::unknown && found == FileKind::library)))
            std::abort();
        if (describefile(data, size, kind, "fuzz").empty()) std::abort();
    }
    const LibraryContents contents = readlibrary(data, size);
    for (const LibraryMember& member : contents.members) {
        if (member.name.find_first_of("/\\:") != std::string::npos) continue;  // never matches
        const std::uint8_t* bytes = nullptr;
        std::size_t length = 0;
        MemberCheck result = findmemberinmemory(data, size, member.name, "", bytes, length);
        if (result == MemberCheck::missing) std::abort();
        if (bytes && (bytes < data || bytes + length > data + size)) std::abort();
    }
    return 0;
}
