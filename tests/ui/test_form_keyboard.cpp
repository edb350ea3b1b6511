// The record form as a clerk types it: every value enters through key presses into whatever has
// the focus, starting from the form as it opens, and Save is a mouse click or Enter. Typed dates,
// the blank date box, Enter and Tab through the form, Escape on an open list, Enter on buttons,
// tooltips, values already registered, why a field is refused, and passwords kept on a change.
#include "ui/Rot_Form.h"

#include "appdata/Passwords.h"
#include "kit/ModalWindow.h"
#include "kit/Widgets.h"
#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

using reg::test::child;

using namespace reg;
using namespace reg::test;

namespace {

// From the focus in Birth (or before it), the other required fields, by Enter and typing.
bool typeTheRestOfAnAssociate() {
    // The comma operator types into the field that has the focus, then hands the result of the
    // next enterUntil() to &&, so the chain stops at the first field that cannot be reached. The
    // closing true stands in for a last field: after CENTRO the focus stays in Res_District, with
    // no Enter pressed there.
    return enterUntil("RG") && (typeText(QStringLiteral("12345")), enterUntil("Cpf")) &&
           (typeText(QStringLiteral("52998224725")), enterUntil("Res_Address")) &&
           (typeText(QStringLiteral("RUA DA PAZ")), enterUntil("Res_District")) &&
           (typeText(QStringLiteral("CENTRO")), true);
}

// Takes displayText() because QLineEdit leaves the blanks of an input mask out of text(), while
// the expected strings count them: "5 /3 /1950" and "15/11/50  " show which positions were left
// unfilled.
QString birthShown(RecordForm& f) {
    return child<DateBox>(f, "Birth")->editor()->displayText();
}

} // namespace

// Each test brings the table's record to its starting state with MYDB_OPERATION, opens a
// RecordForm on it and drives the form by keys and clicks. The outcome is then read in three
// places: the form's result(), the messages gathered in kit->shown, and the database itself.
class TestFormKeyboard : public QObject {
    Q_OBJECT

private:
    // Made fresh before each test, so record numbers start again at 1; the tests rely on this when
    // they look up Matricula 1, 2 or 3.
    ScreenFixture fixture;
    // A new kit for each test starts with no messages and no prepared answers. Within one test the
    // messages add up unless the test clears them, so the index into shown depends on what was
    // refused earlier.
    std::unique_ptr<QtTestKit> kit;

    // Stores an associate without going through the form. The other required fields all get "X",
    // so the records made here differ by name and birth alone. A QVERIFY that fails here marks the
    // test as failed but returns only from this helper, not from the test that called it.
    void insertAssociate(const char* name, Date birth) {
        MYDB_OPERATION("Start", "Associate");
        MYDB_FIELDVALUE("Associate", "Name", Value{name});
        MYDB_FIELDVALUE("Associate", "Birth", Value{birth});
        MYDB_FIELDVALUE("Associate", "Gender", Value{1});
        for (const char* field : {"RG", "Cpf", "Res_Address", "Res_District"})
            MYDB_FIELDVALUE("Associate", field, Value{"X"});
        QVERIFY(MYDB_OPERATION("Insert", "Associate"));
    }
    // Asks the database and not the form, so it shows what was really saved. A failed query, or a
    // number of rows other than one, gives an empty Value, which then fails the caller's
    // comparison with the value it expects.
    Value stored(const std::string& column, int matricula) {
        auto rows = fixture.query("SELECT " + column + " FROM Associate WHERE Matricula=" + std::to_string(matricula));
        return rows && rows->size() == 1 ? rows->value(0, 0) : Value{};
    }

private slots:
    // QtTest calls this before each test slot and cleanup() after it.
    void init() {
        fixture.fresh();
        kit = std::make_unique<QtTestKit>();
    }
    void cleanup() { kit.reset(); }

