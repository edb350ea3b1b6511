// The login and lock windows as a user meets them: controls named, placed, lettered and coloured
// as given; typing, Enter and clicks; Alt+F4 and close requests refused; the login gate run whole
// at a first start, from the registration form to the login window; and the users' browse and
// form as they touch the user logged in. A stand-in main window shows the user in its status bar.
#include "ui/Login.h"

#include "appdata/MyDatabase.h"
#include "appdata/Passwords.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "ui/Rot_Form.h"
#include "ui/Rot_Grid.h"

#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/Typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <functional>
#include <memory>

using reg::test::child;

using namespace reg;

namespace {

// A control's object name and the rectangle it must fill, measured in its parent. checkFrame also
// prints the name as its failure message when no such control is found.
struct Placed {
    const char* name;
    QRect at;
};

// How many pixels of the control, as drawn in its window, have exactly that colour.
int pixelsOf(QWidget* window, const char* control, QRgb colour) {
    // Gives -1 when the window has no such control, which fails a check for "more than n pixels"
    // just as a wrong colour does.
    auto* w = window->findChild<QWidget*>(QString::fromLatin1(control));
    if (!w)
        return -1;
    // grab() takes its rectangle in the window's own coordinates, so the control's geometry fits
    // only while the control is a direct child of the window. Grabbing through the window, and not
    // from the control, brings in whatever shows through a transparent control.
    const QImage image = window->grab(w->geometry()).toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return n;
}

// Shows the window and waits until it really is the active window, so that keys reach it.
bool showActive(QWidget* w) {
    // Activation arrives as an event after show() has returned, so the wait has to run the event
    // loop. False means the window had not become active within qWaitFor's default time.
    w->show();
    w->activateWindow();
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
}

// The window as named, titled, sized and framed, with its controls placed to the pixel.
void checkFrame(QWidget* w, const char* name, QSize size, std::initializer_list<Placed> placed) {
    // A failing QCOMPARE or QVERIFY returns from this helper only, and the calling test runs on.
    // Callers that go on to use the controls must therefore ask QTest::currentTestFailed() first.
    QCOMPARE(w->objectName(), QString::fromLatin1(name));
    QCOMPARE(w->windowTitle(), QStringLiteral("Register of Associates - version 1.0"));
    QCOMPARE(w->size(), size);
    // Equal minimum and maximum sizes are what makes the window impossible to resize.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowSystemMenuHint));
    QVERIFY(!w->windowIcon().isNull());
    for (const Placed& p : placed) {
        QWidget* c = child(w, p.name);
        QVERIFY2(c, p.name);
        QCOMPARE(c->geometry(), p.at);
    }
}

// Verdana bold of that size on each of the controls.
void checkVerdana(QWidget* w, std::initializer_list<const char*> names, int points) {
    for (const char* name : names) {
        // font() reports the family that was asked for, not the one the system put in its place,
        // so this holds on a machine without Verdana too.
        const QFont font = child(w, name)->font();
        QCOMPARE(font.family(), QStringLiteral("Verdana"));
        QCOMPARE(font.pointSize(), points);
        QVERIFY(font.bold());
    }
}

} // namespace

// Each test gets its own temporary folder, database and main window from init(), and cleanup()
// takes them away again. Windows that block until they are closed are driven by steps armed with
// whenShown() before the blocking call. What such a step finds wrong goes into `failures`, which
// the test checks once the call has returned.
class TestLogin : public QObject {
    Q_OBJECT

private:
    // Records messages, questions and program endings, and supplies the answers a test has queued.
    // It lives as long as the test object, so init() has to empty it before each test.
    test::QtTestKit kit;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QMainWindow> main;
    QString oldDir;
    // A QVERIFY inside such a step would leave only the lambda and not the test, so the step adds
    // a text here and the test verifies afterwards that the list is empty.
    QStringList failures; // what a step run inside a modal loop found wrong

    void addUser(const char* login, const char* password) {
        // Insert is given no values of its own: both fields must be set before it is called.
        MYDB_FIELDVALUE("User", "Login", Value{login});
        MYDB_FIELDVALUE("User", "Password", Value{password});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
    }
    QString statusItem() { return child<QLabel>(main.get(), "StatusBar_Item1")->text(); }
    QStringList logins() {
        QStringList out;
        // A select that fails gives an empty list, the same as a table without users.
        if (const std::optional<RowList> rows = MYDB_SELECT("User", "Login", "", "Login"))
            for (size_t r = 0; r < rows->size(); ++r)
                out << QString::fromStdString(rows->value(r, 0).text());
        return out;
    }

