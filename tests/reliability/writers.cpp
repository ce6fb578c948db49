/*
 * Builds the table of program runs that write files, runs them with faults injected, and judges
 * what they leave in the directory. A test takes an entry from writers(), lets its setup fill a
 * TempDir and hands both to faultrun, which passes the fault, the log and the locked file to the
 * preloaded fault layer through the environment. baseline makes the same run without a fault and
 * keeps the directory states and logged calls. cutshort and isbetween compare a later snapshot
 * with such states.
 */
#include "tests/reliability/writers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/libmgr/hoardtest.h"
#include "tests/qvg/fixtures.h"

// Does not descend into subdirectories; an entry that is not a regular file is kept with no bytes,
// so its appearance still shows. Names with a leading dot are included, which makes leftover
// temporaries visible. The map sorts the names, so the order of the directory does not affect a
// comparison.
DirState snapshot(const std::string& dir) {
    DirState state;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        state[entry.path().filename()] = entry.is_regular_file() ? readbytes(entry.path()) : std::vector<std::uint8_t>{};
    return state;
}

namespace {

// All three names have one letter before the dot, so the pattern ?.TXT in the table below takes in
// every member.
const std::vector<Member> ABC = {{"A.TXT", "alpha"}, {"B.TXT", "bravo"}, {"C.TXT", std::string(3000, 'c')}};

void library(const TempDir& dir) { writebytes(dir.file("GAME.LIB"), librarybytes(17, "", ABC)); }

// A full disk has two accepted wordings, separated by '|'.
std::string hoardreason(int err) {
    switch (err) {
        case ENOSPC: return "Disk full|no room";
        case EIO: return "General failure";
        case EXDEV: return "Not same device";
        case EPERM: return "Operation not permitted";
        default: return "";
    }
}

std::string qvgreason(int err) {
    switch (err) {
        case ENOSPC: return "disk full";
        case EIO: return "input/output error";
        case EXDEV: return "on another file system";
        case EPERM: return "operation not permitted";
        default: return "";
    }
}

// TILESNAP gives numbers for its reasons. They are matched with their leading zeros, as in 017 for
// EXDEV.
std::string tilesnapreason(int err) {
    switch (err) {
        case ENOSPC: return "Runtime error 101";
        case EIO: return "Runtime error 162";
        case EXDEV: return "Runtime error 017";
        case EPERM: return "Runtime error 001";
        default: return "";
    }
}

// A PNG of the fixture block, made by qvg show.
void picture(const TempDir& dir) {
    // The command below names only pic.blk; the palette lies beside it under the same stem.
    writebytes(dir.file("pic.blk"), fixtureblock());
    writebytes(dir.file("pic.pal"), fixturepalette());
    RunOptions options;
    options.cwd = dir.path();
    // Run without the fault layer, so that preparing the input neither meets the fault nor adds
    // calls to the log.
    runprogram(QVG_PATH, {"show", "pic.blk", "-o", "pic.png"}, options);
    // Only pic.png is to remain as input, so the snapshots hold no files from its making.
    std::filesystem::remove(dir.file("pic.blk"));
    std::filesystem::remove(dir.file("pic.pal"));
}

// Placed in the outputs before a run. Its bytes tell an output that was left alone from one that
// was replaced.
const std::vector<std::uint8_t> OLD = tobytes("an old file, to be kept whole or replaced whole");

using Setup = std::function<void(const TempDir&)>;

// Fills the members that every entry sets. between, cutshortmember and lockedfile keep their
// defaults here; hoardwriter sets them afterwards.
Writer writer(std::string name, std::string program, std::vector<std::string> args, Setup setup, std::string failure,
              std::function<std::string(int)> reason) {
    Writer w;
    w.name = std::move(name), w.program = std::move(program), w.args = std::move(args), w.setup = std::move(setup);
    w.failure = std::move(failure), w.reason = std::move(reason);
    return w;
}

}  // namespace

