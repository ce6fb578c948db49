#pragma once
// Writing whole files that appear complete or not at all, through the file
// layer's replace-by-rename.
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/savestatus.h"

// saved; failed, with every old file as it was; or unconfirmed: the names
// lead to the new files but the disk did not confirm the flush after the
// rename (code says why, as a DOS code).
enum class SaveOutcome { saved, failed, unconfirmed };
struct SaveResult {
    SaveOutcome outcome = SaveOutcome::failed;
    int code = 0;
    // Unconfirmed because an old file could not be removed: that file, left
    // beside its target under this name, and the target.
    std::string left, leftof;
};
struct SaveItem {
    std::string filename;
    std::vector<std::uint8_t> bytes;
};
// The files as one: none replaces its old file until all are complete.
SaveResult savefiles(const std::vector<SaveItem>& files);

// One file; true only when saved and confirmed. Either way it records the
// outcome that saveerrorcode and saveerror give.
bool savebytes(const char* filename, std::vector<std::uint8_t> bytes);
// A save that stopped before writing: records SAVE_NOT_WRITTEN with reason
// ("no screen") and returns false.
bool savenotwritten(const std::string& reason);

// A sprite file's bytes: the palette and the blocks of the slots in use
// (a table of Block pointers, as savespritefile takes).
std::vector<std::uint8_t> spritefilebytes(const std::uint8_t* palette, std::uint8_t* const* table);
