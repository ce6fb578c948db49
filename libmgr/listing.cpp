// The search listing.
#include "libmgr/listing.h"

#include "formats/listing.h"
#include "formats/memberlookup.h"
#include "libmgr/messages.h"
#include "libmgr/state.h"

// Builds the listing from the member index in memory, reusing one line buffer, and asks the open
// file only for its length in the totals. Damage is reported last, as a failure, even when no
// members are listed.
void listmembers() {
    say(listingheading(libraryname));
    std::string line;
    for (const IndexedMember& member : members.entries) {
        listingline(line, member.name, member.status, member.size);
        saygathered(line);
    }
    if (members.entries.empty()) {
        say(LISTING_EMPTY);
    } else {
        std::uint64_t length = librarylength;
        filelength(libraryfile, length);
        say(listingrule());
        say(listingtotals(members.entries.size(), libraryname, length));
    }
    if (librarydamaged()) sayfailure(damageline(librarydamage()));
}
