// The converter's steps, in their order.
#include "celconv/tilesnap.h"

#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "celconv/runerror.h"
#include "formats/cel.h"

FileHandle INFILE = NOFILE;
FileHandle OUTFILE = NOFILE;
FileHandle PAL = NOFILE;
std::uint16_t JUNK = 0;
std::uint16_t DATA = 0;
std::uint16_t RESULT = 0;
std::uint16_t NUMWRITTEN = 0;
std::uint8_t BUFFER[BUFFER_BYTES];

namespace {

// The CEL header as the converter reads it: a skipped word, width, height,
// the rest of the header skipped, then the palette; the pixels follow.
constexpr std::uint32_t CEL_SKIPPED_BYTES = CEL_PALETTE_OFFSET - CEL_HEIGHT_OFFSET - 2;
static_assert(CEL_WIDTH_OFFSET == 2 && CEL_HEIGHT_OFFSET == 4 && CEL_SKIPPED_BYTES == 26);
static_assert(PALETTE_BYTES <= BUFFER_BYTES);

// One fixed place per check, named after its step.
constexpr CheckSite CLEAR_SCREEN{0x0001, 0x0001};
constexpr CheckSite BANNER{0x0002, 0x0001};
constexpr CheckSite USAGE_LINE[3]{{0x0003, 0x0001}, {0x0003, 0x0002}, {0x0003, 0x0003}};
constexpr CheckSite OPEN_CEL{0x0004, 0x0001};
constexpr CheckSite CREATE_BLOCK{0x0005, 0x0001};
constexpr CheckSite READ_JUNK{0x0006, 0x0001};
constexpr CheckSite READ_WIDTH{0x0007, 0x0001};
constexpr CheckSite WRITE_WIDTH{0x0007, 0x0002};
constexpr CheckSite READ_HEIGHT{0x0008, 0x0001};
constexpr CheckSite WRITE_HEIGHT{0x0008, 0x0002};
constexpr CheckSite READ_SKIPPED{0x0009, 0x0001};
constexpr CheckSite READ_PALETTE{0x0010, 0x0001};
constexpr CheckSite CREATE_PALETTE{0x0011, 0x0001};
constexpr CheckSite CREATING_PALETTE{0x0012, 0x0001};
constexpr CheckSite WRITE_PALETTE{0x0013, 0x0001};
constexpr CheckSite CREATING_BLOCK{0x0014, 0x0001};
constexpr CheckSite READ_PIXELS{0x0015, 0x0001};
constexpr CheckSite WRITE_PIXELS{0x0015, 0x0002};
constexpr CheckSite CLOSE_BLOCK{0x0016, 0x0001};
constexpr CheckSite CLOSE_CEL{0x0016, 0x0002};
constexpr CheckSite CONFIRM_OUTPUTS{0x0016, 0x0003};  // both in place, the disk did not confirm it

// The block and palette files are written beside the old ones and take
// their names together at the end: a halt on the way leaves both old files.
FileReplacement blockreplacement;
FileReplacement palettereplacement;

FileHandle createoutput(const std::string& name, FileReplacement& replacement, CheckSite site) {
    iocheck(filereplacebegin(name.c_str(), &replacement), site);
    return replacement.handle;
}

// The CEL closes first, while a halt still leaves both old files; then both
// new files take their names and their handles close. Once they are in
// place, a failed close is a disk that did not confirm them: 0016:0003.
void placeoutputs() {
    iocheck(fileclose(INFILE), CLOSE_CEL);
    INFILE = NOFILE;
    FileReplacement* both[] = {&blockreplacement, &palettereplacement};
    int code = filereplacecommitgroup(both, 2);
    if (!blockreplacement.placed) iocheck(code, CLOSE_BLOCK);
    int palette = fileclose(PAL), block = fileclose(OUTFILE);
    PAL = OUTFILE = NOFILE;
    iocheck(code != DOS_OK ? code : palette != DOS_OK ? palette : block, CONFIRM_OUTPUTS);
}

constexpr int BREAK_STATUS = 255;

void onbreak(int) { _exit(BREAK_STATUS); }

// Ctrl-C ends the run at once. A console that went away is a failed console
// write for the I/O check, not a silent death by SIGPIPE.
void setbreakhandling() {
#ifdef _WIN32  // no sigaction, and no SIGPIPE: a write to a closed pipe fails
    std::signal(SIGINT, onbreak);
#else
    struct sigaction action {};
    action.sa_handler = onbreak;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

void say(const std::string& line, CheckSite site) { iocheck(consoleline(line), site); }

// A read that ends before the header does is a broken picture, not a short one.
void readheader(void* into, std::uint32_t count, CheckSite site) {
    std::uint32_t got = 0;
    iocheck(fileread(INFILE, into, count, got), site);
    RESULT = static_cast<std::uint16_t>(got);
    if (RESULT != count) runtimehalt(HALT_DISK_READ, site);
}

// A disk that takes only part of a write is full: that is a failure too.
void writeall(FileHandle file, const void* from, std::uint32_t count, std::uint16_t& written, CheckSite site) {
    std::uint32_t put = 0;
    if (count != 0) iocheck(filewrite(file, from, count, put), site);
    written = static_cast<std::uint16_t>(put);
    if (written != count) runtimehalt(HALT_DISK_WRITE, site);
}

void copypixels() {
    // The loop ends on the first read of 0 bytes; a short write halts inside.
    do {
        std::uint32_t got = 0;
        iocheck(fileread(INFILE, BUFFER, BUFFER_BYTES, got), READ_PIXELS);
        RESULT = static_cast<std::uint16_t>(got);
        writeall(OUTFILE, BUFFER, RESULT, NUMWRITTEN, WRITE_PIXELS);
    } while (RESULT != 0 && NUMWRITTEN == RESULT);
}

}  // namespace

int tilesnap(int argc, const char* const* argv) {
    setbreakhandling();
    iocheck(consoleclear(), CLEAR_SCREEN);
    say("CEL to BLK converter.", BANNER);

    // The arguments as the shell passes them, as every program here takes them.
    std::vector<std::string> parameters(argv + 1, argv + argc);
    if (parameters.size() < 2) {
        say("USAGE: TILESNAP <animator CEL filename> <QVG block filename>", USAGE_LINE[0]);
        say("       ** No extensions on filenames please **", USAGE_LINE[1]);
        say("", USAGE_LINE[2]);
        return 1;
    }
    const std::string& celname = parameters[0];
    const std::string& blockname = parameters[1];

    iocheck(fileopen(celname + ".CEL", OpenMode::read, INFILE), OPEN_CEL);
    OUTFILE = createoutput(blockname + ".BLK", blockreplacement, CREATE_BLOCK);

    readheader(&JUNK, sizeof JUNK, READ_JUNK);
    readheader(&DATA, sizeof DATA, READ_WIDTH);
    writeall(OUTFILE, &DATA, sizeof DATA, RESULT, WRITE_WIDTH);
    readheader(&DATA, sizeof DATA, READ_HEIGHT);
    writeall(OUTFILE, &DATA, sizeof DATA, RESULT, WRITE_HEIGHT);
    readheader(BUFFER, CEL_SKIPPED_BYTES, READ_SKIPPED);
    readheader(BUFFER, PALETTE_BYTES, READ_PALETTE);

    PAL = createoutput(blockname + ".PAL", palettereplacement, CREATE_PALETTE);
    say("Creating " + blockname + ".PAL", CREATING_PALETTE);
    writeall(PAL, BUFFER, PALETTE_BYTES, RESULT, WRITE_PALETTE);

    say("Creating " + blockname + ".BLK", CREATING_BLOCK);
    copypixels();

    placeoutputs();
    return 0;
}
