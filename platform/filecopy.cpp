// Copying a stretch of bytes between open files without holding it in memory.
//
// Through one fixed buffer with pread and pwrite: for the unaligned offsets a
// library has, this is as fast as copy_file_range or faster, and it moves data
// down inside one file safely.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>

#include "platform/dosfile.h"

namespace {

constexpr std::size_t COPY_BUFFER_BYTES = 1 << 20;
unsigned char copybuffer[COPY_BUFFER_BYTES];

int copyerror(int err) {
    switch (err) {
        case EBADF: return DOS_INVALID_HANDLE;
        case EROFS: return DOS_WRITE_PROTECTED;
        case EACCES:
        case EPERM: return DOS_ACCESS_DENIED;
        default: return DOS_GENERAL_FAILURE;
    }
}

// Writes got bytes of the buffer at to; put is what arrived. 0 or a DOS code.
int putchunk(FileHandle target, off_t to, std::size_t got, std::size_t& put, bool& full) {
    put = 0;
    while (put < got) {
        ssize_t n = pwrite(target, copybuffer + put, got - put, to + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == ENOSPC || errno == EFBIG)) {
            full = true;
            return DOS_OK;
        }
        if (n < 0) return copyerror(errno);
        put += static_cast<std::size_t>(n);
    }
    return DOS_OK;
}

}  // namespace

int filecopy(FileHandle source, std::uint64_t from, FileHandle target, std::uint64_t to, std::uint64_t count,
             std::uint64_t& copied, FileCopyEnd& end) {
    // Past the file-size limit a write must come back short, not kill the program.
    static const bool limitsignalignored = (std::signal(SIGXFSZ, SIG_IGN), true);
    (void)limitsignalignored;
    copied = 0;
    end = FileCopyEnd::complete;
    constexpr std::uint64_t LIMIT = static_cast<std::uint64_t>(INT64_MAX);
    if (from > LIMIT - count || to > LIMIT - count) return DOS_GENERAL_FAILURE;
    while (copied < count) {
        std::uint64_t left = count - copied;
        std::size_t want = left > COPY_BUFFER_BYTES ? COPY_BUFFER_BYTES : static_cast<std::size_t>(left);
        ssize_t got = pread(source, copybuffer, want, static_cast<off_t>(from + copied));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return copyerror(errno);
        if (got == 0) {
            end = FileCopyEnd::sourceended;
            return DOS_OK;
        }
        std::size_t put = 0;
        bool full = false;
        int code = putchunk(target, static_cast<off_t>(to + copied), static_cast<std::size_t>(got), put, full);
        copied += put;
        if (full) end = FileCopyEnd::targetfull;
        if (code != DOS_OK || full) return code;
    }
    return DOS_OK;
}
