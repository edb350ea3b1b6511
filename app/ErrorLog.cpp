// The run-time error handler and its log.
#include "app/ErrorLog.h"

#include "core/Kit.h"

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
#include <fstream>
#include <memory>

namespace reg {

namespace {

const char* const kLogFile = "ErrorLog.Htm";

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
    auto open = frame.find('('), plus = frame.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1)
        return frame;
    std::string mangled = frame.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status),
                                                std::free);
    if (status != 0 || !name)
        return frame;
    return frame.substr(0, open + 1) + name.get() + frame.substr(plus);
}

bool gHandling = false; // an error while handling an error ends the program at once

void appendToLog(const std::string& entry) {
    std::ofstream log(kLogFile, std::ios::app | std::ios::binary);
    log << entry;
}

std::string nowText(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    std::string text = message.toStdString();
    if (context.file)
        text += std::string(" (") + context.file + ":" + std::to_string(context.line) + ")";
    programError(text);
}

// A fatal signal leaves the process in an unknown state: only the log is written (with calls
// that are safe there), then the process ends. No window can be trusted any more.
void signalHandler(int sig) {
    int fd = ::open(kLogFile, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        // The calendar day from the clock by arithmetic alone (UTC), since nothing else is safe here.
        long long secs = static_cast<long long>(std::time(nullptr));
        long long days = secs / 86400, rest = secs % 86400;
        long long z = days + 719468, era = z / 146097, doe = z - era * 146097;
        long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
        long long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9, y = yoe + era * 400 + (m <= 2);
        char head[200];
        int n = std::snprintf(head, sizeof head,
                              "<p><b>Date:</b> %02lld/%02lld/%04lld <b>Time:</b> %02lld:%02lld:%02lld UTC<br>\n"
                              "<b>Error:</b> fatal signal %d<br>\n<b>Call chain:</b><br>\n<pre>\n",
                              d, m, y, rest / 3600, rest % 3600 / 60, rest % 60, sig);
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
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::string chain;
    for (int i = 1; symbols && i < count; ++i) // frame 0 is this function
        chain += demangledFrame(symbols.get()[i]) + "\n";
    return chain;
}

std::string errorLogEntry(const std::string& text, const std::string& chain, const std::string& date,
                          const std::string& time) {
    return "<p><b>Date:</b> " + escapeHtml(date) + " <b>Time:</b> " + escapeHtml(time) + "<br>\n<b>Error:</b> " +
           escapeHtml(text) + "<br>\n<b>Call chain:</b><br>\n<pre>\n" + escapeHtml(chain) + "</pre></p>\n<hr>\n";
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
    qInstallMessageHandler(messageHandler);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, signalHandler);
}

} // namespace reg
