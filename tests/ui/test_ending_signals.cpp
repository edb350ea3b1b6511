// SIGTERM and SIGHUP sent to a running program, for real: the program ends as its Exit does once
// the question is answered Yes. The built program itself, and a process of this test that runs the
// program's pieces with a record form being typed into, are sent the signal with kill(); the
// folder is then read back: the session mark is gone, the end-of-session backup holds what was
// saved, and what was only typed is in neither the register nor the backup.
#include "app/EndingSignals.h"
#include "app/ErrorLog.h"
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "kit/ModalWindow.h"
#include "sql/Rot_SqLite.h"
#include "support/QtTestKit.h"
#include "support/TempDir.h"
#include "ui/Rot_Form.h"
#include "ui/Safety.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

using namespace reg;
namespace fs = std::filesystem;

namespace {

const char* const kMark = ".KAVET_Idosos.Sqlite.in-use";

// The child's kit: messages are recorded, not shown; the ending is the real one.
class EndingKit : public test::QtTestKit {
public:
    void endProgram() override { QtKit::endProgram(); }
};

// The child: a session that saved one activity ("ANA") and has a second one's form open with
// "BIA" typed into it, in the current folder; says "READY" on `fd` once the form has the text.
[[noreturn]] void runTypingSession(int fd) {
    alarm(30); // a child that hangs is a failure, not a stuck test
    EndingKit kit;
    installEndingSignals();
    if (!MYDATABASE())
        _exit(5);
    startSession();
    setBeforeEnding(endSession);
    MYDB_OPERATION("Start", "Activity_Table");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"ANA"});
    if (!MYDB_OPERATION("Insert", "Activity_Table"))
        _exit(6);
    MYDB_OPERATION("Start", "Activity_Table");
    RecordForm form("Activity_Table", "Insert");
    QTimer::singleShot(50, [fd] {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            _exit(7);
        QTest::keyClicks(focused, QStringLiteral("BIA"));
        (void)!::write(fd, "READY\n", 6);
    });
    form.exec();
    _exit(8); // the form was closed some other way: the signal did not end the program
}

// Starts `program` with `args` in `folder` (its own runtime folder, so that its single-copy lock
// is its own), waits until `ready` holds, sends it `sig` and waits for it to end. Gives the wait
// status, or -1 when it never became ready.
int signalWhenReady(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
                    const std::function<bool(int readFd)>& ready, int sig) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        fs::current_path(folder);
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / ".config").c_str(), 1);
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        if (!args.empty())
            all.push_back(std::to_string(fds[1]));
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(4);
    }
    close(fds[1]);
    const bool isReady = ready(fds[0]);
    if (isReady)
        kill(pid, sig);
    else
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    return isReady ? status : -1;
}

bool markAppears(const fs::path& folder) {
    for (int i = 0; i < 300; ++i) {
        if (fs::exists(folder / kMark) && !listBackups(folder / "Backups").empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

bool saysReady(int fd) {
    char buf[16] = {};
    return read(fd, buf, sizeof buf - 1) > 0 && std::string(buf) == "READY\n";
}

std::vector<std::string> descriptions(const fs::path& file) {
    DbConnection db = CONNECT2DB(file.string());
    std::vector<std::string> names;
    if (auto rows = SQL(db.get(), "SELECT Actv_Description FROM Activity_Table ORDER BY Actv_Cod"))
        for (std::size_t r = 0; r < rows->size(); ++r)
            names.emplace_back(rows->textView(r, 0));
    return names;
}

} // namespace

class TestEndingSignals : public QObject {
    Q_OBJECT

private slots:
    // The built program, waiting at its first question: each signal ends it with code 0, the
    // session's mark removed, so that the next start does not take it for a crash.
    void theProgramEndsInOrderOnEachSignal() {
        const std::string program =
            (fs::path(ss(QCoreApplication::applicationDirPath())) / ".." / "associates").string();
        QVERIFY2(fs::exists(program), program.c_str());
        for (int sig : {SIGTERM, SIGHUP}) {
            test::TempDir folder;
            const int status = signalWhenReady(
                program, {}, folder.path(), [&](int) { return markAppears(folder.path()); }, sig);
            QVERIFY2(status != -1, "the program never opened its session");
            QVERIFY2(WIFEXITED(status), strsignal(sig));
            QCOMPARE(WEXITSTATUS(status), 0);
            QVERIFY(!fs::exists(folder.path() / kMark));
        }
    }

    // A session that saved, ended by SIGTERM while a form is being typed into: the last backup
    // of the session is made and holds the saved record, not the typed one.
    void aSessionEndedBySignalMakesItsLastBackupAndSavesNothingTyped() {
        test::TempDir folder;
        const int status = signalWhenReady("/proc/self/exe", {"--typing-session"}, folder.path(), saysReady, SIGTERM);
        QVERIFY2(status != -1, "the session never became ready");
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!fs::exists(folder.path() / kMark));
        const std::vector<BackupFile> backups = listBackups(folder.path() / "Backups");
        QCOMPARE(backups.size(), std::size_t(2)); // the day's first, at the start, and the session's last
        const std::vector<std::string> saved = {"ANA"};
        QCOMPARE(descriptions(folder.path() / "KAVET_Idosos.Sqlite"), saved);
        bool lastHoldsIt = false;
        for (const BackupFile& b : backups)
            lastHoldsIt = lastHoldsIt || descriptions(b.path) == saved;
        QVERIFY(lastHoldsIt);
    }
};

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--typing-session")
        runTypingSession(std::atoi(argv[2]));
    TestEndingSignals t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_ending_signals.moc"
