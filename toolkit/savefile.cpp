/*
 * Puts each file's new bytes into a replacement and commits them only after the last one is
 * written in full, so trouble before the commit never places a new file. savefiles does this for a
 * list and just returns its result. savebytes wraps it for one file and turns that result into the
 * code and text kept in lastcode and lastreason, where savenotwritten also records.
 */
#include "toolkit/savefile.h"

#include <utility>

#include "platform/dos/dosfile.h"

namespace {

int lastcode = SAVE_OK;
std::string lastreason;

bool saverecorded(int code, std::string reason) {
    lastcode = code;
    lastreason = std::move(reason);
    return code == SAVE_OK;
}

bool writeall(int handle, const std::vector<std::uint8_t>& bytes, int& code) {
    std::uint32_t put = 0;
    code = filewrite(handle, bytes.data(), static_cast<std::uint32_t>(bytes.size()), put);
    // A write can report success yet take fewer bytes than asked; that counts as a full disk.
    if (code == DOS_OK && put != bytes.size()) code = DOS_DISK_FULL;
    return code == DOS_OK;
}

}  // namespace

SaveResult savefiles(const std::vector<SaveItem>& files) {
    // Sized once up front, because group keeps pointers to its elements.
    std::vector<FileReplacement> out(files.size());
    std::vector<FileReplacement*> group;
    SaveResult result;
    for (std::size_t i = 0; i < files.size() && result.code == DOS_OK; ++i) {
        result.code = filereplacebegin(files[i].filename.c_str(), &out[i]);
        // Only a replacement that began joins the group, so the cleanup below handles no other.
        // The loop stops at the first failure, which keeps group[i] matched with files[i].
        if (result.code == DOS_OK) group.push_back(&out[i]);
        if (result.code == DOS_OK) writeall(out[i].handle, files[i].bytes, result.code);
    }
    if (result.code == DOS_OK)
        result.code = group.size() == 1 ? filereplacecommit(group[0], 0)
                                        : filereplacecommitgroup(group.data(), static_cast<int>(group.size()));
    // Once placed, the new file has the target's name, so a bad code then means unconfirmed rather
    // than failed.
    bool placed = !group.empty() && group[0]->placed;
    for (std::size_t i = 0; i < group.size(); ++i) {
        FileReplacement* r = group[i];
        if (r->placed && r->temp[0] && result.left.empty()) {
            result.left = r->temp;
            result.leftof = files[i].filename;
        }
        if (r->placed && fileclose(r->handle) != DOS_OK && result.code == DOS_OK) result.code = DOS_GENERAL_FAILURE;
        if (!r->placed) filereplaceabandon(r);
    }
    result.outcome = result.code == DOS_OK ? SaveOutcome::saved : placed ? SaveOutcome::unconfirmed : SaveOutcome::failed;
    return result;
}

bool savebytes(const char* filename, std::vector<std::uint8_t> bytes) {
    if (!filename) return savenotwritten("no file name");
    // Moved in: a list written in braces would copy the bytes twice.
    std::vector<SaveItem> file(1);
    file[0].filename = filename;
    file[0].bytes = std::move(bytes);
    const SaveResult result = savefiles(file);
    switch (result.outcome) {
        case SaveOutcome::saved: return saverecorded(SAVE_OK, "");
        case SaveOutcome::unconfirmed:
            return saverecorded(SAVE_NOT_CONFIRMED, "written, but the disk did not confirm it: " + dosproblem(result.code));
        case SaveOutcome::failed: break;
    }
    return savenotwritten(dosproblem(result.code));
}

bool savenotwritten(const std::string& reason) {
    return saverecorded(SAVE_NOT_WRITTEN, "cannot be written: " + reason);
}

int saveerrorcode() { return lastcode; }
// The pointer holds until the next outcome is recorded.
const char* saveerror() { return lastreason.c_str(); }
