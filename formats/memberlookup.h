#pragma once
// Finding a library member by name, for every reader of libraries (the
// toolkit's loads, qvg from a file and from memory, the viewer), with one
// order of checks: the member missing, then the password refused, then the
// member cut short (the library ends before its data does).
#include <string>
#include <string_view>

#include "formats/libraryentries.h"

namespace qvg::formats {

enum class MemberCheck { found, missing, password, cutshort, readerror };

// The name members are compared with: upper-cased. False for a name with a
// drive or directory part, which never matches a member.
bool lookupname(std::string_view name, std::string& wanted);

// The first member of that name in the walk. walk(visit) runs the member walk
// (walkmembers or walkmembersinmemory, its other arguments bound) and returns
// its error code, which lands in code. found, or missing, or readerror when the
// walk ended on an error before any match.
template <class Walk>
MemberCheck findnamedmember(Walk&& walk, std::string_view name, MemberInfo& found, int& code) {
    code = 0;
    std::string wanted;
    if (!lookupname(name, wanted)) return MemberCheck::missing;
    bool match = false;
    code = walk([&](const MemberInfo& member) {
        if (member.name != wanted) return true;
        match = true;
        found = member;
        return false;
    });
    if (match) return MemberCheck::found;
    return code != 0 ? MemberCheck::readerror : MemberCheck::missing;
}

// The checks after a match, in their order: the password, then whether the
// member's data lies inside the library's length bytes.
MemberCheck checkfoundmember(const LibraryHeader& header, const MemberInfo& member, std::string_view password,
                             std::uint64_t length);

// All the checks, in their one order.
template <class Walk>
MemberCheck lookupmember(Walk&& walk, const LibraryHeader& header, std::uint64_t length, std::string_view name,
                         std::string_view password, MemberInfo& found, int& code) {
    MemberCheck check = findnamedmember(walk, name, found, code);
    return check == MemberCheck::found ? checkfoundmember(header, found, password, length) : check;
}

// The bytes of a member inside a library of length bytes: all of its size, or
// what lies before the end when it is cut short.
std::uint64_t memberpresent(const MemberInfo& member, std::uint64_t length);

// "member NAME is cut short: PRESENT of SIZE bytes".
std::string cutshortmessage(std::string_view member, std::uint64_t present, std::uint64_t size);

}  // namespace qvg::formats
