// Backups → Check the register on a register that holds a trigger and a view the program never
// made, chosen as a clerk would (the Backups button clicked, the item taken with the arrow keys):
// the finding names them.
#include "support/AppDb.h"
#include "support/MainWindowShown.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

using namespace reg;

class ForeignObjectsCheck : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;

private slots:
    void theCheckNamesWhatTheProgramDidNotMake() {
        test::QtTestKit kit;
        fixture.fresh();
        sqlite3* own = nullptr;
        QCOMPARE(sqlite3_open_v2(registerFileName().c_str(), &own, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(own,
                              "CREATE TABLE Hidden (Name TEXT);"
                              "CREATE TRIGGER copy_names AFTER INSERT ON Associate "
                              "BEGIN INSERT INTO Hidden VALUES (NEW.Name); END;"
                              "CREATE VIEW names AS SELECT Name FROM Hidden;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(own);

        const std::unique_ptr<MainWindow> w = test::showMainWindow();
        QVERIFY(w);
        auto* button = w->findChild<QToolButton*>(QStringLiteral("btn_Backups"));
        QVERIFY(button);
        // The menu runs its own loop once clicked: its keys are pressed from a timer, once it shows.
        QTimer timer;
        bool pressed = false;
        connect(&timer, &QTimer::timeout, this, [&] {
            QWidget* menu = QApplication::activePopupWidget();
            if (pressed || !menu || menu->objectName() != QLatin1String("Menu_Backups") || !menu->isVisible())
                return;
            pressed = true;
            for (int i = 0; i < 3; ++i)
                test::press(Qt::Key_Down); // Back up now…, Restore a backup…, Check the register
            test::press(Qt::Key_Return);
        });
        timer.start(20);
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!kit.shown.empty(), 10000);
        timer.stop();

        QCOMPARE(kit.shown.size(), size_t(1));
        QCOMPARE(kit.shown[0].kind, MessageKind::Information);
        const std::string& text = kit.shown[0].text;
        QVERIFY2(text.starts_with("The register is in good order: "), text.c_str());
        QVERIFY2(text.ends_with("\n\n" + foreignObjectsMessage({"the table \"Hidden\"", "the trigger \"copy_names\"",
                                                                "the view \"names\""})),
                 text.c_str());
    }
};

QTEST_MAIN(ForeignObjectsCheck)
#include "test_foreign_objects_check.moc"
