// The reports in Brazilian Portuguese: the real report window read back for each report (its title,
// choices and buttons, the subtitle, the grid's column heads and cells, the chart's title, months and
// legend) and the birthdays on paper, each text against the Portuguese a clerk reads and against the English the
// program shows without a translation, which stays as it was.
#include "app/Language.h"
#include "appdata/Settings.h"
#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "logic/Reports.h"
#include "ui/Printing.h"
#include "ui/ReportWindow.h"

#include "support/Controls.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <memory>

using reg::test::child;

using namespace reg;

// Runs the reports in English and in pt_BR and compares single texts of what comes out. Qt Test
// calls init before each data row, which gives it a database holding one associate and a new kit;
// the row then picks its language with speak and the kit's translating flag before anything is
// built. Window texts come from readReport, which drives the modal window from a timer and returns
// a map of keys to texts; paper texts come from a PDF read back through textOf. cleanup ends each
// row in English. Report is declared a metatype so that it can be a column of test data.
Q_DECLARE_METATYPE(reg::Report)

namespace {

// The program's language for what follows: the translators of pt_BR as the start-up installs them,
// or none at all for English.
void speak(const QString& language) {
    // Translators left by an earlier row go first, so a second pt_BR row does not stack on the
    // first and an English row finds none. findChildren returns its own list, so deleting inside
    // the loop does not disturb it. It finds just those that have the application object as an
    // ancestor.
    for (QTranslator* t : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
    // Any other value, "en" among them, installs nothing, and the source texts show as written in
    // the code.
    if (language == QLatin1String("pt_BR"))
        QVERIFY(installLanguage(kPortuguese));
}

// Every text the report window shows, under a key: "title", "subtitle", the choices ("month",
// "activeOnly"), the buttons ("print", "close"), "head N", "cell R C" of the grid, and the chart's
// "chart", "category N" and "series N". The birthdays are of March 2027, the registrations of 2025.
QMap<QString, QString> readReport(Report report, const QString& language) {
    // Filled by look through a reference, so this relies on showReport not returning until the
    // window has been read. A control the report lacks leaves its key absent, not empty.
    QMap<QString, QString> read;
    // A named std::function, because it has to schedule itself again. The timer takes a copy, but
    // the captures still refer to the locals here.
    std::function<void()> look = [&] {
        auto* w = qobject_cast<ModalWindow*>(QApplication::activeModalWidget());
        // The timer may fire before the report window is up, or while another modal one is active;
        // either way look tries again 20 ms later.
        if (!w || w->objectName() != QLatin1String("Win_Report")) {
            QTimer::singleShot(20, look);
            return;
        }
        // The index counts from zero, so 2 is March. The choices are set before anything is read,
        // so that the subtitle, grid and chart belong to them.
        if (auto* month = w->findChild<QComboBox*>(QStringLiteral("Cmb_Month")))
            month->setCurrentIndex(2);
        // The years fit the one associate: born in 1955, she turns 72 in 2027, and her
        // registration falls in January 2025.
        if (auto* year = w->findChild<QSpinBox*>(QStringLiteral("Spn_Year")))
            year->setValue(report == Report::Birthdays ? 2027 : 2025);
        // With REG_SCREENSHOT_DIR set, the window is also kept there as it reads.
        if (const QString folder = qEnvironmentVariable("REG_SCREENSHOT_DIR"); !folder.isEmpty())
            w->grab().save(QDir(folder).filePath(QStringLiteral("report-%1-%2.png").arg(int(report)).arg(language)));
        read[QStringLiteral("title")] = w->windowTitle();
        // The subtitle and the grid are taken without a null check, as parts that each report must
        // have; the controls looked up with findChild may be missing.
        read[QStringLiteral("subtitle")] = child<QLabel>(w, "Lbl_Subtitle")->text();
        if (auto* month = w->findChild<QComboBox*>(QStringLiteral("Cmb_Month")))
            read[QStringLiteral("month")] = month->currentText();
        // QAbstractButton covers the check box and the push buttons alike. text() keeps the
        // ampersand of the shortcut, which is why the expected texts carry it, as in "&Print…".
        for (const auto& [key, name] : {std::pair{"activeOnly", "Chk_ActiveOnly"}, std::pair{"print", "Btn_Print"},
                                        std::pair{"close", "Btn_Close"}})
            if (auto* button = w->findChild<QAbstractButton*>(QLatin1String(name)))
                read[QLatin1String(key)] = button->text();
        // Read from the model and not from the screen, so rows scrolled out of view count too.
        const QAbstractItemModel* grid = child<QTableView>(w, "Grd_Report")->model();
        for (int c = 0; c < grid->columnCount(); ++c) {
            // Rows and columns count from zero. In the age bands, "cell 3 3" is the row 70–74
            // under the active women: the associate, 71 on 15/12/2026, makes it 1.
            read[QStringLiteral("head %1").arg(c)] = grid->headerData(c, Qt::Horizontal).toString();
            for (int r = 0; r < grid->rowCount(); ++r)
                read[QStringLiteral("cell %1 %2").arg(r).arg(c)] = grid->index(r, c).data().toString();
        }
        if (auto* view = w->findChild<QChartView*>(QStringLiteral("Chart_Report"))) {
            QChart* chart = view->chart();
            read[QStringLiteral("chart")] = chart->title();
            // value(0) gives null on an empty list, and the cast passes null on, so a chart
            // without a horizontal category axis just adds no keys.
            if (auto* axis = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).value(0))) {
                const QStringList categories = axis->categories();
                // Also from zero: "category 1" is Feb and "category 7" is Aug.
                for (int i = 0; i < categories.size(); ++i)
                    read[QStringLiteral("category %1").arg(i)] = categories[i];
            }
            if (auto* bars = qobject_cast<QBarSeries*>(chart->series().value(0))) {
                // The label of a bar set is what the legend shows for it.
                const QList<QBarSet*> sets = bars->barSets();
                for (int i = 0; i < sets.size(); ++i)
                    read[QStringLiteral("series %1").arg(i)] = sets[i]->label();
            }
        }
        // Comes after the last read, since it lets the showReport call below return.
        w->release();
    };
    // Queued before showReport, which holds this function up: the timer fires from the event loop
    // that runs while the window is open.
    QTimer::singleShot(0, look);
    showReport(report);
    return read;
}

