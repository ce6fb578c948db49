// Power loss: a run's file calls are recorded by the fault layer, and from
// every prefix of them the states a power loss may leave on the disk are
// built and checked, as crash-consistency tools do.
//
// What the model assumes of the file system:
// - Data written to a file since its last fsync or fdatasync may be lost, in
//   part: what reaches the disk is a prefix of the file's pending writes, in
//   their order, the last of them possibly cut at a 512-byte sector boundary
//   (a write within one sector is atomic). A file never shows bytes that were
//   not written to it (no garbage past its end).
// - Names (link, rename, exchange, unlink) made since the directory's last
//   fsync may be lost: what survives is a prefix of them, in order; each
//   rename or exchange is atomic. A file's fsync does not flush its name.
// - fsync and fdatasync of a file make all its data durable; fsync of the
//   directory makes all its names durable.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/reliability/writers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t SECTOR = 512;

struct DataOp {
    enum { write, truncate, allocate } kind;
    std::uint64_t at = 0;  // offset (write), length (truncate, allocate)
    Bytes bytes;
};

struct NameOp {
    std::string kind, from, to;  // rename/exchange FROM TO, link INODE NAME, unlink NAME
};

void applydata(Bytes& file, const DataOp& op, std::size_t count) {
    switch (op.kind) {
        case DataOp::write:
            if (file.size() < op.at + count) file.resize(op.at + count);
            std::copy(op.bytes.begin(), op.bytes.begin() + static_cast<std::ptrdiff_t>(count),
                      file.begin() + static_cast<std::ptrdiff_t>(op.at));
            break;
        case DataOp::truncate: file.resize(op.at); break;
        case DataOp::allocate:
            if (file.size() < op.at) file.resize(op.at);
            break;
    }
}

void applyname(std::map<std::string, std::string>& names, const NameOp& op) {
    if (op.kind == "rename") {
        names[op.to] = names[op.from];
        names.erase(op.from);
    } else if (op.kind == "exchange") {
        std::swap(names[op.from], names[op.to]);
    } else if (op.kind == "link") {
        names[op.to] = op.from;
    } else if (op.kind == "unlink") {
        names.erase(op.from);
    }
}

struct Inode {
    Bytes durable, current;
    std::vector<DataOp> pending;
};

// The disk as the recorded calls left it so far: what is durable and what is pending.
struct Disk {
    std::map<std::string, Inode> inodes;  // by inode number
    std::map<std::string, std::string> durablenames, currentnames;  // name -> inode number
    std::vector<NameOp> pendingnames;

    Bytes contents(const std::string& inode, std::size_t ops, std::size_t partial) const {
        auto found = inodes.find(inode);
        if (found == inodes.end()) return {};
        Bytes file = found->second.durable;
        for (std::size_t i = 0; i < ops && i < found->second.pending.size(); ++i) {
            const DataOp& op = found->second.pending[i];
            applydata(file, op, op.bytes.size());
        }
        if (partial && ops < found->second.pending.size()) applydata(file, found->second.pending[ops], partial);
        return file;
    }

    // Every state a power loss now may leave.
    std::vector<DirState> crashstates() const {
        std::vector<std::map<std::string, std::string>> namings;
        std::map<std::string, std::string> names = durablenames;
        namings.push_back(names);
        for (const NameOp& op : pendingnames) {
            applyname(names, op);
            namings.push_back(names);
        }
        // Data choices: every inode at its durable or its current bytes, or
        // one inode at any point of its pending writes (the others durable or current).
        struct Choice {
            std::string inode;  // empty: none singled out
            std::size_t ops = 0, partial = 0;
            bool othersdone = false;
        };
        std::vector<Choice> choices = {{"", 0, 0, false}, {"", 0, 0, true}};
        for (const auto& [number, inode] : inodes) {
            for (std::size_t j = 0; j <= inode.pending.size(); ++j) {
                for (bool done : {false, true}) {
                    choices.push_back({number, j, 0, done});
                    if (j == inode.pending.size() || inode.pending[j].kind != DataOp::write) continue;
                    const DataOp& op = inode.pending[j];
                    for (std::uint64_t cut = (op.at / SECTOR + 1) * SECTOR; cut < op.at + op.bytes.size(); cut += SECTOR)
                        choices.push_back({number, j, static_cast<std::size_t>(cut - op.at), done});
                }
            }
        }
        std::vector<DirState> states;
        for (const auto& naming : namings) {
            for (const Choice& choice : choices) {
                DirState state;
                for (const auto& [name, number] : naming) {
                    const Inode& inode = inodes.at(number);
                    if (number == choice.inode) state[name] = contents(number, choice.ops, choice.partial);
                    else state[name] = choice.othersdone ? inode.current : inode.durable;
                }
                states.push_back(std::move(state));
            }
        }
        return states;
    }

