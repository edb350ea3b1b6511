// A field's actions on the record form: the form runs the actions the dictionary compiled when it
// was prepared, and an action text that did not compile was told of once then, never again as
// forms open.
#include "ui/Rot_Form.h"

#include "core/Expr.h"
#include "kit/ModalWindow.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QLineEdit>
#include <QTest>

using namespace reg;

// Compares a log of field actions with the keys that should have caused them. NOTE_ACTION,
// registered once for the whole run, appends its argument to ran, so the order of the entries is
// the order in which the form fired the actions. The test first builds a table with three good
// actions and one broken one, has it checked, then opens the form twice. The kit collects the
// messages shown, and it must hold one after the check and none after the openings.
class TestFieldActions : public QObject {
    Q_OBJECT

private:
    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;
    std::vector<std::string> ran; // what the actions noted, in order

private slots:
    void initTestCase() {
        exprRegister("NOTE_ACTION", [this](const List& args) {
            ran.push_back(args.empty() ? "" : args[0].text());
            return Value{};
        });
    }
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        ran.clear();
    }
    void cleanup() { kit.reset(); }

    void theFormRunsTheCompiledActionsAndNeverReportsABadOneAgain() {
        DSQLite* d = MYDATABASE();
        d->_Table("Extra", "Extra Things");
        d->_Field("Extra", {.cName = "Good",
                            .cType = "C",
                            .nLen = 10,
                            .cOnGotFocus = "NOTE_ACTION('entered')",
                            .cOnLostFocus = "NOTE_ACTION('left')",
                            .cOnChangeText = "NOTE_ACTION('changed')"});
        d->_Field("Extra", {.cName = "Bad", .cType = "C", .nLen = 10, .cOnChangeText = "NOTE_ACTION(("});
        // Of the four action texts only NOTE_ACTION(( cannot compile, so one message is expected,
        // naming field Bad.
        TABLE_CHECK(*d->_GetTable("Extra")); // the table's part of preparing the dictionary
        QCOMPARE(kit->shown.size(), size_t(1));
        QCOMPARE(kit->shown[0].title, std::string("Data Dictionary"));
        QVERIFY2(kit->shown[0].text.starts_with("The change action of field Bad of table Extra"),
                 kit->shown[0].text.c_str());

        kit->shown.clear();
        // The second opening shows that opening a form neither reports Bad again nor spoils the
        // compiled actions of Good.
        for (int opening = 1; opening <= 2; ++opening) {
            ran.clear();
            RecordForm f("Extra", "Insert", 960, 540);
            test::showForm(f);
            QCOMPARE(test::focusName(), QStringLiteral("Good"));
            QVERIFY(!ran.empty() && ran.back() == "entered");
            // Drops the entry made by the opening itself, so the list compared below holds just
            // what the keys cause.
            ran.clear();
            test::typeText(QStringLiteral("ab"));
            test::press(Qt::Key_Tab);
            QCOMPARE(test::focusName(), QStringLiteral("Bad"));
            test::typeText(QStringLiteral("cd"));
            QCOMPARE(f.window()->findChild<QLineEdit*>(QStringLiteral("Bad"))->text(), QStringLiteral("cd"));
            test::press(Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(test::focusName(), QStringLiteral("Good"));
            // The letters a and b give two changes, Tab gives left, and Shift+Tab back gives
            // entered. The c and d typed in Bad add nothing.
            QCOMPARE(ran, (std::vector<std::string>{"changed", "changed", "left", "entered"}));
            QCOMPARE(kit->shown.size(), size_t(0));
        }
    }
};

QTEST_MAIN(TestFieldActions)
#include "test_field_actions.moc"
