/*
 * Moves a register file to a PostgreSQL server from the terminal, writing all its output to
 * stderr. moveRegisterFromCommandLine first makes a console kit the current one, so that what the
 * lower layers report through the kit is printed instead of opening a window. It then checks the
 * file and the server's address, opens both databases and hands them to moveRegister. A password
 * is asked for only when a first connection without one reports that it is needed. Every failure
 * ends in exit code 1.
 */
#include "app/MoveCommand.h"

#include "appdata/MoveRegister.h"
#include "core/Kit.h"
#include "sql/Rot_Postgres.h"
#include "sql/Rot_SqLite.h"
#include "sql/ServerTarget.h"
#include "sql/Statements.h"

#include <QCoreApplication>

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace reg {

namespace {

// The messages of the layers below, on the terminal.
class ConsoleKit final : public Kit {
public:
    void message(MessageKind, const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    // Nobody is asked: the text is printed and the answer is No, so a step that needs a Yes does
    // not go ahead in this mode.
    bool question(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        return false;
    }
    // Does nothing, so a lower layer cannot cut the command short; the exit code stays with
    // moveRegisterFromCommandLine.
    void endProgram() override {}
    Value controlValue(const std::string&, const std::string&) override { return {}; }
    void setControlValue(const std::string&, const std::string&, const Value&) override {}
    void setFocus(const std::string&, const std::string&) override {}
    void releaseWindow(const std::string&) override {}
    // In the language the entry point installed, as the windows' kit translates.
    std::string translate(const char* context, const std::string& text) override {
        return QCoreApplication::translate(context, text.c_str()).toStdString();
    }
};

// A line of this command's own, translated under the command line's context, with its values.
std::string said(const char* text, const std::vector<std::string>& arguments = {}) {
    return translatedWith("CommandLine", text, arguments);
}

// A line typed on the terminal without showing it; none at the end of input.
std::optional<std::string> readUnseen(const std::string& prompt) {
    std::fprintf(stderr, "%s", prompt.c_str());
    termios before{};
    // With input from a pipe or a file there is no echo to switch off, and the line is read as it
    // comes.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &before) == 0;
    if (terminal) {
        termios quiet = before;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSANOW, &before);
    // The Enter that ended the line was not echoed either, so the cursor is moved on here.
    std::fprintf(stderr, "\n");
    // An empty line is still an answer and is tried as a password; only the end of input gives
    // none.
    return got ? std::optional<std::string>(line) : std::nullopt;
}

} // namespace

int moveRegisterFromCommandLine(const std::string& file, const std::string& target) {
    ConsoleKit console;
    Kit* previous = setKit(&console);
    // Puts the former kit back on every return. It is declared after console and so destroyed
    // before it, which keeps the current kit from pointing at a dead object.
    struct Restore {
        Kit* k;
        ~Restore() { setKit(k); }
    } restore{previous};

    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::fprintf(stderr, "%s\n", said(REG_TR_NOOP("CommandLine", "There is no register file %1."), {file}).c_str());
        return 1;
    }
    const ServerTarget server = parseServerTarget(target);
    if (!server.readable) {
        std::fprintf(stderr, "%s\n",
                     said(REG_TR_NOOP("CommandLine", "\"%1\" names no database server (a postgresql:// address, "
                                                     "key=value settings or a service name)."),
                          {target})
                         .c_str());
        return 1;
    }
    // Arguments can be read in the system's process list and stay in the shell's history, so a
    // target holding a password is refused before any connection.
    if (server.namesPassword) {
        std::fprintf(stderr, "%s\n",
                     said(REG_TR_NOOP("CommandLine", "Give no password on the command line: keep it in the password "
                                                     "file (~/.pgpass) or be asked for it."))
                         .c_str());
        return 1;
    }
    DbConnection source = CONNECT2DB(file);
    if (!source)
        return 1;
    ServerConnect c = connectPostgres(server);
    if (!c.db && c.needsPassword) {
        const std::optional<std::string> password =
            readUnseen(said(REG_TR_NOOP("CommandLine", "Password of the database user (%1): "), {server.shown}));
        if (password)
            c = connectPostgres(server, *password);
    }
    if (!c.db) {
        std::fprintf(stderr, "%s\n", c.message.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s\n", said(REG_TR_NOOP("CommandLine", "Moving %1 to %2…"), {file, server.shown}).c_str());
    int shown = -1;
    const MoveResult result = moveRegister(source.get(), c.db.get(), [&](double done) {
        // Prints only when the whole percentage changes: 0.421 and 0.428 both give 42 and make one
        // line. Starting from -1 lets 0 % be shown too.
        if (const int percent = static_cast<int>(done * 100); percent != shown) {
            shown = percent;
            std::fprintf(stderr, "\r%3d %%", percent);
        }
    });
    // The summary is printed for a failed move as well, ahead of the reason.
    std::fprintf(stderr, "\n%s", moveSummary(result).c_str());
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.message.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s\n", said(REG_TR_NOOP("CommandLine", "The register was moved; the counts agree.")).c_str());
    return 0;
}

} // namespace reg