const std::vector<Writer>& writers() {
    // The lambda runs once, at the first call, and the table then lives until the program ends, so
    // references to its entries stay valid.
    static const std::vector<Writer> all = [] {
        // Gives a setup that writes the library and then whatever more adds. more is captured by
        // value because the setup runs long after this call has returned.
        auto lib = [](std::function<void(const TempDir&)> more = {}) {
            return [more](const TempDir& dir) {
                library(dir);
                if (more) more(dir);
            };
        };
        // The text is copied into the setup but name is kept as a pointer, so pass a string
        // literal.
        auto source = [](const char* name, std::string text) {
            return [=](const TempDir& dir) { writetext(dir.file(name), text); };
        };
        const std::string delta = "delta " + std::string(2000, 'd');  // over several sectors
        std::vector<Writer> list;
        auto hoardwriter = [&](std::string name, std::vector<std::string> args, Setup setup,
                               std::vector<std::vector<std::string>> between = {}, bool cutshort = false) {
            Writer w = writer(std::move(name), HOARD_PATH, std::move(args), std::move(setup), "not ", hoardreason);
            w.between = std::move(between), w.cutshortmember = cutshort, w.lockedfile = "GAME.LIB";
            list.push_back(std::move(w));
        };
        hoardwriter("HOARD add", {"GAME.LIB", "+D.TXT"}, lib(source("D.TXT", delta)), {}, true);
        // Either removal on its own is an accepted result: the library without A.TXT, or the one
        // without B.TXT.
        hoardwriter("HOARD remove", {"GAME.LIB", "-A.TXT", "-B.TXT"}, lib(),
                    {{"GAME.LIB", "-A.TXT"}, {"GAME.LIB", "-B.TXT"}});
        hoardwriter("HOARD remove, add", {"GAME.LIB", "-A.TXT", "+D.TXT"}, lib(source("D.TXT", delta)),
                    {{"GAME.LIB", "-A.TXT"}, {"GAME.LIB", "+D.TXT"}}, true);
        // No between runs, although the pattern matches three members: a library with only some of
        // them removed is not an accepted state.
        hoardwriter("HOARD pattern remove", {"GAME.LIB", "-?.TXT"}, lib());
        hoardwriter("HOARD extract", {"GAME.LIB", "*C.TXT"}, lib(source("C.TXT", "old c")));
        // The accepted halfway state has B.TXT extracted and still in the library. The reverse,
        // removed but not extracted, is not listed, since the member would then be lost.
        hoardwriter("HOARD extract and remove", {"GAME.LIB", "-*B.TXT"}, lib(source("B.TXT", "old b")),
                    {{"GAME.LIB", "*B.TXT"}});
        hoardwriter("HOARD password", {"GAME.LIB", "+$SECRET"}, lib());
        hoardwriter("HOARD remove, password", {"GAME.LIB", "-A.TXT", "+$SECRET"}, lib(),
                    {{"GAME.LIB", "-A.TXT"}, {"GAME.LIB", "+$SECRET"}});
        auto protectedlib = [](const TempDir& dir) { writebytes(dir.file("GAME.LIB"), librarybytes(17, "OLD", ABC)); };
        hoardwriter("HOARD password change", {"GAME.LIB", "#OLD", "*$NEW"}, protectedlib);
        hoardwriter("HOARD password removal", {"GAME.LIB", "#OLD", "-$"}, protectedlib);
        // The list holds the same two commands as "HOARD remove, add", so its between runs are the
        // same. They use this setup too, which puts LIST.TXT in each state compared.
        hoardwriter("HOARD list file", {"GAME.LIB", "@LIST.TXT"},
                    lib([=](const TempDir& dir) {
                        writetext(dir.file("D.TXT"), delta);
                        writetext(dir.file("LIST.TXT"), "-A.TXT\r\n+D.TXT\r\n");
                    }),
                    {{"GAME.LIB", "-A.TXT"}, {"GAME.LIB", "+D.TXT"}}, true);
        auto add = [&](Writer w) { list.push_back(std::move(w)); };
        // The last argument leaves reason an empty std::function. Calling one throws
        // std::bad_function_call, so test it first.
        add(writer(
            "glyphmill", GLYPHMILL_PATH, {"in.spr", "OUT.VGF"},
            [](const TempDir& dir) {
                writebytes(dir.file("in.spr"), fixturesprites());
                writebytes(dir.file("OUT.VGF"), OLD);
            },
            "font file", {}));
        // One run replaces two files, out.BLK and out.PAL, and both start with old contents.
        add(writer(
            "TILESNAP", TILESNAP_PATH, {"pic", "out"},
            [](const TempDir& dir) {
                writebytes(dir.file("pic.cel"), fixturecel());
                writebytes(dir.file("out.BLK"), OLD);
                writebytes(dir.file("out.PAL"), OLD);
            },
            "Runtime error", tilesnapreason));
        add(writer(
            "toolkit savescreen", SHOWBLOCK_PATH, {"pic.pal", "pic.blk", "OUT.PNG"},
            [](const TempDir& dir) {
                writebytes(dir.file("pic.blk"), fixtureblock());
                writebytes(dir.file("pic.pal"), fixturepalette());
                writebytes(dir.file("OUT.PNG"), OLD);
            },
            "cannot be written", qvgreason));
        // The tests in toolkitsave_test.cpp find this entry and "qvg block" by name and use the
        // result directly, so a renamed entry must be renamed there too.
        add(writer(
            "toolkit savespritefile", MAKESPRITES_PATH, {"OUT.SPR"},
            [](const TempDir& dir) { writebytes(dir.file("OUT.SPR"), OLD); }, "cannot be written", qvgreason));
        struct QvgCase {
            const char* name;
            std::vector<std::string> args;
            std::vector<std::string> old;  // outputs there before
            std::function<void(const TempDir&)> input;
        } qvgcases[] = {
            {"qvg block", {"block", "pic.png", "OUT"}, {"OUT.BLK", "OUT.PAL"}, picture},
            {"qvg cel", {"cel", "pic.png", "OUT.CEL"}, {"OUT.CEL"}, picture},
            {"qvg palette", {"palette", "OUT.PAL", "pic.png"}, {"OUT.PAL"}, picture},
            {"qvg sprites (sheet)", {"sprites", "pic.png", "OUT.SPR", "--cell", "11x7"}, {"OUT.SPR"}, picture},
            {"qvg sprites (picture)",
             {"sprites", "in.spr", "OUT.PNG"},
             {"OUT.PNG"},
             [](const TempDir& dir) { writebytes(dir.file("in.spr"), fixturesprites()); }},
            {"qvg font",
             {"font", "/usr/share/consolefonts/Lat15-VGA16.psf.gz", "OUT.VGF"},
             {"OUT.VGF"},
             [](const TempDir&) {}},
            {"qvg show",
             {"show", "in.spr", "-o", "OUT.PNG"},
             {"OUT.PNG"},
             [](const TempDir& dir) { writebytes(dir.file("in.spr"), fixturesprites()); }},
        };
        for (const QvgCase& c : qvgcases) {
            // The setup outlives qvgcases, which is local to this lambda, so it captures copies
            // and not the reference c.
            std::vector<std::string> old = c.old;
            auto input = c.input;
            add(writer(
                c.name, QVG_PATH, c.args,
                [old, input](const TempDir& dir) {
                    input(dir);
                    for (const std::string& name : old) writebytes(dir.file(name), OLD);
                },
                "qvg ", qvgreason));
        }
        return list;
    }();
    return all;
}