    void replay(const std::string& line) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "write" || kind == "truncate" || kind == "fallocate") {
            std::string number;
            DataOp op;
            in >> number >> op.at;
            op.kind = kind == "write" ? DataOp::write : kind == "truncate" ? DataOp::truncate : DataOp::allocate;
            if (kind == "write") {
                std::string hex;
                in >> hex;
                for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                    op.bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            }
            Inode& inode = inodes[number];
            applydata(inode.current, op, op.bytes.size());
            inode.pending.push_back(std::move(op));
        } else if (kind == "create") {
            std::string number;
            in >> number;
            inodes[number] = Inode{};  // a number freed before may come back
        } else if (kind == "fsync") {
            std::string number;
            in >> number;
            Inode& inode = inodes[number];
            inode.durable = inode.current;
            inode.pending.clear();
        } else if (kind == "dirfsync") {
            durablenames = currentnames;
            pendingnames.clear();
        } else if (kind == "rename" || kind == "exchange" || kind == "link" || kind == "unlink") {
            NameOp op{kind, "", ""};
            in >> op.from >> op.to;
            inodes[kind == "link" ? op.from : ""];  // a linked file may have had no data
            applyname(currentnames, op);
            pendingnames.push_back(op);
        }
    }
};

Disk diskof(const std::string& dir) {
    Disk disk;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        struct stat st;
        stat(entry.path().c_str(), &st);
        std::string number = std::to_string(st.st_ino), name = entry.path().filename();
        disk.inodes[number].durable = disk.inodes[number].current = readbytes(entry.path());
        disk.durablenames[name] = disk.currentnames[name] = number;
    }
    return disk;
}

bool isprefix(const Bytes& part, const Bytes& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

TEST(PowerLoss, EveryStateHoldsTheLibraryBeforeOrAfterAndNoReplacedFilePartial) {
    const std::set<std::string> covered = {"HOARD add", "HOARD remove", "HOARD pattern remove", "HOARD extract",
                                           "HOARD password"};
    std::size_t total = 0;
    for (const Writer& writer : writers()) {
        if (!covered.count(writer.name)) continue;
        SCOPED_TRACE(writer.name);
        TempDir dir, logs;
        writer.setup(dir);
        Disk disk = diskof(dir.path());
        const DirState before = snapshot(dir.path());
        ASSERT_EQ(faultrun(dir, writer, "", logs.file("calls.log")).status, 0);
        const DirState after = snapshot(dir.path());
        std::vector<DirState> whole = {before, after};
        for (const std::vector<std::string>& args : writer.between) {
            TempDir other;
            writer.setup(other);
            ASSERT_EQ(faultrun(other, writer, "", "", args).status, 0);
            whole.push_back(snapshot(other.path()));
        }
        std::set<DirState> distinct;
        std::size_t states = 0, strays = 0, cut = 0;
        const std::vector<std::string> calls = loglines(logs.file("calls.log"));
        for (std::size_t k = 0; k <= calls.size(); ++k) {
            if (k > 0) disk.replay(calls[k - 1]);
            for (DirState state : disk.crashstates()) {
                ++states;
                // A temporary name that was linked but not yet renamed may
                // survive: it is left over, never in a file's place.
                strays += std::erase_if(state, [](const auto& entry) { return istemporary(entry.first); });
                if (!distinct.insert(state).second) continue;
                bool ok = std::find(whole.begin(), whole.end(), state) != whole.end();
                if (!ok && writer.cutshortmember && state.size() == before.size() && state.count("GAME.LIB")) {
                    // An add writes the library in place: its new member may be cut short, and named so.
                    DirState rest = state;
                    rest["GAME.LIB"] = before.at("GAME.LIB");
                    ok = rest == before && isprefix(before.at("GAME.LIB"), state["GAME.LIB"]) &&
                         isprefix(state["GAME.LIB"], after.at("GAME.LIB"));
                    cut += ok;
                }
                EXPECT_TRUE(ok) << "after call " << k << " of " << calls.size() << " ("
                                << (k ? calls[k - 1].substr(0, 60) : "start") << ") a state holds neither";
            }
        }
        std::printf("%-22s calls %3zu, states %6zu (%4zu distinct), stray temporary names %zu, cut short %zu\n",
                    writer.name.c_str(), calls.size(), states, distinct.size(), strays, cut);
        total += states;
    }
    std::printf("power-loss states checked: %zu\n", total);
    EXPECT_GT(total, 0u);
}

}  // namespace
