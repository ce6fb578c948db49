// Copying a stretch of bytes between open files without holding it in memory.
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/dosfile.h"

namespace {

// One fixed transfer buffer: memory stays the same whatever the file sizes.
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

bool diskfull(int err) { return err == ENOSPC || err == EFBIG; }

// Errors after which the kernel copy is simply not available for these files.
bool kernelcopyunsupported(int err) {
    return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP || err == EBADF;
}

struct Copy {
    FileHandle source, target;
    off_t from, to;
    std::uint64_t left;
    std::uint64_t& copied;
    FileCopyEnd& end;
};

void advance(Copy& c, std::uint64_t n) {
    c.from += static_cast<off_t>(n);
    c.to += static_cast<off_t>(n);
    c.left -= n;
    c.copied += n;
}

// False when the kernel cannot copy between these files at all; the caller
// then goes on through the buffer.
bool kernelcopy(Copy& c, int& code) {
    while (c.left > 0) {
        std::size_t chunk = c.left > (1u << 30) ? (1u << 30) : static_cast<std::size_t>(c.left);
        ssize_t n = copy_file_range(c.source, &c.from, c.target, &c.to, chunk, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (c.copied == 0 && kernelcopyunsupported(errno)) return false;
            if (diskfull(errno)) c.end = FileCopyEnd::targetfull;
            else code = copyerror(errno);
            return true;
        }
        if (n == 0) {
            c.end = FileCopyEnd::sourceended;
            return true;
        }
        // copy_file_range has moved from and to itself.
        c.left -= static_cast<std::uint64_t>(n);
        c.copied += static_cast<std::uint64_t>(n);
    }
    return true;
}

int buffercopy(Copy& c) {
    while (c.left > 0) {
        std::size_t want = c.left > COPY_BUFFER_BYTES ? COPY_BUFFER_BYTES : static_cast<std::size_t>(c.left);
        ssize_t got = pread(c.source, copybuffer, want, c.from);
        if (got < 0) {
            if (errno == EINTR) continue;
            return copyerror(errno);
        }
        if (got == 0) {
            c.end = FileCopyEnd::sourceended;
            return DOS_OK;
        }
        std::size_t put = 0;
        while (put < static_cast<std::size_t>(got)) {
            ssize_t n = pwrite(c.target, copybuffer + put, static_cast<std::size_t>(got) - put,
                               c.to + static_cast<off_t>(put));
            if (n < 0) {
                if (errno == EINTR) continue;
                advance(c, put);
                if (diskfull(errno)) {
                    c.end = FileCopyEnd::targetfull;
                    return DOS_OK;
                }
                return copyerror(errno);
            }
            put += static_cast<std::size_t>(n);
        }
        advance(c, put);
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
    if (from > static_cast<std::uint64_t>(INT64_MAX) - count || to > static_cast<std::uint64_t>(INT64_MAX) - count)
        return DOS_GENERAL_FAILURE;
    Copy c{source, target, static_cast<off_t>(from), static_cast<off_t>(to), count, copied, end};
    int code = DOS_OK;
    // Within one file the ranges may overlap, which the kernel copy refuses;
    // the buffer moves data down safely chunk by chunk.
    if (source != target && kernelcopy(c, code)) return code;
    return buffercopy(c);
}
