// What every benchmark reads of the machine (the clocks and the load), and the kit that counts
// what the program would have shown.
#pragma once

#include "core/Kit.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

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

inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace reg::bench
