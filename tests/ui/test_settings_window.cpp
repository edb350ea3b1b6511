// The settings window as a user works it, by the keyboard: the minutes typed, the size chosen with
// the arrow keys, Save by Enter; what it saved is what the program reads at its next start, and
// Esc saves nothing.
#include "appdata/Settings.h"
#include "kit/ModalWindow.h"
#include "ui/SettingsWindow.h"

#include "support/QtTestKit.h"
#include "support/TempDir.h"
#include "support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

#include <fstream>

using namespace reg;

class TestSettingsWindow : public QObject {
    Q_OBJECT

    // Runs `keys` inside the window's modal loop, once it has come up.
    static void whenShown(std::function<void(QWidget*)> keys) {
        QTimer::singleShot(0, [keys] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String("Win_Settings") || !w->isVisible()) {
                whenShown(keys); // not up yet
                return;
            }
            QVERIFY(QTest::qWaitForWindowActive(w));
            keys(w);
        });
    }

private slots:
    void typedAndChosenByTheKeysAndKeptForTheNextStart() {
        test::TempWorkDir dir;
        test::QtTestKit kit;
        QString shownSize;
        int offered = 0;
        whenShown([&](QWidget* w) {
            QCOMPARE(QApplication::focusWidget(), w->findChild<QSpinBox*>("Spn_IdleLock"));
            shownSize = w->findChild<QComboBox*>("Cmb_Size")->currentText();
            // 200 % would make the main window taller than this screen of 1080 pixels.
            offered = w->findChild<QComboBox*>("Cmb_Size")->count();
            test::typeText(QStringLiteral("25"));
            test::press(Qt::Key_Tab);
            test::press(Qt::Key_Down);
            test::press(Qt::Key_Down);
            test::press(Qt::Key_Tab); // the language, below the size
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Cmb_Language"));
            test::press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Btn_Save"));
            test::press(Qt::Key_Return);
        });
        const std::optional<ProgramSettings> saved = openSettings(QSize(960, 600));
        QCOMPARE(shownSize, QStringLiteral("100 %"));
        QCOMPARE(offered, 3);
        QVERIFY(saved);
        QCOMPARE(saved->idleLockMinutes, 25);
        QCOMPARE(saved->interfaceSize, 150);
        const ProgramSettings read = readSettings(settingsFile());
        QCOMPARE(read.idleLockMinutes, 25);
        QCOMPARE(read.interfaceSize, 150);

        // Shown again as saved; changed and left with Esc, nothing is written.
        int shownMinutes = 0;
        whenShown([&](QWidget* w) {
            shownMinutes = w->findChild<QSpinBox*>("Spn_IdleLock")->value();
            shownSize = w->findChild<QComboBox*>("Cmb_Size")->currentText();
            test::typeText(QStringLiteral("0"));
            test::press(Qt::Key_Escape);
        });
        QVERIFY(!openSettings(QSize(960, 600)));
        QCOMPARE(shownMinutes, 25);
        QCOMPARE(shownSize, QStringLiteral("150 %"));
        QCOMPARE(readSettings(settingsFile()).idleLockMinutes, 25);
        QCOMPARE(kit.shown.size(), size_t(0));
    }

    void aFileThatCannotBeWrittenIsToldAndTheWindowStays() {
        test::TempWorkDir dir;
        test::QtTestKit kit;
        // A folder where the file should be: the file cannot be written.
        std::filesystem::create_directory(settingsFile());
        std::filesystem::create_directory(settingsFile() / "x");
        bool stayed = false;
        whenShown([&](QWidget* w) {
            test::typeText(QStringLiteral("5"));
            test::press(Qt::Key_Tab);
            test::press(Qt::Key_Tab);
            test::press(Qt::Key_Tab);
            test::press(Qt::Key_Return);
            stayed = w->isVisible();
            test::press(Qt::Key_Escape);
        });
        QVERIFY(!openSettings(QSize(960, 600)));
        QVERIFY(stayed);
        QCOMPARE(kit.shown.size(), size_t(1));
        QCOMPARE(kit.shown[0].title, std::string("Settings"));
    }
};

QTEST_MAIN(TestSettingsWindow)
#include "test_settings_window.moc"