    // Logs in through the login window, typed and clicked as a user does.
    void logIn(const char* name, const char* password) {
        LoginWindow login;
        QWidget* w = login.window();
        // The keys below name no target and go to whichever control has the focus. The window must
        // therefore be active, with the name box focused on opening and the password box next in
        // the Tab order.
        QVERIFY(showActive(w));
        test::typeText(QString::fromLatin1(name));
        test::press(Qt::Key_Tab);
        test::typeText(QString::fromLatin1(password));
        test::click(child(w, "BTNEX_OK"));
        // A refused login leaves the window open. This failure ends only logIn(), so a test that
        // builds on the login has to check currentTestFailed() itself.
        QVERIFY2(!w->isVisible(), "the login was refused");
    }

    // Locks the program and types the password into the lock: true when it opened. A lock that
    // stays shut is noted and released, so that the test ends.
    bool unlocksWith(const char* password) {
        bool opened = false;
        // Armed before BLOCK_PROGRAM(), because that call does not return until the lock is gone;
        // the step runs from inside it. The local captured by reference is still alive then for
        // the same reason.
        whenShown("Frm_Block", [&](QWidget* w) {
            test::typeText(QString::fromLatin1(password));
            test::click(child(w, "BTNEX_OK"));
            opened = !w->isVisible();
            if (!opened)
                qobject_cast<ModalWindow*>(w)->release();
        });
        BLOCK_PROGRAM();
        // Also false when the lock never appeared. A test that expects a refusal must check
        // `failures` as well, or it could pass without any lock having been shown.
        return opened;
    }

    // ANA (password "abc") logged in beside JOHN, and the users' browse shown as the main window
    // opens it; null when it could not be shown.
    std::unique_ptr<BrowseWindow> usersWithAnaLoggedIn() {
        // Both rows are in the table before the browse is built, and ANA is logged in by then, so
        // the browse opens with a current user among its rows.
        addUser("ANA", "abc");
        addUser("JOHN", "xyz");
        logIn("ana", "abc");
        auto users = std::make_unique<BrowseWindow>("User", std::nullopt, "", "Login", std::nullopt, std::nullopt, 3);
        return showActive(users->window()) ? std::move(users) : nullptr;
    }