    // Two empty dates steer each case. An empty before means a new record, otherwise an existing
    // one is changed; an empty stored means that Save must refuse the date, otherwise it is the
    // date expected in the database.
    void typedDatesAreStoredAsTypedOrRefusedUnchanged() {
        const struct {
            const char* name;
            Date before; // on a change form, the date the box shows when it opens
            const char* keys;
            const char* shown;
            Date stored; // the empty date: refused
        } cases[] = {
            {"with slashes", {}, "15/11/1950", "15/11/1950", Date::fromYmd(1950, 11, 15)},
            {"day and month below ten", {}, "05/03/1950", "05/03/1950", Date::fromYmd(1950, 3, 5)},
            {"digits only over another date", Date::fromYmd(1950, 2, 5), "31121949", "31/12/1949",
             Date::fromYmd(1949, 12, 31)},
            {"slashes over another date", Date::fromYmd(1950, 2, 5), "15/11/1950", "15/11/1950",
             Date::fromYmd(1950, 11, 15)},
            {"one-digit day and month", {}, "5/3/1950", "5 /3 /1950", Date::fromYmd(1950, 3, 5)},
            {"two-digit year of the 1900s", {}, "15/11/50", "15/11/50  ", Date::fromYmd(1950, 11, 15)},
            {"two-digit year of the 2000s", {}, "01/01/49", "01/01/49  ", Date::fromYmd(2049, 1, 1)},
            {"29 February of a leap year", {}, "29022024", "29/02/2024", Date::fromYmd(2024, 2, 29)},
            {"30 February", {}, "30021950", "30/02/1950", {}},
            {"31 April", {}, "31/04/2024", "31/04/2024", {}},
            {"29 February of a common year", Date::fromYmd(1950, 2, 5), "29021951", "29/02/1951", {}},
            {"a year cut short", {}, "15/11/195", "15/11/195 ", {}},
        };
        // The number of the last associate stored. Only a stored record moves it on: the eight
        // accepted cases bring it to 8, the two refused inserts after them leave it there, and the
        // 29 February change then creates and reads record 9.
        int matricula = 0;
        for (const auto& c : cases) {
            const bool change = !c.before.isEmpty();
            if (change) {
                // The number in the name keeps it unique, as a name already registered would be
                // refused. The counter itself goes up in the next line, where the record just made
                // is read for the form to open on.
                insertAssociate(("BEFORE " + std::to_string(matricula + 1)).c_str(), c.before);
                QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=" + std::to_string(++matricula)));
            } else {
                MYDB_OPERATION("Start", "Associate");
            }
            // Taken after the record to be changed has been inserted, so that an equal count after
            // a refusal means the form added nothing.
            const size_t count = *MYDB_COUNT("Associate");
            RecordForm f("Associate", change ? "Update" : "Insert", 960, 540);
            test::showForm(f);
            QVERIFY2(focusName() == "Name", c.name);
            // A refused case leaves its name unused, so the next may take it again: "30 February"
            // and "31 April" both type CASE 9. On a change the name stays as it is.
            if (!change)
                typeText(QStringLiteral("CASE %1").arg(matricula + 1));
            QVERIFY2(enterUntil("Gender"), c.name);
            // A new record needs a gender chosen from the list; a changed one already has the 1
            // that insertAssociate() gave it.
            if (!change)
                press(Qt::Key_Down);
            QVERIFY2(enterUntil("Birth"), c.name);
            // Typing starts at the first digit whatever the box shows, and the slashes may be
            // typed or left out: 31121949 over 05/02/1950 reads 31/12/1949.
            typeText(QString::fromLatin1(c.keys));
            // Checked before Save, because the box shows the keys as typed and judges nothing yet:
            // 30/02/1950 stands there in full. A two-digit year also stays short in the box and is
            // completed only in the stored date, 50 becoming 1950 and 49 becoming 2049.
            QVERIFY2(birthShown(f) == QLatin1String(c.shown), qPrintable(QString(c.name) + ": " + birthShown(f)));
            if (!change)
                QVERIFY2(typeTheRestOfAnAssociate(), c.name);
            // The focus is still in the field typed last, Birth on a change and Res_District on a
            // new record, so Save has to take that text without an Enter to confirm it.
            click(child<QToolButton>(f, "Btn_Save"));

            if (!c.stored.isEmpty()) {
                // The text of the first message is added to the failure report, since an
                // unexpected refusal explains itself there. The test for empty keeps shown[0] from
                // being read when there is no message.
                QVERIFY2(f.result() == (change ? "Update" : "Insert"),
                         (std::string(c.name) + ": " + (kit->shown.empty() ? "" : kit->shown[0].text)).c_str());
                if (!change)
                    ++matricula;
                QVERIFY2(stored("Birth", matricula) == Value{c.stored}, c.name);
                QVERIFY2(kit->shown.empty(), c.name);
                continue;
            }
            QVERIFY2(kit->shown.size() == 1, c.name);
            QCOMPARE(kit->shown[0].text,
                     std::string("The field  'Birth' is invalid!\nIt is not a valid date: type it as "
                                 "day/month/year, for example 15/11/1950."));
            QCOMPARE(kit->shown[0].title, std::string("Validation"));
            QVERIFY2(f.window()->isVisible(), c.name);
            // On a new record the typing ended on the address page, so the form has to turn back
            // to the first page before it can put the focus in Birth.
            QCOMPARE(child<QTabWidget>(f, "Win_Tab")->currentIndex(), 0);
            QVERIFY2(focusName() == "Birth", c.name);
            QVERIFY2(birthShown(f) == QLatin1String(c.shown), c.name); // nothing changed silently
            QCOMPARE(*MYDB_COUNT("Associate"), count);
            if (change)
                QCOMPARE(stored("Birth", matricula), Value{c.before});
            // The kit serves the whole table of cases, and the next one counts its messages from
            // zero. The refused form is also still open at this point.
            kit->shown.clear();
            f.window()->release();
        }
    }

