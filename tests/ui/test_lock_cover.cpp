// The program lock as a user meets it with a record form open and half typed, on two screens: the
// real Block Program command covers every screen with the program's plain background and shows the
// lock over it; nothing of the register shows and nothing of it takes a key until the right
// password; then the form is back as it was, with its text and its focus. Wrong passwords make
// the lock wait as the login does, told in the window, its Ok disabled, on a clock the test moves.
//
// How "nothing shows" is checked: the offscreen platform has no compositor and no stacking order
// (QScreen::grabWindow(0) there gives the first window in creation order that holds the area, not
// the one on top), so a grab of the whole screen cannot tell what a person would see. What can be
// told, and what a window manager decides the picture by, is checked instead: each screen has a
// cover of exactly its size, frameless, kept on top, fully opaque, whose own pixels (grabbed from
// the platform's backing store with QScreen::grabWindow of the cover) are all the plain colour;
// every other window of the program lies wholly under the covers and is not kept on top; the lock
// alone is kept on top and shown after the covers, modal and active, the focus in its password box.
#include "app/ORQ_KAVET.h"
#include "appdata/MyDatabase.h"
#include "appdata/UserRules.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "logic/LoginThrottle.h"
#include "ui/LockCover.h"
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
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <chrono>
#include <functional>

using namespace reg;
using reg::test::child;

namespace {

// Windows a person would see: shown top-level widgets, the covers apart.
QList<QWidget*> shownWindows() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() != QLatin1String(LockCover::name()))
            out << w;
    return out;
}

QList<QWidget*> covers() {
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(LockCover::name()))
            out << w;
    return out;
}

// How many pixels of the image differ from the colour.
int pixelsOtherThan(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != (colour.rgb() & 0xFFFFFF);
    return n;
}

} // namespace

class TestLockCover : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;
    std::unique_ptr<QMainWindow> main;
    QStringList failures; // what a step run inside the lock's loop found wrong
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1000);

    // Runs `step` on the lock as soon as it is shown and active, from inside its loop; the lock is
    // released after a failure or when it never comes, so that the test ends.
    void whenLocked(std::function<void(QWidget*)> step) {
        auto* timer = new QTimer(this);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        connect(timer, &QTimer::timeout, this, [this, timer, started, step] {
            QWidget* w = findWindow("Frm_Block");
            const bool ready = w && w->isVisible() && QApplication::activeWindow() == w;
            if (!ready && started->elapsed() < 5000)
                return;
            timer->stop();
            timer->deleteLater();
            if (ready)
                step(w);
            else
                failures << QStringLiteral("the lock was never shown and active");
            if (auto* lock = qobject_cast<ModalWindow*>(findWindow("Frm_Block")); lock && lock->isVisible()) {
                failures << QStringLiteral("the lock stayed shut");
                lock->release();
            }
        });
        timer->start(10);
    }

    // What is wrong with the screens while the lock is up, in words; empty when nothing is.
    static QStringList coverProblems(QWidget* lock) {
        QStringList found;
        const QList<QScreen*> screens = QGuiApplication::screens();
        const QList<QWidget*> shown = covers();
        if (shown.size() != screens.size())
            found << QStringLiteral("%1 covers for %2 screens").arg(shown.size()).arg(screens.size());
        QRegion covered;
        for (QScreen* screen : screens) {
            QWidget* cover = nullptr;
            for (QWidget* c : shown)
                if (c->geometry() == screen->geometry())
                    cover = c;
            if (!cover) {
                found << QStringLiteral("no cover of the whole of %1").arg(screen->name());
                continue;
            }
            covered += cover->geometry();
            const Qt::WindowFlags flags = cover->windowFlags();
            if (!(flags & Qt::FramelessWindowHint) || !(flags & Qt::WindowStaysOnTopHint))
                found << QStringLiteral("the cover of %1 is framed or not kept on top").arg(screen->name());
            if (cover->windowOpacity() < 1.0 || cover->testAttribute(Qt::WA_TranslucentBackground))
                found << QStringLiteral("the cover of %1 lets through what is under it").arg(screen->name());
            // Its pixels as the platform holds them for the screen: the plain colour, all of them.
            const QImage drawn = screen->grabWindow(cover->winId()).toImage();
            if (drawn.size() != screen->geometry().size())
                found << QStringLiteral("the cover of %1 is drawn %2 x %3")
                             .arg(screen->name())
                             .arg(drawn.width())
                             .arg(drawn.height());
            else if (const int other = pixelsOtherThan(drawn, LockCover::colour()))
                found
                    << QStringLiteral("%1 pixels of the cover of %2 are not its colour").arg(other).arg(screen->name());
        }
        for (QWidget* w : shownWindows()) {
            if (w == lock)
                continue;
            if (w->windowFlags() & Qt::WindowStaysOnTopHint)
                found << QStringLiteral("%1 is kept on top beside the lock").arg(w->objectName());
            if (!covered.contains(w->frameGeometry()) && covered.intersected(w->frameGeometry()) != w->frameGeometry())
                found << QStringLiteral("%1 is not wholly under the covers").arg(w->objectName());
        }
        if (!(lock->windowFlags() & Qt::WindowStaysOnTopHint))
            found << QStringLiteral("the lock is not kept over the covers");
        if (QApplication::activeModalWidget() != lock)
            found << QStringLiteral("the lock is not the modal window");
        return found;
    }

