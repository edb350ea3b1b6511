// The rows about a record, listed on a page of its form, as a clerk works them by the keyboard: a
// member's enrolments on the page "Activities" of their form, where Insert enrols them (the new
// enrolment's form opened over the member's, the member fixed, the class chosen by its name) and Enter
// opens an enrolment; an activity's classes on its form; a new record's page saying it is filled in
// once the record is saved. Everything typed is read back from the register.
#include "appdata/MyDatabase.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "ui/Rot_Form.h"
#include "util/Rotinas.h"

#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace reg;
using reg::test::child;

namespace {

// Runs `then` once a second record form is up over the first and has the keyboard.
void whenFormOver(QWidget* first, std::function<void(QWidget*)> then) {
    QTimer::singleShot(20, [first, then] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == first || w->objectName() != QLatin1String("Win_Edit") || !w->isVisible() ||
            !QApplication::focusWidget() || !w->isAncestorOf(QApplication::focusWidget())) {
            whenFormOver(first, then);
            return;
        }
        then(w);
    });
}

QStringList rowsOf(QTableView* view) {
    QStringList out;
    const QAbstractItemModel* m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestRowsOnPages : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

    static bool insert(const char* table, std::initializer_list<std::pair<const char*, Value>> values) {
        MYDB_OPERATION("Start", table);
        for (const auto& [field, value] : values)
            MYDB_FIELDVALUE(table, field, value);
        return MYDB_OPERATION("Insert", table);
    }

private slots:
    void initTestCase() { createProgramValues(); }
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        setTodayForTests(Date::fromYmd(2027, 1, 4));
        QVERIFY(insert("Activity_Table", {{"Actv_Description", Value{"CORAL"}}}));
        QVERIFY(insert("Activity_Table", {{"Actv_Description", Value{"DANÇA"}}}));
        QVERIFY(insert("Activity_Class", {{"Actv_Cod", Value{1}}, {"Class_Name", Value{"TER 14:00"}}}));
        QVERIFY(insert("Activity_Class",
                       {{"Actv_Cod", Value{2}}, {"Class_Name", Value{"SEX 9:00"}}, {"Capacity", Value{25}}}));
        QVERIFY(insert("Associate", {{"Name", Value{"MARIA DA SILVA"}},
                                     {"Gender", Value{2}},
                                     {"Birth", Value{Date::fromYmd(1950, 6, 15)}},
                                     {"RG", Value{"123"}},
                                     {"Cpf", Value{"52998224725"}},
                                     {"Res_Address", Value{"RUA DA PAZ"}},
                                     {"Res_District", Value{"CENTRO"}}}));
        kit->shown.clear();
    }
    void cleanup() {
        kit.reset();
        setTodayForTests(Date{});
    }

    void aMemberIsEnrolledFromTheirFormByTheKeyboard() {
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm form("Associate", "Update", 1280, 900);
        test::showForm(form);
        QWidget* f = form.window();
        auto* tab = child<QTabWidget>(f, "Win_Tab");
        QCOMPARE(tab->count(), 4);
        for (int i = 0; i < 3; ++i)
            test::press(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tab->currentIndex(), 3);
        auto* list = child<QTableView>(f, "Rows_Enrolment");
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->model()->rowCount(), 0);
        QCOMPARE(child<QLabel>(f, "Note_Enrolment")->text(),
                 QStringLiteral("Enrolments: 0. Enter opens one, Insert adds one."));

        // Insert: the enrolment's form over the member's, the member fixed, the class chosen by name.
        bool typed = false;
        whenFormOver(f, [&](QWidget* enrolment) {
            auto* member = child<QLineEdit>(enrolment, "Matricula");
            QVERIFY(member->isReadOnly());
            QCOMPARE(member->text().trimmed(), QStringLiteral("1"));
            auto* classes = child<QComboBox>(enrolment, "Class_Cod");
            QCOMPARE(classes->count(), 2);
            QCOMPARE(classes->itemText(0), QStringLiteral("CORAL - TER 14:00"));
            QCOMPARE(classes->itemText(1), QString::fromUtf8("DANÇA - SEX 9:00"));
            while (QApplication::focusWidget() != classes)
                test::press(Qt::Key_Tab);
            QCOMPARE(classes->currentIndex(), -1); // none chosen yet
            test::press(Qt::Key_Down);
            test::press(Qt::Key_Down); // the second class
            typed = true;
            for (int i = 0; i < 8 && QApplication::activeModalWidget() == enrolment; ++i)
                test::press(Qt::Key_Return); // on through the fields, then Save
        });
        test::press(Qt::Key_Insert);
        QVERIFY(typed);
        QCOMPARE(QApplication::activeModalWidget(), f);
        const std::optional<RowList> stored =
            fixture.query("SELECT Matricula, Class_Cod, State FROM Enrolment ORDER BY Enrol_Cod");
        QVERIFY(stored && stored->size() == 1);
        QCOMPARE(countAt(*stored, 0, 0), 1);
        QCOMPARE(countAt(*stored, 0, 1), 2);
        QCOMPARE(rowsOf(list), QStringList{QString::fromUtf8("DANÇA - SEX 9:00|Enrolled|04/01/2027|")});
        QCOMPARE(child<QLabel>(f, "Note_Enrolment")->text(),
                 QString::fromUtf8("Enrolments: 1. Enter opens one, Insert adds one.\nAttendance: DANÇA - SEX 9:00, 0 "
                                   "of 0 sessions (0 %)."));
        f->activateWindow(); // as the window manager gives the keyboard back
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(QApplication::focusWidget(), list);

        // Enter opens it; its form shows the class chosen; Esc leaves it as it was.
        bool opened = false;
        whenFormOver(f, [&](QWidget* enrolment) {
            opened = child<QComboBox>(enrolment, "Class_Cod")->currentText() == QString::fromUtf8("DANÇA - SEX 9:00");
            test::press(Qt::Key_Escape);
        });
        test::press(Qt::Key_Return);
        QVERIFY(opened);
        QCOMPARE(QApplication::activeModalWidget(), f);
        f->hide();
    }

    // From a class's page Members: Insert, the member typed by matriculation, whose name the form
    // shows beside it as it is typed; saved, the member is on the list with the class's count.
    void aMemberIsEnrolledFromTheClassesPageByTheirMatriculation() {
        QVERIFY(MYDB_OPERATION("Read", "Activity_Class", "Class_Cod=1"));
        RecordForm form("Activity_Class", "Update", 1280, 900);
        test::showForm(form);
        QWidget* f = form.window();
        test::press(Qt::Key_Tab, Qt::ControlModifier);
        auto* list = child<QTableView>(f, "Rows_Enrolment");
        QCOMPARE(QApplication::focusWidget(), list);
        QStringList seen;
        whenFormOver(f, [&](QWidget* enrolment) {
            auto* member = child<QLineEdit>(enrolment, "Matricula");
            QCOMPARE(QApplication::focusWidget(), member);
            auto* name = child<QLabel>(enrolment, "Matricula_NAME");
            test::typeText(QStringLiteral("9"));
            seen << name->text();
            test::press(Qt::Key_Backspace);
            test::typeText(QStringLiteral("1"));
            seen << name->text();
            for (int i = 0; i < 8 && QApplication::activeModalWidget() == enrolment; ++i)
                test::press(Qt::Key_Return);
        });
        test::press(Qt::Key_Insert);
        QCOMPARE(seen, (QStringList{QStringLiteral("(no such record)"), QStringLiteral("MARIA DA SILVA")}));
        QCOMPARE(rowsOf(list), QStringList{QStringLiteral("MARIA DA SILVA|Enrolled|04/01/2027|")});
        QCOMPARE(child<QLabel>(f, "Note_Enrolment")->text(),
                 QStringLiteral("Enrolments: 1. Enter opens one, Insert adds one.\nEnrolled today: 1 (no limit)"));
        f->hide();
    }

    // A class opened shows what is stored, its places too, and the keys start in its first field that
    // takes typing (the activity, fixed when it is opened from its activity, does not).
    void aClassOpenedShowsItsPlacesAndTheKeysStartWhereTypingGoes() {
        QVERIFY(MYDB_OPERATION("Read", "Activity_Class", "Class_Cod=2"));
        RecordForm form("Activity_Class", "Update", 1280, 900, {"Actv_Cod"});
        test::showForm(form);
        QCOMPARE(child<QLineEdit>(form.window(), "Capacity")->text().trimmed(), QStringLiteral("25"));
        // The keys start where typing goes: the activity, fixed, is passed over.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(form.window(), "Class_Name"));
        form.window()->hide();
    }

    void anActivitysClassesAreOnItsFormAndANewRecordsListWaitsForItsSave() {
        QVERIFY(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=1"));
        {
            RecordForm form("Activity_Table", "Update", 1280, 900);
            test::showForm(form);
            test::press(Qt::Key_Tab, Qt::ControlModifier);
            auto* list = child<QTableView>(form.window(), "Rows_Activity_Class");
            QCOMPARE(QApplication::focusWidget(), list);
            QCOMPARE(list->model()->rowCount(), 1);
            QVERIFY2(rowsOf(list).front().startsWith(QStringLiteral("TER 14:00|")), qPrintable(rowsOf(list).front()));
            form.window()->hide();
        }
        QVERIFY(MYDB_OPERATION("Start", "Associate"));
        RecordForm fresh("Associate", "Insert", 1280, 900);
        auto* list = child<QTableView>(fresh.window(), "Rows_Enrolment");
        QVERIFY(!list->isEnabled());
        QCOMPARE(child<QLabel>(fresh.window(), "Note_Enrolment")->text(),
                 QStringLiteral("Save the record first: this list is filled in afterwards."));
    }
};

QTEST_MAIN(TestRowsOnPages)
#include "test_rows_on_pages.moc"
