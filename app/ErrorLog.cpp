// The run-time error handler and its log.
#include "app/ErrorLog.h"

#include "core/Kit.h"
#include "util/OwnerOnly.h"

#include <QCoreApplication>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>

namespace reg {

namespace {

// The name is relative, so every write resolves it against the current folder of that moment. Both
// appendToLog and signalHandler open the log by this name.
const char* const kLogFile = "ErrorLog.Htm";

// Each source character is looked at once, so an ampersand written as part of an entity is not
// escaped again: "R&D" gives "R&amp;D". UTF-8 bytes fall to the default case and pass unchanged.
std::string escapeHtml(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string demangledFrame(const char* symbol) {
    // A frame reads "file(mangled+offset) [address]"; show the readable name when there is one.
    std::string frame(symbol);
    // In "app(_Z3foov+0x1a)" open is 3 and plus is 11, so the name between them is "_Z3foov" and
    // the result is "app(foo()+0x1a)". In "app(+0x1a)" the plus follows the parenthesis directly:
    // there is no name, and the frame is returned as it came.
    auto open = frame.find('('), plus = frame.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return frame;
    std::string mangled = frame.substr(open + 1, plus - open - 1);
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. A plain C
    // name such as "main" sets a non-zero status, and the frame keeps its raw form.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name)
        return frame;
    return frame.substr(0, open + 1) + name.get() + frame.substr(plus);
}

bool gHandling = false; // an error while handling an error ends the program at once

// The log quotes what went wrong, which may name an associate: it is its owner's alone, made so
// whatever the umask, and a log an older version left open to others is narrowed when next written.
void appendToLog(const std::string& entry) {
    const int fd = createOwnerOnly(kLogFile, O_WRONLY | O_APPEND);
    if (fd < 0)
        return;
    narrowToOwner(fd);
    writeWhole(fd, entry); // a log that cannot be written must not stop the error's message
    ::close(fd);
}

std::string nowText(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // The format must give at most 31 characters plus the closing zero; the two formats in use
    // give 10 and 8.
    char buf[32];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Debug, info, warning and critical messages go to the terminal and the program carries on. A
    // fatal one goes through programError; should that return, Qt aborts the process and
    // signalHandler takes the SIGABRT.
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    std::string text = message.toStdString();
    if (context.file)
        text += std::string(" (") + context.file + ":" + std::to_string(context.line) + ")";
    programError(text);
}

// The log's words, in the program's language (the log is read by whoever looks after the
// computer, in the office's language). A fatal signal may not translate, so its heading is made
// ahead, each time the language may have changed, and only copied out there.
QString logWord(const char* word) {
    return QCoreApplication::translate("ErrorLog", word);
}
char gSignalHead[512] = "";

} // namespace

void prepareErrorLogWords() {
    // Built by concatenation: the format's own marks (%02lld…) must not meet QString::arg.
    const QByteArray head = "<p><b>" + logWord(QT_TRANSLATE_NOOP("ErrorLog", "Date")).toUtf8() +
                            ":</b> %02lld/%02lld/%04lld <b>" + logWord(QT_TRANSLATE_NOOP("ErrorLog", "Time")).toUtf8() +
                            ":</b> %02lld:%02lld:%02lld UTC<br>\n<b>" +
                            logWord(QT_TRANSLATE_NOOP("ErrorLog", "Error")).toUtf8() + ":</b> " +
                            logWord(QT_TRANSLATE_NOOP("ErrorLog", "fatal signal")).toUtf8() + " %d<br>\n<b>" +
                            logWord(QT_TRANSLATE_NOOP("ErrorLog", "Call chain")).toUtf8() + ":</b><br>\n<pre>\n";
    // Only the format's own marks may reach snprintf: a translation holding another % is not used.
    if (head.count('%') == 7 && head.size() < static_cast<int>(sizeof gSignalHead))
        std::snprintf(gSignalHead, sizeof gSignalHead, "%s", head.constData());
}

namespace {

// A fatal signal leaves the process in an unknown state: only the log is written (with calls
// that are safe there), then the process ends. No window can be trusted any more.
void signalHandler(int sig) {
    int fd = ::open(kLogFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kOwnerOnlyFile);
    if (fd >= 0) {
        // The calendar day from the clock by arithmetic alone (UTC), since nothing else is safe here.
        long long secs = static_cast<long long>(std::time(nullptr));
        long long days = secs / 86400, rest = secs % 86400;
        long long z = days + 719468, era = z / 146097, doe = z - era * 146097;
        long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
        long long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
        char head[600];
        const char* format = gSignalHead[0] ? gSignalHead
                                            : "<p><b>Date:</b> %02lld/%02lld/%04lld <b>Time:</b> "
                                              "%02lld:%02lld:%02lld UTC<br>\n<b>Error:</b> fatal signal %d<br>\n"
                                              "<b>Call chain:</b><br>\n<pre>\n";
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        int n = std::snprintf(head, sizeof head, format, d, m, y, rest / 3600, rest % 3600 / 60, rest % 60, sig);
#pragma GCC diagnostic pop
        if (n > 0)
            (void)!::write(fd, head, static_cast<size_t>(n));
        void* frames[64];
        int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
        const char tail[] = "</pre></p>\n<hr>\n";
        (void)!::write(fd, tail, sizeof tail - 1);
        ::close(fd);
    }
    _exit(0);
}

} // namespace

std::string callChain() {
    void* frames[64];
    int count = backtrace(frames, 64);
    // The array and its strings are one allocation, so a single free releases them. When it fails
    // the pointer is null and the chain stays empty.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string chain;
    for (int i = 1; symbols && i < count; ++i) // frame 0 is this function
        chain += demangledFrame(symbols.get()[i]) + "\n";
    return chain;
}

std::string errorLogEntry(const std::string& text, const std::string& chain, const std::string& date,
                          const std::string& time) {
    const auto word = [](const char* w) { return escapeHtml(logWord(w).toStdString()); };
    return "<p><b>" + word(QT_TRANSLATE_NOOP("ErrorLog", "Date")) + ":</b> " + escapeHtml(date) + " <b>" +
           word(QT_TRANSLATE_NOOP("ErrorLog", "Time")) + ":</b> " + escapeHtml(time) + "<br>\n<b>" +
           word(QT_TRANSLATE_NOOP("ErrorLog", "Error")) + ":</b> " + escapeHtml(text) + "<br>\n<b>" +
           word(QT_TRANSLATE_NOOP("ErrorLog", "Call chain")) + ":</b><br>\n<pre>\n" + escapeHtml(chain) +
           "</pre></p>\n<hr>\n";
}

void programError(const std::string& text) {
    if (gHandling)
        std::_Exit(0);
    gHandling = true;
    appendToLog(errorLogEntry(text, callChain(), nowText("%d/%m/%Y"), nowText("%H:%M:%S")));
    msgStop(text, REG_TR_NOOP("Messages", "Program Error"));
    kit().endProgram();
    gHandling = false; // only reached when the kit's ending returns (tests)
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        programError(e.what());
    } catch (...) {
        // The log keeps the English; the message box translates it (msgStop).
        programError(REG_TR_NOOP("Messages", "Unknown error"));
    }
    return false;
}

void installErrorHandler() {
    prepareErrorLogWords();
    qInstallMessageHandler(messageHandler);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, signalHandler);
}

} // namespace reg
