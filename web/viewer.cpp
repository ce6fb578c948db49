// The viewer's entry points for the page: a file's bytes in, the picture that
// `qvg show` writes out, as RGBA pixels. One file is held at a time and every
// call answers from it. Nothing here ends the program: a file that cannot be
// shown leaves a message, and the next vieweropen starts afresh.
#include "web/viewer.h"

#include <cstring>
#include <string>
#include <vector>

#include "formats/librarymemory.h"
#include "formats/listing.h"
#include "platform/pc/dacpixels.h"
#include "qvg/render/render.h"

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
    Picture picture;  // at scale 1; empty when nothing is drawn
    std::vector<std::uint32_t> rgba;
    std::string message;
};

Shown shown;

constexpr const char* UNKNOWN_KIND = "not a file of a kind qvg knows (choose a kind to take it as one)";

// The picture at scale 1: viewerdraw scales it, so a new scale draws nothing again.
bool render() {
    shown.request.scale = 1;
    return renderpicture(shown.request, shown.picture, shown.message);
}

// The bytes of member index, or false with the message set. A member cut
// short is refused, as qvg show refuses it.
bool memberbytes(std::size_t index, const std::uint8_t*& data, std::size_t& size) {
    const LibraryMember& member = shown.library.members[index];
    if (member.present < member.size) {
        shown.message = cutshortmessage(shown.names[index], member.present, member.size);
        return false;
    }
    data = shown.bytes.data() + member.dataposition;
    size = member.size;
    return true;
}

}  // namespace

VIEWER_EXPORT int vieweropen(const std::uint8_t* bytes, std::uint32_t length, const std::uint8_t* palette,
                             std::uint32_t palettelength, const char* kind) {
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
    return render() ? VIEWER_PICTURE : VIEWER_FAILED;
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

VIEWER_EXPORT int vieweropenmember(int index) {
    shown.request = RenderRequest{};
    shown.picture = Picture{};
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
    // .PAL, else the library's only .PAL member, found as qvg show finds it;
    // without a whole one, the default colours.
    MemberInfo colours;
    int code = 0;
    std::vector<std::string> names;
    for (const LibraryMember& member : shown.library.members) names.push_back(member.name);
    if (shown.kind == FileKind::block &&
        lookupmember(listedmembers(shown.library), shown.library.header, shown.bytes.size(),
                     palettemember(shown.library.members[static_cast<std::size_t>(index)].name, names), shown.password,
                     colours, code) == MemberCheck::found) {
        shown.request.palette = shown.bytes.data() + colours.dataposition();
        shown.request.palettelength = colours.entry.size;
    }
    return render() ? VIEWER_PICTURE : VIEWER_FAILED;
}

VIEWER_EXPORT const char* viewermessage() { return shown.message.c_str(); }
VIEWER_EXPORT const char* viewerkind() { return kindname(shown.kind); }
VIEWER_EXPORT int viewerwidth() { return shown.picture.width; }
VIEWER_EXPORT int viewerheight() { return shown.picture.height; }

VIEWER_EXPORT const std::uint8_t* viewerdraw(int scale) {
    if (shown.picture.pixels.empty()) return nullptr;
    if (scale < 1 || scale > MAX_SCALE) {
        shown.message = "scale must be 1 to " + std::to_string(MAX_SCALE);
        return nullptr;
    }
    Picture picture = shown.picture;
    if (!scalepicture(picture, scale, shown.message)) return nullptr;
    std::uint32_t colours[256];  // red, green, blue, alpha in memory, as the canvas takes them
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t rgba[4] = {dac6to8(picture.palette[i * 3]), dac6to8(picture.palette[i * 3 + 1]),
                                      dac6to8(picture.palette[i * 3 + 2]), 255};
        std::memcpy(&colours[i], rgba, 4);
    }
    shown.rgba.resize(picture.pixels.size());
    indexedtoxrgb(picture.pixels.data(), picture.pixels.size(), colours, shown.rgba.data());
    return reinterpret_cast<const std::uint8_t*>(shown.rgba.data());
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