    // Clicks the browse's row of that user name.
    static void clickRow(BrowseWindow& users, const char* login) {
        auto* grid = child<QTableView>(users.window(), "Meu_Grid");
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const QModelIndex at = grid->model()->index(row, 0);
            if (at.data().toString() == QLatin1String(login)) {
                // visualRect() is given in viewport coordinates, so the click goes to the viewport
                // and not to the table around it, where the headers would shift the point.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no row of %1").arg(QLatin1String(login))));
    }

    // Runs `step` on the window of that name as soon as it is shown and active, from inside
    // whatever modal loop is running then. When it never comes, the failure is noted and any
    // modal window is released, so that the test ends instead of hanging.
    void whenShown(const char* name, std::function<void(QWidget*)> step) {
        // A timer is used because it keeps firing inside nested modal loops, where the code that
        // called whenShown() is itself held up. The lambda keeps `name` as a bare pointer, so
        // callers pass string literals; anything `step` captures by reference must outlive the
        // wait.
        auto* timer = new QTimer(this);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        connect(timer, &QTimer::timeout, this, [this, timer, started, name, step] {
            QWidget* w = findWindow(name);
            // Being visible is not enough: keys typed before the window is active would go to
            // another window or nowhere.
            if (w && w->isVisible() && QApplication::activeWindow() == w) {
                // Stopped before the step runs, since the step may open a loop of its own in which
                // another tick would run it a second time. deleteLater() is needed because this
                // code is called from the timer's own signal, and deleting the timer here would
                // destroy the lambda in use.
                timer->stop();
                timer->deleteLater();
                step(w);
            } else if (started->elapsed() > 5000) {
                // Five seconds are about 500 ticks of 10 ms. After that the modal window in front,
                // if there is one, is released, so the blocked call returns and the test can
                // report the failure.
                timer->stop();
                timer->deleteLater();
                failures << QStringLiteral("%1 was never shown").arg(QString::fromLatin1(name));
                if (auto* modal = qobject_cast<ModalWindow*>(QApplication::activeModalWidget()))
                    modal->release();
            }
        });
        timer->start(10);
    }

private slots:
    void initTestCase() {
        installProgramSettings();
        // Taken once, before the first init() moves into a temporary folder; cleanup() returns
        // here after each test.
        oldDir = QDir::currentPath();
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // The fresh folder becomes the current one before the database is opened, so that relative
        // file names lead into it and one test's data cannot reach the next.
        QDir::setCurrent(dir->path());
        resetMyDatabaseForTests();
        createProgramValues();
        QVERIFY(MYDATABASE());
        kit.shown.clear();
        kit.questions.clear();
        kit.answers.clear();
        kit.endings = 0;
        failures.clear();

        // Until the shell exists: a main window with the first status bar item by its name.
        main = std::make_unique<QMainWindow>();
        main->setObjectName(QStringLiteral("Main_Win"));
        auto* item = new QLabel(main.get());
        item->setObjectName(QStringLiteral("StatusBar_Item1"));
        main->statusBar()->addWidget(item);
        main->resize(800, 600);
        // The main window is made active first, so the tests begin from the state in which a user
        // opens the other windows.
        QVERIFY(showActive(main.get()));
    }

    void cleanup() {
        // The order matters: the window and the database go first, then the current folder moves
        // back, and only then is the temporary folder deleted, when it is neither in use nor the
        // current one.
        main.reset();
        resetMyDatabaseForTests();
        QDir::setCurrent(oldDir);
        dir.reset();
    }

    void theLoginWindowIsBuiltAsGiven() {
        LoginWindow login;
        QWidget* w = login.window();
        checkFrame(w, "frm_Login", {400, 300},
                   {
                       {"LBL_TOP", {0, 0, 400, 70}},
                       {"TOP01", {0, 20, 400, 50}},
                       {"IMG_TOP", {0, 71, 158, 226}},
                       {"LBL_USUARIO", {190, 90, 200, 24}},
                       {"Txt_Login", {190, 110, 180, 24}},
                       {"LBL_SENHA", {190, 150, 100, 24}},
                       {"Txt_Pswd", {190, 170, 180, 24}},
                       {"BTNEX_OK", {170, 220, 90, 40}},
                       {"BTNEX_CANCELA", {270, 220, 120, 40}},
                   });
        // checkFrame may have stopped at a missing control; going on would call through a null
        // pointer below and crash instead of reporting the failure.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(child<QLabel>(w, "TOP01")->text(), QStringLiteral("Access to Program"));
        QCOMPARE(child<QLabel>(w, "LBL_USUARIO")->text(), QStringLiteral("Login (User Name)"));
        QCOMPARE(child<QLabel>(w, "LBL_SENHA")->text(), QStringLiteral("Password"));
        QVERIFY(child<QLabel>(w, "LBL_TOP")->text().isEmpty());
        checkVerdana(w, {"TOP01"}, 18);
        checkVerdana(w, {"LBL_USUARIO", "LBL_SENHA", "BTNEX_OK", "BTNEX_CANCELA"}, 9);
        auto* name = child<QLineEdit>(w, "Txt_Login");
        auto* password = child<QLineEdit>(w, "Txt_Pswd");
        QVERIFY(name->text().isEmpty() && password->text().isEmpty());
        // QLineEdit counts UTF-16 units, so ten characters outside the basic plane need 10 x 2 =
        // 20. The box alone would thus let 20 plain letters in; the limit of ten characters is
        // checked in lettersTypedIntoTheNameBecomeCapitals.
        QCOMPARE(name->maxLength(), 20);      // room for 10 characters of two UTF-16 units
        QCOMPARE(password->maxLength(), 128); // a password may have 64
        QCOMPARE(name->echoMode(), QLineEdit::Normal);
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        auto* ok = child<QPushButton>(w, "BTNEX_OK");
        auto* cancel = child<QPushButton>(w, "BTNEX_CANCELA");
        QCOMPARE(ok->text(), QStringLiteral("Ok"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QVERIFY(ok->isFlat() && cancel->isFlat());
        QVERIFY(!ok->icon().isNull());
        QCOMPARE(ok->iconSize(), QSize(32, 32));
        QVERIFY(cancel->icon().isNull()); // there is no picture "logout": the caption alone
        QCOMPARE(ok->toolTip(), QStringLiteral("Confirms Login"));
        QCOMPARE(cancel->toolTip(), QStringLiteral("Login Cancels and exits the program"));

        // The photograph scaled down into its box, keeping its proportions (317 x 452).
        const QPixmap keys = child<QLabel>(w, "IMG_TOP")->pixmap();
        // The picture must fit the box and also fill it in one direction. Here the width decides:
        // 158 / 317 is just under one half, which gives a height of about 225.
        QVERIFY(keys.width() <= 158 && keys.height() <= 226);
        QVERIFY(keys.width() == 158 || keys.height() == 226);
        // Cross-multiplied proportions, which avoids division: 158 x 452 = 71416 against 225 x 317
        // = 71325 differ by 91. The allowance of 452 is what one pixel of width is worth, so
        // rounding to whole pixels passes and a stretched picture does not.
        QVERIFY(qAbs(keys.width() * 452 - keys.height() * 317) <= 452);

        // Colours as drawn: the black band, the green title on it, white boxes.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QImage drawn = w->grab().toImage();
        // The two points lie near opposite corners of the band. The second is also inside TOP01,
        // which starts at y = 20, so it shows that the title does not paint a background of
        // another colour over the band.
        QCOMPARE(drawn.pixel(5, 5) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF);
        QCOMPARE(drawn.pixel(395, 65) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF);
        QVERIFY(pixelsOf(w, "TOP01", qRgb(0, 94, 47)) > 100);
        // Half of the box's 4320 pixels, which leaves room for a frame around the white.
        QVERIFY(pixelsOf(w, "Txt_Login", qRgb(255, 255, 255)) > 180 * 24 / 2);
        QVERIFY(pixelsOf(w, "LBL_USUARIO", qRgb(0, 0, 0)) > 20);
    }

    void lettersTypedIntoTheNameBecomeCapitals() {
        LoginWindow login;
        QVERIFY(showActive(login.window()));
        auto* name = child<QLineEdit>(login.window(), "Txt_Login");
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, QStringLiteral("john"));
        QCOMPARE(name->text(), QStringLiteral("JOHN"));
        name->clear();
        // insert() puts text in without key events, much as pasting does, so the capitals must
        // come from handling the text and not the keys. The accented letters show that this goes
        // beyond ASCII.
        name->insert(QStringLiteral("joão ç"));
        QCOMPARE(name->text(), QStringLiteral("JOÃO Ç"));
        name->clear();
        // Twelve letters are typed and ten are kept: the extra ones are dropped, and those already
        // there stay.
        QTest::keyClicks(name, QStringLiteral("abcdefghijkl"));
        QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJ"));
    }

    // Caps Lock shows in the case of the letters typed: capitals without Shift, small letters with
    // it. The warning stays until a letter comes in the usual case.
    void capsLockIsToldAsLettersAreTypedIntoAPassword() {
        LoginWindow login;
        LockWindow lock;
        for (QWidget* w : {login.window(), lock.window()}) {
            QVERIFY(showActive(w));
            auto* password = child<QLineEdit>(w, "Txt_Pswd");
            auto* warning = child<QLabel>(w, "LBL_CAPS");
            password->setFocus();
            // The label carries its text from the start and is only shown or hidden, so the text
            // can be checked while no warning is up.
            QCOMPARE(warning->text(), QStringLiteral("Caps Lock is on"));
            QVERIFY(!warning->isVisible());
            QTest::keyClicks(password, QStringLiteral("ab1"));
            QVERIFY(!warning->isVisible());
            // sendKeyEvent() sets the letter and the modifier apart from each other. A capital C
            // without Shift is what a keyboard sends with Caps Lock on; the small d with Shift
            // further down is the other sign of it.
            QTest::sendKeyEvent(QTest::Press, password, Qt::Key_C, QStringLiteral("C"), Qt::NoModifier);
            QVERIFY(warning->isVisible());
            QTest::keyClick(password, Qt::Key_2);
            QVERIFY(warning->isVisible()); // a digit says nothing of Caps Lock
            QTest::sendKeyEvent(QTest::Press, password, Qt::Key_D, QStringLiteral("d"), Qt::ShiftModifier);
            QVERIFY(warning->isVisible());
            QTest::sendKeyEvent(QTest::Press, password, Qt::Key_E, QStringLiteral("E"), Qt::ShiftModifier);
            QVERIFY(!warning->isVisible()); // a capital with Shift: Caps Lock is off
            QVERIFY(password->text().endsWith(QStringLiteral("E")));
            // Hidden so that the lock window can become the active one in the next round.
            w->hide();
        }
    }

    void enterLeadsThroughTheLoginAndConfirms() {
        addUser("JOHN", "abc");
        LoginWindow login;
        QWidget* w = login.window();
        QVERIFY(showActive(w));
        auto* name = child<QLineEdit>(w, "Txt_Login");
        auto* password = child<QLineEdit>(w, "Txt_Pswd");
        auto* ok = child<QPushButton>(w, "BTNEX_OK");

        QTest::keyClicks(name, QStringLiteral("john"));
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), password);
        // The blank after the password is typed on purpose: the login must still succeed with it.
        QTest::keyClicks(password, QStringLiteral("abc "));
        QTest::keyClick(password, Qt::Key_Return);
        // Enter in the password box only moves on to Ok. The empty status item below shows that
        // nobody is logged in until Enter is pressed on the button itself.
        QCOMPARE(QApplication::focusWidget(), ok);
        QVERIFY(ok->isDefault());
        QVERIFY(statusItem().isEmpty());
        QTest::keyClick(ok, Qt::Key_Return);

        QVERIFY(kit.shown.empty());
        QVERIFY(!w->isVisible());
        QCOMPARE(QString::fromStdString(_CURRENTUSER_), QStringLiteral("JOHN"));
        QCOMPARE(statusItem(), QStringLiteral("User: JOHN"));
    }

