// The programme's numbers as a clerk reaches them: the Reports menu of the main window opened by
// keys, the attendance per activity chosen, November picked in the month box, the report exported
// to CSV and saved as PDF from its preview, each file typed into its file dialog and read back
// (the PDF with pdftotext), the counts against SQL of our own over the register.
#include "app/ORQ_KAVET.h"
#include "appdata/MyDatabase.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "util/Rotinas.h"

#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace reg;

namespace {

// Runs `then` once a modal window or popup that `is` accepts has come up and has the keyboard.
void whenUp(std::function<bool(QWidget*)> is, std::function<void(QWidget*)> then) {
    QTimer::singleShot(20, [is, then] {
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !is(w)) {
            whenUp(is, then);
            return;
        }
        if (!QApplication::activePopupWidget()) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
        }
        QTRY_VERIFY2(QApplication::focusWidget() &&
                         (w == QApplication::activePopupWidget() || w->isAncestorOf(QApplication::focusWidget())),
                     qPrintable(w->objectName()));
        then(w);
    });
}

std::function<bool(QWidget*)> named(const char* name) {
    return [name](QWidget* w) { return w->objectName() == QLatin1String(name); };
}

bool isFileDialog(QWidget* w) {
    return qobject_cast<QFileDialog*>(w) != nullptr;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << program << args << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class ParticipationReportsScreen : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

    QString file(const char* name) { return QString::fromStdString((fixture.dir().path() / name).string()); }
    std::int64_t count(const std::string& sql) {
        const std::optional<RowList> rows = fixture.query(sql);
        return rows && rows->size() == 1 ? countAt(*rows, 0, 0) : -1;
    }

    // Two activities, three classes (CORAL's TER 14:00 of 4 places and QUI 09:00 without a limit,
    // DANCA's SEG 10:00 of 5), sessions in November and December, presences at them.
    void registerClasses() {
        QVERIFY(fixture.exec("BEGIN"));
        for (int n = 1; n <= 5; ++n)
            QVERIFY(
                fixture.exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,"
                             "Res_Address,Res_District,Res_City,Res_UF,Res_Cep) VALUES ('MEMBER " +
                             std::to_string(n) + "'," + std::to_string(1 + n % 2) + ",'1950-03-0" + std::to_string(n) +
                             "',1,1,'1','2','2026-01-05',1,'RUA','CENTRO','VALMORA',20,'55550000')"));
        for (const char* activity : {"CORAL", "DANCA"})
            QVERIFY(
                fixture.exec(std::string("INSERT INTO Activity_Table(Actv_Description) VALUES ('") + activity + "')"));
        for (const char* c : {"1,'TER 14:00',4", "1,'QUI 09:00',0", "2,'SEG 10:00',5"})
            QVERIFY(fixture.exec(
                std::string("INSERT INTO Activity_Class(Actv_Cod,Class_Name,Capacity,Start_Date,End_Date) VALUES (") +
                c + ",'2026-01-01','')"));
        const struct {
            int cls;
            const char* day;
            std::vector<int> present;
        } sessions[] = {{1, "2026-11-03", {1, 2, 3}},
                        {1, "2026-11-10", {1, 2}},
                        {2, "2026-11-05", {1, 4}},
                        {3, "2026-11-02", {5}},
                        {1, "2026-12-01", {1, 2, 3, 4}}};
        int session = 0;
        for (const auto& s : sessions) {
            QVERIFY(fixture.exec("INSERT INTO Class_Session(Class_Cod,Session_Date) VALUES (" + std::to_string(s.cls) +
                                 ",'" + s.day + "')"));
            ++session;
            for (int m : s.present)
                QVERIFY(fixture.exec("INSERT INTO Attendance(Session_Cod,Matricula) VALUES (" +
                                     std::to_string(session) + "," + std::to_string(m) + ")"));
        }
        QVERIFY(fixture.exec("COMMIT"));
    }

