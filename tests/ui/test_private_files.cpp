// The files the screens and the program's ending write are their owner's alone: a PDF saved and
// the error log (an error's entry and a fatal signal's), each made under umask 0 and read back with
// stat, 0600; a log left open by an older version narrowed when next written. And the start: a
// register, a backup and the Backups folder left open to other accounts are narrowed by the check
// at start, which says so once, and not again at the next start.
#include "app/ErrorLog.h"
#include "appdata/Backups.h"
#include "appdata/Settings.h"
#include "ui/Printing.h"
#include "ui/Safety.h"

#include "support/FileModes.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"

#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using namespace reg;

namespace {

namespace fs = std::filesystem;

using test::modeOf;
using test::Umask;

PrintTable oneRowTable() {
    PrintTable t;
    t.cTitle = "Associates";
    t.aColumns = {{"Name", 200, false}};
    t.nRows = 1;
    t.cell = [](std::size_t, std::size_t) { return std::string("ANA MARIA"); };
    return t;
}

const char* const kNarrowed = "The register and its backups could be read by other accounts on this computer; they "
                              "are now kept for your account only.";

} // namespace

class TestPrivateFiles : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

private slots:
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
    }
    void cleanup() { kit.reset(); }

    // A new PDF, and one saved over a file open to others: both the owner's alone.
    void aPdfIsItsOwnersAlone() {
        const Umask open(0);
        const fs::path fresh = fixture.dir().path() / "list.pdf";
        const fs::path over = fixture.dir().path() / "older.pdf";
        std::ofstream(over) << "an older PDF";
        QCOMPARE(::chmod(over.c_str(), 0666), 0);
        for (const fs::path& pdf : {fresh, over}) {
            QVERIFY(saveTablePdf(QString::fromStdString(pdf.string()), oneRowTable()));
            QCOMPARE(modeOf(pdf), 0600);
        }
        QVERIFY(kit->shown.empty());
    }

    // An error's entry and a fatal signal's make the log 0600; a log an older version left 0644 is
    // narrowed by the next entry, which is still appended after what it held.
    void theErrorLogIsItsOwnersAlone() {
        const Umask open(0);
        programError("Cannot read the record");
        QCOMPARE(modeOf("ErrorLog.Htm"), 0600);
        QCOMPARE(kit->endings, 1);

        fs::remove("ErrorLog.Htm");
        const pid_t pid = fork();
        if (pid == 0) {
            installErrorHandler();
            std::raise(SIGSEGV);
            _exit(3);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(modeOf("ErrorLog.Htm"), 0600);

        std::ofstream("ErrorLog.Htm", std::ios::trunc) << "<p>older</p>\n";
        QCOMPARE(::chmod("ErrorLog.Htm", 0644), 0);
        programError("Another error");
        QCOMPARE(modeOf("ErrorLog.Htm"), 0600);
        std::ifstream in("ErrorLog.Htm");
        const std::string log((std::istreambuf_iterator<char>(in)), {});
        QVERIFY(log.starts_with("<p>older</p>\n"));
        QVERIFY(log.find("Another error") != std::string::npos);
    }

    // The register and its backup made 0644 and the Backups folder 0755, as an older version made
    // them: the check at start narrows them and says so in one message; the next start says nothing.
    void theStartNarrowsWhatWasOpenAndSaysSoOnce() {
        const SafetyOutcome backup = backupRegister();
        QVERIFY2(backup.ok(), backup.problem.c_str());
        resetMyDatabaseForTests();
        markSessionClosed();
        const fs::path register_ = registerFile();
        QCOMPARE(::chmod(register_.c_str(), 0644), 0);
        QCOMPARE(::chmod(backup.file.c_str(), 0644), 0);
        QCOMPARE(::chmod(backupFolder().c_str(), 0755), 0);

        QVERIFY(checkRegisterAtStartUp());
        QCOMPARE(kit->shown.size(), size_t(1));
        QCOMPARE(kit->shown[0].kind, MessageKind::Information);
        QCOMPARE(kit->shown[0].text, std::string(kNarrowed));
        QCOMPARE(kit->shown[0].title, std::string("Check the Register"));
        QVERIFY(kit->questions.empty());
        QCOMPARE(modeOf(register_), 0600);
        QCOMPARE(modeOf(backup.file), 0600);
        QCOMPARE(modeOf(backupFolder()), 0700);
        QVERIFY(MYDATABASE()); // the register still opens, and is sound

        resetMyDatabaseForTests();
        markSessionClosed();
        QVERIFY(checkRegisterAtStartUp());
        QCOMPARE(kit->shown.size(), size_t(1));
    }
};

QTEST_MAIN(TestPrivateFiles)
#include "test_private_files.moc"
