// The Qt kit for screen tests: real windows and controls, but message boxes and questions are
// recorded (and answered from a script) instead of shown, and ending the program is counted.
#pragma once

#include "kit/QtKit.h"
#include "support/FakeKit.h"

#include <deque>
#include <vector>

namespace reg::test {

class QtTestKit : public QtKit {
public:
    QtTestKit() { previous_ = setKit(this); }
    ~QtTestKit() override { setKit(previous_); }
    QtTestKit(const QtTestKit&) = delete;
    QtTestKit& operator=(const QtTestKit&) = delete;

    void message(MessageKind kind, const std::string& text, const std::string& title) override {
        shown.push_back({kind, text, title});
    }
    bool question(const std::string& text, const std::string& title) override {
        questions.push_back({MessageKind::Plain, text, title});
        if (answers.empty())
            return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void endProgram() override { ++endings; }

    std::vector<Shown> shown;
    std::vector<Shown> questions;
    std::deque<bool> answers;
    int endings = 0;

private:
    Kit* previous_ = nullptr;
};

} // namespace reg::test
