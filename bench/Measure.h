// What every benchmark reads of the machine (the clocks and the load), and the kit that counts
// what the program would have shown.
#pragma once

#include "core/Kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace reg::bench {

// Every message the program would show goes to standard error and is counted: a figure that made
// the program speak has measured something else than its work.
class CountingKit : public Kit {
public:
    void message(MessageKind, const std::string& text, const std::string& title) override {
        std::fprintf(stderr, "message: %s %s\n", title.c_str(), text.c_str());
        ++messages;
    }
    bool question(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "question: %s\n", text.c_str());
        ++messages;
        return false;
    }
    void endProgram() override { ++messages; }
    Value controlValue(const std::string&, const std::string&) override { return {}; }
    void setControlValue(const std::string&, const std::string&, const Value&) override {}
    void setFocus(const std::string&, const std::string&) override {}
    void releaseWindow(const std::string&) override {}
    int messages = 0;
};

inline double clockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What a figure that could not be taken reads as.
inline const double kNone = std::nan("");

// A field of /proc/self/status (VmRSS, VmHWM), in bytes.
inline double statusBytes(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key, unit;
    double kb = 0;
    while (in >> key) {
        if (key == field && in >> kb >> unit)
            return kb * 1024;
        in.ignore(1 << 20, '\n');
    }
    return kNone;
}

// The peak becomes the resident memory of now, so that the next reading of VmHWM is the peak of
// what runs in between.
inline bool resetPeakResident() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}

inline double minOf(const std::vector<double>& v) {
    return v.empty() ? kNone : *std::min_element(v.begin(), v.end());
}

inline double medianOf(std::vector<double> v) {
    if (v.empty())
        return kNone;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace reg::bench
