// A kit for tests: records every message box, answers questions from a script, holds control
// values by window and control name, and counts the calls that would end the program.
#pragma once

#include "core/Kit.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace reg::test {

struct Shown {
    MessageKind kind;
    std::string text;
    std::string title;
    bool operator==(const Shown&) const = default;
};

// What a test kit records of the user's side: message boxes, questions and their scripted
// answers, and the calls that would end the program.
struct Recorder {
    void record(MessageKind kind, const std::string& text, const std::string& title) {
        shown.push_back({kind, text, title});
    }
    // Answers the next scripted answer; an unscripted question is recorded and answered No.
    // `whileAsked`, when set, runs first, as what happens while the question is on the screen.
    bool answer(const std::string& text, const std::string& title) {
        questions.push_back({MessageKind::Plain, text, title});
        if (whileAsked)
            whileAsked();
        if (answers.empty()) {
            ++unscriptedQuestions;
            return false;
        }
        bool a = answers.front();
        answers.pop_front();
        return a;
    }

    // A question whose default is No: recorded among the questions and also here, then answered
    // as any other.
    bool answerNoByDefault(const std::string& text, const std::string& title) {
        noByDefault.push_back(text);
        return answer(text, title);
    }

    // A list to choose from, recorded (its title and rows) and answered from the script; unscripted,
    // the first button on the first row.
    Kit::ListChoice choose(const std::string& title, const std::vector<std::vector<std::string>>& rows) {
        lists.push_back({title, rows});
        if (listAnswers.empty())
            return {0, 0};
        const Kit::ListChoice a = listAnswers.front();
        listAnswers.pop_front();
        return a;
    }

    // Of each message shown with technical details: its text and those details (the message is in
    // `shown` as any other).
    void recordDetails(const std::string& text, const std::string& details) { detailed.push_back({text, details}); }

    // The details a message was shown with ("" for none): those of the last message of its text.
    std::string detailsOf(const Shown& message) const {
        for (auto it = detailed.rbegin(); it != detailed.rend(); ++it)
            if (it->first == message.text)
                return it->second;
        return "";
    }

    std::vector<Shown> shown;
    std::vector<std::pair<std::string, std::string>> detailed;
    std::vector<Shown> questions;
    std::vector<std::string> noByDefault; // the texts of the questions asked with No as the default
    std::vector<std::pair<std::string, std::vector<std::vector<std::string>>>> lists;
    std::deque<Kit::ListChoice> listAnswers;
    std::deque<bool> answers;
    std::function<void()> whileAsked;
    int unscriptedQuestions = 0;
    int endings = 0;
};

class FakeKit : public Kit, public Recorder {
public:
    FakeKit() { previous_ = setKit(this); }
    ~FakeKit() override { setKit(previous_); }
    FakeKit(const FakeKit&) = delete;
    FakeKit& operator=(const FakeKit&) = delete;

    void message(MessageKind kind, const std::string& text, const std::string& title) override {
        record(kind, text, title);
    }
    void messageWithDetails(MessageKind kind, const std::string& text, const std::string& title,
                            const std::string& details) override {
        message(kind, text, title);
        recordDetails(text, details);
    }
    bool question(const std::string& text, const std::string& title) override { return answer(text, title); }
    bool questionNoDefault(const std::string& text, const std::string& title) override {
        return answerNoByDefault(text, title);
    }
    ListChoice chooseFromList(const std::string&, const std::string& title, const std::vector<std::string>&,
                              const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>&,
                              int) override {
        return Recorder::choose(title, rows);
    }
    // Secrets asked for are recorded (their texts) and answered from the script; none when it is out.
    std::optional<std::string> askSecret(const std::string& text, const std::string& title) override {
        questions.push_back({MessageKind::Plain, text, title});
        if (secrets.empty())
            return std::nullopt;
        std::string s = secrets.front();
        secrets.pop_front();
        return s;
    }
    std::deque<std::string> secrets;
    void endProgram() override { ++endings; }
    // No translations here: the tests read the program's own (English) texts.
    std::string translate(const char*, const std::string& text) override { return text; }

    Value controlValue(const std::string& window, const std::string& control) override {
        auto it = controls.find({window, control});
        return it == controls.end() ? Value{} : it->second;
    }
    void setControlValue(const std::string& window, const std::string& control, const Value& value) override {
        controls[{window, control}] = value;
    }
    std::string entryError(const std::string& window, const std::string& control) override {
        auto it = entryErrors.find({window, control});
        return it == entryErrors.end() ? std::string() : it->second;
    }
    void setFocus(const std::string& window, const std::string& control) override { focus = {window, control}; }
    void releaseWindow(const std::string& window) override { released.push_back(window); }

    std::map<std::pair<std::string, std::string>, Value> controls;
    std::map<std::pair<std::string, std::string>, std::string> entryErrors;
    std::pair<std::string, std::string> focus;
    std::vector<std::string> released;

private:
    Kit* previous_ = nullptr;
};

} // namespace reg::test
