// The register's safety measured on a register of a given size: the backup against a plain copy
// of the file, and the checks against a plain read of it, each figure and its floor timed in the
// same rounds of one process (bench/Rounds.h), every round in a new random order of the three
// groups, the copy's, the read's and the save's, so that none always runs first; and a save
// with its commit's folder synced against the same save without. Usage: bench_safety
// --rows=N [--data=FOLDER] [--rounds=N] [--seed=N] [--smoke].
#include "Measure.h"
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "bench/AssociateData.h"
#include "bench/Options.h"
#include "bench/Rounds.h"
#include "core/Kit.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace reg::bench {

namespace {

namespace fs = std::filesystem;

// Large enough that the system calls cost nothing next to the copying of the bytes.
constexpr std::size_t kBlock = 1 << 20;
// The program's rule: a check that costs less than this runs on every start.
constexpr double kEveryStartLimit = 0.1;

CountingKit gKit;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_safety: %s\n", why.c_str());
    std::exit(1);
}

std::vector<char>& buffer() {
    static std::vector<char> b(kBlock, 1); // filled, so that its pages exist before any timing
    return b;
}

// Every byte of the file through read(); the count of bytes read.
std::uintmax_t readAll(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open " + file.string());
    std::uintmax_t total = 0;
    ssize_t n;
    while ((n = ::read(fd, buffer().data(), kBlock)) > 0)
        total += static_cast<std::uintmax_t>(n);
    ::close(fd);
    if (n < 0)
        fail("cannot read " + file.string());
    return total;
}

// Every byte of the file into a new file, made durable by one fsync: what any copy has to do.
std::uintmax_t copyAll(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (in < 0 || out < 0)
        fail("cannot open " + from.string() + " or create " + to.string());
    std::uintmax_t total = 0;
    ssize_t n;
    while ((n = ::read(in, buffer().data(), kBlock)) > 0) {
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer().data() + done, static_cast<std::size_t>(n - done));
            if (w <= 0)
                fail("cannot write " + to.string());
            done += w;
        }
        total += static_cast<std::uintmax_t>(n);
    }
    if (n < 0 || ::fsync(out) != 0)
        fail("cannot copy into " + to.string());
    ::close(in);
    ::close(out);
    return total;
}

// On ext4 an fsync also writes the dirty pages other programs left (a build beside us), so the
// first fsync after them pays for them, in whichever figure comes next: the file system is
// written out, untimed, before each figure.
void settle(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::syncfs(fd) != 0)
        fail("cannot write out the file system of " + folder.string());
    ::close(fd);
}

} // namespace

} // namespace reg::bench

