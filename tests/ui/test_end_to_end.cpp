// The whole program in one process, from an empty folder: first-user registration, login, the
// three browses, an associate inserted (all three pages), found, changed and deleted, an
// activity inserted and deleted, lock and unlock, the About window, and the exit question
// answered No, then Yes. Only message boxes are answered by script; everything else is done on
// the real windows, and the database file is read back after each step.
#include "app/ORQ_KAVET.h"
#include "app/Splash.h"
#include "appdata/MyDatabase.h"
#include "appdata/Passwords.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Widgets.h"
#include "sql/Rot_SqLite.h"
#include "support/QtTestKit.h"
#include "support/TempDir.h"
#include "support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <filesystem>

using namespace reg;
using reg::test::enterUntil;
using reg::test::press;
using reg::test::typeText;

namespace {

// Ending the program leaves every event loop, so that MAIN returns its exit code here.
class EndToEndKit : public test::QtTestKit {
public:
    void endProgram() override {
        // The base class does its part first. The 0 given to exit is the code MAIN returns, which
        // the test tells apart from the 1 of a script that got stuck.
        test::QtTestKit::endProgram();
        QCoreApplication::exit(0);
    }
};

// Reads the program's own file with a connection of its own.
std::optional<RowList> fileRows(const std::string& sql) {
    // Opened anew for each query by a relative name, so it depends on the current folder. A
    // separate connection sees only what the program has committed, not what is still pending on
    // the program's own connection.
    DbConnection db = CONNECT2DB("KAVET_Idosos.Sqlite");
    return SQL(db.get(), sql);
}

// A query that fails gives the largest size_t, which equals neither 0 nor 1, so an unreadable
// table cannot pass for an empty one.
size_t fileCount(const std::string& table) {
    auto rows = fileRows("SELECT * FROM " + table);
    return rows ? rows->size() : size_t(-1);
}

// The steps of the script, each run when its window is the one the user works in.
struct Step {
    QString window; // "Main_Win" when no modal window is up
    std::function<void()> action;
};

// Returns the modal window on top, or else the main window. The result can be null while neither
// exists, so callers have to check it.
QWidget* current() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return findWindow("Main_Win");
}

// Finds a control by object name, at any depth, in the current window only. A wrong name or a type
// that does not match stops the whole run with qFatal, since the callers use the pointer without
// checking it.
template <class T> T* control(const char* name) {
    QWidget* w = current();
    T* c = w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        qFatal("no control %s in %s", name, w ? qPrintable(w->objectName()) : "nothing");
    return c;
}

// Sends one key event per character straight to the box, so it works even when the window is not
// active. The old text is selected first and the first character replaces it; with an empty `text`
// nothing is sent and the old content stays.
void typeInto(const char* name, const QString& text) {
    auto* box = control<QLineEdit>(name);
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

// Calls the button's own click(), which does nothing on a disabled button. If the click opens a
// modal window, this returns only when that window's loop ends, and later steps of the script run
// in the meantime.
void click(const char* name) {
    control<QAbstractButton>(name)->click();
}

// With REG_SCREENSHOTS naming a folder, the whole screen is saved there (run under an X server).
void shot(const char* name) {
    const QByteArray folder = qgetenv("REG_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    // Polling goes on during this wait. A step that takes a picture must therefore not be followed
    // by a step for the same window, which would start before the first had finished.
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(folder) + "/" + name + ".png");
}

// Pages count from 1 here and from 0 in the tab widget, so page(1) sets index 0.
void page(int n) {
    control<QTabWidget>("Win_Tab")->setCurrentIndex(n - 1);
}

} // namespace

// Runs the program through MAIN while a timer works through a queue of steps. Each step waits for
// its window to be the current one, acts on it and checks the outcome, often while the step that
// opened the window is still on the call stack. Failed checks are collected and judged after MAIN
// has returned.
class TestEndToEnd : public QObject {
    Q_OBJECT

private:
    // The front is the next step to run. An empty queue also ends the polling.
    std::deque<Step> steps;
    QStringList failures;
    // Polls made since the last step began; it starts again from 0 with each step, so the limit
    // applies to one wait and not to the whole script.
    int polls = 0;

