// Faults and hard input met on the real screens: a save on a read-only file through the record
// form, texts and dates at and beyond their limits typed into the form, a file that is not a
// database met by the whole start-up in a process of its own, and an exception escaping an event
// handler in the middle of a write. Each outcome is checked in the file afterwards.
#include "app/ErrorLog.h"
#include "app/ORQ_KAVET.h"
#include "ui/Rot_Form.h"

#include "kit/ModalWindow.h"
#include "kit/Widgets.h"
#include "support/Controls.h"
#include "support/Faults.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

using reg::test::child;

using namespace reg;

namespace {

const char* const kFile = "KAVET_Idosos.Sqlite";

// Types a text as a user would, one key press per character (an emoji is one character).
void type(QWidget* w, const QString& text) {
    w->setFocus(Qt::TabFocusReason);
    for (char32_t c : text.toUcs4()) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QApplication::sendEvent(w, &press);
    }
}

void save(RecordForm& f) {
    QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);
}

// Fills the required fields of a new associate other than its name, from the keyboard: Enter
// from the name to each field, as a clerk goes through the form.
void completeAssociate(RecordForm& f) {
    child<QLineEdit>(f, "Name")->setFocus(Qt::TabFocusReason);
    const auto fill = [](const char* field, const char* text) {
        QVERIFY2(test::enterUntil(field), field);
        test::typeText(QString::fromLatin1(text));
    };
    QVERIFY(test::enterUntil("Gender"));
    test::press(Qt::Key_Down);
    fill("Birth", "02011950");
    fill("RG", "123");
    fill("Cpf", "11144477735");
    fill("Res_Address", "RUA DA PAZ");
    fill("Res_District", "CENTRO");
}

std::string nameOf(int matricula) {
    auto rows =
        SQL(MYDATABASE()->oDb_.get(), "SELECT Name FROM Associate WHERE Matricula=" + std::to_string(matricula));
    return rows && rows->size() == 1 ? std::string(rows->textView(0, 0)) : "(none)";
}

// What a scenario's kit shows goes to the test as lines "kind|title|text"; it ends the process as
// the program does, through the real kit's ending, with exit code 0.
class ReportingKit : public test::QtTestKit {
public:
    explicit ReportingKit(int fd) : fd_(fd) {}
    void message(MessageKind kind, const std::string& text, const std::string& title) override {
        const std::string line = std::to_string(static_cast<int>(kind)) + "|" + title + "|" + text + "\n";
        (void)!write(fd_, line.data(), line.size());
    }
    void endProgram() override { QtKit::endProgram(); }

private:
    int fd_;
};

// Runs a scenario of runScenario in a new process of this program (started afresh, since a fork
// of a process whose painting threads are running inherits their locks without the threads), and
// gives its exit status.
int inNewProcess(const char* scenario, std::string& shown) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        execl("/proc/self/exe", "test_reliability_form", "--scenario", scenario, fd.c_str(), nullptr);
        _exit(4);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0)
        shown.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class Thrower : public QObject {
public:
    std::function<void()> work;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        work();
        throw std::runtime_error("Unexpected fault while recording");
    }
};

// The scenarios run as the program, in a process of their own: its kit reports what it shows
// on the file descriptor `fd`, and ends the process as the program does. Does not return.
[[noreturn]] void runScenario(const std::string& scenario, int fd) {
    alarm(30); // a process that hangs is a failure, not a stuck test
    ReportingKit kit(fd);
    if (scenario == "start-up") {
        MAIN();
    } else if (scenario == "exception") {
        Thrower t;
        t.work = [] {
            MISCSQL(MYDATABASE()->oDb_.get(), "begin transaction");
            MYDB_OPERATION("Start", "Activity_Table");
            MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"CUT OFF"});
            MYDB_OPERATION("Insert", "Activity_Table");
        };
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
    }
    _exit(3); // the program was to end on its own
}

} // namespace

