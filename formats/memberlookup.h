#pragma once
// Finding a library member by name, for every reader of libraries (the
// toolkit's loads, qvg from a file and from memory, the viewer), with one
// order of checks: the member missing, then the password refused, then the
// member cut short (the library ends before its data does). A member missing
// from a library whose last member is cut short may lie past the cut: that is
// damage, told as such.
#include <string>
#include <string_view>

#include "formats/libraryentries.h"

enum class MemberCheck { found, missing, password, cutshort, readerror, lost };

// The name members are compared with: upper-cased. False for a name with a
// drive or directory part, which never matches a member.
bool lookupname(std::string_view name, std::string& wanted);

// The first member of that name in the walk. walk(visit) runs the member walk
// (walkmembers or walkmembersinmemory, its other arguments bound) and returns
// its error code, which lands in code. found, or missing, or readerror when the
// walk ended on an error before any match. When missing, found is the last
// member the walk read (its default when none).
template <class Walk>
MemberCheck findnamedmember(Walk&& walk, std::string_view name, MemberInfo& found, int& code) {
    code = 0;
    found = MemberInfo{};
    std::string wanted;
    bool match = false;
    const bool plain = lookupname(name, wanted);
    code = walk([&](const MemberInfo& member) {
        found = member;
        match = plain && member.name == wanted;
        return !match;
    });
    if (match) return MemberCheck::found;
    return code != 0 ? MemberCheck::readerror : MemberCheck::missing;
}

// The checks after a match, in their order: the password, then whether the
// member's data lies inside the library's length bytes.
MemberCheck checkfoundmember(const LibraryHeader& header, const MemberInfo& member, std::string_view password,
                             std::uint64_t length);

// lost when a missing member may lie past the cut of a library of length
// bytes: the last member the walk read (found, from findnamedmember) is cut short.
MemberCheck checkmissingmember(const MemberInfo& last, std::uint64_t length);

// All the checks, in their one order. On lost, found is the member cut short.
template <class Walk>
MemberCheck lookupmember(Walk&& walk, const LibraryHeader& header, std::uint64_t length, std::string_view name,
                         std::string_view password, MemberInfo& found, int& code) {
    MemberCheck check = findnamedmember(walk, name, found, code);
    if (check == MemberCheck::missing) return checkmissingmember(found, length);
    return check == MemberCheck::found ? checkfoundmember(header, found, password, length) : check;
}

// The bytes of a member inside a library of length bytes: all of its size, or
// what lies before the end when it is cut short.
std::uint64_t memberpresent(const MemberInfo& member, std::uint64_t length);

// "member NAME is cut short, PRESENT of SIZE bytes are there": the damage of
// a library whose last member the file's end cuts.
std::string cutshortmessage(std::string_view member, std::uint64_t present, std::uint64_t size);
// The line every program gives for a damaged library: "Library file is
// damaged: DAMAGE." (DAMAGE as cutshortmessage says it, say).
std::string damageline(std::string_view damage);
// The text begins as damageline's does.
bool tellsdamage(std::string_view text);
