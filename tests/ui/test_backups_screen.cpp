// The Backups menu of the main window, used as a clerk would: the menu opened with a click on its
// button, a backup chosen in the list, the password typed, and the register as it was before
// the restore kept as a backup.
#include "app/ORQ_KAVET.h"
#include "appdata/Backups.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "support/AppDb.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace reg;

// Drives the Backups menu with real mouse and key events while the program's own popup and modal
// loops are running. Each window's step is registered with whenShown before the input that opens
// the window, so the steps nest in the order the windows appear. A step cannot end the test from
// inside those loops, so it adds its complaint to a shared list that the test body reads once the
// closing message has arrived. The results are then judged on the register and on the files in the
// backup folder.
class BackupsScreen : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    // Shared by both tests and filled from timer callbacks, so each run clears it first. A QVERIFY
    // inside a step would return only from that lambda and let the test go on.
    QStringList failures;

    // Runs `step` on the window or popup of that name once it is shown, from inside whatever
    // modal loop runs then; notes a failure and releases the modal window when it never comes.
    void whenShown(const char* name, std::function<void()> step) {
        // A timer fires in whichever event loop is running, so this one also polls while a menu or
        // dialog blocks the code that opened it.
        auto* timer = new QTimer(this);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        connect(timer, &QTimer::timeout, this, [this, timer, started, name, step] {
            QWidget* w = QApplication::activePopupWidget();
            if (!w)
                w = QApplication::activeModalWidget();
            // A popup counts as soon as it is the active one. A modal widget must also be the
            // active window, because the steps send their keys to whatever has the focus.
            const bool ready = w && (w == QApplication::activePopupWidget() || QApplication::activeWindow() == w);
            if (ready && w->objectName() == QLatin1String(name) && w->isVisible() && QApplication::focusWidget()) {
                // Stopped before the step runs, so that the step runs once; a repeating timer
                // would start it again if the window were still up afterwards.
                timer->stop();
                timer->deleteLater();
                step();
            } else if (started->elapsed() > 5000) {
                // The five seconds count from the call of whenShown, so a nested wait gets its own
                // five seconds from the moment the outer step sets it up.
                timer->stop();
                timer->deleteLater();
                failures << QStringLiteral("%1 was never shown").arg(QLatin1String(name));
                if (auto* modal = qobject_cast<ModalWindow*>(QApplication::activeModalWidget()))
                    modal->release();
            }
        });
        timer->start(20);
    }

    // Reads the associates' names as a set, so neither row order nor repeated names affect a
    // comparison. A failed select gives the same empty set as an empty table.
    std::set<std::string> names() {
        std::set<std::string> out;
        if (const std::optional<RowList> rows = MYDB_SELECT("Associate", "Name"))
            for (size_t r = 0; r < rows->size(); ++r)
                out.insert(rows->value(r, 0).text());
        return out;
    }