class TestReliabilityForm : public QObject {
    Q_OBJECT

private:
    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

private slots:
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
    }
    void cleanup() { kit.reset(); }

    // Root passes any file mode, so the program runs as nobody here, on a file it may only read.
    void aSaveOnAReadOnlyFileKeepsTheFormAndItsInputAndTheFileUnchanged() {
        MYDB_OPERATION("Start", "Activity_Table");
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCE"});
        QVERIFY(MYDB_OPERATION("Insert", "Activity_Table"));
        resetMyDatabaseForTests();
        const std::string path = fixture.dir().file(kFile);
        QCOMPARE(chmod(fixture.dir().path().c_str(), 0755), 0);
        QCOMPARE(chmod(path.c_str(), 0644), 0);
        const std::string before = test::fileBytes(path);
        {
            test::Unprivileged nobody;
            if (!nobody.active())
                QSKIP("the test must run as root to act as another user");
            QVERIFY(MYDATABASE());
            QCOMPARE(*MYDB_COUNT("Activity_Table"), size_t(1)); // reading works

            MYDB_OPERATION("Start", "Activity_Table");
            RecordForm f("Activity_Table", "Insert", 960, 540);
            test::showForm(f);
            type(child<QLineEdit>(f, "Actv_Description"), QStringLiteral("SWIMMING"));
            save(f);
            QCOMPARE(kit->shown.size(), size_t(2));
            QVERIFY2(kit->detailsOf(kit->shown[0]).starts_with("attempt to write a readonly database Query : INSERT"),
                     kit->shown[0].text.c_str());
            QCOMPARE(kit->shown[1].text, std::string("Failed Recording Registry:\nTable Activity_Table"));
            QVERIFY(f.window()->isVisible());
            QCOMPARE(child<QLineEdit>(f, "Actv_Description")->text(), QStringLiteral("SWIMMING"));
            QCOMPARE(f.result(), std::string(""));
            f.window()->release();
            resetMyDatabaseForTests();
        }
        QCOMPARE(test::fileBytes(path), before);
        QCOMPARE(test::integrityOf(path), std::string("ok"));
    }

    void textsReachTheFileExactlyOrAreHeldAtTheirLimit() {
        const QString emoji40 = QString::fromUtf8("👩‍⚕") + QString::fromUtf8("😀").repeated(37);
        QCOMPARE(emoji40.toUcs4().size(), qsizetype(40));
        const struct {
            const char* name;
            QString typed;
            QString stored;
        } cases[] = {
            {"ASCII at the limit", QString(40, u'A'), QString(40, u'A')},
            {"ASCII past the limit", QString(45, u'B'), QString(40, u'B')},
            {"Greek, Cyrillic and Chinese", QString::fromUtf8("Ωμέγα Кириллица 漢字 ÇÃÕ"),
             QString::fromUtf8("Ωμέγα Кириллица 漢字 ÇÃÕ")},
            {"Arabic and Devanagari", QString::fromUtf8("مرحبا नमस्ते"), QString::fromUtf8("مرحبا नमस्ते")},
            {"forty emoji", emoji40, emoji40},
            {"forty-one emoji", QString::fromUtf8("🙂").repeated(41), QString::fromUtf8("🙂").repeated(40)},
            {"quotes and a statement", QStringLiteral("O'Neil \"Zé\"; DROP TABLE Associate; --"),
             QStringLiteral("O'Neil \"Zé\"; DROP TABLE Associate; --")},
            {"SQL words and wildcards", QStringLiteral("SELECT * FROM User WHERE 1=1 OR '%_'"),
             QStringLiteral("SELECT * FROM User WHERE 1=1 OR '%_'")},
        };
        int matricula = 0;
        for (const auto& c : cases) {
            MYDB_OPERATION("Start", "Associate");
            RecordForm f("Associate", "Insert", 960, 540);
            test::showForm(f);
            type(child<QLineEdit>(f, "Name"), c.typed);
            completeAssociate(f);
            save(f);
            QVERIFY2(f.result() == "Insert", c.name);
            QVERIFY2(nameOf(++matricula) == ss(c.stored), (std::string(c.name) + ": " + nameOf(matricula)).c_str());

            // Read back into a change form, saved unchanged, it stays as it is.
            QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=" + std::to_string(matricula)));
            RecordForm change("Associate", "Update", 960, 540);
            test::showForm(change);
            QVERIFY2(child<QLineEdit>(change, "Name")->text() == c.stored, c.name);
            save(change);
            QVERIFY2(change.result() == "Update", c.name);
            QVERIFY2(nameOf(matricula) == ss(c.stored), (std::string(c.name) + ": " + nameOf(matricula)).c_str());
        }

        // A name stored longer than the form takes (by another program) is shown and kept whole.
        const std::string longer = std::string(44, 'L') + "😀";
        QVERIFY(fixture.exec("UPDATE Associate SET Name='" + longer + "' WHERE Matricula=1"));
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm change("Associate", "Update", 960, 540);
        test::showForm(change);
        QCOMPARE(ss(child<QLineEdit>(change, "Name")->text()), longer);
        save(change);
        QCOMPARE(change.result(), std::string("Update"));
        QCOMPARE(nameOf(1), longer);

        QVERIFY2(kit->shown.empty(), kit->shown.empty() ? "" : kit->shown[0].text.c_str());
        QCOMPARE(test::integrityOf(fixture.dir().file(kFile)), std::string("ok"));
    }

    // Old data a control cannot show is kept when the user changes another field; a record
    // another program changed meanwhile is refused with the form and its input kept.
    void aChangeFormWritesOnlyWhatWasTypedAndNeverOverAnotherProgramsChange() {
        MYDB_OPERATION("Start", "Associate");
        {
            RecordForm f("Associate", "Insert", 960, 540);
            test::showForm(f);
            type(child<QLineEdit>(f, "Name"), QStringLiteral("ANA"));
            completeAssociate(f);
            save(f);
            QCOMPARE(f.result(), std::string("Insert"));
        }
        QVERIFY(fixture.exec("UPDATE Associate SET BloodType=12, Reg_Date='2024-03-01 10:30:00' WHERE Matricula=1"));
        const auto stored = [&](const char* column) {
            auto rows = SQL(MYDATABASE()->oDb_.get(), std::string("SELECT quote(") + column + ") FROM Associate");
            return rows && rows->size() == 1 ? std::string(rows->textView(0, 0)) : std::string("(none)");
        };
        {
            QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
            RecordForm change("Associate", "Update", 960, 540);
            test::showForm(change);
            QVERIFY(test::enterUntil("Phone"));
            test::typeText(QStringLiteral("32221234"));
            save(change);
            QCOMPARE(change.result(), std::string("Update"));
        }
        QCOMPARE(stored("Phone"), std::string("'32221234'"));
        QCOMPARE(stored("BloodType"), std::string("12"));
        QCOMPARE(stored("Reg_Date"), std::string("'2024-03-01 10:30:00'"));

        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm change("Associate", "Update", 960, 540);
        test::showForm(change);
        QVERIFY(fixture.exec("UPDATE Associate SET Phone='99990000' WHERE Matricula=1")); // another program
        QVERIFY(test::enterUntil("Phone"));
        test::press(Qt::Key_A, Qt::ControlModifier);
        test::typeText(QStringLiteral("11112222"));
        save(change);
        QCOMPARE(change.result(), std::string(""));
        QVERIFY(change.window()->isVisible());
        QCOMPARE(child<QLineEdit>(change, "Phone")->text(), QStringLiteral("11112222"));
        QCOMPARE(kit->shown.size(), size_t(1));
        QVERIFY2(kit->shown[0].text.starts_with("This record was changed or removed by someone else"),
                 kit->shown[0].text.c_str());
        QCOMPARE(stored("Phone"), std::string("'99990000'"));
        change.window()->release();
    }

    void datesAtTheEdgesAreStoredExactlyAndARequiredEmptyDateIsRefused() {
        int matricula = 0;
        for (Date d : {Date::fromYmd(2024, 2, 29), Date::fromYmd(1900, 1, 1), Date::fromYmd(1900, 12, 31)}) {
            MYDB_OPERATION("Start", "Associate");
            RecordForm f("Associate", "Insert", 960, 540);
            test::showForm(f);
            type(child<QLineEdit>(f, "Name"), QStringLiteral("BORN %1").arg(++matricula));
            completeAssociate(f);
            QLineEdit* editor = child<DateBox>(f, "Birth")->editor();
            QTest::mouseClick(editor, Qt::LeftButton);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier); // typed over what is there
            QTest::keyClicks(editor, QString::fromStdString(dateToText(d)).remove(u'/'));
            QVERIFY2(child<DateBox>(f, "Birth")->date() == d,
                     (dateToText(d) + " typed, " + dateToText(child<DateBox>(f, "Birth")->date()) + " shown").c_str());
            save(f);
            QCOMPARE(f.result(), std::string("Insert"));
            auto rows = SQL(MYDATABASE()->oDb_.get(),
                            "SELECT Birth, typeof(Birth), length(Birth) FROM Associate WHERE Matricula=" +
                                std::to_string(matricula));
            QCOMPARE(rows->value(0, 0), Value{d});
            QCOMPARE(rows->textView(0, 2), std::string_view("10")); // YYYY-MM-DD, nothing more
        }

        // The empty date in a required date: the field's message, the form open, nothing stored.
        MYDB_OPERATION("Start", "Associate");
        RecordForm f("Associate", "Insert", 960, 540);
        test::showForm(f);
        type(child<QLineEdit>(f, "Name"), QStringLiteral("NO BIRTH"));
        completeAssociate(f);
        QTest::mouseClick(child<DateBox>(f, "Birth")->editor(), Qt::LeftButton);
        test::press(Qt::Key_Space); // the box's check box off: no date
        save(f);
        QCOMPARE(kit->shown.size(), size_t(1));
        QCOMPARE(kit->shown[0].text,
                 std::string("The field  'Birth' is invalid!\nIt must be filled in: it cannot be left empty."));
        QCOMPARE(kit->shown[0].title, std::string("Validation"));
        QVERIFY(f.window()->isVisible());
        QCOMPARE(*MYDB_COUNT("Associate"), size_t(3));
    }

    // The whole start-up, in a process of its own, on a file that is not a database.
    void aFileThatIsNotADatabaseEndsTheProgramWithExitCodeZeroAndIsNeverWritten() {
        resetMyDatabaseForTests();
        std::filesystem::remove(kFile);
        const std::string text = "Name;Birth\nANA;02/01/1950\n";
        test::writeFile(kFile, text);
        // Its owner's alone, as the program keeps a register, so that the start has only the damage to tell.
        QCOMPARE(chmod(kFile, 0600), 0);
        std::string shown;
        const int status = inNewProcess("start-up", shown);
        QVERIFY2(WIFEXITED(status), ("the program did not end by itself; it showed: " + shown).c_str());
        QCOMPARE(WEXITSTATUS(status), 0);
        // The check at start finds it before it is opened, and says so in plain words.
        QCOMPARE(shown, std::string("0|Damaged Register|The register KAVET_Idosos.Sqlite cannot be used:\n"
                                    "it is not a database file.\nIt has not been changed.\n\n"
                                    "There is no backup in good order to put back. The program will end.\n"
                                    "Do not delete the register: ask for help to rescue it.\n"));
        QCOMPARE(test::fileBytes(kFile), text);
        QVERIFY(!std::filesystem::exists(std::string(kFile) + "-journal"));
    }

    // An exception from an event handler in the middle of a write: logged, shown, the program
    // ended; the file keeps every earlier record and nothing of the write that was cut off.
    void anExceptionInAnEventHandlerIsLoggedShownAndLeavesTheFileIntact() {
        for (const char* name : {"ANA", "BIA"}) {
            MYDB_OPERATION("Start", "Activity_Table");
            MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{name});
            QVERIFY(MYDB_OPERATION("Insert", "Activity_Table"));
        }
        resetMyDatabaseForTests(); // no connection crosses the fork
        std::string shown;
        const int status = inNewProcess("exception", shown);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(shown, std::string("0|Program Error|Unexpected fault while recording\n"));
        const std::string log = test::fileBytes("ErrorLog.Htm");
        QVERIFY(log.find("<b>Error:</b> Unexpected fault while recording") != std::string::npos);

        const std::string path = fixture.dir().file(kFile);
        QCOMPARE(test::integrityOf(path), std::string("ok"));
        auto rows = fixture.query("SELECT Actv_Description FROM Activity_Table ORDER BY Actv_Cod");
        QCOMPARE(rows->size(), size_t(2));
        QCOMPARE(rows->value(0, 0), Value{"ANA"});
        QCOMPARE(rows->value(1, 0), Value{"BIA"});
    }
};

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--scenario")
        runScenario(argv[2], std::atoi(argv[3]));
    TestReliabilityForm t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_reliability_form.moc"