    void theBlankDateBoxIsReachedTypedAndToggledFromTheKeyboard() {
        MYDB_OPERATION("Start", "Associate");
        RecordForm f("Associate", "Insert", 960, 540);
        test::showForm(f);
        typeText(QStringLiteral("JOÃO DA CONCEIÇÃO"));
        QVERIFY(enterUntil("Gender"));
        // Down chooses a gender and Enter goes on to the next control.
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QCOMPARE(focusName(), QStringLiteral("Birth")); // blank, and still reached
        auto* check = child<DateBox>(f, "Birth")->checkBox();
        QVERIFY(!check->isChecked());
        // Goes out of the blank box backwards and in again forwards, so that it is shown to be a
        // stop in the Tab order both ways while its check box is off.
        press(Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("Gender"));
        press(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("Birth"));

        typeText(QStringLiteral("1"));
        QVERIFY(check->isChecked()); // a digit starts a date
        // Space takes back the date that the digit began: the check box goes off, the mask is left
        // with its slashes alone, and the focus stays so that typing can go on.
        press(Qt::Key_Space);
        QVERIFY(!check->isChecked());
        QCOMPARE(birthShown(f), QStringLiteral("  /  /    "));
        QCOMPARE(focusName(), QStringLiteral("Birth"));

        // Saved blank: the reason, and the focus back in the box, ready to type.
        QVERIFY(typeTheRestOfAnAssociate());
        click(child<QToolButton>(f, "Btn_Save"));
        QCOMPARE(kit->shown.size(), size_t(1));
        QCOMPARE(kit->shown[0].text, std::string("The field  'Birth' is invalid!\nIt must be filled in: it cannot be "
                                                 "left empty."));
        QCOMPARE(child<QTabWidget>(f, "Win_Tab")->currentIndex(), 0);
        QCOMPARE(focusName(), QStringLiteral("Birth"));
        typeText(QStringLiteral("02081953"));
        QVERIFY(check->isChecked());
        // The age follows the typed date before anything is saved. Someone born on 2 August 1953
        // is 73 from 2 August 2026 to 1 August 2027, so the day taken as today must lie in that
        // year.
        QCOMPARE(child<QLabel>(f, "Age")->text(), QStringLiteral("73 years"));
        click(child<QToolButton>(f, "Btn_Save"));
        QCOMPARE(f.result(), std::string("Insert"));
        // Record 1, because the refused Save before this one stored nothing and used no number.
        QCOMPARE(stored("Birth", 1), Value{Date::fromYmd(1953, 8, 2)});
        QCOMPARE(stored("Name", 1), Value{"JOÃO DA CONCEIÇÃO"});
    }

    void escapeClosesAnOpenListAndOnlyThenTheForm() {
        MYDB_OPERATION("Start", "Associate");
        RecordForm f("Associate", "Insert", 960, 540);
        test::showForm(f);
        typeText(QStringLiteral("ANA"));
        for (const char* list : {"Gender", "BloodType"}) {
            QVERIFY(enterUntil(list));
            // Alt+Down opens the list of a combo box without choosing another item.
            press(Qt::Key_Down, Qt::AltModifier);
            QVERIFY2(QApplication::activePopupWidget(), list);
            press(Qt::Key_Escape);
            QVERIFY2(!QApplication::activePopupWidget(), list);
            QVERIFY2(f.window()->isVisible(), list);
        }
        QCOMPARE(child<QLineEdit>(f, "Name")->text(), QStringLiteral("ANA"));
        // A press that closed the list and whose release never came is no reason to keep the
        // next Escape from the form.
        press(Qt::Key_Down, Qt::AltModifier);
        QVERIFY(QApplication::activePopupWidget());
        // The two Escapes are given explicit times, 1000 and 2000, so that the second counts as a
        // later press of its own although the first was never released.
        pressAt(Qt::Key_Escape, 1000, false);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY(f.window()->isVisible());
        kit->answers = {true}; // "ANA" was typed: the form asks before it throws it away
        pressAt(Qt::Key_Escape, 2000);
        // The whole list is compared, so the question must have been asked exactly once; the
        // Escapes that closed a list asked nothing.
        QCOMPARE(kit->noByDefault, std::vector<std::string>{"Discard the changes to this record?"});
        QVERIFY(!f.window()->isVisible());
        QCOMPARE(f.result(), std::string(""));
    }

