/*
 * Decides the outcome of a member lookup from positions, sizes and the password, and words the
 * messages for damage. lookupmember walks first, then calls checkfoundmember or
 * checkmissingmember. damageline and tellsdamage share one prefix constant, so a change of its
 * wording keeps them in step.
 */
#include "formats/memberlookup.h"

#include <algorithm>

bool lookupname(std::string_view name, std::string& wanted) {
    if (name.find_first_of("/\\:") != std::string_view::npos) return false;
    wanted = uppercase(name);
    return true;
}

MemberCheck checkfoundmember(const LibraryHeader& header, const MemberInfo& member, std::string_view password,
                             std::uint64_t length) {
    if (!passwordopens(header.password, header.seed, password)) return MemberCheck::password;
    // Data ending exactly at length is whole.
    return member.nextposition() <= length ? MemberCheck::found : MemberCheck::cutshort;
}

MemberCheck checkmissingmember(const MemberInfo& last, std::uint64_t length) {
    // Entries start at 21, so position 0 means the walk read none.
    const bool walked = last.entryposition != 0;
    return walked && last.nextposition() > length ? MemberCheck::lost : MemberCheck::missing;
}

std::uint64_t memberpresent(const MemberInfo& member, std::uint64_t length) {
    // Data at 40 with size 100 in a 90-byte library: end is 90, so 50 bytes are present.
    std::uint64_t end = std::min(member.nextposition(), length);
    return end > member.dataposition() ? end - member.dataposition() : 0;
}

std::string cutshortmessage(std::string_view member, std::uint64_t present, std::uint64_t size) {
    return "member " + std::string(member) + " is cut short, " + std::to_string(present) + " of " +
           std::to_string(size) + " bytes are there";
}

namespace {
constexpr std::string_view DAMAGED = "Library file is damaged: ";
}

std::string damageline(std::string_view damage) { return std::string(DAMAGED) + std::string(damage) + "."; }

bool tellsdamage(std::string_view text) { return text.starts_with(DAMAGED); }
