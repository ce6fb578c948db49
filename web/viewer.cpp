// The viewer's entry points for the page: a file's bytes in, the picture that
// `qvg show` writes out, as RGBA pixels. One file is held at a time and every
// call answers from it. Nothing here ends the program: a file that cannot be
// shown leaves a message, and the next vieweropen starts afresh.
#include "web/viewer.h"

#include <string>
#include <vector>

#include "formats/listing.h"
#include "platform/pc/dacpixels.h"
#include "qvg/render.h"

namespace {

struct Shown {
    std::vector<std::uint8_t> bytes;    // the file as opened; a library's whole bytes
    std::vector<std::uint8_t> palette;  // a block's palette file, when one came with it
    LibraryContents library;            // when the file is a library
    bool islibrary = false;
    bool unlocked = false;              // its password given (or it has none)
    std::string password;               // the password that unlocked it
    std::vector<std::string> names;     // the members' names as the listing prints them, once unlocked

    // What the picture is drawn from: the file itself or a member inside bytes.
    RenderRequest request;
    FileKind kind = FileKind::unknown;
    Picture picture;
    int scale = 0;  // of picture; 0 when nothing is drawn
    std::vector<std::uint8_t> rgba;
    std::string message;
};

Shown shown;

constexpr const char* UNKNOWN_KIND = "not a file of a kind qvg knows (choose a kind to take it as one)";

// The picture at this scale; on failure the picture drawn before stays.
bool render(int scale) {
    RenderRequest request = shown.request;
    request.scale = scale;
    Picture picture;
    if (!renderpicture(request, picture, shown.message)) return false;
    shown.picture = std::move(picture);
    shown.scale = scale;
    return true;
}

// The bytes of member index, or false with the message set. A member cut
// short is refused, as qvg show refuses it.
bool memberbytes(std::size_t index, const std::uint8_t*& data, std::size_t& size) {
    const LibraryMember& member = shown.library.members[index];
    if (member.present < member.size) {
        shown.message = "member " + shown.names[index] + " is cut short: " + std::to_string(member.present) + " of " +
                        std::to_string(member.size) + " bytes";
        return false;
    }
    data = shown.bytes.data() + member.dataposition;
    size = member.size;
    return true;
}

}  // namespace

VIEWER_EXPORT int vieweropen(const std::uint8_t* bytes, std::uint32_t length, const std::uint8_t* palette,
                             std::uint32_t palettelength, const char* kind, int scale) {
    shown = Shown{};
    if (kind && *kind && !kindfromname(kind, shown.kind)) {
        shown.message = std::string("no kind ") + kind;
        return VIEWER_FAILED;
    }
    if (bytes) shown.bytes.assign(bytes, bytes + length);
    if (palette) shown.palette.assign(palette, palette + palettelength);
    if (shown.kind == FileKind::unknown) shown.kind = detectkind(shown.bytes.data(), shown.bytes.size());
    if (shown.kind == FileKind::unknown) {
        shown.message = UNKNOWN_KIND;
        return VIEWER_FAILED;
    }
    if (shown.kind == FileKind::library) {
        shown.islibrary = true;
        shown.library = readlibrary(shown.bytes.data(), shown.bytes.size());
        viewerunlock("");
        shown.message.clear();
        return VIEWER_LIBRARY;
    }
    shown.request.bytes = shown.bytes.data();
    shown.request.length = shown.bytes.size();
    shown.request.kind = shown.kind;
    if (shown.kind == FileKind::block && !shown.palette.empty()) {  // as qvg show passes one
        shown.request.palette = shown.palette.data();
        shown.request.palettelength = shown.palette.size();
    }
    return render(scale) ? VIEWER_PICTURE : VIEWER_FAILED;
}

