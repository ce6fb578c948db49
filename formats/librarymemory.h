#pragma once
// Libraries held whole in memory (qvg's inputs, the viewer's file): their
// members as the walk finds them, and a member's bytes found by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/libraryentries.h"
#include "formats/memberlookup.h"

struct LibraryMember {
    std::string name;  // unscrambled, upper case
    std::uint16_t status = 0;
    std::uint32_t size = 0;       // as recorded
    std::uint64_t dataposition = 0;
    std::size_t present = 0;      // bytes of the data inside the file (less than size when cut short)
};
struct LibraryContents {
    LibraryHeader header;
    bool headercomplete = false;
    std::vector<LibraryMember> members;  // in file order
    std::uint64_t walkend = 0;  // where the walk stopped; the file's length when whole
};
LibraryContents readlibrary(const std::uint8_t* bytes, std::size_t length);

// The walk over members already read, for lookupmember: the lookup in a
// library's contents needs no second walk over its bytes.
inline auto listedmembers(const LibraryContents& contents) {
    return [&contents](auto&& visit) {
        for (const LibraryMember& listed : contents.members) {
            MemberInfo member;
            member.entryposition = listed.dataposition - MEMBER_ENTRY_BYTES;
            member.entry.status = listed.status;
            member.entry.size = listed.size;
            member.name = listed.name;
            if (!visit(static_cast<const MemberInfo&>(member))) break;
        }
        return 0;
    };
}

// The member of that name, checked as lookupmember checks it. On found, data
// and size give its bytes inside the library's bytes; on cutshort the part
// that is there.
MemberCheck findmemberinmemory(const std::uint8_t* bytes, std::size_t length, std::string_view name,
                               std::string_view password, const std::uint8_t*& data, std::size_t& size);

// The name of a block's palette (file or member): the same name with the
// extension of its last component replaced by .PAL (NAME.BLK -> NAME.PAL,
// NAME -> NAME.PAL).
std::string palettename(std::string_view blockname);

// The member a library's block is drawn in the colours of, among the
// library's member names: palettename's, else the only member ending in .PAL;
// empty when neither is there.
std::string palettemember(std::string_view blockname, const std::vector<std::string>& members);
