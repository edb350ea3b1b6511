// The record form on real widgets: window, pages, controls and their settings, the opening
// action of a "Delete" form, Escape, the focus, and storing through the buttons.
#include "ui/Rot_Form.h"

#include "ui/Rot_Grid.h"

#include "kit/ModalWindow.h"
#include "kit/Widgets.h"
#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using reg::test::child;

using namespace reg;

// Drives the record form on real widgets, from the record buffer to the stored row. A test fills
// the buffer, mostly with Start for an empty record or Read for a stored one, then builds a
// RecordForm and looks its controls up by object name. Showing the form through showForm runs its
// opening actions; after that the test types, clicks or presses Escape, and reads the form's
// result and the table. The result is the operation's name when the form stored, and empty when it
// was left. Answers to questions must be put in the kit before the step that asks them.
class TestRotForm : public QObject {
    Q_OBJECT

private:
    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

    // Gives only the name and the birth date; the other fields keep what Start put in the buffer.
    // The page test relies on that: it finds a state and a postal code that were never set here.
    void insertAssociate(const char* name, Date birth) {
        MYDB_OPERATION("Start", "Associate");
        MYDB_FIELDVALUE("Associate", "Name", Value{name});
        MYDB_FIELDVALUE("Associate", "Birth", Value{birth});
        QVERIFY(MYDB_OPERATION("Insert", "Associate"));
    }
    // Types any text, accented letters included, as key presses.
    static void type(QWidget* w, const QString& text) {
        // Sends one press per character straight to the widget, whatever has the focus. The key
        // code is 0, so the text of the event is all the widget has to go by.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }

private slots:
    void init() {
        // A fresh register and a new kit for each test, so that no record, message, question or
        // prepared answer reaches the next one.
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
    }
    // Runs after a failed test too, so the kit never lives on into the next test.
    void cleanup() { kit.reset(); }

    void associateFormShowsTheRecordOnItsPages() {
        insertAssociate("MARIA DA SILVA", Date::fromYmd(1953, 8, 2));
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Update", 960, 540);
        QCOMPARE(f.window()->objectName(), QStringLiteral("Win_Edit"));
        // The form takes 50 off both sizes it is given: 960 x 540 becomes 910 x 490.
        QCOMPARE(f.window()->size(), QSize(910, 490));
        QCOMPARE(f.window()->windowTitle(), QStringLiteral("Register of Members"));
        QCOMPARE(child<QToolButton>(f, "_DB_Option")->text(), QStringLiteral("Register of Members - Update"));
        auto* tab = child<QTabWidget>(f, "Win_Tab");
        QCOMPARE(tab->count(), 4); // the fields' three, then the member's enrolments
        QCOMPARE(tab->tabText(0), QStringLiteral("Registration"));
        QCOMPARE(tab->tabText(2), QStringLiteral("Phone"));
        QCOMPARE(tab->tabText(3), QStringLiteral("Activities"));
        // The tabs are set against the form's own size: 910 - 15 = 895 wide and 490 - 100 = 390
        // high.
        QCOMPARE(tab->geometry(), QRect(5, 70, 895, 390));

        QCOMPARE(child<QLineEdit>(f, "Name")->text(), QStringLiteral("MARIA DA SILVA"));
        QCOMPARE(child<QLineEdit>(f, "Name")->toolTip(),
                 QStringLiteral("Full Name - Enter the text with a maximum length of 40"));
        QCOMPARE(child<QLineEdit>(f, "Name")->maxLength(), 80); // room for 40 characters of two UTF-16 units
        QCOMPARE(child<DateBox>(f, "Birth")->toolTip(),
                 QStringLiteral("Birth - Check the box and Enter the date or Clear to blank date"));
        QCOMPARE(child<QLabel>(f, "Name_LBL")->text(), QStringLiteral("Full Name"));
        QCOMPARE(child<QComboBox>(f, "Res_UF")->currentText(), QStringLiteral("RJ-Rio de Janeiro"));
        QCOMPARE(child<QComboBox>(f, "Gender")->toolTip(), QStringLiteral("Gender - Select an option"));
        // A logical with a two-item list has no caption of its own; its caption label has.
        QCOMPARE(child<QCheckBox>(f, "Active")->text(), QString());
        QCOMPARE(child<QLabel>(f, "Active_LBL")->text(), QStringLiteral("Active"));
        QCOMPARE(child<QCheckBox>(f, "Active")->toolTip(), QStringLiteral("Active - Check or Uncheck"));
        // A text picture becomes the box's mask; the CEP's dash is shown, not stored.
        QCOMPARE(child<QLineEdit>(f, "Res_Cep")->text(), QStringLiteral("55550-000"));
        // The control's value is the eight digits without the dash, so the mask never reaches the
        // record.
        QCOMPARE(kit->controlValue("Win_Edit", "Res_Cep"), Value{"55550000"});

        // The age appears once the opening actions ran, and follows the birth date.
        test::showForm(f);
        // Both ages in this test are reckoned from a present day in 2026: 2026 - 1953 = 73 here,
        // and 2026 - 2016 = 10 after the typing below.
        QCOMPARE(child<QLabel>(f, "Age")->text(), QStringLiteral("73 years"));
        QLineEdit* birth = child<DateBox>(f, "Birth")->editor();
        QTest::mouseClick(birth, Qt::LeftButton);
        // Selects the whole date first, so that the eight digits replace it instead of being added
        // to it. The age is then read with the focus still in the box: it must follow the typing,
        // not wait for the box to be left.
        QTest::keyClick(birth, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(birth, "01012016");
        QCOMPARE(child<QLabel>(f, "Age")->text(), QStringLiteral("10 years"));
        QCOMPARE(kit->shown.size(), size_t(0));
    }

    void controlSettingsFollowTheField() {
        DSQLite* d = MYDATABASE();
        d->_Table("Extra", "Extra Things");
        d->_Field("Extra", {.cName = "Ro", .cType = "C", .nLen = 5, .lReadOnly = true});
        d->_Field("Extra", {.cName = "Price", .cType = "N", .nLen = 10, .nDec = 2});
        // A password field with a picture as well. The picture decides: this box shows what is
        // typed, while Secret, a password without a picture, hides it.
        d->_Field("Extra",
                  {.cName = "Code", .cType = "C", .nLen = 3, .lPassword = true, .lUpper = true, .cPicture = "999"});
        d->_Field("Extra", {.cName = "Secret", .cType = "C", .nLen = 6, .lPassword = true});
        d->_Field("Extra", {.cName = "Loud", .cType = "C", .nLen = 6, .lUpper = true});
        // A list of one item gives the check box its own text, unlike Active in the test above,
        // whose list has two.
        d->_Field("Extra", {.cName = "Flag", .cType = "L", .aItems = "Tick me"});
        TABLE_CHECK(*d->_GetTable("Extra"));
        RecordForm f("Extra", "Insert", 960, 540);
        // The length counts the point and the decimals: 10 = 7 digits + 1 point + 2 decimals.
        QCOMPARE(child<NumericEdit>(f, "Price")->property("regMask").toString(), QStringLiteral("9999999.99"));
        QCOMPARE(child<NumericEdit>(f, "Price")->toolTip(), QStringLiteral("Price - Informe o Valor"));
        auto* code = child<QLineEdit>(f, "Code");
        QVERIFY(!code->inputMask().isEmpty());
        QCOMPARE(code->echoMode(), QLineEdit::Normal);
        QCOMPARE(child<QLineEdit>(f, "Secret")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QCheckBox>(f, "Flag")->text(), QStringLiteral("Tick me"));
        QVERIFY(child<QLineEdit>(f, "Ro")->isReadOnly());

        test::showForm(f);
        // The first input control has the focus even when it is read-only.
        QCOMPARE(f.window()->focusWidget()->objectName(), QStringLiteral("Ro"));
        // The accented letters matter: a change to capitals that knew only A to Z would leave the
        // cedilla and the tilde letters small.
        type(child<QLineEdit>(f, "Loud"), QStringLiteral("ação"));
        QCOMPARE(child<QLineEdit>(f, "Loud")->text(), QStringLiteral("AÇÃO"));
        // Arriving by Tab puts the cursor on the first blank of the mask, so the digits fill it
        // from the left.
        code->setFocus(Qt::TabFocusReason);
        // The mask takes digits only. The x is dropped without using up a place, so the 3 still
        // lands in the third.
        QTest::keyClicks(code, "12x3");
        QCOMPARE(code->text(), QStringLiteral("123"));
    }

    void aDeleteFormIsReadOnlyAndAsksAtOnce() {
        insertAssociate("ANA", Date::fromYmd(1950, 1, 1));
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Delete", 960, 540);
        // Text and date boxes are made read-only; the list and the check box have no such mode in
        // Qt and are disabled instead.
        QVERIFY(child<QLineEdit>(f, "Name")->isReadOnly());
        QVERIFY(!child<QComboBox>(f, "Gender")->isEnabled());
        QVERIFY(!child<QCheckBox>(f, "Active")->isEnabled());
        QVERIFY(child<DateBox>(f, "Birth")->editor()->isReadOnly());
        // Must be set before the form is shown, because the question comes up during the opening
        // itself. No closes the form with an empty result and leaves the record stored.
        kit->answers = {false};
        test::showForm(f);
        QCOMPARE(kit->questions.size(), size_t(1));
        QCOMPARE(kit->questions[0].text, std::string("Really DELETE registry?"));
        QCOMPARE(kit->questions[0].title, std::string("Delete - Register of Members"));
        QVERIFY(!f.window()->isVisible());
        QCOMPARE(f.result(), std::string(""));
        QCOMPARE(*MYDB_COUNT("Associate"), size_t(1));

        // Built on the record still in the buffer, with no second Read: answering No has not
        // disturbed it. This time Yes takes the count from 1 to 0.
        RecordForm yes("Associate", "Delete", 960, 540);
        kit->answers = {true};
        test::showForm(yes);
        QCOMPARE(yes.result(), std::string("Delete"));
        QCOMPARE(*MYDB_COUNT("Associate"), size_t(0));
    }

    void escapeCancelsFromAnyControl() {
        // Text box, lists and check box each handle keys in their own way, so each kind is tried.
        // Escape closes the form, hence a new one for every round.
        for (const char* control : {"Name", "Gender", "Active", "Res_UF"}) {
            MYDB_OPERATION("Start", "Associate");
            RecordForm f("Associate", "Insert", 960, 540);
            test::showForm(f);
            QWidget* w = child<QWidget>(f, control);
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY2(!f.window()->isVisible(), control);
            QCOMPARE(f.result(), std::string(""));
        }
    }

    void saveStoresAndCloses() {
        MYDB_OPERATION("Start", "Activity_Table");
        RecordForm f("Activity_Table", "Insert", 960, 540);
        test::showForm(f);
        QCOMPARE(f.window()->focusWidget()->objectName(), QStringLiteral("Actv_Description"));
        QTest::keyClicks(child<QLineEdit>(f, "Actv_Description"), "DANCE");
        QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);
        QCOMPARE(f.result(), std::string("Insert"));
        QVERIFY(!f.window()->isVisible());
        // Reads the table itself, not the record buffer, which would hold the typed text even if
        // nothing had been stored.
        auto rows = fixture.query("SELECT Actv_Description FROM Activity_Table");
        QCOMPARE(rows->size(), size_t(1));
        QCOMPARE(rows->value(0, 0), Value{"DANCE"});
    }

    // Pictures of the forms for review: REG_SCREENSHOTS names the folder.
    void screenshots() {
        const QByteArray folder = qgetenv("REG_SCREENSHOTS");
        // Without the folder the test counts as skipped, not as failed.
        if (folder.isEmpty())
            QSKIP("REG_SCREENSHOTS not set");
        insertAssociate("MARIA DA SILVA", Date::fromYmd(1953, 8, 2));
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Update", 960, 540);
        test::showForm(f);
        auto* tab = child<QTabWidget>(f, "Win_Tab");
        for (int page = 0; page < tab->count(); ++page) {
            // Only the current page is drawn, so each is brought forward and given a turn of the
            // event loop before its picture is taken.
            tab->setCurrentIndex(page);
            QCoreApplication::processEvents();
            f.window()->grab().save(QString::fromUtf8(folder) + QStringLiteral("/form-associate-%1.png").arg(page + 1));
        }
        MYDB_OPERATION("Start", "Activity_Table");
        RecordForm a("Activity_Table", "Insert", 960, 540);
        test::showForm(a);
        a.window()->grab().save(QString::fromUtf8(folder) + QStringLiteral("/form-activity.png"));
        RecordForm u("User", "Insert", 960, 540);
        test::showForm(u);
        u.window()->grab().save(QString::fromUtf8(folder) + QStringLiteral("/form-user.png"));
    }

    // A form opened over a browse belongs to the browse's window too; whichever goes first, the
    // window is freed once.
    void aFormOutlivingTheBrowseItWasOpenedOverFreesItsWindowOnce() {
        // The browse must be up and active before the form is built, for the form's window to
        // become a child of the browse's.
        auto browse = std::make_unique<BrowseWindow>("Activity_Table", std::nullopt, "", "Actv_Description");
        browse->window()->show();
        browse->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(browse->window()));
        MYDB_OPERATION("Start", "Activity_Table");
        RecordForm f("Activity_Table", "Insert", 960, 540);
        QCOMPARE(f.window()->parentWidget(), static_cast<QWidget*>(browse->window()));
        // Deleting the browse's window deletes its child, the form's window, by Qt's ownership.
        // The form must notice and drop its pointer, or its own destructor at the end of this test
        // would free the window again.
        browse.reset();
        QVERIFY(f.window() == nullptr);
    }
};

QTEST_MAIN(TestRotForm)
#include "test_rot_form.moc"