    void aRefusedLoginKeepsTheWindowAsItWas() {
        // The stored password has a capital A and the typed one has not. The name is turned into
        // capitals, but the password must match in case.
        addUser("JOHN", "Abc");
        LoginWindow login;
        QWidget* w = login.window();
        QVERIFY(showActive(w));
        auto* name = child<QLineEdit>(w, "Txt_Login");
        auto* password = child<QLineEdit>(w, "Txt_Pswd");
        QTest::keyClicks(name, QStringLiteral("john"));
        QTest::keyClicks(password, QStringLiteral("abc"));
        password->setFocus();
        QTest::mouseClick(child(w, "BTNEX_OK"), Qt::LeftButton);
        QCOMPARE(kit.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(kit.shown[0].text), QStringLiteral("Login name and password do not match"));
        QCOMPARE(QString::fromStdString(kit.shown[0].title), QStringLiteral("Attention"));
        QCOMPARE(kit.shown[0].kind, MessageKind::Stop);
        QVERIFY(w->isVisible());
        QCOMPARE(name->text(), QStringLiteral("JOHN"));
        QCOMPARE(password->text(), QStringLiteral("abc"));
        QVERIFY(_CURRENTUSER_.empty());
        QVERIFY(statusItem().isEmpty());
    }

    void cancelClosesTheLoginAndEndsTheProgram() {
        LoginWindow login;
        QWidget* w = login.window();
        QVERIFY(showActive(w));
        QTest::mouseClick(child(w, "BTNEX_CANCELA"), Qt::LeftButton);
        QVERIFY(!w->isVisible());
        // The test kit counts the request to end instead of leaving the process, so the test can
        // go on and see that it came exactly once and without a question.
        QCOMPARE(kit.endings, 1);
        QVERIFY(kit.shown.empty() && kit.questions.empty());
    }