    void ctrlTabTurnsThePageFromAnyControlAndTheFocusGoesAlong() {
        MYDB_OPERATION("Start", "Associate");
        RecordForm f("Associate", "Insert", 960, 540);
        test::showForm(f);
        auto* tabs = child<QTabWidget>(f, "Win_Tab");
        const int n = tabs->count();
        // With only two pages, the next and the previous page would be the same one, and the loop
        // could not tell forwards from backwards.
        QVERIFY(n > 2);
        auto focusOnShownPage = [tabs] { return tabs->currentWidget()->isAncestorOf(QApplication::focusWidget()); };
        // A list box would take Ctrl+Tab as a letter to search for.
        for (const char* control : {"Name", "Gender", "Res_Backyard"}) {
            QVERIFY2(enterUntil(control), control);
            const int page = tabs->currentIndex();
            press(Qt::Key_Tab, Qt::ControlModifier);
            // The pages go round: with n pages, the one after page n - 1 is page 0.
            QVERIFY2(tabs->currentIndex() == (page + 1) % n, control);
            QVERIFY2(focusOnShownPage(), control);
            // Qt reports Shift+Tab as Key_Backtab, so Ctrl+Shift+Tab is sent as that key with both
            // modifiers.
            press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY2(tabs->currentIndex() == page, control);
            QVERIFY2(focusOnShownPage(), control);
        }
        // One page back and two forward, without a stop to check in between: the focus has to
        // follow through several turns in a row, ending one page after the start.
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        press(Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(focusOnShownPage());
        QCOMPARE(child<QLineEdit>(f, "Name")->text(), QString()); // nothing typed anywhere by the keys
    }

    void enterOnTheLastFieldReachesSaveAndEnterPressesIt() {
        {
            MYDB_OPERATION("Start", "Activity_Table");
            RecordForm f("Activity_Table", "Insert", 960, 540);
            test::showForm(f);
            typeText(QStringLiteral("DANCE"));
            // The first Enter only leaves the text box and lands on Save; the second one presses
            // it.
            press(Qt::Key_Return);
            QCOMPARE(focusName(), QStringLiteral("Btn_Save"));
            press(Qt::Key_Return);
            QCOMPARE(f.result(), std::string("Insert"));
            QVERIFY(!f.window()->isVisible());
            QCOMPARE(fixture.query("SELECT Actv_Description FROM Activity_Table")->value(0, 0), Value{"DANCE"});
        }
        {
            // Enter on Cancel cancels.
            MYDB_OPERATION("Start", "Activity_Table");
            RecordForm g("Activity_Table", "Insert", 960, 540);
            test::showForm(g);
            typeText(QStringLiteral("SWIM"));
            press(Qt::Key_Return);
            press(Qt::Key_Tab);
            QCOMPARE(focusName(), QStringLiteral("Btn_Close"));
            kit->answers = {true}; // "SWIM" was typed: discarding it is asked first
            press(Qt::Key_Return);
            QCOMPARE(kit->noByDefault.size(), size_t(1));
            QVERIFY(!g.window()->isVisible());
            // Only DANCE from the block above is there, so the discarded SWIM was not stored.
            QCOMPARE(*MYDB_COUNT("Activity_Table"), size_t(1));
        }
    }

    void aTextBoxTooltipKeepsTheProgramsStyle() {
        MYDB_OPERATION("Start", "Activity_Table");
        RecordForm f("Activity_Table", "Insert", 960, 540);
        test::showForm(f);
        auto* box = child<QLineEdit>(f, "Actv_Description");
        const QPoint at = box->rect().center();
        QTest::mouseMove(box, at);
        // The tooltip event is sent straight to the box, so the test need not wait for the delay
        // of a real hover.
        QHelpEvent hover(QEvent::ToolTip, at, box->mapToGlobal(at));
        QApplication::sendEvent(box, &hover);
        QWidget* tip = nullptr;
        // The tooltip may take a moment to show, so QTRY_VERIFY runs the search again until it
        // succeeds or times out. Qt's tooltip class is private and can only be recognised by its
        // name, QTipLabel; the search leaves the widget found in tip.
        QTRY_VERIFY([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel") && w->isVisible())
                    tip = w;
            return tip != nullptr;
        }());
        // The pixel is taken close to the left edge at half the height, to meet the background
        // colour and not the text.
        const QImage picture = tip->grab().toImage();
        QCOMPARE(QColor(picture.pixel(3, picture.height() / 2)), QColor(193, 224, 255));
    }

    void aValueAlreadyRegisteredNamesTheRecordThatHasIt() {
        // ANA becomes record 1 and BIA record 2. The refused form below uses no number, so ANA
        // MARIA is record 3, and the messages name these numbers.
        insertAssociate("ANA", Date::fromYmd(1950, 1, 1));
        insertAssociate("BIA", Date::fromYmd(1951, 1, 1));
        {
            MYDB_OPERATION("Start", "Associate");
            RecordForm f("Associate", "Insert", 960, 540);
            test::showForm(f);
            typeText(QStringLiteral("ANA"));
            QVERIFY(enterUntil("Gender"));
            press(Qt::Key_Down);
            QVERIFY(enterUntil("Birth"));
            typeText(QStringLiteral("03021951"));
            QVERIFY(typeTheRestOfAnAssociate());
            QCOMPARE(child<QTabWidget>(f, "Win_Tab")->currentIndex(), 1); // Enter went on to the address
            click(child<QToolButton>(f, "Btn_Save"));
            QCOMPARE(kit->shown.size(), size_t(1));
            QCOMPARE(kit->shown[0].text,
                     std::string("The field  'Full Name' is invalid!\n\"ANA\" is already registered, in "
                                 "the record with Matriculation 1."));
            QCOMPARE(child<QTabWidget>(f, "Win_Tab")->currentIndex(), 0);
            QCOMPARE(focusName(), QStringLiteral("Name"));
            // A refusal turns the page but keeps what was typed on the others, so only the name
            // has to be corrected.
            QCOMPARE(child<QLineEdit>(f, "Res_District")->text(), QStringLiteral("CENTRO"));
            typeText(QStringLiteral("ANA MARIA")); // the name is selected: typing replaces it
            click(child<QToolButton>(f, "Btn_Save"));
            QCOMPARE(f.result(), std::string("Insert"));

            // On a change, the record's own value is no clash; another's is.
        }
        {
            QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=2"));
            RecordForm same("Associate", "Update", 960, 540);
            test::showForm(same);
            // BIA is saved under her own unchanged name, which the check for duplicates must not
            // count against her.
            click(child<QToolButton>(same, "Btn_Save"));
            QCOMPARE(same.result(), std::string("Update"));
        }
        {
            QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=2"));
            RecordForm clash("Associate", "Update", 960, 540);
            test::showForm(clash);
            typeText(QStringLiteral("ANA MARIA"));
            click(child<QToolButton>(clash, "Btn_Save"));
            // The second message in this test: the first came from the new record, and saving BIA
            // unchanged added none.
            QCOMPARE(kit->shown.size(), size_t(2));
            QCOMPARE(kit->shown[1].text, std::string("The field  'Full Name' is invalid!\n\"ANA MARIA\" is already "
                                                     "registered, in the record with Matriculation 3."));
            QCOMPARE(stored("Name", 2), Value{"BIA"});
        }

        // Every table's unique values: an activity's description.
        MYDB_OPERATION("Start", "Activity_Table");
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCE"});
        QVERIFY(MYDB_OPERATION("Insert", "Activity_Table"));
        MYDB_OPERATION("Start", "Activity_Table");
        RecordForm a("Activity_Table", "Insert", 960, 540);
        test::showForm(a);
        typeText(QStringLiteral("DANCE"));
        click(child<QToolButton>(a, "Btn_Save"));
        // The message speaks of the field and of the record's key by their captions, "Description
        // of Activity" and "Activity Code", not by their column names.
        QCOMPARE(kit->shown.back().text, std::string("The field  'Description of Activity' is invalid!\n\"DANCE\" is "
                                                     "already registered, in the record with Activity Code 1."));
        QVERIFY(a.window()->isVisible());
    }

    // Each case breaks a single rule, so the one message expected names the rule that was applied.
    void aRefusedUserNameOrPasswordSaysWhy() {
        const struct {
            const char* name;
            const char* login;
            const char* password;
            const char* confirm;
            const char* message;
        } cases[] = {
            {"blank user name", "", "secret-1", "secret-1",
             "The field  'User Name' is invalid!\nIt must be filled in: it cannot be left empty."},
            {"blank inside the name", "AN A", "secret-1", "secret-1",
             "The field  'User Name' is invalid!\nIt has a blank inside: a user name is one word."},
            {"passwords differ", "ANA", "secret-1", "secret-T",
             "The field  'Confirm Password' is invalid!\nThe two passwords differ."},
        };
        for (const auto& c : cases) {
            RecordForm f("User", "Insert", 960, 540);
            test::showForm(f);
            typeText(QString::fromUtf8(c.login));
            // A blank or faulty user name does not hold the focus back: Enter still goes on to the
            // password, and the refusal comes only at Save.
            QVERIFY(enterUntil("Password"));
            typeText(QString::fromUtf8(c.password));
            QVERIFY(enterUntil("Confirm_Password"));
            typeText(QString::fromUtf8(c.confirm));
            // From the last field this Enter moves to Save, and the next one presses it.
            press(Qt::Key_Return);
            press(Qt::Key_Return); // on Save
            QVERIFY2(kit->shown.size() == 1, c.name);
            QCOMPARE(kit->shown[0].text, std::string(c.message));
            kit->shown.clear();
            f.window()->release();
        }
    }

    void aChangeWithThePasswordsLeftBlankKeepsTheStoredPassword() {
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{"ANA"});
        MYDB_FIELDVALUE("User", "Password", Value{"secret-1"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        // Queries again at each call, so each comparison sees what the table holds at that moment.
        // The text is copied into a std::string because the rows it is viewed in are gone once the
        // statement ends.
        auto storedPassword = [&] {
            return std::string(fixture.query("SELECT Password FROM User WHERE Login='ANA'")->textView(0, 0));
        };
        const std::string hash = storedPassword();
        // The password was given as plain text; what the insert left in the table must already be
        // a hash.
        QVERIFY(isPasswordHash(hash));

        {
            QVERIFY(MYDB_OPERATION("Read", "User", "Login='ANA'"));
            RecordForm f("User", "Update", 960, 540);
            test::showForm(f);
            QCOMPARE(child<QLineEdit>(f, "Password")->placeholderText(),
                     QStringLiteral("Leave blank to keep the password"));
            QCOMPARE(child<QLineEdit>(f, "Confirm_Password")->placeholderText(),
                     QStringLiteral("Leave blank to keep the password"));
            click(child<QToolButton>(f, "Btn_Save"));
            QVERIFY2(kit->shown.empty(), kit->shown.empty() ? "" : kit->shown[0].text.c_str());
            QCOMPARE(f.result(), std::string("Update"));
            // The stored text must be the very same, so the blank boxes were neither hashed nor
            // saved as an empty password.
            QCOMPARE(storedPassword(), hash);
        }

        // Typed in both, the new one is stored; in one only, refused.
        QVERIFY(MYDB_OPERATION("Read", "User", "Login='ANA'"));
        RecordForm one("User", "Update", 960, 540);
        test::showForm(one);
        QVERIFY(enterUntil("Password"));
        typeText(QStringLiteral("newpw-01"));
        // Confirm Password is still blank here. One box filled counts as a change of password, so
        // the two are compared and found to differ.
        click(child<QToolButton>(one, "Btn_Save"));
        QCOMPARE(kit->shown.size(), size_t(1));
        QCOMPARE(kit->shown[0].text,
                 std::string("The field  'Confirm Password' is invalid!\nThe two passwords differ."));
        QCOMPARE(storedPassword(), hash);
        QCOMPARE(focusName(), QStringLiteral("Confirm_Password"));
        // The refusal left the focus in the box to be filled and kept the first password, so
        // typing the same text here completes the pair.
        typeText(QStringLiteral("newpw-01"));
        click(child<QToolButton>(one, "Btn_Save"));
        QCOMPARE(one.result(), std::string("Update"));
        QVERIFY(storedPassword() != hash);
        // A hash cannot be compared with the plain text, so the new password is checked through
        // verifyPassword().
        QVERIFY(verifyPassword(storedPassword(), "newpw-01"));
    }
};

// Creates the QApplication and runs the private slots in the order they are declared. The moc
// output is included below because a class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(TestFormKeyboard)
#include "test_form_keyboard.moc"
