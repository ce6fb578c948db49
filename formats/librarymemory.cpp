/*
 * Reads and searches libraries held whole in memory, and picks the palette that goes with a block.
 * readlibrary copies each member's facts into a list, while findmemberinmemory stops its walk at
 * the first match and hands back a pointer into the caller's bytes, which must outlive it. The
 * palette functions work on names alone.
 */
#include "formats/librarymemory.h"

LibraryContents readlibrary(const std::uint8_t* bytes, std::size_t length) {
    LibraryContents contents;
    libraryheaderinmemory(bytes, length, contents.header, contents.headercomplete);
    walkmembersinmemory(
        bytes, length, contents.header.seed,
        [&](const MemberInfo& member) {
            LibraryMember found;
            found.name = member.name;
            found.status = member.entry.status;
            found.size = member.entry.size;
            found.dataposition = member.dataposition();
            found.present = static_cast<std::size_t>(memberpresent(member, length));
            contents.members.push_back(std::move(found));
            return true;
        },
        &contents.walkend);
    return contents;
}

MemberCheck findmemberinmemory(const std::uint8_t* bytes, std::size_t length, std::string_view name,
                               std::string_view password, const std::uint8_t*& data, std::size_t& size) {
    data = nullptr;
    size = 0;
    LibraryHeader header;
    bool complete = false;
    libraryheaderinmemory(bytes, length, header, complete);
    auto walk = [&](auto&& visit) {
        walkmembersinmemory(bytes, length, header.seed, visit);
        // Reading from memory raises no error, so lookupmember never answers readerror here.
        return 0;
    };
    MemberInfo member;
    int code = 0;
    MemberCheck check = lookupmember(walk, header, length, name, password, member, code);
    if (check == MemberCheck::found || check == MemberCheck::cutshort) {
        // The walk reads only entries lying wholly inside length, so this points at most to the
        // end of the bytes, and size is then 0.
        data = bytes + member.dataposition();
        size = static_cast<std::size_t>(memberpresent(member, length));
    }
    return check;
}

std::string palettename(std::string_view blockname) {
    std::string name(blockname);
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a directory: DIR.X/NAME becomes DIR.X/NAME.PAL.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.resize(dot);
    return name + ".PAL";
}

std::string palettemember(std::string_view blockname, const std::vector<std::string>& members) {
    const std::string same = uppercase(palettename(blockname));
    std::string only;
    int palettes = 0;
    for (const std::string& member : members) {
        if (member == same) return member;
        // The same name repeated counts once; two different .PAL names, neither equal to same,
        // leave no choice, and the result is empty.
        if (member.size() > 4 && member.ends_with(".PAL") && (palettes == 0 || member != only)) {
            only = member;
            ++palettes;
        }
    }
    return palettes == 1 ? only : std::string();
}