RunResult faultrun(const TempDir& dir, const Writer& writer, const std::string& fault, const std::string& log,
                   const std::vector<std::string>& args) {
    RunOptions options;
    options.cwd = dir.path();
    // Options already in the environment are kept in front: "a=1" becomes
    // "a=1:verify_asan_link_order=0". A null result means there are none.
    const char* asan = std::getenv("ASAN_OPTIONS");
    RunAs as;
    // The fault layer is loaded before the sanitizer's run-time, which then must not object.
    as.environment = {"LD_PRELOAD=" FAULTSHIM_PATH,
                           std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                               "verify_asan_link_order=0"};
    // An empty fault, log or locked file leaves its variable out of the list altogether.
    if (!fault.empty()) as.environment.push_back("QVG_FAULT=" + fault);
    if (!log.empty()) as.environment.push_back("QVG_FAULT_LOG=" + log);
    if (!writer.lockedfile.empty()) as.environment.push_back("QVG_FAULT_HELD=" + writer.lockedfile);
    return runprogramas(writer.program, args.empty() ? writer.args : args, options, as);
}

// Each character that is not a letter or digit becomes '_', so "HOARD remove, add" gives
// HOARD_remove__add. Names that differ only in punctuation would collide. i must be below
// writers().size().
std::string testname(std::size_t i) {
    std::string name = writers()[i].name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// The kind is the text before a line's first space. With lines starting rename, exchange and
// write, asking for rename gives 2 and asking for exchange gives 1.
int callsof(const std::vector<std::string>& log, const std::string& kind) {
    int count = 0;
    for (const std::string& line : log) {
        std::string first = line.substr(0, line.find(' '));
        count += first == kind || (kind == "rename" && first == "exchange");
    }
    return count;
}

bool baseline(const Writer& writer, const std::string& log, Baseline& base) {
    TempDir clean;
    writer.setup(clean);
    base.before = snapshot(clean.path());
    RunResult recorded = faultrun(clean, writer, "", log);
    EXPECT_EQ(recorded.status, 0) << recorded.out << recorded.err;
    base.calls = loglines(log);
    base.after = snapshot(clean.path());
    // With equal states, a run that did nothing could not be told from one that finished.
    EXPECT_NE(base.after, base.before);
    for (const std::vector<std::string>& args : writer.between) {
        // Each between run starts from a fresh setup, so the states are alternatives and not
        // successive steps. They are appended, so base should come in empty.
        TempDir dir;
        writer.setup(dir);
        EXPECT_EQ(faultrun(dir, writer, "", "", args).status, 0);
        base.between.push_back(snapshot(dir.path()));
    }
    // Looks at the whole running test, so a failure reported before this call makes the result
    // false as well.
    return !testing::Test::HasFailure();
}

namespace {

// A proper prefix only: equal contents give false. The size test comes first and keeps std::equal
// within whole.
bool isprefix(const std::vector<std::uint8_t>& part, const std::vector<std::uint8_t>& whole) {
    return part.size() < whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

}  // namespace

// With a library of 4000 bytes before and 6000 in whole, the first 5000 bytes of whole's are
// accepted, but 4000 or fewer are not, as nothing of the new member would be there. A directory
// equal to whole also gives true.
bool cutshort(const DirState& now, const DirState& before, const DirState& whole) {
    // Equal counts, with each name looked up below, mean that both states have the same names; a
    // leftover temporary fails here or there.
    if (now.size() != whole.size()) return false;
    for (const auto& [name, bytes] : now) {
        auto there = whole.find(name);
        if (there == whole.end()) return false;
        // before must hold GAME.LIB once a proper prefix is found, or at() throws.
        if (name == "GAME.LIB" ? !(bytes == there->second || (isprefix(bytes, there->second) &&
                                                              bytes.size() > before.at("GAME.LIB").size()))
                               : bytes != there->second)
            return false;
    }
    return true;
}

// Compares whole directories, so a leftover temporary beside an accepted library makes the state
// differ.
bool isbetween(const DirState& now, const Baseline& base) {
    for (const DirState& b : base.between)
        if (now == b) return true;
    return false;
}

// A log that cannot be opened gives no lines and no error.
std::vector<std::string> loglines(const std::string& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}