int main(int argc, char** argv) {
    using namespace reg::bench;
    const Options options = readOptions(argc, argv, 0, {.small = 15, .medium = 7, .large = 7});
    const fs::path& data = options.data;
    const std::size_t rows = options.rows;
    const int rounds = options.rounds;
    const bool smoke = options.smoke;
    reg::setKit(&gKit);

    fs::create_directories(data);
    const fs::path folder = associateFolder(data, rows);
    fs::current_path(folder);
    const fs::path file = fs::absolute(reg::kRegisterFileName);
    reg::DSQLite* d = reg::MYDATABASE();
    if (!d || !d->oDb_ || gKit.messages)
        fail("the register could not be opened as the program opens it");
    // Taken after the opening, which may have added the program's indexes to the file.
    const std::uintmax_t bytes = fs::file_size(file);
    const fs::path copyTarget = folder / "floor-copy.Sqlite";
    const fs::path backupTarget = folder / "bench-backup.Sqlite";
    for (const fs::path& p : {copyTarget, backupTarget, fs::path(backupTarget.string() + ".part")})
        fs::remove(p);

    std::uintmax_t copied = 0, readBytes = 0;
    reg::SafetyOutcome backup;
    reg::FileCheck quick, thorough;
    auto checked = [&](const reg::FileCheck& c, const char* what) {
        if (!c.ok())
            fail(std::string(what) + " found a problem: " + c.problem);
        if (c.associates != static_cast<std::int64_t>(rows))
            fail(std::string(what) + " did not count every associate");
    };
    // Each figure after its floor, in the group of that floor: the groups' order is drawn afresh
    // for every round. The file system is written out before every figure.
    std::vector<Figure> figures;
    std::vector<int> floorOf; // of each figure, the index of its floor; -1 for a floor
    auto add = [&](const char* label, int floor, std::function<void()> run, std::function<void()> after) {
        // A floor opens a group named by its index; a figure joins its floor's.
        const int group = floor < 0 ? static_cast<int>(figures.size()) : floor;
        figures.push_back({
            .label = label,
            .group = std::to_string(group),
            .before = [&folder] { settle(folder); },
            .run = std::move(run),
            .after =
                [after = std::move(after)] {
                    after();
                    return std::string();
                },
        });
        floorOf.push_back(floor);
    };
    const int copyFloor = 0, readFloor = 2;
    // A backup to a place of one's choosing is accounted for in the register's audit trail, which
    // may grow the register by a page: each figure is checked against the size it worked on.
    std::uintmax_t sizeThen = bytes;
    add(
        "floor: copy (read, write, one fsync)", -1,
        [&] {
            sizeThen = fs::file_size(file);
            copied = copyAll(file, copyTarget);
        },
        [&] {
            if (copied != sizeThen)
                fail("the floor copy did not copy every byte");
            fs::remove(copyTarget);
        });
    add(
        "backupDatabase", copyFloor,
        [&] {
            sizeThen = fs::file_size(file);
            backup = reg::backupDatabase(d->oDb_.get(), backupTarget);
        },
        [&] {
            if (!backup.ok())
                fail("the backup failed: " + backup.problem);
            if (fs::file_size(backupTarget) != sizeThen)
                fail("the backup is not the size of the register");
            fs::remove(backupTarget);
        });
    add(
        "floor: read", -1,
        [&] {
            sizeThen = fs::file_size(file);
            readBytes = readAll(file);
        },
        [&] {
            if (readBytes != sizeThen)
                fail("the floor read did not read every byte");
        });
    add(
        "quick check (checkRegisterFile)", readFloor, [&] { quick = reg::checkRegisterFile(file, false); },
        [&] { checked(quick, "the quick check"); });
    add(
        "thorough check (integrity_check)", readFloor, [&] { thorough = reg::checkRegisterFile(file, true); },
        [&] { checked(thorough, "the thorough check"); });
    const std::size_t quickFigure = 3;
    // A save as the record form makes it (the record read, one field changed, the update), as
    // the program's connection commits it, with the folder synced after the journal is deleted
    // (EXTRA), against the same save committed without that sync (FULL): what a save reported as
    // done pays to survive a power cut. Several saves a sample, so that one fsync's jitter does
    // not make the figure.
    constexpr int kSaves = 25;
    sqlite3* raw = d->oDb_->sqliteHandle();
    int saved = 0;
    std::string lastDistrict;
    auto saveSome = [&] {
        for (int i = 0; i < kSaves; ++i) {
            lastDistrict = "DISTRICT " + std::to_string(++saved % 2);
            reg::MYDB_OPERATION("Start", "Associate");
            if (!reg::MYDB_OPERATION("Read", "Associate", "Matricula=1"))
                fail("the associate to change could not be read");
            reg::MYDB_FIELDVALUE("Associate", "Res_District", reg::Value{lastDistrict});
            if (!reg::MYDB_OPERATION("Update", "Associate", "Matricula=1"))
                fail("a save failed");
        }
    };
    auto savesStored = [&] {
        const std::optional<reg::RowList> r = reg::MYDB_SELECT("Associate", "Res_District", "Matricula=1");
        if (!r || r->size() != 1 || r->value(0, 0) != reg::Value{lastDistrict})
            fail("the last save is not in the register");
    };
    auto synchronous = [&](const char* level) {
        if (sqlite3_exec(raw, (std::string("PRAGMA synchronous=") + level + ";").c_str(), nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            fail("the connection's synchronous setting could not be changed");
    };
    const int saveFloor = static_cast<int>(figures.size());
    add(
        "floor: save, folder not synced (FULL)", -1,
        [&] {
            synchronous("FULL");
            saveSome();
        },
        [&] {
            synchronous("EXTRA");
            savesStored();
        });
    figures.back().units = [] { return double(kSaves); };
    add("save with the folder synced (EXTRA)", saveFloor, saveSome, savesStored);
    figures.back().units = [] { return double(kSaves); };

    // The file in the system's cache before the first round, so that figures and floors alike read
    // it from there: one reading from the disk and the other from the cache would measure the disk.
    readAll(file);

    const RoundsRun run = runRounds(figures, {
                                                 .program = "bench_safety",
                                                 .rounds = rounds,
                                                 .seed = options.seed,
                                                 .afterFigure =
                                                     [](const Figure& f) {
                                                         if (gKit.messages)
                                                             fail("the program showed a message during " + f.label);
                                                     },
                                             });

    std::printf("Safety figures at %zu rows (%s; file %.1f MB)%s\n", rows, orderOfRounds(rounds, options.seed).c_str(),
                static_cast<double>(bytes) / 1e6, smoke ? " (smoke run: not a timing)" : "");
    std::printf("  load before: %s\n  load after:  %s\n", run.loadBefore.c_str(), run.loadAfter.c_str());
    std::printf("  %-36s %21s %21s %19s %19s\n", "figure, ms (min / median)", "CPU", "wall", "ratio CPU", "ratio wall");
    bool fault = false;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        std::printf("  %-36s", f.label.c_str());
        printMinMedian(series(f.samples, cpuTime, 1e3), 10, 3);
        printMinMedian(series(f.samples, wallTime, 1e3), 10, 3);
        if (floorOf[i] >= 0) {
            const std::vector<Sample>& base = figures[static_cast<std::size_t>(floorOf[i])].samples;
            const std::vector<double> rc = ratioSeries(f.samples, base, cpuTime),
                                      rw = ratioSeries(f.samples, base, wallTime);
            printMinMedian(rc, 9, 3);
            printMinMedian(rw, 9, 3);
            if (minOf(rc) < 1 || minOf(rw) < 1)
                fault = true;
        }
        std::printf("\n");
    }
    if (fault)
        std::printf("  MEASURING FAULT: a figure measured below its floor in some round; these ratios are no result\n");
    const double quickWall = medianOf(series(figures[quickFigure].samples, wallTime));
    const bool cheap = quickWall < kEveryStartLimit;
    std::printf("  quick check, median wall: %.1f ms\n", quickWall * 1e3);
    if (rows >= 1'000'000)
        std::printf("  every start: a check under 0.1 s at 1,000,000 rows? %s (%.1f ms): %s\n", cheap ? "yes" : "no",
                    quickWall * 1e3,
                    cheap ? "the register is checked on every start"
                          : "checked only after a session that did not end cleanly or with a journal left behind");
    else
        std::printf("  every start: judged at 1,000,000 rows (at this size %s 0.1 s)\n", cheap ? "under" : "not under");
    return 0;
}
