// The idle lock on real widgets, with a clock of the test's own: input typed or clicked by the
// user puts the lock off; the minutes set without any bring it, once; 0 minutes never.
#include "ui/IdleLock.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

using namespace reg;
using namespace std::chrono;

class TestIdleLock : public QObject {
    Q_OBJECT

    steady_clock::time_point now_{};
    IdleLock::Clock clock() {
        return [this] { return now_; };
    }

private slots:
    void locksAfterTheMinutesWithoutInputAndOnlyOnce() {
        int locks = 0;
        IdleLock* idle = nullptr;
        IdleLock lock(
            10,
            [&] {
                ++locks;
                now_ += minutes(30); // the user away while the lock window is up
                idle->check();       // its timer runs in the lock window's loop: no second lock
            },
            clock());
        idle = &lock;
        qApp->installEventFilter(&lock);
        QLineEdit box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setFocus();

        now_ += minutes(9);
        lock.check();
        QCOMPARE(locks, 0);
        QTest::keyClicks(&box, QStringLiteral("ana"));
        now_ += minutes(9);
        lock.check();
        QCOMPARE(locks, 0); // nine minutes after the typing, not eighteen
        QTest::mouseClick(&box, Qt::LeftButton);
        now_ += minutes(9) + seconds(59);
        lock.check();
        QCOMPARE(locks, 0);
        now_ += seconds(1);
        lock.check();
        QCOMPARE(locks, 1);
        // Back from the lock, the minutes count again from then.
        now_ += minutes(9);
        lock.check();
        QCOMPARE(locks, 1);
        qApp->removeEventFilter(&lock);
    }

    void noMinutesNeverLocks() {
        int locks = 0;
        IdleLock lock(
            0, [&] { ++locks; }, clock());
        now_ += hours(48);
        lock.check();
        QCOMPARE(locks, 0);
    }
};

QTEST_MAIN(TestIdleLock)
#include "test_idle_lock.moc"
