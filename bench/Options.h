// The command line the benchmarks share: the register's size, the folder of generated registers,
// the count of rounds and the seed of their order, and the flags only some of them take. One
// reading of it, so that the three programs accept the same spelling of the same flag and refuse
// what they do not take alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace reg::bench {

// The flags beyond --rows, --data, --rounds, --seed and --smoke, which every benchmark takes.
enum OptionFlag : unsigned {
    kServerOption = 1u << 0,  // --server="host=... user=... dbname=postgres", then required
    kSamplesOption = 1u << 1, // --samples
    kOnlyOption = 1u << 2,    // --only=NAME,...
    kGbenchOption = 1u << 3,  // --gbench (Google Benchmark's own flags taken out before)
};

// The rounds a run takes when --rounds does not say: at 10,000 rows or fewer, at 100,000 or
// fewer, and above. A smoke run takes one. Never fewer than 7 at any size: a min and a median of
// fewer samples say too little of a machine whose speed wanders.
struct DefaultRounds {
    int small = 15;
    int medium = 9;
    int large = 7;
};

struct Options {
    std::size_t rows = 0;
    std::filesystem::path data; // absolute; ./data when not given
    int rounds = 0;             // never 0 once read: the default for the size when not given
    std::uint64_t seed = 0;     // of the rounds' order: --seed's, or drawn from std::random_device
    bool smoke = false;
    bool samples = false;
    bool gbench = false;
    std::vector<std::string> only; // the figures --only named, in its order
    std::string server;            // the connection text --server gave
};

// The options of argv, of which the program takes the `flags` beyond the common ones. An
// argument it does not take is named on standard error ("unknown argument ...") and a missing
// --rows (or --server, when taken) brings the usage line, built from the same flags; either ends
// the process with status 2.
Options readOptions(int argc, char** argv, unsigned flags, DefaultRounds rounds);

} // namespace reg::bench
