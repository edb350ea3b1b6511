// The run-time error handler: an unexpected error (an exception escaping an event handler, a
// failed internal check, a fatal signal) is appended to "ErrorLog.Htm" in the current folder
// with the date, the time, the error text and the call chain, shown in a stop message titled
// "Program Error", and ends the program.
#pragma once

#include <QApplication>

#include <string>

namespace reg {

// The application object of the program: an exception that escapes an event handler becomes a
// program error instead of tearing the process down unexplained.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

// Routes failed checks (qFatal, Q_ASSERT) and fatal signals to the handler.
void installErrorHandler();
// Makes the log's words (its headings) in the language installed; installErrorHandler makes them
// once, and the start calls this again once the program's language is in.
void prepareErrorLogWords();

// Logs the error, shows it and ends the program (through the kit).
void programError(const std::string& text);

// The HTML entry appended to the log: date, time, the escaped text and the escaped call chain.
std::string errorLogEntry(const std::string& text, const std::string& callChain, const std::string& date,
                          const std::string& time);

// The current call chain, one frame per line.
std::string callChain();

} // namespace reg