    void altF4AndCloseRequestsAreRefused_data() {
        QTest::addColumn<bool>("lock");
        QTest::newRow("login") << false;
        QTest::newRow("lock") << true;
    }
    void altF4AndCloseRequestsAreRefused() {
        QFETCH(bool, lock);
        LoginWindow login;
        LockWindow block;
        // The cast gives both branches one common pointer type, which the conditional operator
        // needs.
        QWidget* w = lock ? static_cast<QWidget*>(block.window()) : login.window();
        QVERIFY(showActive(w));
        // Refusal is tried by two routes: here as a key event to the window, then as a close
        // request through its native handle, which exists only once the window has been shown.
        // Each must give one message, hence the two expected below.
        QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(w->isVisible());
        w->windowHandle()->close(); // what the window system sends for its close box or Alt+F4
        QVERIFY(w->isVisible());
        const test::Shown refused{MessageKind::Stop, "Alt+F4 - Not Allowed", "Attention"};
        QCOMPARE(kit.shown.size(), size_t(2));
        QVERIFY(kit.shown[0] == refused && kit.shown[1] == refused);
        QCOMPARE(kit.endings, 0);
    }

    void theLockWindowIsBuiltAsGiven() {
        LockWindow lock;
        QWidget* w = lock.window();
        checkFrame(w, "Frm_Block", {400, 250},
                   {
                       {"IMG_BLOQUEIO", {0, 0, 128, 128}},
                       {"LBL_BLOQUEADO", {120, 40, 250, 50}},
                       {"LBL_INFO", {80, 150, 350, 24}},
                       {"Txt_Pswd", {80, 170, 150, 24}},
                       {"BTNEX_OK", {270, 175, 90, 40}},
                   });
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(child<QLabel>(w, "LBL_BLOQUEADO")->text(), QStringLiteral("Blocked"));
        QCOMPARE(child<QLabel>(w, "LBL_INFO")->text(), QStringLiteral("Enter your password to unlock"));
        checkVerdana(w, {"LBL_BLOQUEADO"}, 26);
        checkVerdana(w, {"LBL_INFO"}, 10);
        checkVerdana(w, {"BTNEX_OK"}, 9);
        auto* password = child<QLineEdit>(w, "Txt_Pswd");
        QCOMPARE(password->maxLength(), 128);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        auto* ok = child<QPushButton>(w, "BTNEX_OK");
        QCOMPARE(ok->text(), QStringLiteral("Ok"));
        QVERIFY(ok->isFlat() && !ok->icon().isNull());
        QCOMPARE(ok->toolTip(), QStringLiteral("Unblock the program"));
        QCOMPARE(child<QLabel>(w, "IMG_BLOQUEIO")->pixmap().size(), QSize(128, 128));

        QVERIFY(showActive(w));
        QCOMPARE(QApplication::focusWidget(), password);
        const QImage drawn = w->grab().toImage();
        // Both points lie outside all the controls placed above, so they show the window's own
        // background.
        QCOMPARE(drawn.pixel(395, 245) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF);
        QCOMPARE(drawn.pixel(200, 120) & 0xFFFFFF, qRgb(0, 0, 0) & 0xFFFFFF);
        QVERIFY(pixelsOf(w, "LBL_BLOQUEADO", qRgb(255, 0, 0)) > 200);
        QVERIFY(pixelsOf(w, "LBL_INFO", qRgb(255, 255, 225)) > 100);
        // Under a quarter of the button, 900 of its 3600 pixels, may be black. A button that let
        // the black window show through would have far more, and black lettering on it could not
        // be read.
        QVERIFY(pixelsOf(w, "BTNEX_OK", qRgb(0, 0, 0)) < 90 * 40 / 4); // its caption reads on black
    }

