// The register's safety measured on a register of a given size: the backup against a plain copy
// of the file, and the checks against a plain read of it, each figure and its floor timed in the
// same rounds of one process, in an order that rotates from round to round, so that neither the
// one nor the other always runs first. Usage: bench_safety --rows=N [--data=FOLDER] [--rounds=N]
// [--smoke].
#include "Measure.h"
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "bench/AssociateData.h"
#include "core/Kit.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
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

struct Sample {
    double cpu = 0;
    double wall = 0;
};

struct Figure {
    std::string label;
    std::function<void()> run;   // the timed work
    std::function<void()> after; // checks its result and tidies up, untimed
    int floor = -1;              // index of its floor; -1 for a floor
    std::vector<Sample> samples; // one per round
    std::vector<Sample> ratios;  // to its floor, round by round
};

std::vector<double> part(const std::vector<Sample>& s, double Sample::*member) {
    std::vector<double> out;
    for (const Sample& x : s)
        out.push_back(x.*member);
    return out;
}

} // namespace

} // namespace reg::bench

int main(int argc, char** argv) {
    using namespace reg::bench;
    fs::path data = fs::current_path() / "data";
    std::size_t rows = 0;
    int rounds = 0;
    bool smoke = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.starts_with("--rows="))
            rows = std::stoul(a.substr(7));
        else if (a.starts_with("--data="))
            data = fs::absolute(a.substr(7));
        else if (a.starts_with("--rounds="))
            rounds = std::stoi(a.substr(9));
        else if (a == "--smoke")
            smoke = true;
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (rows == 0) {
        std::fprintf(stderr, "usage: %s --rows=N [--data=FOLDER] [--rounds=N] [--smoke]\n", argv[0]);
        return 2;
    }
    if (rounds <= 0)
        rounds = smoke ? 1 : rows <= 10'000 ? 15 : rows <= 100'000 ? 7 : 5;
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
    // Each figure after its floor; the order of the rounds rotates from there.
    std::vector<Figure> figures;
    auto add = [&](const char* label, int floor, std::function<void()> run, std::function<void()> after) {
        Figure f;
        f.label = label;
        f.floor = floor;
        f.run = std::move(run);
        f.after = std::move(after);
        figures.push_back(std::move(f));
    };
    const int copyFloor = 0, readFloor = 2;
    add(
        "floor: copy (read, write, one fsync)", -1, [&] { copied = copyAll(file, copyTarget); },
        [&] {
            if (copied != bytes)
                fail("the floor copy did not copy every byte");
            fs::remove(copyTarget);
        });
    add(
        "backupDatabase", copyFloor,
        [&] { backup = reg::backupDatabase(d->oDb_.get(), backupTarget); },
        [&] {
            if (!backup.ok())
                fail("the backup failed: " + backup.problem);
            if (fs::file_size(backupTarget) != bytes)
                fail("the backup is not the size of the register");
            fs::remove(backupTarget);
        });
    add(
        "floor: read", -1, [&] { readBytes = readAll(file); },
        [&] {
            if (readBytes != bytes)
                fail("the floor read did not read every byte");
        });
    add(
        "quick check (checkRegisterFile)", readFloor, [&] { quick = reg::checkRegisterFile(file, false); },
        [&] { checked(quick, "the quick check"); });
    add(
        "thorough check (integrity_check)", readFloor, [&] { thorough = reg::checkRegisterFile(file, true); },
        [&] { checked(thorough, "the thorough check"); });
    const std::size_t quickFigure = 3;

    // The file in the system's cache before the first round, so that figures and floors alike read
    // it from there: one reading from the disk and the other from the cache would measure the disk.
    readAll(file);

    const std::string loadBefore = loadAverage();
    const std::size_t n = figures.size();
    for (int r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < n; ++k) {
            Figure& f = figures[(static_cast<std::size_t>(r) + k) % n];
            settle(folder);
            const double cpu0 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            const double wall0 = clockSeconds(CLOCK_MONOTONIC);
            f.run();
            const double wall1 = clockSeconds(CLOCK_MONOTONIC);
            const double cpu1 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
            f.samples.push_back({cpu1 - cpu0, wall1 - wall0});
            f.after();
            if (gKit.messages)
                fail("the program showed a message during " + f.label);
        }
        for (Figure& f : figures)
            if (f.floor >= 0) {
                const Sample& s = f.samples.back();
                const Sample& base = figures[static_cast<std::size_t>(f.floor)].samples.back();
                f.ratios.push_back({s.cpu / base.cpu, s.wall / base.wall});
            }
    }
    const std::string loadAfter = loadAverage();

    std::printf("Safety figures at %zu rows (%d round%s in rotating order; file %.1f MB)%s\n", rows, rounds,
                rounds == 1 ? "" : "s", static_cast<double>(bytes) / 1e6, smoke ? " (smoke run: not a timing)" : "");
    std::printf("  load before: %s\n  load after:  %s\n", loadBefore.c_str(), loadAfter.c_str());
    std::printf("  %-36s %21s %21s %19s %19s\n", "figure, ms (min / median)", "CPU", "wall", "ratio CPU", "ratio wall");
    bool fault = false;
    for (const Figure& f : figures) {
        const std::vector<double> cpu = part(f.samples, &Sample::cpu), wall = part(f.samples, &Sample::wall);
        std::printf("  %-36s %10.3f %10.3f %10.3f %10.3f", f.label.c_str(), minOf(cpu) * 1e3, medianOf(cpu) * 1e3,
                    minOf(wall) * 1e3, medianOf(wall) * 1e3);
        if (f.floor >= 0) {
            const std::vector<double> rc = part(f.ratios, &Sample::cpu), rw = part(f.ratios, &Sample::wall);
            std::printf(" %9.3f %9.3f %9.3f %9.3f", minOf(rc), medianOf(rc), minOf(rw), medianOf(rw));
            if (minOf(rc) < 1 || minOf(rw) < 1)
                fault = true;
        }
        std::printf("\n");
    }
    if (fault)
        std::printf("  MEASURING FAULT: a figure measured below its floor in some round; these ratios are no result\n");
    const double quickWall = medianOf(part(figures[quickFigure].samples, &Sample::wall));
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
