#pragma once
// DOS file name patterns: '*' and '?' in the name and extension of a file name.
#include <string>
#include <vector>

#include "qvg/platform/capi.h"

namespace qvg::platform {

// 1 when the file name part of path (after its last '/' or '\') holds '*' or '?'.
int doswildcard(const char* path);

// 1 when name matches pattern the DOS way. Both are upper-cased (a to z) and
// split at their first dot into a name part, cut to 8 characters, and an
// extension, cut to 3; the two parts are matched separately. In a part, '?'
// matches any one character, or none at the end of the part, and '*' matches
// the rest of the part; anything else matches itself. So "*.*" matches every
// name, "*" only names without an extension.
int dosmatch(const char* pattern, const char* name);

// The regular files of the pattern's directory (the part up to its last '/'
// or '\', or the current directory) whose names match its file name part, as
// the file layer names them: upper-cased, the exact upper-case name winning
// over other-case variants, in byte order. Hidden files (names beginning with
// a dot) are left out. found gets each one as the pattern's directory part,
// as given, followed by the name; a nonzero return stops the walk. Returns a DOS code: 0 also when nothing matches.
typedef int (*dosfilefound)(const char* name, void* context);
int dosfindfiles(const char* pattern, dosfilefound found, void* context);



// The names dosfindfiles finds, as a list.
inline int dosmatchingfiles(const std::string& pattern, std::vector<std::string>& names) {
    names.clear();
    return dosfindfiles(
        pattern.c_str(),
        [](const char* name, void* context) {
            static_cast<std::vector<std::string>*>(context)->emplace_back(name);
            return 0;
        },
        &names);
}

}  // namespace qvg::platform