    void enterAndOkUnlockAlike_data() {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter in the password box") << true;
        QTest::newRow("click on Ok") << false;
    }
    void enterAndOkUnlockAlike() {
        QFETCH(bool, byEnter);
        addUser("JOHN", "abc");
        addUser("ANA", "xyz");
        // Set directly, without a login, because the lock checks the password of the user named
        // here. ANA is in the table only so that her password can be tried and refused.
        _CURRENTUSER_ = "JOHN";
        LockWindow lock;
        QWidget* w = lock.window();
        QVERIFY(showActive(w));
        auto* password = child<QLineEdit>(w, "Txt_Pswd");
        auto press = [&] {
            if (byEnter)
                QTest::keyClick(password, Qt::Key_Return);
            else
                QTest::mouseClick(child(w, "BTNEX_OK"), Qt::LeftButton);
        };

        // Three ways to be refused: another user's valid password, the right letters in the wrong
        // case, and blanks alone, which count as no password and get a message of their own.
        struct Attempt {
            const char* typed;
            const char* message;
        } refused[] = {
            {"xyz", "Login name and password do not match"}, // ANA's password
            {"ABC", "Login name and password do not match"},
            {"   ", "The password is not valid"},
        };
        for (const Attempt& a : refused) {
            password->clear();
            password->setFocus();
            QTest::keyClicks(password, QString::fromLatin1(a.typed));
            kit.shown.clear();
            press();
            QCOMPARE(kit.shown.size(), size_t(1));
            QCOMPARE(QString::fromStdString(kit.shown[0].text), QString::fromLatin1(a.message));
            QVERIFY(w->isVisible());
            // This one retries for a while, because the focus need not be back in the box at the
            // moment the click or key returns.
            QTRY_COMPARE(QApplication::focusWidget(), password);
            QCOMPARE(password->text(), QString::fromLatin1(a.typed));
            // The whole text must be selected, so that the user's next keystroke replaces it. The
            // last attempt below relies on this and types without clearing the box.
            QCOMPARE(password->selectedText(), QString::fromLatin1(a.typed));
        }
        // Typing replaces the selected wrong text; blanks around the right password are ignored.
        QTest::keyClicks(password, QStringLiteral(" abc "));
        QCOMPARE(password->text(), QStringLiteral(" abc "));
        kit.shown.clear();
        press();
        QVERIFY(kit.shown.empty());
        QVERIFY(!w->isVisible());
        QCOMPARE(QString::fromStdString(_CURRENTUSER_), QStringLiteral("JOHN"));
    }

    void lockingAgainShowsAFreshEmptyWindow() {
        addUser("JOHN", "abc");
        _CURRENTUSER_ = "JOHN";
        // Used only for its count, which proves that the step ran in both rounds. The pointers no
        // longer lead to a window after the unlock, and comparing them would prove nothing, as a
        // new window may get the old address.
        QList<QWidget*> windows;
        for (int round = 0; round < 2; ++round) {
            whenShown("Frm_Block", [&](QWidget* w) {
                windows << w;
                auto* password = child<QLineEdit>(w, "Txt_Pswd");
                if (!password->text().isEmpty() || QApplication::focusWidget() != password)
                    failures << QStringLiteral("the lock did not open empty with the focus in its box");
                QTest::keyClicks(password, QStringLiteral("abc"));
                QTest::mouseClick(child(w, "BTNEX_OK"), Qt::LeftButton);
            });
            BLOCK_PROGRAM();
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
            QVERIFY(!findWindow("Frm_Block")); // discarded on unlock
            // The lock blocks the main window while it is up; this shows that the block was lifted
            // with it.
            QVERIFY(main->isEnabled());
        }
        QCOMPARE(windows.size(), 2);
        QVERIFY(kit.shown.empty());
    }