private slots:
    void restoreFromTheMenuWithThePassword() {
        test::QtTestKit kit;
        fixture.fresh();
        std::time_t now = std::time(nullptr);
        // The clock reads `now` by reference, so adding to `now` later moves the time the backups
        // see.
        setBackupClock([&] { return now; });
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{"ADMIN"});
        MYDB_FIELDVALUE("User", "Password", Value{"secret1"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        // The main window is opened here without the login window, so the current user is set by
        // hand.
        _CURRENTUSER_ = "ADMIN";
        for (const char* name : {"ANA", "BIA"}) {
            test::fillAssociate(name);
            QVERIFY(MYDB_OPERATION("Insert", "Associate"));
        }
        // This backup holds ANA, BIA and one user. CAIO is entered after it, so the register and
        // the backup differ by one name that a restore must remove.
        QVERIFY(backupRegister().ok());
        now += 60;
        test::fillAssociate("CAIO");
        QVERIFY(MYDB_OPERATION("Insert", "Associate"));

        MainWindow w(1920, 1080, programCommands());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* button = w.findChild<QToolButton*>(QStringLiteral("btn_Backups"));
        QVERIFY(button);

        // A wrong password changes nothing; the right one puts the backup back.
        for (const char* password : {"wrong", "secret1"}) {
            failures.clear();
            // A message in this list is the sign that a pass has ended. If the first pass's
            // message stayed, the wait in the second pass would succeed at once.
            kit.shown.clear();
            // Each step is set up before the key that opens its window: that key runs the window's
            // modal loop and returns only when it has closed.
            whenShown("Menu_Backups", [&] {
                whenShown("Win_Restore", [&] {
                    auto* grid = QApplication::activeModalWidget()->findChild<QTableWidget*>("Grid_Backups");
                    // The register has three associates by now, so "2" can only be the count
                    // inside the backup. The refused first pass adds no backup, so the same single
                    // row is expected in both passes.
                    if (!grid || grid->rowCount() != 1 || grid->item(0, 1)->text() != "2" ||
                        grid->item(0, 3)->text() != "1")
                        failures << "the list does not show the one backup with its 2 associates and 1 user";
                    whenShown("Win_Password", [password] {
                        test::typeText(QString::fromLatin1(password));
                        test::press(Qt::Key_Return);
                    });
                    test::press(Qt::Key_Return);
                });
                // Two Downs and Return lead to the entry that opens Win_Restore. An entry added
                // above it in the menu changes the number of presses needed.
                test::press(Qt::Key_Down);
                test::press(Qt::Key_Down);
                test::press(Qt::Key_Return);
            });
            QTest::mouseClick(button, Qt::LeftButton); // the Backups button: its menu
            QTRY_VERIFY_WITH_TIMEOUT(!kit.shown.empty(), 10000);
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
            // Converted to std::string because comparing two char pointers would compare
            // addresses, not text.
            if (std::string(password) == "wrong") {
                QCOMPARE(kit.shown.back().text, std::string("The password was not given right. Nothing was changed."));
                // CAIO still being there shows that nothing was restored, and the count of one
                // shows that a refused password leaves no extra backup behind.
                QCOMPARE(names(), (std::set<std::string>{"ANA", "BIA", "CAIO"}));
                QCOMPARE(listBackups(backupFolder()).size(), size_t(1));
            } else {
                QVERIFY2(kit.shown.back().text.find("was put back") != std::string::npos,
                         kit.shown.back().text.c_str());
                QCOMPARE(names(), (std::set<std::string>{"ANA", "BIA"}));
                const std::vector<BackupFile> all = listBackups(backupFolder());
                QCOMPARE(all.size(), size_t(2));
                // The first in the list is the backup made by the restore, one minute after the
                // other by the test clock. It has ANA, BIA and CAIO, hence 3.
                QCOMPARE(countRecords(all.front().path).associates, std::optional<std::int64_t>(3));
            }
        }
        setBackupClock(nullptr);
    }

    // A backup saved elsewhere with "Back up now" when the register had no users yet (the first
    // start's), put back with "Another file…" after two associates and the first user were entered:
    // the confirmation says what goes and where the register as it is now is kept, and the user
    // stays, password and all.
    void restoreAnotherFileKeepsTodaysUsersAndSaysWhatGoes() {
        test::QtTestKit kit;
        failures.clear();
        fixture.fresh();
        std::time_t now = std::time(nullptr);
        setBackupClock([&] { return now; });
        for (const char* name : {"ANA", "BIA"}) {
            test::fillAssociate(name);
            QVERIFY(MYDB_OPERATION("Insert", "Associate"));
        }
        // Both the folder and the file name contain a space, so the path typed into the dialog
        // later must survive it.
        const fs::path elsewhere = fixture.dir().path() / "pen drive" / "register copy.Sqlite";
        fs::create_directories(elsewhere.parent_path());
        QVERIFY(backupDatabase(MYDATABASE()->oDb_.get(), elsewhere).ok());
        now += 60;
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{"ADMIN"});
        MYDB_FIELDVALUE("User", "Password", Value{"secret1"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        _CURRENTUSER_ = "ADMIN";
        for (const char* name : {"CAIO", "DORA"}) {
            test::fillAssociate(name);
            QVERIFY(MYDB_OPERATION("Insert", "Associate"));
        }
        // Joins login and password as stored, so the comparison after the restore also notices a
        // changed password.
        const auto users = [] {
            std::set<std::string> out;
            if (const std::optional<RowList> rows = MYDB_SELECT("User", "Login, Password"))
                for (size_t r = 0; r < rows->size(); ++r)
                    out.insert(rows->value(r, 0).text() + " " + rows->value(r, 1).text());
            return out;
        };
        const std::set<std::string> todaysUsers = users();
        QCOMPARE(todaysUsers.size(), size_t(1));

        MainWindow w(1920, 1080, programCommands());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QString confirmation;
        whenShown("Menu_Backups", [&] {
            whenShown("Win_Restore", [&] {
                auto* grid = QApplication::activeModalWidget()->findChild<QTableWidget*>("Grid_Backups");
                // The copy made above lies outside the Backups folder, so it must not be listed.
                if (!grid || grid->rowCount() != 0)
                    failures << "the list is not empty with no backup in the Backups folder";
                whenShown("Dlg_BackupFile", [&] {
                    whenShown("Win_Password", [&] {
                        // The labels are read before the password is typed, since Return closes
                        // the window that holds them.
                        for (const QLabel* label : QApplication::activeModalWidget()->findChildren<QLabel*>())
                            confirmation += label->text();
                        test::typeText(QStringLiteral("secret1"));
                        test::press(Qt::Key_Return);
                    });
                    test::typeText(QString::fromStdString(elsewhere.string()));
                    test::press(Qt::Key_Return);
                });
                test::press(Qt::Key_A, Qt::AltModifier); // Another file…
            });
            test::press(Qt::Key_Down);
            test::press(Qt::Key_Down);
            test::press(Qt::Key_Return);
        });
        QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("btn_Backups")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!kit.shown.empty(), 10000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QVERIFY2(kit.shown.back().text.find("was put back") != std::string::npos, kit.shown.back().text.c_str());
        // The register has four associates and the file two, so the confirmation must speak of the
        // 2 added since, CAIO and DORA.
        for (const std::string& said : {std::string("2 associates were added"),
                                        std::string("The users stay as they are now, with their passwords"),
                                        "kept as a backup in " + backupFolder().string()})
            QVERIFY2(confirmation.contains(QString::fromStdString(said)), qPrintable(confirmation));
        QCOMPARE(names(), (std::set<std::string>{"ANA", "BIA"}));
        // The file holds no users, so ADMIN is there afterwards only if the restore carries over
        // today's users.
        QCOMPARE(users(), todaysUsers);
        const std::vector<BackupFile> kept = listBackups(backupFolder());
        QCOMPARE(kept.size(), size_t(1));
        // The one file in the folder is the register just before the restore: ANA, BIA, CAIO and
        // DORA, hence 4.
        QCOMPARE(countRecords(kept.front().path).associates, std::optional<std::int64_t>(4));
        setBackupClock(nullptr);
    }
};

// Creates the QApplication and runs the private slots one after another on a single object, which
// is why the two tests share its members.
QTEST_MAIN(BackupsScreen)
#include "test_backups_screen.moc"
