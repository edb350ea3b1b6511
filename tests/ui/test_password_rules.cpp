// Passwords as a clerk types them: the User form's boxes take 64 characters and say the rule, a
// password of 7 is refused with the reason, 8 and 64 are stored, blanks around one are part of it;
// a password from before the rule logs in and its user chooses a new one in the window that comes;
// wrong passwords at the login make it wait, told in the window, on a clock the test moves.
#include "appdata/MyDatabase.h"
#include "appdata/Passwords.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "logic/LoginLogic.h"
#include "logic/LoginThrottle.h"
#include "ui/Login.h"
#include "ui/Rot_Form.h"
#include "util/Rotinas.h"

#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <chrono>
#include <functional>

using namespace reg;
using reg::test::child;

// Drives the real User form, login window and new password window with typed keys and mouse
// clicks, then checks both what the windows show and what the User table holds. registerUser and
// whenShown cannot use QVERIFY to stop a test, so they write problems into failures, which the
// tests check once the window work is over. Messages are read from the shown list of the kit, and
// the login's waiting time runs on the member clock. init sets up the database, kit, clock and a
// plain main window before each test, and cleanup takes the clock away again.
class TestPasswordRules : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    // Remade for each test, so its shown list starts empty and exact message counts can be
    // compared.
    std::unique_ptr<test::QtTestKit> kit;
    std::unique_ptr<QMainWindow> main;
    // QVERIFY leaves its function with a bare return, which does not compile in one returning a
    // string and inside a callback would leave only the callback. Problems found there are
    // collected here instead.
    QStringList failures;
    // The time the login sees once init has handed it over. It stands still unless a test adds to
    // it, and init does not set it back, so a later test starts from wherever an earlier one left
    // it.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1000);

    std::string stored(const char* login) {
        const std::optional<RowList> rows = MYDB_SELECT("User", "Password", std::string("Login = '") + login + "'");
        // A failed query, no row and several rows all give "<no row>", a text that cannot be
        // mistaken for an empty password.
        return rows && rows->size() == 1 ? SQL2STRING(rows->value(0, 0)) : std::string("<no row>");
    }

    // A new user typed into the User form and saved with a click; the form's result.
    std::string registerUser(const QString& login, const QString& password) {
        MYDB_OPERATION("Start", "User");
        RecordForm form("User", "Insert", 960, 540);
        test::showForm(form);
        QWidget* w = form.window();
        if (test::focusName() != QLatin1String("Login"))
            failures << QStringLiteral("the form did not open in the name box");
        test::typeText(login);
        test::press(Qt::Key_Tab);
        test::typeText(password);
        test::press(Qt::Key_Tab);
        test::typeText(password);
        // Copied before the click on save, because the form and its boxes last only as long as
        // this call while the checks come after it.
        typedPassword = child<QLineEdit>(w, "Password")->text();
        passwordTip = child<QLineEdit>(w, "Password")->toolTip();
        confirmTip = child<QLineEdit>(w, "Confirm_Password")->toolTip();
        test::click(child(w, "Btn_Save"));
        focusAfterSave = test::focusName();
        // Still visible means the save was refused. The window is released so that the next case
        // does not start with this one open.
        if (w->isVisible())
            qobject_cast<ModalWindow*>(w)->release();
        return form.result();
    }
    // What the latest registerUser call saw; each call overwrites the values of the one before.
    QString typedPassword, passwordTip, confirmTip, focusAfterSave;

    // Runs `step` on the window of that name once it is shown and active, from inside its loop.
    void whenShown(const char* name, std::function<void(QWidget*)> step) {
        auto* timer = new QTimer(this);
        // Shared with the timer's callback, which goes on running after this function has
        // returned.
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        connect(timer, &QTimer::timeout, this, [this, timer, started, name, step] {
            QWidget* w = findWindow(name);
            const bool ready = w && w->isVisible() && QApplication::activeWindow() == w;
            // Looks again every 10 ms for up to 5 seconds; being visible is not enough, since the
            // step's keys need the active window.
            if (!ready && started->elapsed() < 5000)
                return;
            // Stopped before the step so that it runs once; a repeating timer would fire again and
            // type everything a second time.
            timer->stop();
            timer->deleteLater();
            if (ready) {
                step(w);
                return;
            }
            failures << QStringLiteral("%1 was never shown").arg(QLatin1String(name));
            // With nobody left to answer it, an open modal window would keep the test in its loop
            // forever, so it is released and the failure is reported afterwards.
            if (auto* modal = qobject_cast<ModalWindow*>(QApplication::activeModalWidget()))
                modal->release();
        });
        timer->start(10);
    }

    // A login typed and clicked in the login window; whether it let the user in.
    bool logsIn(const QString& name, const QString& password) {
        LoginWindow login;
        QWidget* w = login.window();
        w->show();
        w->activateWindow();
        // Typing before the window is active could send the keys elsewhere. A window that never
        // becomes active also counts as not logged in.
        if (!QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }))
            return false;
        test::typeText(name);
        test::press(Qt::Key_Tab);
        test::typeText(password);
        QTest::mouseClick(child(w, "BTNEX_OK"), Qt::LeftButton);
        return !w->isVisible();
    }