    void aFirstStartRegistersTheFirstUserThenLogsIn() {
        // One Yes, for the offer to register the first user.
        kit.answers = {true};
        bool formSeen = false;
        size_t questionsBeforeLogin = 0;
        // Must be armed before GETUSER(), which returns only when the whole gate is through:
        // question, form and login window.
        whenShown("Win_Edit", [&](QWidget* form) {
            formSeen = true;
            QTest::keyClicks(child(form, "Login"), QStringLiteral("ana"));
            QTest::keyClicks(child(form, "Password"), QStringLiteral("secret-1"));
            QTest::keyClicks(child(form, "Confirm_Password"), QStringLiteral("secret-1"));
            child<QToolButton>(form, "Btn_Save")->click();
            // Armed only after the save, so that the five seconds allowed for the login window do
            // not run while the form is being filled in.
            whenShown("frm_Login", [&](QWidget* login) {
                // Counted while the login window is up, which proves that the question came before
                // it and not just at some time during the gate.
                questionsBeforeLogin = kit.questions.size();
                QTest::keyClicks(child(login, "Txt_Login"), QStringLiteral("ana"));
                QTest::keyClicks(child(login, "Txt_Pswd"), QStringLiteral("secret-1"));
                QTest::mouseClick(child(login, "BTNEX_OK"), Qt::LeftButton);
            });
        });
        QVERIFY(GETUSER());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QVERIFY(formSeen);
        QCOMPARE(questionsBeforeLogin, size_t(1));
        QCOMPARE(QString::fromStdString(kit.questions[0].text),
                 QStringLiteral("No registered users!\nWant to Register user name and password?"));
        QCOMPARE(QString::fromStdString(kit.questions[0].title), QStringLiteral("Attention"));
        QCOMPARE(QString::fromStdString(_CURRENTUSER_), QStringLiteral("ANA"));
        QCOMPARE(statusItem(), QStringLiteral("User: ANA"));
        const std::optional<RowList> rows = MYDB_SELECT("User", "Login,Password");
        QVERIFY(rows && rows->size() == 1);
        // Typed as "ana" in the form, stored as "ANA". The password is stored as a hash, so it can
        // be checked only with verifyPassword() and not by comparing texts.
        QCOMPARE(rows->value(0, 0), Value{"ANA"});
        QVERIFY(isPasswordHash(rows->value(0, 1).text()));
        QVERIFY(verifyPassword(rows->value(0, 1).text(), "secret-1"));
        QVERIFY(kit.shown.empty());
    }

