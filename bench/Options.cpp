// The benchmarks' command line, read once for all three of them.
#include "bench/Options.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

namespace reg::bench {

namespace {

// The usage line: the flags in the order every benchmark has always listed them.
[[noreturn]] void usage(const char* program, unsigned flags) {
    std::string line = "usage: " + std::string(program) + " --rows=N";
    // Shown without brackets, unlike the flags after it, because a program that takes the server
    // flag cannot run without it.
    if (flags & kServerOption)
        line += " --server=\"host=... user=... dbname=postgres\"";
    line += " [--data=FOLDER] [--rounds=N] [--seed=N]";
    if (flags & kSamplesOption)
        line += " [--samples]";
    if (flags & kOnlyOption)
        line += " [--only=NAME,...]";
    line += " [--smoke]";
    if (flags & kGbenchOption)
        line += " [--gbench [benchmark flags]]";
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(2);
}

// The text after `flag` ("--rows=") when `argument` begins with it and the program takes it.
bool valueOf(const std::string& argument, const char* flag, bool taken, std::string& value) {
    // A flag this program does not take fails here as a misspelt one does, so the caller's chain
    // falls through to its unknown-argument branch.
    if (!taken || !argument.starts_with(flag))
        return false;
    value = argument.substr(std::char_traits<char>::length(flag));
    return true;
}

} // namespace

Options readOptions(int argc, char** argv, unsigned flags, DefaultRounds rounds) {
    namespace fs = std::filesystem;
    assert(rounds.small >= 7 && rounds.medium >= 7 && rounds.large >= 7);
    Options o;
    // Made absolute at once, since generating the participation data changes the current folder.
    o.data = fs::current_path() / "data";
    // Kept apart from the seed's value so that --seed=0 counts as a seed given.
    bool seeded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::string value;
        if (valueOf(a, "--rows=", true, value))
            o.rows = std::stoul(value);
        else if (valueOf(a, "--data=", true, value))
            o.data = fs::absolute(value);
        else if (valueOf(a, "--rounds=", true, value))
            o.rounds = std::stoi(value);
        else if (valueOf(a, "--seed=", true, value)) {
            o.seed = std::stoull(value);
            seeded = true;
        } else if (valueOf(a, "--server=", flags & kServerOption, value))
            o.server = value;
        else if (valueOf(a, "--only=", flags & kOnlyOption, value)) {
            std::stringstream names(value);
            // Splits at commas: "A,B" gives A and B, and "A,,B" an empty name between them. A
            // second --only adds to the first.
            for (std::string name; std::getline(names, name, ',');)
                o.only.push_back(name);
        } else if (a == "--smoke")
            o.smoke = true;
        else if (a == "--samples" && (flags & kSamplesOption))
            o.samples = true;
        else if (a == "--gbench" && (flags & kGbenchOption))
            o.gbench = true;
        else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            std::exit(2);
        }
    }
    // Checked after the loop, so the flags may come in any order and an unknown argument is
    // reported first.
    if (o.rows == 0 || ((flags & kServerOption) && o.server.empty()))
        usage(argv[0], flags);
    // Zero or a negative --rounds also takes the default: 50,000 rows with no smoke run get the
    // medium count.
    if (o.rounds <= 0)
        o.rounds = o.smoke ? 1 : o.rows <= 10'000 ? rounds.small : o.rows <= 100'000 ? rounds.medium : rounds.large;
    if (!seeded) {
        std::random_device device;
        // Two 32-bit draws fill the 64-bit seed; the cast comes first because shifting a 32-bit
        // value by 32 is undefined.
        o.seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    return o;
}

} // namespace reg::bench
