// The attendance sheet as a clerk types it from paper: the class and the day chosen by keys, the
// members marked with Down, Enter and Space, saved with Ctrl+S and read back from the register; the
// sheet opened again showing what was saved; marks not saved asked about before they are left; a
// Reader who changes nothing; and the day's and the month's sign-in sheets saved as PDF from the
// preview and read back with pdftotext.
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "ui/AttendanceWindow.h"
#include "util/Rotinas.h"

#include "support/Controls.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

using reg::test::child;
using reg::test::press;
using namespace reg;

namespace {

// Runs `then` once the modal window named `name` (any file dialog for "file") is up and has the keys.
void whenUp(const char* name, std::function<void(QWidget*)> then) {
    QTimer::singleShot(20, [name, then] {
        QWidget* w = QApplication::activeModalWidget();
        const bool file = QLatin1String(name) == QLatin1String("file");
        if (!w || !w->isVisible() || (file ? !qobject_cast<QFileDialog*>(w) : w->objectName() != QLatin1String(name))) {
            whenUp(name, then);
            return;
        }
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w) ||
            !QTest::qWaitFor([w] { return w->isAncestorOf(QApplication::focusWidget()); })) {
            qWarning("%s never took the keys", name);
            if (auto* own = qobject_cast<ModalWindow*>(w))
                own->release();
            return;
        }
        then(w);
    });
}

// In the print preview: Save as PDF by its key, the path typed into the file dialog, then the preview
// closed.
void saveAsPdfThenClose(const QString& path) {
    whenUp("Win_Print", [path](QWidget*) {
        whenUp("file", [path](QWidget*) {
            test::typeText(path);
            press(Qt::Key_Return);
            whenUp("Win_Print", [](QWidget*) { press(Qt::Key_Escape); });
        });
        press(Qt::Key_D, Qt::AltModifier);
    });
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Whether each row of the grid is marked present, as it shows them.
QList<bool> marksOf(QWidget* sheet) {
    QList<bool> marks;
    auto* grid = child<QTableView>(sheet, "Grd_Attendance");
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        marks << (grid->model()->index(r, 2).data(Qt::CheckStateRole).toInt() == Qt::Checked);
    return marks;
}

QString textOf(QWidget* window, const char* label) {
    return child<QLabel>(window, label)->text();
}

} // namespace