    void aNameTypedWithATrailingBlankIsTheNameAlreadyRegistered() {
        addUser("ADMIN", "first");
        QVERIFY(MYDB_OPERATION("Start", "User"));
        RecordForm form("User", "Insert", 960, 540);
        QWidget* w = form.window();
        test::showForm(form);
        QCOMPARE(test::focusName(), QStringLiteral("Login"));
        // The name is put into capitals and loses its blank before the key is compared, so "admin
        // " becomes "ADMIN" and meets the row already there. Compared as typed, it would have made
        // a second user who looks the same.
        test::typeText(QStringLiteral("admin "));
        test::press(Qt::Key_Tab);
        test::typeText(QStringLiteral("second"));
        test::press(Qt::Key_Tab);
        test::typeText(QStringLiteral("second"));
        test::click(child(w, "Btn_Save"));
        QCOMPARE(kit.shown.size(), size_t(1));
        QCOMPARE(QString::fromStdString(kit.shown[0].text),
                 QStringLiteral("The field  'User Name' is invalid!\nKey field already exists!"));
        QVERIFY(w->isVisible());
        QCOMPARE(child<QLineEdit>(w, "Login")->text(), QStringLiteral("ADMIN"));
        QCOMPARE(logins(), QStringList{"ADMIN"});

        // The same name, typed with its blank at the login, opens the one row and its lock.
        kit.shown.clear();
        logIn("admin ", "first");
        QCOMPARE(QString::fromStdString(_CURRENTUSER_), QStringLiteral("ADMIN"));
        // "second" was typed only in the refused form, so it must not open the lock; "first" is
        // still the one password of that user.
        QVERIFY(!unlocksWith("second"));
        QVERIFY(unlocksWith("first"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
    }

    void theUserLoggedInCannotBeDeletedFromTheBrowse() {
        std::unique_ptr<BrowseWindow> browse = usersWithAnaLoggedIn();
        // Checks both the pointer and the test's state, because a failure inside addUser() or
        // logIn() ends only that helper.
        QVERIFY(browse && !QTest::currentTestFailed());
        BrowseWindow& users = *browse;
        // Yes is queued on purpose: if the refusal were only a question, ANA would really be
        // deleted and the check of the names would show it.
        kit.answers = {true, true}; // a question, were one asked, is answered Yes

        clickRow(users, "ANA");
        test::click(child(users.window(), "BTN_Exclui"));
        QCOMPARE(kit.shown.size(), size_t(1));
        QCOMPARE(kit.shown[0].kind, MessageKind::Stop);
        QCOMPARE(QString::fromStdString(kit.shown[0].text),
                 QStringLiteral("You cannot delete the user you are logged in as."));
        QVERIFY(kit.questions.empty());
        QVERIFY(!findWindow("Win_Edit"));
        QCOMPARE(logins(), (QStringList{"ANA", "JOHN"}));

        kit.shown.clear();
        clickRow(users, "JOHN");
        test::click(child(users.window(), "BTN_Exclui"));
        // The list was not cleared after the first attempt, so a count of one also confirms that
        // only JOHN's deletion asked anything.
        QCOMPARE(kit.questions.size(), size_t(1));
        QCOMPARE(logins(), QStringList{"ANA"});
        QVERIFY(kit.shown.empty());
        QVERIFY(unlocksWith("abc"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
    }

    void renamingTheUserLoggedInKeepsTheSession() {
        std::unique_ptr<BrowseWindow> browse = usersWithAnaLoggedIn();
        QVERIFY(browse && !QTest::currentTestFailed());
        BrowseWindow& users = *browse;
        QCOMPARE(statusItem(), QStringLiteral("User: ANA"));
        clickRow(users, "ANA");
        // Armed before the click on BTN_Altera, which returns only after the form has closed. A
        // form that refuses the change is released in the step, since the click would otherwise
        // never return.
        whenShown("Win_Edit", [&](QWidget* form) {
            if (test::focusName() != QLatin1String("Login"))
                failures << QStringLiteral("the form did not open in the name box");
            test::press(Qt::Key_A, Qt::ControlModifier); // the new name replaces the old
            // Small letters with a blank on each side: the table, the current user and the status
            // bar must all end up with "BIA".
            test::typeText(QStringLiteral(" bia "));
            test::click(child(form, "Btn_Save"));
            if (form->isVisible()) {
                failures << QStringLiteral("the change was refused");
                qobject_cast<ModalWindow*>(form)->release();
            }
        });
        test::click(child(users.window(), "BTN_Altera"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QVERIFY(kit.shown.empty());
        QCOMPARE(logins(), (QStringList{"BIA", "JOHN"}));
        QCOMPARE(QString::fromStdString(_CURRENTUSER_), QStringLiteral("BIA"));
        QCOMPARE(statusItem(), QStringLiteral("User: BIA"));
        // The password was not retyped in the form, so the old one must still open the lock, now
        // under the new name.
        QVERIFY(unlocksWith("abc"));
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
    }

    void aFirstStartAnsweredNoEndsWithoutTheLoginWindow() {
        kit.answers = {false};
        bool loginSeen = false;
        // Should a login window come after all, it is noted and closed so the test can end.
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [&] {
            if (auto* w = qobject_cast<ModalWindow*>(findWindow("frm_Login")); w && w->isVisible()) {
                loginSeen = true;
                w->release();
            }
        });
        watch->start(10);
        QVERIFY(!GETUSER());
        // Deleted at once and not later: its lambda holds a local of this test by reference and
        // must not fire after the test has ended. That is possible here because this code does not
        // run from the timer's signal.
        delete watch;
        QCOMPARE(kit.questions.size(), size_t(1));
        QVERIFY(!loginSeen);
        QVERIFY(!findWindow("Win_Edit") && !findWindow("frm_Login"));
        QVERIFY(_CURRENTUSER_.empty());
        // Compared with an optional holding 0, so a count that failed and returned nothing does
        // not pass as an empty table.
        QCOMPARE(MYDB_COUNT("User"), std::optional<size_t>(0));
    }
};

// Supplies main() with the application object the widgets need and runs the private slots:
// initTestCase() once at the start, then init() and cleanup() around each test and each row of its
// data.
QTEST_MAIN(TestLogin)
#include "test_login.moc"