private slots:
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        createProgramValues();
        // The count of wrong passwords is kept outside this object, so failures left by an earlier
        // test would otherwise make this one wait.
        forgetLoginFailures();
        // The callback holds this object's address, which is why cleanup replaces it with an empty
        // one.
        setLoginClock([this] { return now; });
        failures.clear();
        main = std::make_unique<QMainWindow>();
        main->setObjectName(QStringLiteral("Main_Win"));
        auto* item = new QLabel(main.get());
        item->setObjectName(QStringLiteral("StatusBar_Item1"));
        main->resize(800, 600);
        main->show();
        main->activateWindow();
        QVERIFY(QTest::qWaitFor([this] { return QApplication::activeWindow() == main.get(); }));
    }
    void cleanup() {
        main.reset();
        kit.reset();
        setLoginClock({});
        forgetLoginFailures();
        createProgramValues();
    }

    void theUserFormTakes8To64CharactersAndSaysTheRule() {
        const QString rule = QStringLiteral("A password has 8 to 64 characters; blanks count.");
        const QString tooShort = QStringLiteral(
            "The field  'Access Password' is invalid!\nIt is too short: a password has at least 8 characters.");
        // The database is fresh per test, not per case, so each case has a login of its own and
        // the search for "<no row>" cannot find another case's user.
        const struct {
            const char* what;
            const char* login;
            QString typed;
            QString kept; // what the box holds once typed
            bool stored;
        } cases[] = {
            {"7 characters", "ANA", "abcdefg", "abcdefg", false},
            {"8 characters", "BIA", "abcdefgh", "abcdefgh", true},
            {"64 characters", "CAU", QString(64, u'x'), QString(64, u'x'), true},
            {"65 characters: the last cannot be typed", "DUDA", QString(65, u'y'), QString(64, u'y'), true},
            {"blanks around and inside", "EVA", "  pass word  ", "  pass word  ", true},
        };
        for (const auto& c : cases) {
            kit->shown.clear();
            const std::string result = registerUser(QString::fromLatin1(c.login), c.typed);
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
            QCOMPARE(typedPassword, c.kept);
            QVERIFY2(passwordTip.endsWith(rule), qPrintable(passwordTip));
            QVERIFY2(confirmTip.endsWith(rule), qPrintable(confirmTip));
            // A refusal has four signs: an empty result, exactly one message, the focus back in
            // the password box, and no row written.
            if (!c.stored) {
                QCOMPARE(result, std::string());
                QCOMPARE(kit->shown.size(), size_t(1));
                QCOMPARE(QString::fromStdString(kit->shown[0].text), tooShort);
                QCOMPARE(focusAfterSave, QStringLiteral("Password"));
                QCOMPARE(stored(c.login), std::string("<no row>"));
                continue;
            }
            QVERIFY2(kit->shown.empty(), c.what);
            QCOMPARE(result, std::string("Insert"));
            const std::string hash = stored(c.login);
            QVERIFY2(isPasswordHash(hash), c.what);
            // Checked against what the box kept, not what was typed: for DUDA 65 characters were
            // typed, but the password is the first 64.
            QVERIFY2(verifyPassword(hash, c.kept.toStdString()), c.what);
        }
        // The blanks are the password's own: without them it does not open.
        QVERIFY(!logsIn(QStringLiteral("EVA"), QStringLiteral("pass word")));
        QCOMPARE(QString::fromStdString(kit->shown.back().text),
                 QStringLiteral("Login name and password do not match"));
        // The clock has not moved since the wrong try just above, so this also shows that a single
        // failure brings no wait.
        QVERIFY(logsIn(QStringLiteral("EVA"), QStringLiteral("  pass word  ")));
        QCOMPARE(QString::fromStdString(_CURRENTUSER_), QStringLiteral("EVA"));
    }

    void aPasswordFromBeforeTheRuleLogsInAndItsUserChoosesANewOne() {
        // As the form stored passwords before the rule.
        MYDB_OPERATION("Start", "User");
        // Written straight to the table, past the form's check, which is how a password of 3
        // characters gets in.
        MYDB_FIELDVALUE("User", "Login", Value{"OLGA"});
        MYDB_FIELDVALUE("User", "Password", Value{"abc"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        const std::string old = stored("OLGA");

        bool asked = false;
        // Set up before ROT_LOGIN, which does not return until the login is over; the steps run
        // from inside its loop.
        whenShown("frm_Login", [&](QWidget* login) {
            test::typeText(QStringLiteral("olga"));
            test::press(Qt::Key_Tab);
            test::typeText(QStringLiteral("abc"));
            QTest::mouseClick(child(login, "BTNEX_OK"), Qt::LeftButton);
            // Set up only after the click has returned, so the new password window has to open
            // after the login's click is done. If it opened within the click, nothing would be
            // there to answer it.
            whenShown("Win_NewPassword", [&](QWidget* w) {
                asked = true;
                if (child<QLabel>(w, "LBL_RULE")->text() !=
                    QLatin1String("A password has 8 to 64 characters; blanks count."))
                    failures << QStringLiteral("the rule is not shown");
                if (test::focusName() != QLatin1String("Txt_New"))
                    failures << QStringLiteral("the window did not open in the new password's box");
                test::typeText(QStringLiteral("short12"));
                test::press(Qt::Key_Tab);
                test::typeText(QStringLiteral("short12"));
                QTest::mouseClick(child(w, "BTNEX_OK"), Qt::LeftButton);
                // The size is tested first, so shown[0] is not read from an empty list.
                if (kit->shown.size() != 1 ||
                    kit->shown[0].text != "It is too short: a password has at least 8 characters." || !w->isVisible())
                    failures << QStringLiteral("7 characters were not refused with the reason");
                // Emptied so that the check after ROT_LOGIN proves the second, longer password
                // brought no message.
                kit->shown.clear();
                child<QLineEdit>(w, "Txt_New")->clear();
                child<QLineEdit>(w, "Txt_Confirm")->clear();
                child<QLineEdit>(w, "Txt_New")->setFocus();
                test::typeText(QStringLiteral("a new one, longer"));
                test::press(Qt::Key_Tab);
                test::typeText(QStringLiteral("a new one, longer"));
                QTest::mouseClick(child(w, "BTNEX_OK"), Qt::LeftButton);
                // Without the release a refused password would leave ROT_LOGIN waiting and the
                // test hanging.
                if (w->isVisible()) {
                    failures << QStringLiteral("the new password was refused");
                    qobject_cast<ModalWindow*>(w)->release();
                }
            });
        });
        ROT_LOGIN();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        // Needed besides failures: if the window never came, ROT_LOGIN could return before the 5
        // seconds of whenShown were up, and failures would still be empty.
        QVERIFY(asked);
        QVERIFY(kit->shown.empty());
        QCOMPARE(QString::fromStdString(_CURRENTUSER_), QStringLiteral("OLGA"));
        // This local hides the member clock of the same name; here it is the stored password after
        // the change.
        const std::string now = stored("OLGA");
        QVERIFY(isPasswordHash(now));
        QVERIFY(now != old);
        QVERIFY(verifyPassword(now, "a new one, longer"));
        QVERIFY(!SEARCH_KEYWORD("OLGA", "abc"));
        QVERIFY(SEARCH_KEYWORD("OLGA", "a new one, longer"));
    }

    void wrongPasswordsMakeTheLoginWaitWithItsOkDisabled() {
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{"ANA"});
        MYDB_FIELDVALUE("User", "Password", Value{"right-pass"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        LoginWindow login;
        QWidget* w = login.window();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
        auto* name = child<QLineEdit>(w, "Txt_Login");
        auto* password = child<QLineEdit>(w, "Txt_Pswd");
        auto* ok = child<QPushButton>(w, "BTNEX_OK");
        auto* note = child<QLabel>(w, "LBL_WAIT");
        name->setFocus();
        test::typeText(QStringLiteral("ana"));
        for (int n = 1; n <= 5; ++n) {
            // Checked before each of the five tries, so the wait may begin only with the fifth,
            // not earlier.
            QVERIFY(ok->isEnabled());
            password->clear();
            password->setFocus();
            test::typeText(QStringLiteral("wrong-%1").arg(n));
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        QCOMPARE(kit->shown.size(), size_t(5));
        QVERIFY(!ok->isEnabled());
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("Too many wrong passwords. Try again in 5 seconds."));
        // Another name has no wait of its own; back to the name that has one, the wait is back.
        name->setText(QStringLiteral("BIA"));
        // No events are run between the change of name and this check, so the button and the note
        // must follow the text at once.
        QVERIFY(ok->isEnabled() && !note->isVisible());
        name->setText(QStringLiteral("ANA"));
        QVERIFY(!ok->isEnabled());
        // Exactly the 5 seconds announced: the wait must be over when they have passed, not a
        // moment later. No real time is spent.
        now += std::chrono::seconds(5);
        // Nothing in the window is touched after the clock moves, so it has to notice the end of
        // the wait by itself; QTRY_VERIFY keeps events running until it does.
        QTRY_VERIFY(ok->isEnabled());
        QVERIFY(!note->isVisible());
        password->clear();
        password->setFocus();
        test::typeText(QStringLiteral("right-pass"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(QString::fromStdString(_CURRENTUSER_), QStringLiteral("ANA"));
    }
};

QTEST_MAIN(TestPasswordRules)
#include "test_password_rules.moc"