// The text of a PDF's pages, as pdftotext lays it out.
QString textOf(const QString& pdf) {
    QProcess p;
    // The final "-" sends the text to standard output instead of a file, and -layout keeps the
    // columns side by side.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also taken when the program cannot be started. It just warns; the caller then fails on the
    // first text it does not find.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << "pdftotext" << pdf << p.readAllStandardError();
    // Decoded as UTF-8 because the expected texts hold accents and a middle dot.
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Each test slot is fed by the slot of the same name ending in _data and runs once per row, with
// init and cleanup around every run.
class TestTranslationReports : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

private slots:
    // The dates pass through C2SQL with the register's dialect, so the insert suits the database
    // in use.
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        // One associate, a woman born on 10/03/1955: she turns 72 in March 2027 and is 71 on
        // 15/12/2026, the screen tests' today; registered in January 2025.
        QVERIFY(fixture.exec(
            "INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,Res_Address,"
            "Res_District,Res_City,Res_UF,Res_Cep) VALUES ('MARIA DA SILVA',2," +
            C2SQL(Value{Date::fromYmd(1955, 3, 10)}, registerDialect()) + ",1,1,'1','2'," +
            C2SQL(Value{Date::fromYmd(2025, 1, 3)}, registerDialect()) +
            ",1,'RUA A','CENTRO','VALMORA',20,'55550000')"));
    }
    // Runs after a failed row too, so no translator is left for the next one.
    void cleanup() {
        kit.reset();
        speak(QStringLiteral("en"));
    }

    void aReportReadsInTheProgramsLanguage_data() {
        // The columns are fetched by these names, and the values of a row must be streamed in this
        // order.
        QTest::addColumn<QString>("language");
        QTest::addColumn<Report>("report");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const struct {
            Report report;
            const char* key;
            const char* english;
            const char* portuguese;
        } texts[] = {
            {Report::Birthdays, "title", "Reports - Birthdays of the Month", "Relatórios - Aniversariantes do mês"},
            {Report::Birthdays, "month", "March", "Março"},
            {Report::Birthdays, "activeOnly", "&Active members only", "Somente associados a&tivos"},
            {Report::Birthdays, "print", "&Print…", "&Imprimir…"},
            {Report::Birthdays, "close", "&Close", "&Fechar"},
            {Report::Birthdays, "subtitle", "March 2027 · active members only   ·   1 associate",
             "Março de 2027 · somente associados ativos   ·   1 associado"},
            {Report::Birthdays, "head 0", "Day", "Dia"},
            {Report::Birthdays, "head 1", "Matriculation", "Matrícula"},
            {Report::Birthdays, "head 2", "Full Name", "Nome completo"},
            {Report::Birthdays, "head 3", "Birth", "Data de nascimento"},
            {Report::Birthdays, "head 4", "Turns", "Idade"},
            {Report::Birthdays, "cell 0 3", "10/03/1955", "10/03/1955"},
            {Report::Birthdays, "cell 0 4", "72", "Faz 72 anos"},
            {Report::AgeBands, "title", "Reports - Members by Age Band and Gender",
             "Relatórios - Associados por faixa etária e sexo"},
            {Report::AgeBands, "subtitle", "On 15/12/2026", "Em 15/12/2026"},
            {Report::AgeBands, "head 0", "Age band", "Faixa etária"},
            {Report::AgeBands, "head 1", "Male active", "Masculino, ativos"},
            {Report::AgeBands, "head 4", "Female inactive", "Feminino, inativos"},
            {Report::AgeBands, "head 5", "Active", "Ativos"},
            {Report::AgeBands, "cell 0 0", "Under 60", "Menos de 60"},
            {Report::AgeBands, "cell 3 0", "70–74", "70–74"},
            {Report::AgeBands, "cell 3 3", "1", "1"},
            {Report::AgeBands, "cell 7 0", "90 and over", "90 ou mais"},
            {Report::AgeBands, "cell 8 0", "Birth date not given", "Data de nascimento não informada"},
            {Report::AgeBands, "cell 9 0", "Total", "Total"},
            {Report::AgeBands, "chart", "Active members by age band", "Associados ativos por faixa etária"},
            {Report::AgeBands, "category 0", "Under 60", "Menos de 60"},
            {Report::AgeBands, "series 1", "Female", "Feminino"},
            {Report::Registrations, "title", "Reports - New Registrations per Month",
             "Relatórios - Novas inscrições por mês"},
            {Report::Registrations, "subtitle", "Year 2025", "Ano 2025"},
            {Report::Registrations, "head 0", "Month", "Mês"},
            {Report::Registrations, "head 1", "Registrations", "Inscrições"},
            {Report::Registrations, "cell 0 0", "January", "Janeiro"},
            {Report::Registrations, "cell 0 1", "1", "1"},
            {Report::Registrations, "cell 2 0", "March", "Março"},
            {Report::Registrations, "cell 12 0", "Total", "Total"},
            {Report::Registrations, "chart", "New registrations in 2025", "Novas inscrições em 2025"},
            {Report::Registrations, "category 1", "Feb", "Fev"},
            {Report::Registrations, "category 7", "Aug", "Ago"},
            {Report::Registrations, "series 0", "Registrations", "Inscrições"},
        };
        for (const auto& t : texts) {
            // Each entry yields two rows, one per language. The report's number is part of the row
            // name because keys such as "title" and "head 0" recur between reports.
            QTest::addRow("en %d %s", int(t.report), t.key)
                << QStringLiteral("en") << t.report << QString::fromLatin1(t.key) << QString::fromUtf8(t.english);
            // The keys are plain ASCII, while the texts hold accents, dashes and ellipses and so
            // are read as UTF-8.
            QTest::addRow("pt_BR %d %s", int(t.report), t.key)
                << QStringLiteral("pt_BR") << t.report << QString::fromLatin1(t.key) << QString::fromUtf8(t.portuguese);
        }
    }
    void aReportReadsInTheProgramsLanguage() {
        QFETCH(QString, language);
        QFETCH(Report, report);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // Must come before the window is built, so that its texts are made in the chosen language.
        speak(language);
        kit->translating = language != QLatin1String("en");
        const QMap<QString, QString> read = readReport(report, language);
        // value() would give an empty string for an absent key, so a missing control is told apart
        // here from a wrong text.
        QVERIFY2(read.contains(key), qPrintable(key));
        QCOMPARE(read.value(key), expected);
    }

    // The birthdays of March 2027 on paper, as the report window prints them, with inactive members
    // too: the title, the subtitle, the column heads and the row, and the page's own words.
    void theBirthdaysOnPaperReadInTheProgramsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringList{QStringLiteral("Birthdays of the Month"),
                                           QStringLiteral("March 2027 · active and inactive members"),
                                           QStringLiteral("1 associate"),
                                           QStringLiteral("Matriculation"),
                                           QStringLiteral("Turns"),
                                           QStringLiteral("10/03/1955"),
                                           QStringLiteral("72"),
                                           QStringLiteral("Yes"),
                                           QStringLiteral("Page 1 of 1")};
        // The date reads the same in both languages, while the age is a bare "72" in English and a
        // phrase in Portuguese.
        QTest::newRow("pt_BR") << QStringLiteral("pt_BR")
                               << QStringList{QStringLiteral("Aniversariantes do mês"),
                                              QStringLiteral("Março de 2027 · associados ativos e inativos"),
                                              QStringLiteral("1 associado"),
                                              QStringLiteral("Matrícula"),
                                              QStringLiteral("Idade"),
                                              QStringLiteral("10/03/1955"),
                                              QStringLiteral("Faz 72 anos"),
                                              QStringLiteral("Sim"),
                                              QStringLiteral("Página 1 de 1")};
    }
    void theBirthdaysOnPaperReadInTheProgramsLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        speak(language);
        kit->translating = language != QLatin1String("en");
        // The month counts from one here, unlike the combo box index in readReport. The false
        // takes in inactive members, hence "active and inactive members" in the subtitle.
        std::optional<BirthdayList> list = birthdaysOfMonth(3, 2027, false);
        QVERIFY(list);
        const QString pdf = QString::fromStdString((fixture.dir().path() / "birthdays.pdf").string());
        // The list is moved into the table and must not be used afterwards.
        QVERIFY(saveTablePdf(pdf, birthdaysTable(std::move(*list))));
        const QString text = textOf(pdf);
        // Each text is looked for anywhere on the paper; neither its place nor the order is
        // compared. A failure prints the whole text read.
        for (const QString& line : expected)
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" in:\n") + text));
    }
};

// Makes the application object the windows need and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTranslationReports)
#include "test_translation_reports.moc"