class TestAttendanceWindow : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

    // Members 1 ANA, 2 bia and 3 CARLOS (a long name) enrolled in the choir on Tuesdays and Thursdays since the 1st of
    // December, 4 DORA waiting for a place, 5 ELZA in the art class, which ended in June; "today" is
    // Tuesday 15/12/2026.
    void registerChoir() {
        QVERIFY(fixture.exec("BEGIN"));
        int n = 0;
        for (const char* name : {"ANA", "bia", "CARLOS EDUARDO DA SILVA PRADO", "DORA", "ELZA"})
            QVERIFY(fixture.exec(
                "INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,"
                "Res_District,Res_City,Res_UF,Res_Cep) VALUES ('" +
                std::string(name) + "',1,'1950-01-0" + std::to_string(++n) +
                "',1,1,'1','2','2025-01-03',1,'RUA','CENTRO','VALMORA',20,'55550000')"));
        QVERIFY(fixture.exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('CORAL'), ('ARTE')"));
        QVERIFY(fixture.exec(
            "INSERT INTO Activity_Class(Actv_Cod,Class_Name,Week_Mon,Week_Tue,Week_Wed,Week_Thu,Week_Fri,Week_Sat,"
            "Week_Sun,Class_Time,Place,Instructor,Capacity,Start_Date,End_Date) VALUES "
            "(1,'TER 14:00',0,1,0,1,0,0,0,'14:00','SALÃO','LÚCIA',0,'2026-03-01',''),"
            "(2,'SEG',1,0,0,0,0,0,0,'09:00','','',0,'2026-03-01','2026-06-30')"));
        QVERIFY(fixture.exec("INSERT INTO Enrolment(Matricula,Class_Cod,Since,Until,State) VALUES "
                             "(1,1,'2026-12-01','',1),(2,1,'2026-12-01','',1),(3,1,'2026-12-01','',1),"
                             "(4,1,'2026-12-01','',2),(5,2,'2026-03-01','',1)"));
        QVERIFY(fixture.exec("COMMIT"));
    }
    // The members present at the choir's session of the day, as the register holds them: "1,3".
    QString presentOn(const char* day) {
        const std::optional<RowList> rows =
            fixture.query("SELECT p.Matricula FROM Attendance p JOIN Class_Session s ON s.Session_Cod = "
                          "p.Session_Cod WHERE s.Class_Cod = 1 AND s.Session_Date = '" +
                          std::string(day) + "' ORDER BY p.Matricula");
        QStringList keys;
        for (size_t r = 0; rows && r < rows->size(); ++r)
            keys << QString::fromStdString(SQL2STRING(rows->value(r, 0)));
        return keys.join(u',');
    }
    // The trail's last entry: "Action|Table|Key|Details".
    QString trailEnd() {
        const std::optional<RowList> rows =
            fixture.query("SELECT Action || '|' || Table_Name || '|' || Record_Key || '|' || Details FROM Audit_Trail "
                          "ORDER BY Entry DESC LIMIT 1");
        return rows && !rows->empty() ? QString::fromStdString(SQL2STRING(rows->value(0, 0))) : QString();
    }
    QString file(const char* name) { return QString::fromStdString((fixture.dir().path() / name).string()); }

private slots:
    void init() {
        _NAMESYSTEM_ = "Register of Associates - version 1.0";
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        registerChoir();
    }
    void cleanup() {
        endRoleSession();
        _CURRENTUSER_.clear();
        kit.reset();
    }

    // Today's sheet typed by keys alone and saved; opened again, it shows the marks saved; a mark typed
    // and not saved is asked about when the sheet is left, and kept when the answer is No.
    void theSheetTypedByKeysIsSavedAndOpensAgainAsSaved() {
        QStringList classes;
        bool typed = false;
        whenUp("Win_AttendanceDay", [&](QWidget* day) {
            auto* choice = child<QComboBox>(day, "Cmb_Class");
            for (int i = 0; i < choice->count(); ++i)
                classes << choice->itemText(i);
            QCOMPARE(test::focusName(), QStringLiteral("Cmb_Class"));
            press(Qt::Key_Return); // the class running today, first
            QCOMPARE(test::focusName(), QStringLiteral("Date_Session"));
            whenUp("Win_Attendance", [&](QWidget* sheet) {
                QCOMPARE(textOf(sheet, "Lbl_Count"), QStringLiteral("0 present of 3"));
                QCOMPARE(textOf(sheet, "Lbl_Note"), QString()); // the choir meets on Tuesdays
                press(Qt::Key_Space);                           // ANA
                press(Qt::Key_Down);
                press(Qt::Key_Return);
                press(Qt::Key_Space); // CARLOS
                QCOMPARE(textOf(sheet, "Lbl_Count"), QStringLiteral("2 present of 3"));
                press(Qt::Key_S, Qt::ControlModifier);
                QCOMPARE(textOf(sheet, "Lbl_Status"), QStringLiteral("Saved: 2 present of 3."));
                QVERIFY(sheet->isVisible()); // the window stays
                typed = true;
                press(Qt::Key_Escape); // nothing left unsaved: nothing asked
            });
            press(Qt::Key_Return); // today, as the box offers it
        });
        showAttendanceSheet();
        QVERIFY(typed);
        QCOMPARE(classes, QStringList({QStringLiteral("CORAL - TER 14:00"), QStringLiteral("ARTE - SEG")}));
        QCOMPARE(presentOn("2026-12-15"), QStringLiteral("1,3"));
        QCOMPARE(trailEnd(), QStringLiteral("1|Class_Session|1|Class: CORAL - TER 14:00; Date: 15/12/2026; "
                                            "Presences: 2 of 3"));
        QVERIFY(kit->questions.empty());

        bool reopened = false;
        whenUp("Win_AttendanceDay", [&](QWidget*) {
            whenUp("Win_Attendance", [&](QWidget* sheet) {
                QCOMPARE(marksOf(sheet), QList<bool>({true, false, true}));
                QCOMPARE(textOf(sheet, "Lbl_Count"), QStringLiteral("2 present of 3"));
                press(Qt::Key_Down);
                press(Qt::Key_Space); // bia, not saved
                kit->answers = {false, true};
                press(Qt::Key_Escape); // No: the sheet stays, with its mark
                QVERIFY(sheet->isVisible());
                QCOMPARE(marksOf(sheet), QList<bool>({true, true, true}));
                reopened = true;
                press(Qt::Key_Escape); // Yes: left without saving
            });
            press(Qt::Key_Return);
            press(Qt::Key_Return);
        });
        showAttendanceSheet();
        QVERIFY(reopened);
        QCOMPARE(kit->questions.size(), size_t(2));
        QCOMPARE(kit->questions[0].text, "Leave this sheet without saving the marks?");
        QCOMPARE(presentOn("2026-12-15"), QStringLiteral("1,3"));
    }

    // A past day typed into the choice, on which the choir does not meet: the sheet says so and still
    // saves; All present and None by their access keys.
    void aPastDayOffTheWeekdaysIsTypedAndSaved() {
        bool typed = false;
        whenUp("Win_AttendanceDay", [&](QWidget*) {
            press(Qt::Key_Return);
            test::typeText(QStringLiteral("07122026")); // a Monday
            whenUp("Win_Attendance", [&](QWidget* sheet) {
                QCOMPARE(textOf(sheet, "Lbl_Note"),
                         QStringLiteral("The class does not meet on this day of the week. The sheet can still be "
                                        "saved (a trip, an extra session)."));
                // A button's access key clicks it a moment later, as a button shows itself pressed.
                press(Qt::Key_A, Qt::AltModifier);
                QTRY_COMPARE(marksOf(sheet), QList<bool>({true, true, true}));
                press(Qt::Key_N, Qt::AltModifier);
                QTRY_COMPARE(textOf(sheet, "Lbl_Count"), QStringLiteral("0 present of 3"));
                press(Qt::Key_A, Qt::AltModifier);
                QTRY_COMPARE(textOf(sheet, "Lbl_Count"), QStringLiteral("3 present of 3"));
                press(Qt::Key_Down);
                press(Qt::Key_Space); // bia was not there
                press(Qt::Key_S, Qt::ControlModifier);
                typed = true;
                press(Qt::Key_Escape);
            });
            press(Qt::Key_Return);
        });
        showAttendanceSheet();
        QVERIFY(typed);
        QCOMPARE(presentOn("2026-12-07"), QStringLiteral("1,3"));
        QCOMPARE(presentOn("2026-12-15"), QString());
    }

    // A Reader sees the sheet as saved and changes nothing: Save is disabled and says why, Space marks
    // nobody, Ctrl+S is refused in plain words.
    void aReaderSeesTheSheetAndChangesNothing() {
        QVERIFY(fixture.exec("INSERT INTO Class_Session(Class_Cod,Session_Date) VALUES (1,'2026-12-15')"));
        QVERIFY(fixture.exec("INSERT INTO Attendance(Session_Cod,Matricula) VALUES (1,2)"));
        _CURRENTUSER_ = "LEITOR";
        startRoleSession("LEITOR", Role::Reader);
        bool seen = false;
        whenUp("Win_Attendance", [&](QWidget* sheet) {
            auto* save = child<QPushButton>(sheet, "Btn_Save");
            QVERIFY(!save->isEnabled());
            QCOMPARE(save->toolTip(), QStringLiteral("Your profile does not allow this. Ask an administrator."));
            QVERIFY(!child<QPushButton>(sheet, "Btn_Print")->isEnabled());
            QCOMPARE(marksOf(sheet), QList<bool>({false, true, false}));
            press(Qt::Key_Space);
            press(Qt::Key_A, Qt::AltModifier);
            QTest::qWait(300); // longer than a button's click by its access key takes
            QCOMPARE(marksOf(sheet), QList<bool>({false, true, false}));
            press(Qt::Key_S, Qt::ControlModifier);
            seen = true;
            press(Qt::Key_Escape);
        });
        showAttendanceSheet(1, Date::fromYmd(2026, 12, 15));
        QVERIFY(seen);
        QCOMPARE(kit->shown.size(), size_t(1));
        QCOMPARE(kit->shown[0].text, "Your profile does not allow this. Ask an administrator.");
        QCOMPARE(presentOn("2026-12-15"), QStringLiteral("2"));
    }

    // The day's sign-in sheet by Ctrl+P and the month's by its button's key, each saved as PDF from the
    // preview: the class's members only, on one page; the day's date, the month's meeting days across
    // a landscape page; each print in the audit trail.
    void theSignInSheetsArePrintedForTheDayAndTheMonth() {
        const QString day = file("day.pdf"), month = file("month.pdf");
        bool printed = false;
        whenUp("Win_Attendance", [&](QWidget* sheet) {
            saveAsPdfThenClose(day);
            press(Qt::Key_P, Qt::ControlModifier);
            whenUp("Win_Attendance", [&, sheet](QWidget*) {
                QCOMPARE(trailEnd(), QStringLiteral("10|Activity_Class|1|Sign-in sheet of 15/12/2026"));
                saveAsPdfThenClose(month);
                press(Qt::Key_M, Qt::AltModifier);
                // The access key clicks a moment later; the preview runs meanwhile, and is closed.
                QTRY_VERIFY(QFile::exists(month) && QApplication::activeModalWidget() == sheet);
                printed = true;
                sheet->activateWindow(); // as the window manager gives it back the keyboard
                QVERIFY(QTest::qWaitForWindowActive(sheet));
                press(Qt::Key_Escape);
            });
        });
        showAttendanceSheet(1, Date::fromYmd(2026, 12, 15));
        QVERIFY(printed);
        if (const QString folder = qEnvironmentVariable("REG_SCREENSHOT_DIR"); !folder.isEmpty())
            for (const QString& pdf : {day, month})
                run(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-singlefile"),
                     pdf, folder + u'/' + QFileInfo(pdf).baseName() + QStringLiteral("-sheet")});
        QCOMPARE(trailEnd(), QStringLiteral("10|Activity_Class|1|Sign-in sheet of 12/2026"));

        const QRegularExpression pages(QStringLiteral("Pages:\\s+1\\n"));
        const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
        const QString dayInfo = run(QStringLiteral("pdfinfo"), {day});
        QVERIFY2(pages.match(dayInfo).hasMatch(), qPrintable(dayInfo));
        const QString dayText = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), day, QStringLiteral("-")});
        for (const char* expected :
             {"Sign-in sheet", "Activity: CORAL · Class: TER 14:00", "Place: SALÃO · Time: 14:00 · Instructor: LÚCIA",
              "Date: 15/12/2026", "Matriculation", "Signature", "ANA", "bia", "CARLOS"})
            QVERIFY2(dayText.contains(QString::fromUtf8(expected)), expected);
        for (const char* absent : {"DORA", "ELZA"})
            QVERIFY2(!dayText.contains(QLatin1String(absent)), absent);
        const QRegularExpressionMatch upright = size.match(dayInfo);
        QVERIFY(upright.hasMatch() && upright.captured(1).toDouble() < upright.captured(2).toDouble());

        const QString monthInfo = run(QStringLiteral("pdfinfo"), {month});
        QVERIFY2(pages.match(monthInfo).hasMatch(), qPrintable(monthInfo));
        const QRegularExpressionMatch across = size.match(monthInfo);
        QVERIFY(across.hasMatch() && across.captured(1).toDouble() > across.captured(2).toDouble());
        const QString monthText =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), month, QStringLiteral("-")});
        QVERIFY(monthText.contains(QStringLiteral("Month: December 2026")));
        // The choir's Tuesdays and Thursdays of December, in order, on the heads' line.
        const QString heads = QStringLiteral("01/12 03/12 08/12 10/12 15/12 17/12 22/12 24/12 29/12 31/12");
        bool found = false;
        for (const QString& line : monthText.split(u'\n'))
            found = found || line.simplified().endsWith(heads);
        QVERIFY2(found, qPrintable(monthText));
        for (const char* name : {"ANA", "bia", "CARLOS"}) {
            QStringList row;
            for (const QString& line : monthText.split(u'\n'))
                if (line.contains(QLatin1String(name)))
                    row << line.simplified();
            QCOMPARE(row.size(), 1);
            QCOMPARE(row[0].count(QChar(0x2610)), 10); // a box each meeting day
        }
        QVERIFY(!monthText.contains(QLatin1String("DORA")));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestAttendanceWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_attendance_window.moc"
