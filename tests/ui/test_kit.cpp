// The kit on Qt: controls found by window and control name, the "Value" of each kind of
// control read and set, releasing a window, and the Enter navigation.
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/QtKit.h"
#include "kit/Widgets.h"
#include "support/QtTestKit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace reg;

// Drives the kit's controls and dialogs through Qt's test event functions and checks what comes
// back. Tests of plain windows build a ModalWindow on the stack and send keys to its children.
// Tests of the boxes use QtKit itself, whose calls block until the box closes, so a timer queued
// before the call inspects and answers the box from inside its event loop. What the timer sees is
// written to locals and compared after the call returns. No state is kept in the class between
// tests.
class TestKit : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, ahead of the first test, so the settings are in place before a
    // control is built.
    void initTestCase() { installProgramSettings(); }

    void valuesOfEachKindOfControl() {
        test::QtTestKit k;
        ModalWindow w(QStringLiteral("Win_Test"));
        auto* text = new QLineEdit(&w);
        text->setObjectName("Text");
        auto* masked = new QLineEdit(&w);
        masked->setObjectName("Masked");
        // The mask must be in place before the value is set; the dash belongs to the value read
        // back, so "12-34" returns whole and not as "1234".
        masked->setInputMask(inputMaskOf("99-99"));
        auto* plain = new NumericEdit(&w);
        plain->setObjectName("Plain");
        auto* money = new NumericEdit(&w);
        money->setObjectName("Money");
        money->setPicture("9999.99");
        auto* date = new DateBox(true, &w);
        date->setObjectName("Date");
        auto* check = new QCheckBox(&w);
        check->setObjectName("Check");
        auto* combo = new QComboBox(&w);
        combo->setObjectName("Combo");
        combo->addItems({"a", "b", "c"});
        auto* label = new QLabel(&w);
        label->setObjectName("Label");
        auto* tab = new QTabWidget(&w);
        tab->setObjectName("Tab");
        // The tab widget takes ownership of its pages. Two pages are needed because the value
        // counts from one: 2 is the last page.
        tab->addTab(new QWidget, "1");
        tab->addTab(new QWidget, "2");

        // What is read can differ from what was set: Money takes 12.5 with 1 decimal and gives it
        // back with 2, as its picture 9999.99 has. Combo 3 is the last of three items, and 0 must
        // survive the round trip too.
        struct Case {
            const char* control;
            Value set;
            Value read;
        } cases[] = {
            {"Text", Value{" Ação "}, Value{" Ação "}},
            {"Masked", Value{"12-34"}, Value{"12-34"}},
            {"Plain", Value{-42}, Value{-42}},
            {"Money", Value{Number{12.5, 1}}, Value{Number{12.5, 2}}},
            {"Date", Value{Date::fromYmd(2024, 2, 29)}, Value{Date::fromYmd(2024, 2, 29)}},
            {"Date", Value{Date{}}, Value{Date{}}},
            {"Check", Value{true}, Value{true}},
            {"Combo", Value{3}, Value{3}},
            {"Combo", Value{0}, Value{0}},
            {"Label", Value{"73 years"}, Value{"73 years"}},
            {"Tab", Value{2}, Value{2}},
        };
        // The rows run in order on the same controls, so a later row overwrites an earlier one:
        // the empty date must wipe out 29 February 2024. The checks after the loop rely on these
        // last values.
        for (const auto& c : cases) {
            k.setControlValue("Win_Test", c.control, c.set);
            QVERIFY2(k.controlValue("Win_Test", c.control) == c.read, c.control);
        }
        QCOMPARE(money->text(), QStringLiteral("12.50"));
        QCOMPARE(date->editor()->displayText(), QStringLiteral("  /  /    ")); // the empty date shows no date
        k.setControlValue("Win_Test", "Date", Value{Date::fromYmd(1900, 3, 1)});
        QCOMPARE(date->editor()->displayText(), QStringLiteral("01/03/1900"));
        // An unknown control and an unknown window both read as a none value, without an error.
        QVERIFY(k.controlValue("Win_Test", "Nothing").isNone());
        QVERIFY(k.controlValue("Win_Nowhere", "Text").isNone());

        // A numeric box keeps digits and a leading minus sign only.
        plain->clear();
        plain->setFocus();
        // The box was emptied first, so the minus lands in front. Then 1 is kept, a dropped, 2
        // kept, the second minus dropped and 3 kept, giving -123.
        QTest::keyClicks(plain, "-1a2-3");
        QCOMPARE(plain->text(), QStringLiteral("-123"));

        w.show();
        QVERIFY(w.isVisible());
        k.releaseWindow("Win_Test");
        QVERIFY(!w.isVisible());
        // Releasing a window hides it but must not count as an ending.
        QCOMPARE(k.endings, 0);
    }

    void enterRunsTheActionThenMovesOnAndAButtonBecomesDefault() {
        ModalWindow w(QStringLiteral("Win_Enter"));
        auto* first = new QLineEdit(&w);
        auto* second = new QLineEdit(&w);
        auto* combo = new QComboBox(&w);
        combo->addItems({"x", "y"});
        auto* ok = new QPushButton(QStringLiteral("Ok"), &w);
        int actions = 0, pressed = 0;
        // The action belongs to the first box alone; the second gets none until later, so its
        // first Enter shows plain moving on.
        setEnterAction(first, [&] { ++actions; });
        QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
        w.show();
        w.activateWindow();
        // Qt reports a focus widget only for the active window, so the focus checks below need
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        first->setFocus();

        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(actions, 1);
        QCOMPARE(QApplication::focusWidget(), second);
        // The keypad's Enter has its own key code, different from Return, and must move the focus
        // just the same.
        QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), combo);
        QTest::keyClick(combo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ok);
        QVERIFY(ok->isDefault());
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(pressed, 1);

        // An action that moves the focus itself keeps it there.
        setEnterAction(second, [&] { first->setFocus(); });
        // Plain navigation would go from here to the combo, so ending on the first box shows that
        // nothing moved the focus after the action.
        second->setFocus();
        QTest::keyClick(second, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), first);
    }

    // The real boxes: looked at while they are up, then closed with the mouse as a user would.
    void aMessageBoxHasAProgramTitleAndNeverOutgrowsTheScreen() {
        // Must come before the table, which copies _NAMESYSTEM_ into the expected titles.
        createProgramValues();
        // The 300 letters in a row offer no space to break the line at, the hardest case for the
        // width.
        const std::string statement =
            "INSERT INTO Associate (Name,Gender,Birth,BloodType,RG,Cpf,Active,Reg_Date,Res_Backyard,Res_Address,"
            "Res_Number,Res_Complement,Res_District,Res_City,Res_UF,Res_Cep,Tel_DDD,Phone,Cel_DDD,Celular) VALUES ('" +
            std::string(300, 'A') + "')";
        struct Case {
            const char* name;
            std::string text, title;
            QString shownTitle;
            bool details;
        } cases[] = {
            {"no title", "Select a record", "", QString::fromStdString(_NAMESYSTEM_), false},
            {"own title", "Select a record", "Attention", QStringLiteral("Attention"), false},
            // A long line is wrapped on the box, not cut: nothing of it is put behind the details.
            {"an SQL statement", "Failed Recording Registry:\nTable Associate\n" + statement, "",
             QString::fromStdString(_NAMESYSTEM_), false},
        };
        QtKit k;
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        for (const auto& c : cases) {
            QString title, detailed;
            int width = 0;
            // Queued before message() blocks, so it fires once the box's own loop runs. The
            // captured locals outlive it because the call has not returned yet.
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                // Everything is copied out before the click, since the box closes with it.
                title = box->windowTitle();
                detailed = box->detailedText();
                width = box->frameGeometry().width();
                QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            });
            k.message(MessageKind::Stop, c.text, c.title);
            QVERIFY2(title == c.shownTitle, c.name);
            // Width starts at 0, so the lower bound also fails when the timer found no message
            // box.
            QVERIFY2(width > 0 && width <= screenWidth, qPrintable(QStringLiteral("%1: %2").arg(c.name).arg(width)));
            QVERIFY2(detailed == (c.details ? QString::fromStdString(c.text) : QString()), c.name);
        }
    }

    // Retry is the default: Enter retries; Cancel is the other button.
    void theRetryBoxRetriesOnEnterAndCancelsOnCancel() {
        QtKit k;
        for (bool retry : {true, false}) {
            QString buttons;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                // Button texts may carry the & of a keyboard shortcut; without removing it, a text
                // such as "Re&try" would not match.
                for (QAbstractButton* b : box->buttons())
                    buttons += b->text().remove(u'&') + u' ';
                if (retry)
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
                else
                    QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
            });
            // Enter must give true and the click on Cancel false, so the loop variable is also the
            // expected answer.
            QCOMPARE(k.retryOrCancel("The register is in use by another program", "Register in Use"), retry);
            QVERIFY2(buttons.contains(QStringLiteral("Retry")) && buttons.contains(QStringLiteral("Cancel")),
                     qPrintable(buttons));
        }
    }

    // A password typed unseen comes back as typed; Esc gives none.
    void aSecretIsTypedUnseenAndEscGivesNone() {
        QtKit k;
        for (bool typed : {true, false}) {
            bool hidden = false;
            QTimer::singleShot(0, [&] {
                QWidget* dialog = QApplication::activeModalWidget();
                auto* box = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
                if (!box)
                    return;
                hidden = box->echoMode() == QLineEdit::Password;
                dialog->activateWindow();
                // Keys go to whichever widget has the focus, so typing waits until the dialog is
                // active and the focus lies inside it.
                if (!QTest::qWaitForWindowActive(dialog) ||
                    !QTest::qWaitFor([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }))
                    return;
                if (!typed) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                    return;
                }
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Pw-2024 x!"));
                // Enter moves on to OK, as everywhere in the program, and presses it there.
                for (int i = 0; i < 3 && QApplication::activeModalWidget() == dialog; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            // Esc must give no value at all, which is distinct from an empty password.
            const std::optional<std::string> secret =
                k.askSecret("The password of the database user:", "Database Server");
            QVERIFY(hidden);
            QCOMPARE(secret, typed ? std::optional<std::string>("Pw-2024 x!") : std::nullopt);
        }
    }

    // Asked during start-up, under the splash, which stays on top: the box stays above it.
    void aBoxAskedWhileAWindowStaysOnTopIsAboveIt() {
        QtKit k;
        for (bool splash : {false, true}) {
            QWidget top(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
            if (splash)
                top.show();
            // Starts as the opposite of what is expected, so the comparison fails if the timer
            // never reached the box.
            bool onTop = !splash;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                QTest::mouseClick(box->button(QMessageBox::Retry), Qt::LeftButton);
            });
            QVERIFY(k.retryOrCancel("The register is in use by another program", "Register in Use"));
            QCOMPARE(onTop, splash);
        }
    }

    void escapeDoesNothingUnlessBound() {
        ModalWindow w(QStringLiteral("Win_Esc"));
        auto* box = new QLineEdit(&w);
        w.show();
        box->setFocus();
        // Sent before the hot key exists: the window must stay open, and this press is not in the
        // count checked at the end.
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY(w.isVisible());
        int escapes = 0;
        w.addHotKey(QKeySequence(Qt::Key_Escape), [&] { ++escapes; });
        // A Qt shortcut fires only in an active window, so the second Esc has to wait for
        // activation.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(box, Qt::Key_Escape);
        QCOMPARE(escapes, 1);
    }
};

// Supplies main(), which creates the application object and runs the private slots in the order
// they are declared.
QTEST_MAIN(TestKit)
#include "test_kit.moc"