private slots:
    void init() {
        _NAMESYSTEM_ = "Register of Associates - version 1.0";
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
    }
    void cleanup() { kit.reset(); }

    void theAttendancePerActivityFromTheMenuGoesToCsvAndPdf() {
        registerClasses();
        const std::int64_t november =
            count("SELECT count(*) FROM Attendance WHERE Session_Cod IN (SELECT Session_Cod FROM Class_Session "
                  "WHERE Session_Date>='2026-11-01' AND Session_Date<'2026-12-01')");
        QCOMPARE(november, std::int64_t(8));
        const QString csv = file("attendance.csv");
        const QString pdf = file("attendance.pdf");

        MainWindow w(1920, 1080, programCommands());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QString focusAtStart, shownTotal;
        bool reached = false;
        whenUp(named("Menu_Reports"), [&](QWidget*) {
            whenUp(named("Win_Report"), [&](QWidget* report) {
                reached = true;
                focusAtStart = test::focusName();
                test::press(Qt::Key_Up); // December to November
                auto* grid = report->findChild<QTableView*>(QStringLiteral("Grd_Report"));
                QVERIFY(grid);
                const int last = grid->model()->rowCount() - 1;
                shownTotal = grid->model()->index(last, 4).data().toString();
                // Export… by its access key: the button clicks once its press has shown, so the
                // rest follows the file dialog.
                whenUp(isFileDialog, [csv, pdf](QWidget*) {
                    test::typeText(csv);
                    test::press(Qt::Key_Return);
                    whenUp(named("Win_Report"), [pdf](QWidget*) {
                        // The preview's Save as PDF, then the preview and the report closed by Esc.
                        whenUp(named("Win_Print"), [pdf](QWidget*) {
                            whenUp(isFileDialog, [pdf](QWidget*) {
                                test::typeText(pdf);
                                test::press(Qt::Key_Return);
                                whenUp(named("Win_Print"), [](QWidget*) { test::press(Qt::Key_Escape); });
                            });
                            test::press(Qt::Key_D, Qt::AltModifier);
                        });
                        whenUp(named("Win_Report"), [](QWidget*) { test::press(Qt::Key_Escape); });
                        test::press(Qt::Key_P, Qt::ControlModifier);
                    });
                });
                test::press(Qt::Key_E, Qt::AltModifier);
            });
            for (int item = 0; item < 4; ++item) // the fourth item: Attendance per activity…
                test::press(Qt::Key_Down);
            test::press(Qt::Key_Return);
        });
        auto* reports = w.findChild<QToolButton*>(QStringLiteral("btn_Reports"));
        QVERIFY(reports);
        reports->setFocus();
        test::press(Qt::Key_Space); // the Reports button: its menu
        QTRY_VERIFY_WITH_TIMEOUT(reached && QFile::exists(pdf), 20000);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(focusAtStart, QStringLiteral("Cmb_Month"));
        QCOMPARE(shownTotal, QString::number(november));

        // The file a spreadsheet in Portuguese opens: marked as UTF-8, semicolons, decimal commas.
        QFile written(csv);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(written.readAll()).split(QStringLiteral("\r\n"));
        QVERIFY(lines.size() > 6);
        QCOMPARE(lines[0],
                 QString::fromUtf8("\xEF\xBB\xBF"
                                   "Activity;Class;Places;Sessions;Presences;Members;Per session;Occupation (%)"));
        // TER 14:00: 2 sessions, 5 presences of 3 members against 8 places.
        QVERIFY2(lines.contains(QStringLiteral("CORAL;TER 14:00;4;2;5;3;2,5;62,5")), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(QStringLiteral("CORAL;QUI 09:00;—;1;2;2;2,0;—")), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(QStringLiteral("Total;;—;4;8;5;2,0;—")), qPrintable(lines.join('\n')));
        QStringList said;
        for (const auto& shown : kit->shown)
            said << QString::fromStdString(shown.text);
        QVERIFY2(said.contains("The report was exported to\n" + csv + "."), qPrintable(said.join(" | ")));
        // The export's entry in the audit trail names the report, its rows and the file.
        const std::optional<RowList> trail = fixture.query("SELECT Details FROM Audit_Trail");
        QVERIFY(trail);
        bool exported = false;
        for (std::size_t r = 0; r < trail->size(); ++r)
            exported =
                exported || SQL2STRING(trail->value(r, 0)) == "Attendance per Activity: 6 rows to " + csv.toStdString();
        QVERIFY(exported);

        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const char* expected : {"Attendance per Activity", "November 2026", "CORAL", "TER 14:00", "QUI 09:00",
                                     "DANCA", "All classes", "62,5", "Presences and members per class", "Page 1 of 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Total\\s+—\\s+4\\s+8\\s+5"))));
    }
};

QTEST_MAIN(ParticipationReportsScreen)
#include "test_participation_reports_screen.moc"