VIEWER_EXPORT int viewerunlock(const char* password) {
    if (!shown.islibrary) return 0;
    if (!password) password = "";
    shown.message.clear();
    shown.unlocked = false;
    shown.password.clear();
    shown.names.clear();
    if (!passwordopens(shown.library.header.password, shown.library.header.seed, password)) {
        shown.message = *password ? "wrong password" : "the library has a password: type it in the password field";
        return 0;
    }
    shown.password = password;
    shown.unlocked = true;
    for (const LibraryMember& member : shown.library.members) shown.names.push_back(printable(member.name));
    return 1;
}

VIEWER_EXPORT int vieweropenmember(int index, int scale) {
    shown.request = RenderRequest{};
    shown.picture = Picture{};
    shown.scale = 0;
    shown.message.clear();
    if (!shown.unlocked || index < 0 || index >= static_cast<int>(shown.library.members.size())) {
        shown.message = "no such member";
        return VIEWER_FAILED;
    }
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    if (!memberbytes(static_cast<std::size_t>(index), data, size)) return VIEWER_FAILED;
    shown.request.bytes = data;
    shown.request.length = size;
    shown.kind = detectkind(data, size);
    if (shown.kind == FileKind::unknown) {
        shown.message = UNKNOWN_KIND;
        return VIEWER_FAILED;
    }
    shown.request.kind = shown.kind;
    // A block member takes its colours from the member of the same name with
    // .PAL, found as qvg show finds it; without a whole one, the default colours.
    const std::uint8_t* colours = nullptr;
    std::size_t colourcount = 0;
    if (shown.kind == FileKind::block &&
        findmember(shown.bytes.data(), shown.bytes.size(), palettename(shown.library.members[static_cast<std::size_t>(index)].name),
                   shown.password, colours, colourcount) == MemberResult::found) {
        shown.request.palette = colours;
        shown.request.palettelength = colourcount;
    }
    return render(scale) ? VIEWER_PICTURE : VIEWER_FAILED;
}

VIEWER_EXPORT const char* viewermessage() { return shown.message.c_str(); }
VIEWER_EXPORT const char* viewerkind() { return kindname(shown.kind); }
VIEWER_EXPORT int viewerwidth() { return shown.scale ? shown.picture.width / shown.scale : 0; }
VIEWER_EXPORT int viewerheight() { return shown.scale ? shown.picture.height / shown.scale : 0; }

VIEWER_EXPORT const std::uint8_t* viewerdraw(int scale) {
    if (!shown.scale) return nullptr;
    if (scale != shown.scale && !render(scale)) return nullptr;
    std::uint8_t colours[256][4];
    for (int i = 0; i < 256; ++i) {
        for (int c = 0; c < 3; ++c) colours[i][c] = dac6to8(shown.picture.palette[static_cast<std::size_t>(i) * 3 + c]);
        colours[i][3] = 255;
    }
    shown.rgba.resize(shown.picture.pixels.size() * 4);
    std::uint8_t* out = shown.rgba.data();
    for (std::uint8_t index : shown.picture.pixels) {
        const std::uint8_t* colour = colours[index];
        out[0] = colour[0];
        out[1] = colour[1];
        out[2] = colour[2];
        out[3] = colour[3];
        out += 4;
    }
    return shown.rgba.data();
}

VIEWER_EXPORT int viewermembercount() { return static_cast<int>(shown.names.size()); }

VIEWER_EXPORT const char* viewermembername(int index) {
    if (index < 0 || index >= static_cast<int>(shown.names.size())) return "";
    return shown.names[static_cast<std::size_t>(index)].c_str();
}

VIEWER_EXPORT int viewermemberstatus(int index) {
    if (index < 0 || index >= static_cast<int>(shown.names.size())) return 0;
    return shown.library.members[static_cast<std::size_t>(index)].status;
}

VIEWER_EXPORT std::uint32_t viewermembersize(int index) {
    if (index < 0 || index >= static_cast<int>(shown.names.size())) return 0;
    return shown.library.members[static_cast<std::size_t>(index)].size;
}

VIEWER_EXPORT int viewerprotected() {
    return shown.islibrary && !passwordopens(shown.library.header.password, shown.library.header.seed, "");
}
