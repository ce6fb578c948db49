// Libraries held in memory: their members and a member's bytes.
#include <cstring>

#include "qvg/render/render.h"

LibraryContents readlibrary(const std::uint8_t* bytes, std::size_t length) {
    LibraryContents contents;
    // The header comes first because the walk needs its seed to give the right member names.
    libraryheaderinmemory(bytes, length, contents.header, contents.headercomplete);
    walkmembersinmemory(
        bytes, length, contents.header.seed,
        [&](const MemberInfo& member) {
            LibraryMember found;
            found.name = member.name;
            found.status = member.entry.status;
            found.size = member.entry.size;
            found.dataposition = member.dataposition();
            // Cut at the end of the file: data running from 100 to 150 in a file of 130 bytes
            // leaves 30 present. Data that would start past the end gives 0 instead of wrapping.
            std::uint64_t end = std::min<std::uint64_t>(member.nextposition(), length);
            found.present = end > found.dataposition ? static_cast<std::size_t>(end - found.dataposition) : 0;
            contents.members.push_back(std::move(found));
            // Goes on to the next entry, so members that are cut short are listed as well.
            return true;
        },
        &contents.walkend);
    return contents;
}

std::string cutshortmessage(std::string_view member, std::size_t present, std::size_t size) {
    return "member " + std::string(member) + " is cut short: " + std::to_string(present) + " of " +
           std::to_string(size) + " bytes";
}

MemberResult findmember(const std::uint8_t* bytes, std::size_t length, std::string_view name,
                        std::string_view password, const std::uint8_t*& data, std::size_t& size) {
    // Set first, so a missing member or a wrong password leaves the caller with null and 0.
    data = nullptr;
    size = 0;
    // A name with a path or library separator is reported missing without walking the library.
    if (name.find_first_of("/\\:") != std::string_view::npos) return MemberResult::missing;
    const std::string wanted = uppercase(name);
    LibraryHeader header;
    bool complete = false;
    libraryheaderinmemory(bytes, length, header, complete);
    bool found = false;
    MemberInfo hit;
    walkmembersinmemory(bytes, length, header.seed, [&](const MemberInfo& member) {
        if (member.name != wanted) return true;
        found = true;
        hit = member;
        // Stops the walk, so the first of several members with the same name is the one used.
        return false;
    });
    if (!found) return MemberResult::missing;
    // Tested after the search, so a name that isn't there is reported missing whatever the
    // password.
    if (!passwordopens(header.password, header.seed, password)) return MemberResult::wrongpassword;
    std::uint64_t end = std::min<std::uint64_t>(hit.nextposition(), length);
    // Points into the caller's bytes, which must outlive its use. For a member cut short, data and
    // size still describe the part that is there.
    data = bytes + hit.dataposition();
    size = end > hit.dataposition() ? static_cast<std::size_t>(end - hit.dataposition()) : 0;
    return size == hit.entry.size ? MemberResult::found : MemberResult::cutshort;
}

std::string palettename(std::string_view blockname) {
    std::string name(blockname);
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    // A dot counts only after the last slash: LOGO.BLK gives LOGO.PAL, but art.old/LOGO gives
    // art.old/LOGO.PAL.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + ".PAL";
}
