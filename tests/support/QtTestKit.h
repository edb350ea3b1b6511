// The Qt kit for screen tests: real windows and controls, but message boxes and questions are
// recorded (and answered from a script) instead of shown, and ending the program is counted.
#pragma once

#include "kit/QtKit.h"
#include "support/FakeKit.h"

namespace reg::test {

class QtTestKit : public QtKit, public Recorder {
public:
    QtTestKit() { previous_ = setKit(this); }
    ~QtTestKit() override { setKit(previous_); }
    QtTestKit(const QtTestKit&) = delete;
    QtTestKit& operator=(const QtTestKit&) = delete;

    void message(MessageKind kind, const std::string& text, const std::string& title) override {
        record(kind, text, title);
    }
    // Through `message`, so that a kit built on this one sees these messages as it sees any other.
    void messageWithDetails(MessageKind kind, const std::string& text, const std::string& title,
                            const std::string& details) override {
        message(kind, text, title);
        recordDetails(text, details);
    }
    bool question(const std::string& text, const std::string& title) override { return answer(text, title); }
    bool questionNoDefault(const std::string& text, const std::string& title) override {
        return answerNoByDefault(text, title);
    }
    bool choose(const std::string& text, const std::string& title, const std::string&, const std::string&) override {
        return answer(text, title);
    }
    bool retryOrCancel(const std::string& text, const std::string& title) override { return answer(text, title); }
    // Lists to choose from are recorded and answered from the script, unless a test shows the real one.
    ListChoice chooseFromList(const std::string& text, const std::string& title,
                              const std::vector<std::string>& headers,
                              const std::vector<std::vector<std::string>>& rows,
                              const std::vector<std::string>& buttons, int defaultButton) override {
        if (realLists)
            return QtKit::chooseFromList(text, title, headers, rows, buttons, defaultButton);
        return Recorder::choose(title, rows);
    }
    void endProgram() override { ++endings; }
    // The messages are recorded in the program's own (English) texts, whatever translators are in,
    // unless a test of the program in another language asks for them as the program shows them.
    std::string translate(const char* context, const std::string& text) override {
        return translating ? QtKit::translate(context, text) : text;
    }
    bool realLists = false;
    bool translating = false;

private:
    Kit* previous_ = nullptr;
};

} // namespace reg::test
