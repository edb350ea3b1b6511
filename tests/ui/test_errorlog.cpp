// The run-time error handler: an exception escaping an event handler, a failed check and a
// fatal signal each append an entry to "ErrorLog.Htm" and end the program; the message box
// titled "Program Error" shows the text.
#include "app/ErrorLog.h"
#include "app/Language.h"
#include "appdata/Settings.h"

#include "support/QtTestKit.h"
#include "support/TempDir.h"

#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

using namespace reg;

namespace {

class Thrower : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Cannot <read> \"record\" & go on");
        return QObject::event(e);
    }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A kit whose ending really ends the (child) process, as the program's does.
class EndingKit : public test::QtTestKit {
public:
    void endProgram() override { _exit(0); }
};

// Runs `fault` in a child process with the handler installed; gives the child's exit status.
int inChild(const std::function<void()>& fault) {
    pid_t pid = fork();
    if (pid == 0) {
        EndingKit kit;
        installErrorHandler();
        fault();
        _exit(3); // not reached when the handler did its work
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace

class TestErrorLog : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TempWorkDir> dir;

private slots:
    void init() { dir = std::make_unique<test::TempWorkDir>(); }
    void cleanup() { dir.reset(); }

    void anExceptionInAnEventHandlerIsLoggedShownAndEndsTheProgram() {
        test::QtTestKit kit;
        Thrower t;
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(kit.endings, 1);
        QCOMPARE(kit.shown.size(), size_t(1));
        QCOMPARE(kit.shown[0].kind, MessageKind::Stop);
        QCOMPARE(kit.shown[0].text, std::string("Cannot <read> \"record\" & go on"));
        QCOMPARE(kit.shown[0].title, std::string("Program Error"));

        const std::string log = readFile("ErrorLog.Htm");
        QVERIFY(std::regex_search(log, std::regex(R"(<b>Date:</b> \d\d/\d\d/\d{4} <b>Time:</b> \d\d:\d\d:\d\d)")));
        QVERIFY(log.find("Cannot &lt;read&gt; &quot;record&quot; &amp; go on") != std::string::npos);
        QVERIFY(log.find("Call chain") != std::string::npos);
        QVERIFY(log.find("programError") != std::string::npos); // the chain names the functions

        // A second error is appended after the first.
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        const std::string twice = readFile("ErrorLog.Htm");
        QVERIFY(twice.starts_with(log));
        QVERIFY(twice.size() > log.size());
    }

    void aFailedCheckIsLoggedAndEndsTheProgram() {
        int status = inChild([] { qFatal("internal check failed: %s", "row < count"); });
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(readFile("ErrorLog.Htm").find("internal check failed: row &lt; count") != std::string::npos);
    }

    void aFatalSignalIsLoggedAndEndsTheProgram() {
        int status = inChild([] { std::raise(SIGSEGV); });
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        const std::string log = readFile("ErrorLog.Htm");
        QVERIFY(log.find("fatal signal 11") != std::string::npos);
        QVERIFY(std::regex_search(log, std::regex(R"(<b>Date:</b> \d\d/\d\d/\d{4} <b>Time:</b> \d\d:\d\d:\d\d)")));
    }

    void entriesAreEscaped() {
        const std::string e = errorLogEntry("<script>alert('x')</script>", "f<int>()\n", "15/12/2026", "10:00:00");
        QVERIFY(e.find("<script>") == std::string::npos);
        QVERIFY(e.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;") != std::string::npos);
        QVERIFY(e.find("f&lt;int&gt;()") != std::string::npos);
    }

    // In Portuguese the log's headings read in Portuguese too, a fatal signal's as well (last: the
    // translation stays installed).
    void theLogSpeaksTheProgramsLanguage() {
        QVERIFY(installLanguage(kPortuguese));
        prepareErrorLogWords();
        const std::string entry = errorLogEntry("x", "f()\n", "15/12/2026", "10:00:00");
        QVERIFY(entry.find("<b>Data:</b> 15/12/2026 <b>Hora:</b> 10:00:00") != std::string::npos);
        QVERIFY(entry.find("<b>Erro:</b> x") != std::string::npos);
        QVERIFY(entry.find("<b>Sequência de chamadas:</b>") != std::string::npos);
        int status = inChild([] { std::raise(SIGSEGV); });
        QVERIFY(WIFEXITED(status));
        const std::string log = readFile("ErrorLog.Htm");
        QVERIFY(log.find("sinal fatal 11") != std::string::npos);
        QVERIFY(std::regex_search(log, std::regex(R"(<b>Data:</b> \d\d/\d\d/\d{4} <b>Hora:</b> \d\d:\d\d:\d\d)")));
    }
};

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    TestErrorLog t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_errorlog.moc"
