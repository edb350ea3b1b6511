// Printing, export and the reports as a user works them: the list, a record and a report printed
// to PDF from the preview (the file dialog typed into), the PDF read back with pdftotext and
// rendered with pdftoppm; a long print cancelled from its progress window; the list exported to
// CSV through the options window.
#include "appdata/MyDatabase.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "ui/ReportWindow.h"
#include "ui/Rot_Form.h"
#include "ui/Rot_Grid.h"
#include "util/Rotinas.h"

#include "support/Controls.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <sstream>

using reg::test::child;
using namespace reg;

namespace {

// Closes the windows still open when a check has failed inside one, so that the test ends.
struct CloseOnFailure {
    ~CloseOnFailure() {
        if (QTest::currentTestFailed())
            QTimer::singleShot(0, [] {
                for (QWidget* open : QApplication::topLevelWidgets())
                    if (auto* own = qobject_cast<ModalWindow*>(open); own && own->isVisible())
                        own->release();
                    else if (auto* dialog = qobject_cast<QDialog*>(open); dialog && dialog->isVisible())
                        dialog->reject();
            });
    }
};

// Runs `then` once a modal window that `is` accepts has come up and has the keyboard.
void whenUp(std::function<bool(QWidget*)> is, std::function<void(QWidget*)> then) {
    QTimer::singleShot(20, [is, then] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !is(w)) {
            whenUp(is, then);
            return;
        }
        CloseOnFailure guard;
        // As a window manager does for a window that comes up.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Keys go where the window puts its focus.
        QTRY_VERIFY2(QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()),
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

// In the preview: Save as PDF by its key, the file's name typed into the file dialog, and the
// preview closed once the PDF is written.
// With `sensitive`, "Include sensitive data" is ticked first by its access key.
void saveAsPdfThenClose(const QString& path, bool sensitive = false) {
    whenUp(named("Win_Print"), [path, sensitive](QWidget*) {
        whenUp(isFileDialog, [path](QWidget*) {
            reg::test::typeText(path);
            reg::test::press(Qt::Key_Return);
            whenUp(named("Win_Print"), [](QWidget*) { reg::test::press(Qt::Key_Escape); });
        });
        if (sensitive)
            reg::test::press(Qt::Key_T, Qt::AltModifier);
        reg::test::press(Qt::Key_D, Qt::AltModifier);
    });
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << program << args << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pagesOf(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The share of a rendered page that is not white: a page with its text has some, a blank one none.
// With REG_SCREENSHOT_DIR set, the page is also kept there, as `keep`.
double inkOf(const QString& pdf, int page, const QString& png, const char* keep) {
    if (const QString folder = qEnvironmentVariable("REG_SCREENSHOT_DIR"); !folder.isEmpty())
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("70"), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-singlefile"), pdf,
             QDir(folder).filePath(QString::fromLatin1(keep))});
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                                     QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                     QString::number(page), QStringLiteral("-singlefile"), pdf, png.chopped(4)});
    const QImage image(png);
    if (image.isNull())
        return -1;
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) < 200;
    return double(inked) / double(image.width() * image.height());
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

    // `count` associates, every other one a Conceição, registered in 2025 and 2026.
    void addAssociates(int count) {
        QVERIFY(fixture.exec("BEGIN"));
        for (int n = 1; n <= count; ++n) {
            const std::string name = (n % 2 ? "Conceição Araújo " : "Silva, Bento ") + std::to_string(100000 + n);
            QVERIFY(fixture.exec(
                "INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,"
                "Res_District,Res_City,Res_UF,Res_Cep) VALUES (" +
                C2SQL(Value{name}, registerDialect()) + "," + std::to_string(1 + n % 2) + "," +
                C2SQL(Value{Date::fromYmd(1930 + n % 30, 1 + n % 12, 1 + n % 28)}, registerDialect()) + ",1," +
                (n % 5 ? "1" : "0") + ",'1','2'," +
                C2SQL(Value{Date::fromYmd(2025 + n % 2, 1 + n % 12, 3)}, registerDialect()) +
                ",1,'RUA','CENTRO','VALMORA',20,'55550000')"));
        }
        QVERIFY(fixture.exec("COMMIT"));
    }
    // The trail's last entry: "Action|Table|Key|Details".
    QString trailEnd() {
        const std::optional<RowList> rows = fixture.query(
            "SELECT Action, Table_Name, Record_Key, Details FROM Audit_Trail ORDER BY Entry DESC LIMIT 1");
        if (!rows || rows->empty())
            return QStringLiteral("(none)");
        QStringList cells;
        for (size_t c = 0; c < rows->columnCount(); ++c)
            cells << QString::fromStdString(SQL2STRING(rows->value(0, c))).trimmed();
        return cells.join(u'|');
    }
    QString file(const char* name) { return QString::fromStdString((fixture.dir().path() / name).string()); }

    static void show(QWidget* w) {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void init() {
        _NAMESYSTEM_ = "Register of Associates - version 1.0";
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
    }
    void cleanup() { kit.reset(); }

    // The filtered list, printed to PDF from the preview: every row shown, in the grid's order and
    // texts, and only those; the program, the title, the date and "Page n of m" on every page; the
    // blood type (health data) left out, and printed once "Include sensitive data" is ticked.
    void aListOnPaperIsTheListAsShown() {
        addAssociates(150);
        BrowseWindow b("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1);
        show(b.window());
        test::click(child<QLineEdit>(b, "tbox_QuickFilter"));
        test::typeText(QStringLiteral("conceicao"));
        auto* grid = child<QTableView>(b, "Meu_Grid");
        QCOMPARE(grid->model()->rowCount(), 75);

        const QString pdf = file("list.pdf");
        saveAsPdfThenClose(pdf);
        test::click(child<QToolButton>(b, "BTN_Imprime"));
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(kit->shown.back().text, "The PDF was saved as\n" + pdf.toStdString() + ".");

        const int pages = pagesOf(pdf);
        QVERIFY2(pages >= 2, "75 rows take more than one page");
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        const QStringList pageTexts = text.split(QChar(u'\f'), Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        for (int p = 0; p < pages; ++p) {
            QVERIFY(pageTexts[p].contains(QString::fromStdString(_NAMESYSTEM_)));
            QVERIFY(pageTexts[p].contains(QStringLiteral("Register of Members")));
            QVERIFY(pageTexts[p].contains(QStringLiteral("15/12/2026")));
            QVERIFY(pageTexts[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)));
        }
        QVERIFY(text.contains(QStringLiteral("75 rows of 150, filter \"conceicao\"")));
        // Each row's line holds its key, name and birth as the grid shows them, in the grid's order.
        QStringList rowLines;
        for (const QString& line : text.split(u'\n'))
            if (line.contains(QStringLiteral("Conceição Araújo")) || line.contains(QStringLiteral("Silva, Bento")))
                rowLines << line.simplified();
        QCOMPARE(rowLines.size(), 75);
        for (int r = 0; r < 75; ++r) {
            const auto cell = [&](int c) { return grid->model()->index(r, c).data().toString().trimmed(); };
            QCOMPARE(rowLines[r], QStringList({cell(0), cell(1), cell(2), cell(3), cell(5)}).join(u' '));
        }
        QVERIFY(!text.contains(QStringLiteral("Blood Type")));
        QVERIFY(inkOf(pdf, 1, file("page1.png"), "print-list-page") > 0.01);
        QCOMPARE(trailEnd(), QStringLiteral("10|Associate||")); // the print is accounted

        const QString withBlood = file("list-with-blood.pdf");
        saveAsPdfThenClose(withBlood, true);
        test::click(child<QToolButton>(b, "BTN_Imprime"));
        const QString all =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), withBlood, QStringLiteral("-")});
        QVERIFY(all.contains(QStringLiteral("Blood Type")));
        QStringList fullLines;
        for (const QString& line : all.split(u'\n'))
            if (line.contains(QStringLiteral("Conceição Araújo")) || line.contains(QStringLiteral("Silva, Bento")))
                fullLines << line.simplified();
        QCOMPARE(fullLines.size(), 75);
        const auto cell = [&](int c) { return grid->model()->index(0, c).data().toString().trimmed(); };
        QCOMPARE(fullLines[0], QStringList({cell(0), cell(1), cell(2), cell(3), cell(4), cell(5)}).join(u' '));
        QCOMPARE(trailEnd(), QStringLiteral("10|Associate||sensitive data included"));
    }

    // A print of a long list cancelled from its progress window: nothing is written, no file is
    // left aside, nothing is said, and the preview and the list answer the keys at once.
    void aLongPrintCancelledLeavesTheProgramResponsive() {
        QVERIFY(fixture.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                             "INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,"
                             "Res_Backyard,Res_Address,Res_District,Res_City,Res_UF,Res_Cep) SELECT 'Pessoa ' || i, 1,"
                             " '1950-01-01', 1, 1, '1', '2', '2020-01-01', 1, 'RUA', 'CENTRO', 'VALMORA', 20, "
                             "'55550000' FROM n"));
        BrowseWindow b("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1);
        show(b.window());
        const QString pdf = file("long.pdf");
        bool cancelled = false;
        QPageLayout::Orientation after = QPageLayout::Portrait;
        whenUp(named("Win_Print"), [&](QWidget* preview) {
            whenUp(isFileDialog, [&, preview](QWidget*) {
                whenUp(named("Win_Progress"), [&, preview](QWidget* progress) {
                    QVERIFY(qobject_cast<QProgressDialog*>(progress)->value() < 1000);
                    test::press(Qt::Key_Escape);
                    cancelled = true;
                    whenUp(named("Win_Print"), [&, preview](QWidget*) {
                        test::click(child<QWidget>(preview, "Btn_Landscape")); // answers at once
                        after = child<QPrintPreviewWidget>(preview, "Print_Preview")->orientation();
                        test::press(Qt::Key_Escape);
                    });
                });
                test::typeText(pdf);
                test::press(Qt::Key_Return);
            });
            test::press(Qt::Key_D, Qt::AltModifier);
        });
        test::click(child<QToolButton>(b, "BTN_Imprime"));
        QVERIFY(cancelled);
        QCOMPARE(after, QPageLayout::Landscape);
        QVERIFY(!QFile::exists(pdf));
        for (const auto& entry : std::filesystem::directory_iterator(fixture.dir().path()))
            QVERIFY2(entry.path().extension() != ".part", entry.path().c_str());
        QCOMPARE(kit->shown.size(), size_t(0));
        // The list answers the keys, once the window manager has given it back the keyboard.
        show(b.window());
        test::click(child<QLineEdit>(b, "tbox_QuickFilter"));
        test::typeText(QStringLiteral("pessoa 3999"));
        QCOMPARE(child<QTableView>(b, "Meu_Grid")->model()->rowCount(), 11);
    }

    // The record form prints what it shows, typed changes included, every page on one sheet.
    void aRecordPrintsWhatTheFormShows() {
        addAssociates(1);
        MYDB_OPERATION("Read", "Associate", "Matricula=1");
        RecordForm form("Associate", "Update");
        show(form.window());
        form.prepare();
        QCOMPARE(test::focusName(), QStringLiteral("Name"));
        test::typeText(QStringLiteral("Iracema Gonçalves Impressa"));
        const QString pdf = file("record.pdf");
        saveAsPdfThenClose(pdf);
        test::press(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(pagesOf(pdf), 1);
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const char* expected : {"Registration", "Address", "Phone", "Full Name", "Iracema Gonçalves Impressa",
                                     "Registration Date", "03/02/2026", "VALMORA"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        show(form.window());                                 // as the window manager gives it back the keyboard
        QCOMPARE(test::focusName(), QStringLiteral("Name")); // back where the user was
        QVERIFY(inkOf(pdf, 1, file("record.png"), "print-record-page") > 0.005);
        QCOMPARE(trailEnd(), QStringLiteral("10|Associate|1|"));
    }

    // Everything held on the person, from their form by Ctrl+D, saved as a PDF: what the register
    // holds (not the typing not yet saved), the blood type too, their history, signed off with the
    // user; the document itself accounted in the trail.
    void everythingHeldOnAPersonIsOneDocument() {
        addAssociates(1);
        _CURRENTUSER_ = "ANA"; // no login: a tool's user, as the trail names it
        MYDB_OPERATION("Read", "Associate", "Matricula=1");
        MYDB_FIELDVALUE("Associate", "Phone", Value{"32221100"});
        QVERIFY(MYDB_OPERATION("Update", "Associate", "Matricula=1"));
        MYDB_OPERATION("Read", "Associate", "Matricula=1");
        RecordForm form("Associate", "Update");
        show(form.window());
        form.prepare();
        test::typeText(QStringLiteral("Nome Ainda Não Gravado"));
        const QString pdf = file("held.pdf");
        saveAsPdfThenClose(pdf);
        test::press(Qt::Key_D, Qt::ControlModifier);
        QVERIFY(QFile::exists(pdf));
        const QString text =
            run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).simplified();
        for (const char* expected :
             {"Everything held on this person", "Matriculation 1", "Registration", "Address", "Phone", "Blood Type",
              "Nº Telefone 32221100", "History in the audit trail", "Change: Nº Telefone: → 32221100",
              "Export: everything held on this person", "by ANA."})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(!text.contains(QStringLiteral("Ainda")));
        QVERIFY(inkOf(pdf, 1, file("held.png"), "print-everything-held") > 0.005);
        const std::optional<RowList> entries = fixture.query("SELECT Action, Details FROM Audit_Trail ORDER BY Entry");
        QVERIFY(entries && !entries->empty());
        QCOMPARE(countAt(*entries, entries->size() - 1, 0), 9); // an export
        show(form.window());
        form.window()->release();
        _CURRENTUSER_.clear();
    }

    // The list exported by the keys: comma chosen with the arrow, the mark left out with Space, the
    // sensitive data (the blood type) ticked in with Space.
    void theListExportsAsChosen() {
        addAssociates(4);
        BrowseWindow b("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1);
        show(b.window());
        const QString csv = file("list.csv");
        whenUp(named("Win_Export"), [&](QWidget*) {
            QCOMPARE(test::focusName(), QStringLiteral("Opt_Semicolon"));
            test::press(Qt::Key_Down);
            test::press(Qt::Key_Tab);
            QCOMPARE(test::focusName(), QStringLiteral("Chk_Bom"));
            test::press(Qt::Key_Space);
            test::press(Qt::Key_Tab);
            QCOMPARE(test::focusName(), QStringLiteral("Chk_Sensitive"));
            test::press(Qt::Key_Space);
            whenUp(isFileDialog, [&](QWidget*) {
                test::typeText(csv);
                test::press(Qt::Key_Return);
            });
            QVERIFY(test::enterUntil("Btn_Export")); // Enter moves on, as everywhere in the program
            test::press(Qt::Key_Return);
        });
        test::click(child<QToolButton>(b, "BTN_Exporta"));
        std::ifstream in(csv.toStdString(), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        QCOMPARE(QString::fromStdString(content.str()),
                 QString::fromUtf8("Matriculation,Full Name,Gender,Birth,Blood Type,Active\r\n"
                                   "1,Conceição Araújo 100001,Female,02/02/1931,Uninformed,Yes\r\n"
                                   "3,Conceição Araújo 100003,Female,04/04/1933,Uninformed,Yes\r\n"
                                   "2,\"Silva, Bento 100002\",Male,03/03/1932,Uninformed,Yes\r\n"
                                   "4,\"Silva, Bento 100004\",Male,05/05/1934,Uninformed,Yes\r\n"));
        QCOMPARE(kit->shown.back().text, "The list was exported to\n" + csv.toStdString() + "\n(4 rows).");
    }

    // A report on screen, its year typed, then on paper with its chart.
    void aReportPrintsWithItsChart() {
        addAssociates(24);
        const QString pdf = file("report.pdf");
        QString shownTotal;
        whenUp(named("Win_Report"), [&](QWidget* w) {
            QCOMPARE(test::focusName(), QStringLiteral("Spn_Year"));
            test::press(Qt::Key_A, Qt::ControlModifier);
            test::typeText(QStringLiteral("2025"));
            auto* grid = child<QTableView>(w, "Grd_Report");
            shownTotal = grid->model()->index(12, 1).data().toString();
            saveAsPdfThenClose(pdf);
            whenUp(named("Win_Report"), [](QWidget*) { test::press(Qt::Key_Escape); });
            test::press(Qt::Key_P, Qt::ControlModifier);
        });
        showReport(Report::Registrations);
        QCOMPARE(shownTotal, QStringLiteral("12")); // the odd ones, registered in 2025
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const char* expected :
             {"New Registrations per Month", "Year 2025", "New registrations in 2025", "March", "Total", "Page 1 of 1"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QVERIFY(inkOf(pdf, 1, file("report.png"), "print-report-page") > 0.01);
    }
};

QTEST_MAIN(TestPrinting)
#include "test_printing.moc"