    // Runs at most one step per call, and only when the window that step names is up.
    void poll() {
        if (steps.empty())
            return;
        if (++polls > 3000) { // about 90 seconds without the expected window
            failures << QStringLiteral("stuck waiting for %1, at %2")
                            .arg(steps.front().window, current() ? current()->objectName() : "-");
            // Clearing the queue stops further polls, and exit(1) leaves the nested loops too, so
            // that MAIN returns and the failure can be reported.
            steps.clear();
            QCoreApplication::exit(1);
            return;
        }
        QTimer::singleShot(30, this, [this] { poll(); }); // keeps polling inside nested modal loops
        // A record form's steps type into the focus: they start once the form is the active
        // window, as a user starts typing once it is up (on a slow machine, a moment after it shows).
        QWidget* w = current();
        if (!w || !w->isVisible() || w->objectName() != steps.front().window ||
            (steps.front().window == QLatin1String("Win_Edit") && !w->isActiveWindow()))
            return;
        // The step is copied and removed before it runs. Its action may open a modal loop in which
        // poll is called again: a step left in the queue could run twice, and a reference to it
        // would be invalid once it was popped.
        Step step = steps.front();
        steps.pop_front();
        polls = 0;
        step.action();
    }

    // Notes a failure and lets the script go on, so one run can report several. Code that depends
    // on a check has to test the condition again itself.
    void check(bool ok, const char* what) {
        if (!ok)
            failures << QString::fromLatin1(what);
    }

private slots:
    void theWholeProgram() {
        // Declared first, so it is destroyed last, after the kit and the other locals.
        test::TempWorkDir dir;
        setSplashHold(std::chrono::milliseconds(0));
        EndToEndKit kit;
        kit.realLists = true;
        // Register the first user; delete the associate; delete the activity; exit: No, then Yes.
        kit.answers = {true, true, true, false, true};

        // The steps capture locals such as `kit` by reference, which holds because MAIN runs to
        // its end inside this method. Their order is the order in which the windows must appear,
        // and the scripted answers above are used up in step with it.
        steps = {
            {"Win_Edit",
             [&] { // the registration form of the first user
                 // The size is tested first, so the text is read only when a question was really
                 // asked.
                 check(kit.questions.size() == 1 &&
                           kit.questions[0].text == "No registered users!\nWant to Register user name and password?",
                       "the first start asks to register a user");
                 typeInto("Login", "ana");
                 typeInto("Password", "secret-1");
                 typeInto("Confirm_Password", "secret-1");
                 click("Btn_Save");
             }},
            {"frm_Login",
             [&] {
                 auto users = fileRows("SELECT Login, Password FROM User");
                 // Typed as "ana" and stored as "ANA". The login below uses the small letters
                 // again and must still be accepted.
                 check(users && users->size() == 1 && users->value(0, 0) == Value{"ANA"}, "user ANA stored");
                 check(users && isPasswordHash(std::string(users->textView(0, 1))), "password stored as a hash");
                 shot("program-login");
                 typeInto("Txt_Login", "ana");
                 typeInto("Txt_Pswd", "secret-1");
                 click("BTNEX_OK");
             }},
            {"Main_Win",
             [&] {
                 check(control<QLabel>("StatusBar_Item1")->text() == "User: ANA", "status item reads User: ANA");
                 check(_CURRENTUSER_ == "ANA", "current user is ANA");
                 shot("program-main-window");
                 control<QToolButton>("btn_Associates")->click();
             }},
            {"Win_Grid", [&] { click("BTN_Inclui"); }},
            {"Win_Edit",
             [&] {
                 // From the form as it opens, by the keyboard alone.
                 typeText("MARIA DA SILVA");
                 check(enterUntil("Gender"), "Enter reaches Gender");
                 // Two Downs give the position 2 that is read back from the file after saving.
                 press(Qt::Key_Down);
                 press(Qt::Key_Down);
                 check(enterUntil("Birth"), "Enter reaches Birth");
                 typeText("20/05/1950");
                 check(control<QLabel>("Age")->text() == "76 years", "the age follows the birth date");
                 check(enterUntil("RG"), "Enter reaches RG");
                 typeText("1234567");
                 check(enterUntil("Cpf"), "Enter reaches CPF");
                 typeText("98765432100");
                 check(enterUntil("Res_Backyard"), "Enter goes on to the address page");
                 // Two Downs here as well, but the value read back is 3 and not 2, so this list
                 // does not start from the same position as Gender.
                 press(Qt::Key_Down);
                 press(Qt::Key_Down);
                 check(enterUntil("Res_Address"), "Enter reaches Address");
                 typeText("Rua das Flores");
                 check(enterUntil("Res_Number"), "Enter reaches Number");
                 typeText("42");
                 check(enterUntil("Res_District"), "Enter reaches District");
                 typeText("Centro");
                 check(enterUntil("Tel_DDD"), "Enter goes on to the phone page");
                 typeText("21");
                 check(enterUntil("Phone"), "Enter reaches Phone");
                 typeText("55551234");
                 check(enterUntil("Email"), "Enter reaches Email");
                 typeText("maria@example.org");
                 // Back on the first page, so that the picture shows the name and personal data
                 // rather than the phone page where typing ended.
                 page(1);
                 shot("program-form");
                 click("Btn_Save");
             }},
            {"Win_Grid",
             [&] {
                 // The positions used below follow this column list: Name is 0, Res_UF is 5,
                 // Res_City is 8 and Active is 9. A column put in between shifts the ones after
                 // it.
                 auto rows = fileRows("SELECT Name, Gender, Birth, Res_Backyard, Res_Address, Res_UF, Phone, Email, "
                                      "Res_City, Active FROM Associate");
                 check(rows && rows->size() == 1, "one associate stored");
                 // Asked again because check() does not stop the step, and the values of a missing
                 // row must not be read.
                 if (rows && rows->size() == 1) {
                     check(rows->value(0, 0) == Value{"MARIA DA SILVA"}, "name stored");
                     check(rows->value(0, 1) == Value{2}, "gender stored as its position");
                     check(rows->value(0, 2) == Value{Date::fromYmd(1950, 5, 20)}, "birth date stored");
                     check(rows->value(0, 3) == Value{3}, "street kind stored");
                     check(rows->value(0, 4) == Value{"Rua das Flores"}, "address stored");
                     // State, city and the active mark were never typed; they come from the new
                     // record's defaults.
                     check(rows->value(0, 5) == Value{20}, "default state stored");
                     check(rows->value(0, 6) == Value{"55551234"}, "phone stored");
                     check(rows->value(0, 7) == Value{"maria@example.org"}, "e-mail stored");
                     check(rows->value(0, 8) == Value{"VALMORA"}, "default city stored");
                     check(rows->value(0, 9) == Value{true}, "active by default");
                 }
                 shot("program-browse");
                 // Small letters and a % between the two parts must still find MARIA DA SILVA.
                 typeInto("tbox_Search", "mar%silva");
                 click("Btn_Busca");
                 auto* grid = control<QTableView>("Meu_Grid");
                 // With a single record this is row 0; with no current row it would be -1. The
                 // change below acts on the row found here.
                 check(grid->currentIndex().row() == 0, "the search finds the associate");
                 click("BTN_Altera");
             }},
            {"Win_Edit",
             [&] {
                 check(control<QLineEdit>("Name")->text() == "MARIA DA SILVA", "the form shows the record");
                 control<QLineEdit>("Name")->clear();
                 typeInto("Name", "MARIA DA SILVA SOUZA");
                 click("Btn_Save");
             }},
            {"Win_Grid",
             [&] {
                 auto rows = fileRows("SELECT Name FROM Associate");
                 check(rows && rows->size() == 1 && rows->value(0, 0) == Value{"MARIA DA SILVA SOUZA"},
                       "the change is stored");
                 click("BTN_Inclui");
             }},
            {"Win_Edit",
             [&] {
                 // The same person again, typed otherwise: asked about, the user opens the one registered.
                 typeText("Maria da Silva  Souza");
                 check(enterUntil("Gender"), "Enter reaches Gender");
                 press(Qt::Key_Down);
                 check(enterUntil("Birth"), "Enter reaches Birth");
                 // Birth date, RG and CPF all differ from the first record, so only the name can
                 // give the match. It was typed in mixed case with two spaces before the last
                 // word.
                 typeText("21/05/1950");
                 check(enterUntil("RG"), "Enter reaches RG");
                 typeText("7654321");
                 check(enterUntil("Cpf"), "Enter reaches CPF");
                 typeText("52998224725");
                 check(enterUntil("Res_Address"), "Enter reaches Address");
                 typeText("Rua Nova");
                 check(enterUntil("Res_District"), "Enter reaches District");
                 typeText("Centro");
                 click("Btn_Save");
             }},
            {"Win_Choice",
             [&] {
                 auto* list = control<QTableView>("Lst_Choice");
                 // Column 1 holds the name and column 4 the reason for the match. Exactly one row
                 // is expected, as only one associate is registered.
                 check(list->model()->rowCount() == 1 &&
                           list->model()->index(0, 1).data().toString() == "MARIA DA SILVA SOUZA" &&
                           list->model()->index(0, 4).data().toString() == "Same name",
                       "the person registered is shown");
                 // Still 1: the choice window opens before the insert, not after it.
                 check(fileCount("Associate") == 1, "nothing is written while the user decides");
                 auto* open = control<QPushButton>("Btn_Choice2");
                 QTest::mouseClick(open, Qt::LeftButton);
             }},
            {"Win_Edit",
             [&] {
                 check(control<QLineEdit>("Name")->text() == "MARIA DA SILVA SOUZA", "the one registered is opened");
                 // Opening the registered person drops the form just filled in. Had it been saved
                 // as well, the count would be 2.
                 check(fileCount("Associate") == 1, "the new record was not written");
                 click("Btn_Close");
             }},
            {"Win_Grid",
             [&] {
                 click("BTN_Exclui"); // the Delete form asks at once; the script answers Yes
             }},
            {"Win_Grid",
             [&] {
                 // The count must be exactly 0; a table that cannot be read fails here too.
                 check(fileCount("Associate") == 0, "the associate is deleted");
                 click("BTN_Voltar");
             }},
            {"Main_Win", [&] { control<QToolButton>("btn_Activities")->click(); }},
            {"Win_Grid", [&] { click("BTN_Inclui"); }},
            {"Win_Edit",
             [&] {
                 // The Ç takes the text through typing, storing and reading back with a letter
                 // outside ASCII.
                 typeInto("Actv_Description", "DANÇA");
                 click("Btn_Save");
             }},
            {"Win_Grid",
             [&] {
                 auto rows = fileRows("SELECT Actv_Description FROM Activity_Table");
                 check(rows && rows->size() == 1 && rows->value(0, 0) == Value{"DANÇA"}, "activity stored");
                 click("BTN_Exclui");
             }},
            {"Win_Grid",
             [&] {
                 check(fileCount("Activity_Table") == 0, "activity deleted");
                 click("BTN_Voltar");
             }},
            {"Main_Win", [&] { control<QToolButton>("btn_Users")->click(); }},
            {"Win_Grid", [&] { click("BTN_Voltar"); }},
            {"Main_Win", [&] { control<QToolButton>("Btn_Block")->click(); }},
            {"Frm_Block",
             [&] {
                 // 180 / 255 is about 0.706, and the tolerance accepts roughly 0.696 to 0.716,
                 // which leaves room for the rounding of the opacity.
                 check(std::abs(findWindow("Main_Win")->windowOpacity() - 180.0 / 255.0) < 0.01,
                       "the main window is translucent while locked");
                 shot("program-lock");
                 typeInto("Txt_Pswd", "secret-1");
                 // Return in the password box confirms it here, so this also covers unlocking
                 // without a button.
                 QTest::keyClick(control<QLineEdit>("Txt_Pswd"), Qt::Key_Return);
             }},
            {"Main_Win",
             [&] {
                 check(findWindow("Main_Win")->windowOpacity() == 1.0, "opaque again after unlocking");
                 // This status item is looked up as a plain QWidget, which has no click(), so it
                 // gets a real mouse event instead. It opens the About window.
                 QTest::mouseClick(current()->findChild<QWidget*>("StatusBar_Item2"), Qt::LeftButton);
             }},
            {"Frm_About",
             [&] {
                 shot("program-about");
                 qobject_cast<ModalWindow*>(current())->close();
             }},
            {"Main_Win",
             [&] {
                 control<QToolButton>("btn_Exit")->click(); // answered No
                 // The question is answered by the script during the click, so its effect can be
                 // checked right after it.
                 check(findWindow("Main_Win")->isVisible() && kit.endings == 0, "No keeps the program running");
             }},
            {"Main_Win", [&] { control<QToolButton>("btn_Exit")->click(); }}, // answered Yes
        };
        // Queued before MAIN is called, which blocks until the program ends; the first poll runs
        // when an event loop starts inside it.
        QTimer::singleShot(0, this, [this] { poll(); });
        const int code = MAIN();

        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; "))); // the most telling first
        QCOMPARE(code, 0);
        QCOMPARE(kit.endings, 1);
        // A program that ended early with code 0 would pass the checks above; the steps left in
        // the queue give it away.
        QVERIFY2(steps.empty(), "the script did not run to its end");
        // An answer left over means that a question the script expected was never asked.
        QVERIFY(kit.answers.empty());
        QCOMPARE(kit.questions.back().text, std::string("Want to End the Program?"));
        // Each message is printed first, because the check after the loop would only say that
        // there were some.
        for (const auto& shown : kit.shown)
            qWarning("message shown: %s", shown.text.c_str());
        QVERIFY(kit.shown.empty());
        resetMyDatabaseForTests();
    }
};

// Creates the QApplication before the test starts, so MAIN runs inside an application that already
// exists.
QTEST_MAIN(TestEndToEnd)
#include "test_end_to_end.moc"