private slots:
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        createProgramValues();
        forgetLoginFailures();
        setLoginClock([this] { return now; });
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{"ANA"});
        MYDB_FIELDVALUE("User", "Password", Value{"right pass"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        becomeCurrentUser("ANA");
        failures.clear();
        main = std::make_unique<QMainWindow>();
        main->setObjectName(QStringLiteral("Main_Win"));
        main->resize(1000, 700);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
    void cleanup() {
        main.reset();
        kit.reset();
        setLoginClock({});
        forgetLoginFailures();
    }

    void theLockCoversEveryScreenAndGivesTheFormBackAsItWas() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QVERIFY(MYDB_OPERATION("Start", "Associate"));
        RecordForm form("Associate", "Insert", 960, 540);
        test::showForm(form);
        QWidget* f = form.window();
        QCOMPARE(QApplication::activeWindow(), f);
        auto* name = child<QLineEdit>(f, "Name");
        QCOMPARE(QApplication::focusWidget(), name);
        test::typeText(QStringLiteral("MARIA DA SIL"));

        whenLocked([&](QWidget* lock) {
            failures << coverProblems(lock);
            auto* password = child<QLineEdit>(lock, "Txt_Pswd");
            if (QApplication::focusWidget() != password)
                failures << QStringLiteral("the focus is not in the lock's password box");
            // The form cannot be brought back by the window system while locked: it stays blocked,
            // and keys still reach the lock's box.
            f->activateWindow();
            QTest::qWait(50);
            if (QApplication::activeModalWidget() != lock)
                failures << QStringLiteral("the lock is no longer the modal window");
            test::typeText(QStringLiteral("wrong"));
            if (name->text() != QLatin1String("MARIA DA SIL"))
                failures << QStringLiteral("a key reached the form: %1").arg(name->text());
            if (password->text() != QLatin1String("wrong"))
                failures << QStringLiteral("the keys did not reach the lock's box");
            test::press(Qt::Key_Return);
            if (!lock->isVisible() || kit->shown.size() != 1)
                failures << QStringLiteral("a wrong password was not refused");
            failures << coverProblems(lock); // the refusal leaves the cover as it was
            // The window manager's minimise button: the lock is back at once, over the cover.
            lock->showMinimized();
            QTest::qWait(50);
            if (lock->isMinimized() || !lock->isVisible())
                failures << QStringLiteral("the lock stayed minimised");
            lock->activateWindow();
            QTest::qWait(20);
            if (QApplication::focusWidget() != password)
                failures << QStringLiteral("the refusal did not give the focus back to the password box");
            test::typeText(QStringLiteral("right pass"));
            test::press(Qt::Key_Return);
        });
        programCommands().block();
        failures.removeAll(QString());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));

        // Unlocked: no cover left, the form as it was, active, the focus where the typing stopped.
        QVERIFY(covers().isEmpty());
        QVERIFY(!findWindow("Frm_Block"));
        QVERIFY(f->isVisible());
        QCOMPARE(name->text(), QStringLiteral("MARIA DA SIL"));
        QTRY_COMPARE(QApplication::activeWindow(), f);
        QCOMPARE(QApplication::focusWidget(), name);
        test::typeText(QStringLiteral("VA"));
        QCOMPARE(name->text(), QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(f->windowOpacity(), 1.0);
        f->hide();
        // Accounted: the lock, the wrong password at the lock, the unlock, each the user's.
        const std::optional<RowList> trail =
            fixture.query("SELECT Login, Action, Record_Key FROM Audit_Trail WHERE Action IN (5, 7, 8) ORDER BY Entry");
        QVERIFY(trail);
        QStringList entries;
        for (size_t r = 0; r < trail->size(); ++r)
            entries << QStringLiteral("%1|%2|%3")
                           .arg(QString::fromStdString(SQL2STRING(trail->value(r, 0))).trimmed())
                           .arg(QString::fromStdString(SQL2STRING(trail->value(r, 1))))
                           .arg(QString::fromStdString(SQL2STRING(trail->value(r, 2))).trimmed());
        QCOMPARE(entries, (QStringList{"ANA|7|ANA", "ANA|5|ANA", "ANA|8|ANA"}));
    }

    // Five wrong passwords: the lock says how long to wait and its Ok is disabled; Enter is told
    // the wait; once the clock has moved on, Ok is back and the right password opens.
    void wrongPasswordsMakeTheLockWait() {
        whenLocked([&](QWidget* lock) {
            auto* password = child<QLineEdit>(lock, "Txt_Pswd");
            auto* ok = child<QPushButton>(lock, "BTNEX_OK");
            auto* note = child<QLabel>(lock, "LBL_WAIT");
            if (note->isVisible() || !ok->isEnabled())
                failures << QStringLiteral("the lock opened waiting");
            for (int n = 1; n <= 5; ++n) {
                password->selectAll();
                test::typeText(QStringLiteral("wrong %1").arg(n));
                QTest::mouseClick(ok, Qt::LeftButton);
            }
            if (kit->shown.size() != 5)
                failures << QStringLiteral("%1 refusals for 5 wrong passwords").arg(kit->shown.size());
            if (ok->isEnabled() || !note->isVisible() ||
                note->text() != QLatin1String("Too many wrong passwords. Try again in 5 seconds."))
                failures << QStringLiteral("the wait is not shown: \"%1\"").arg(note->text());
            kit->shown.clear();
            password->selectAll();
            test::typeText(QStringLiteral("right pass"));
            test::press(Qt::Key_Return);
            if (kit->shown.size() != 1 || kit->shown[0].text != "Too many wrong passwords. Try again in 5 seconds." ||
                !lock->isVisible())
                failures << QStringLiteral("an attempt during the wait was not refused with the wait");
            now += std::chrono::seconds(3);
            if (!QTest::qWaitFor([&] { return note->text().contains(QLatin1String("in 2 seconds")); }))
                failures << QStringLiteral("the wait does not count down: \"%1\"").arg(note->text());
            now += std::chrono::seconds(2);
            if (!QTest::qWaitFor([&] { return ok->isEnabled() && !note->isVisible(); }))
                failures << QStringLiteral("Ok did not come back once the wait was over");
            kit->shown.clear();
            password->setFocus();
            password->selectAll();
            test::typeText(QStringLiteral("right pass"));
            QTest::mouseClick(ok, Qt::LeftButton);
            if (!kit->shown.empty())
                failures << QStringLiteral("the right password was refused after the wait");
        });
        BLOCK_PROGRAM();
        failures.removeAll(QString());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
        QCOMPARE(loginWait("ANA"), std::chrono::seconds(0));
    }
};

// Two screens, whatever the test is given: the cover must cover each.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" REG_TEST_SOURCE_DIR "/ui/screens/two-screens.json");
    QApplication app(argc, argv);
    TestLockCover test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_lock_cover.moc"
