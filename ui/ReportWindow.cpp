/*
 * Runs a modal window that shows one report as a grid, with a chart beside or under it for some
 * reports, and lets the user print it or, for the programme's figures, export it. One function
 * builds the window for every report, creating just the controls that the report reads. Its
 * refresh step turns the choices into a query, and the result into a table, a chart and the
 * figures for export, all held as locals. Printing and exporting read those same locals, so they
 * give what was last shown. A query that gives nothing leaves a titled, empty table.
 */
#include "ui/ReportWindow.h"

#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/Pictures.h"
#include "kit/Text.h"
#include "kit/Toolbars.h"
#include "kit/Widgets.h"
#include "logic/Reports.h"
#include "ui/Printing.h"
#include "util/Rotinas.h"

#include <QAbstractTableModel>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace reg {

namespace {

// The bars of a report: categories along the bottom, one set of bars per series.
struct ChartData {
    // An empty series list means there is nothing to draw: makeChart still gives a blank chart for
    // the screen, while chartTrailer gives no trailer for the paper.
    QString title;
    QStringList categories;
    // Each series runs parallel to the categories: its value at position i is the bar over
    // category i, so both must be filled in the same order and to the same length.
    std::vector<std::pair<QString, std::vector<double>>> series;
};

// The chart owns the bars and axes added to it, and the caller owns the chart. The largest value
// is gathered while the bars are filled, since the scale of the upright axis is worked out from
// it.
QChart* makeChart(const ChartData& data) {
    auto* chart = new QChart;
    chart->setTitle(data.title);
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* bars = new QBarSeries;
    // Starting at 1 rather than 0 gives the axis a height even when there are no values or all are
    // zero: it then runs from 0 to 2 in steps of 1.
    double top = 1;
    for (const auto& [name, values] : data.series) {
        auto* set = new QBarSet(name);
        for (double v : values) {
            *set << v;
            top = std::max(top, v);
        }
        bars->append(set);
    }
    // The series and the axis must both be in the chart before attachAxis can tie them together.
    chart->addSeries(bars);
    auto* x = new QBarCategoryAxis;
    x->append(data.categories);
    chart->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    // Counts: ticks on whole numbers only, 1, 2 or 5 times a power of ten apart, about five of them.
    double step = 1;
    // The factors take the step from 1 to 2, 5 and 10, then round again to 20, 50 and 100. A
    // highest bar of 23 tries 1 (23 ticks), 2 (11.5) and stops at 5 (4.6); one of 120 goes round
    // twice and stops at 50 (2.4).
    while (top / step > 5)
        for (double factor : {2.0, 2.5, 2.0}) {
            step *= factor;
            if (top / step <= 5)
                break;
        }
    auto* y = new QValueAxis;
    // The top is the first tick strictly above the highest bar: 23 with steps of 5 gives 25, and
    // 25 gives 30, not 25, so no bar touches the edge.
    y->setRange(0, std::floor(top / step + 1) * step); // room above the highest bar
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(step);
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);
    // A single series is already named by the chart's title, so its legend would only take room.
    chart->legend()->setVisible(data.series.size() > 1);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// The chart on paper: drawn from a chart of its own at a screen size, scaled into the rectangle.
PrintTrailer chartTrailer(const ChartData& data) {
    // With no series the trailer has no height and no paint function, which is also what a report
    // without a chart hands to the preview.
    if (data.series.empty())
        return {};
    // The data is captured by value because the painting happens later, when the caller's chart
    // data may have been replaced. The chart takes up to 0.45 of a page's height.
    return {0.45, [data](QPainter& p, const QRectF& box) {
                QGraphicsScene scene;
                QChart* chart = makeChart(data);
                // The scene owns the chart from here and deletes it when the painting ends, so
                // each call builds a new one.
                scene.addItem(chart);
                // The chart is always 900 wide and takes the proportions of the box, so a box of
                // 1800 by 900 gives 900 by 450. Laying it out at this size and scaling afterwards
                // keeps its text in proportion to the bars whatever the printer's resolution.
                const QSizeF size(900, 900 * box.height() / box.width());
                chart->resize(size);
                scene.setSceneRect(QRectF(QPointF(0, 0), size));
                scene.render(&p, box, scene.sceneRect(), Qt::KeepAspectRatio);
            }};
}

// One series per gender over the age bands. The last band is left out of the chart, although the
// table made from the same counts is handed all of them.
ChartData ageBandChart(const AgeBandCounts& c) {
    ChartData d;
    d.title = QCoreApplication::translate("Reports", "Active members by age band");
    for (std::size_t b = 0; b + 1 < kAgeBands; ++b)
        d.categories << qs(shownAgeBandName(b));
    for (std::size_t g = 0; g < c.genders.size(); ++g) {
        std::vector<double> values;
        double sum = 0;
        for (std::size_t b = 0; b + 1 < kAgeBands; ++b) {
            values.push_back(double(c.count(b, g, true)));
            sum += values.back();
        }
        // The last gender is dropped when its bars add up to zero; the ones before it stay even at
        // zero. With three genders, the first two are in the chart whatever their counts.
        if (sum > 0 || g + 1 < c.genders.size()) // "Not given" only when someone is
            d.series.emplace_back(qs(shownGender(c, g)), std::move(values));
    }
    return d;
}

// A single series of twelve bars, one for each month, with zero for a month without registrations.
// Months count from 1 and the array from 0, so March is read at position 2.
ChartData registrationsChart(const MonthlyRegistrations& r) {
    ChartData d;
    d.title = QCoreApplication::translate("Reports", "New registrations in %1").arg(r.year);
    std::vector<double> values;
    for (int m = 1; m <= 12; ++m) {
        // The first three letters, as a calendar shortens a month in either language ("Fev").
        d.categories << qs(shownMonthName(m)).left(3);
        values.push_back(double(r.months[static_cast<std::size_t>(m - 1)]));
    }
    d.series.emplace_back(QCoreApplication::translate("Reports", "Registrations"), std::move(values));
    return d;
}

// Two bars for each class, presences beside members, with the classes in the order of their
// activities. Without classes the series list stays empty, so that nothing is added to the printed
// pages.
ChartData attendanceChart(const MonthlyAttendance& a) {
    ChartData d;
    d.title = QCoreApplication::translate("Reports", "Presences and members per class");
    std::vector<double> presences, members;
    for (const ActivityAttendance& activity : a.activities)
        for (const ClassAttendance& c : activity.classes) {
            d.categories << qs(c.cls.className);
            presences.push_back(double(c.presences));
            members.push_back(double(c.members));
        }
    if (d.categories.isEmpty())
        return d;
    d.series.emplace_back(QCoreApplication::translate("Reports", "Presences"), std::move(presences));
    d.series.emplace_back(QCoreApplication::translate("Reports", "Members"), std::move(members));
    return d;
}

// The programme's bands only (60 and over, a birth date given), by sex.
ChartData ageBandAttendanceChart(const MonthlyAgeBands& m) {
    ChartData d;
    d.title = QCoreApplication::translate("Reports", "Members present by age band");
    for (std::size_t b = 1; b < kAgeBandNotGiven; ++b)
        d.categories << qs(shownAgeBandName(b));
    for (std::size_t g = 0; g < m.genders.size(); ++g) {
        std::vector<double> values;
        double sum = 0;
        for (std::size_t b = 1; b < kAgeBandNotGiven; ++b) {
            // These counts are indexed by band first and gender second. Band 0 and the band for no
            // birth date are skipped by the loop's bounds, so the bars can add up to less than the
            // members present.
            values.push_back(double(m.members[b][g]));
            sum += values.back();
        }
        // As in the other chart by gender, the last one appears only when it has a count. Its name
        // is a text of the program and goes through the translator, whereas the others are looked
        // up in the dictionary.
        if (sum > 0 || g + 1 < m.genders.size())
            d.series.emplace_back(g + 1 == m.genders.size()
                                      ? QCoreApplication::translate("Reports", m.genders[g].c_str())
                                      : qs(dictionaryText(m.genders[g])),
                                  std::move(values));
    }
    return d;
}

// The report's rows on screen, asked for as they are painted: a month's birthdays in a register
// of a million may be some tens of thousands.
class ReportModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    // Points the model at a table it does not own, which must stay in place while the grid shows
    // it. It has to be called again after the table's contents change, even at the same address:
    // the reset is what makes the view ask anew for its rows and columns.
    void show(const PrintTable* t) {
        beginResetModel();
        table_ = t;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        // A valid parent would be a cell, and cells have no rows under them. Before the first
        // table is shown the count is zero, so the view has no index with which to ask data() for
        // a cell.
        return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->nRows);
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() || !table_ ? 0 : static_cast<int>(table_->aColumns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto col = static_cast<std::size_t>(index.column());
        if (role == Qt::DisplayRole)
            return qs(table_->cell(static_cast<std::size_t>(index.row()), col));
        if (role == Qt::TextAlignmentRole)
            return int((table_->aColumns[col].lRightAlign ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !table_)
            return {};
        return qs(table_->aColumns[static_cast<std::size_t>(section)].cCaption);
    }

private:
    const PrintTable* table_ = nullptr;
};

// Each column as wide as its widest text in the grid's font, and never narrower than its head or
// the texts of its first rows as they are drawn: words of wide letters ("Nome completo", "Data de
// nascimento não informada") outgrow their count of average characters. The first rows are all of
// a counting report's, and a screenful of a month's birthdays, which may be tens of thousands. The
// last column takes what is left.
void sizeColumns(QTableView* grid, const PrintTable& t) {
    constexpr std::size_t kMeasuredRows = 100;
    const QFontMetrics fm(grid->font());
    const QFontMetricsF exact(grid->font()); // a cell's text is laid out in fractions of a pixel
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics headFm(header->font());
    const int headMargins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // As an item view's delegate pads a cell's text on either side, and the grid's line beside it.
    const int cellMargins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    for (std::size_t c = 0; c < t.aColumns.size(); ++c) {
        // The column's nWidth is in tenths of an average character. Multiplying before dividing
        // keeps the fraction: 125 with characters 7 pixels wide gives 87, and 107 with the 20
        // added. The heading's width with its margins takes over when larger.
        int width = std::max(fm.averageCharWidth() * t.aColumns[c].nWidth / 10 + 20,
                             headFm.horizontalAdvance(qs(t.aColumns[c].cCaption)) + headMargins);
        // Measuring stops at 100 rows, so a longer text further down may be cut short on screen.
        // The cost stays the same for a hundred rows as for tens of thousands.
        for (std::size_t r = 0; r < std::min(t.nRows, kMeasuredRows); ++r)
            width = std::max(width, int(std::ceil(exact.horizontalAdvance(qs(t.cell(r, c))))) + cellMargins);
        grid->setColumnWidth(static_cast<int>(c), width);
    }
}

// The report's title in the program's language, as its table is titled.
QString titleOf(Report report) {
    switch (report) {
    case Report::Birthdays:
        return QCoreApplication::translate("Reports", "Birthdays of the Month");
    case Report::AgeBands:
        return QCoreApplication::translate("Reports", "Members by Age Band and Gender");
    case Report::Registrations:
        return QCoreApplication::translate("Reports", "New Registrations per Month");
    case Report::Attendance:
        return QCoreApplication::translate("Reports", "Attendance per Activity");
    case Report::ClassMembers:
        return QCoreApplication::translate("Reports", "Members per Class");
    case Report::WaitingLists:
        return QCoreApplication::translate("Reports", "Waiting Lists");
    case Report::Participation:
        return QCoreApplication::translate("Reports", "Participation of a Member");
    case Report::AgeBandAttendance:
        return QCoreApplication::translate("Reports", "Attendance by Age Band and Sex");
    case Report::MissingData:
        return QCoreApplication::translate("Reports", "Missing Data");
    }
    // Reached only by a value that is none of the reports above; a new report needs its own case
    // or its window and empty table go untitled.
    return {};
}

// The programme's numbers, which go into a file as well as on paper.
bool isFigureReport(Report report) {
    // Decided by exclusion, so a new report gets the Export button unless it is named here, and
    // its branch in refresh then has to fill the figures as well as the table.
    return report != Report::Birthdays && report != Report::AgeBands && report != Report::Registrations;
}

// Asks where, then writes the report's table there as a CSV file for a spreadsheet in Portuguese
// (semicolons, decimal commas, marked as UTF-8: the export window's own defaults), and says where.
void exportReport(const FigureTable& table) {
    // A slash in the title would be taken as a folder in the proposed path, so "A/B" becomes
    // "A-B.csv".
    const QString name = qs(table.cTitle).replace(u'/', u'-') + QStringLiteral(".csv");
    QString path = QFileDialog::getSaveFileName(
        activeWindowForMessages(), QCoreApplication::translate("Reports", "Export the Report To"),
        QDir::home().filePath(name), QCoreApplication::translate("Export", "CSV files (*.csv)"), nullptr,
        QFileDialog::DontUseNativeDialog);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    if (exportFigures(table, ss(path), CsvOptions{';', true, false}) == ExportResult::Done)
        msgInfo(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The report was exported to\n%1."), ss(path)),
                table.cTitle);
}

} // namespace

namespace {

// Builds the window, fills it once, connects the choices and runs it until it is closed. The
// matriculation matters to the participation report alone, as the number its box starts with.
void runReport(Report report, std::int64_t matricula) {
    ModalWindow window(QStringLiteral("Win_Report"));
    window.setWindowTitle(QCoreApplication::translate("Reports", "Reports - %1").arg(titleOf(report)));
    window.setWindowIcon(pictureIcon(QStringLiteral("Relatorios")));
    // Everything below is placed from the size returned here, not from the 1000 by 720 asked for.
    const QSize size = window.setFixedSizeWithinScreen(1000, 720);
    const int w = size.width(), h = size.height();
    window.setCloseBox(true);

    // The choices along the top.
    const Date today = reg::today();
    // A control stays null when the report has no use for it. The branches of refresh use these
    // pointers without checking, so the conditions that create a control must cover each report
    // whose branch reads it.
    QComboBox* month = nullptr;
    QSpinBox* year = nullptr;
    QCheckBox* activeOnly = nullptr;
    int x = 10;
    // Puts a label at the running position x and moves x past it, so the controls must be created
    // in their order from left to right.
    auto caption = [&](const QString& text, int width) {
        auto* l = new QLabel(text, &window);
        l->setGeometry(x, 14, width, 28);
        x += width;
        return l;
    };
    const bool monthly = report == Report::Attendance || report == Report::AgeBandAttendance;
    if (report == Report::Birthdays || monthly) {
        QLabel* l = caption(QCoreApplication::translate("Reports", "&Month:"), 60);
        month = new QComboBox(&window);
        month->setObjectName(QStringLiteral("Cmb_Month"));
        for (int m = 1; m <= 12; ++m)
            month->addItem(qs(shownMonthName(m)));
        // The list counts from 0 and months from 1: March is entry 2 here, and refresh adds the 1
        // back.
        month->setCurrentIndex(today.month() - 1);
        month->setGeometry(x, 14, 140, 28);
        l->setBuddy(month);
        // The box's 140 and a gap of 16; the other boxes in this row step on in the same way.
        x += 156;
    }
    DateBox* day = nullptr;
    if (report == Report::ClassMembers) {
        QLabel* l = caption(QCoreApplication::translate("Reports", "&On:"), 40);
        day = new DateBox(false, &window);
        day->setObjectName(QStringLiteral("Dat_Day"));
        day->setDate(today);
        day->setGeometry(x, 14, 130, 28);
        l->setBuddy(day);
        x += 146;
    }
    QSpinBox* member = nullptr;
    if (report == Report::Participation) {
        auto* l = new QLabel(QCoreApplication::translate("Reports", "M&atriculation:"), &window);
        // Measured instead of given a fixed width, since a translated text may need more than 100
        // pixels.
        const int width = std::max(100, l->sizeHint().width() + 6);
        l->setGeometry(x, 14, width, 28);
        x += width;
        member = new QSpinBox(&window);
        member->setObjectName(QStringLiteral("Spn_Matricula"));
        member->setRange(1, 999999999);
        // Clamped while still 64 bits wide, because the spin box holds an int: 0 becomes 1, and
        // 5000000000 becomes 999999999 instead of a wrapped number.
        member->setValue(static_cast<int>(std::clamp<std::int64_t>(matricula, 1, 999999999)));
        member->setGeometry(x, 14, 120, 28);
        l->setBuddy(member);
        x += 136;
    }
    if (report == Report::Birthdays || report == Report::Registrations || monthly) {
        QLabel* l = caption(QCoreApplication::translate("Reports", "&Year:"), 46);
        year = new QSpinBox(&window);
        year->setObjectName(QStringLiteral("Spn_Year"));
        year->setRange(1900, 9999);
        year->setValue(today.year());
        year->setGeometry(x, 14, 90, 28);
        l->setBuddy(year);
        x += 106;
    }
    if (report == Report::Birthdays) {
        activeOnly = new QCheckBox(QCoreApplication::translate("Reports", "&Active members only"), &window);
        activeOnly->setObjectName(QStringLiteral("Chk_ActiveOnly"));
        activeOnly->setChecked(true);
        // Wider only when its text needs it (the Portuguese is longer); English keeps its 190.
        const int width = std::max(190, activeOnly->sizeHint().width());
        activeOnly->setGeometry(x, 14, width, 28);
        x += width + 10;
    }

    auto* print = new QPushButton(pictureIcon(QStringLiteral("Imprimir")),
                                  QCoreApplication::translate("Reports", "&Print…"), &window);
    print->setObjectName(QStringLiteral("Btn_Print"));
    print->setGeometry(w - 220, 10, 100, 36);
    QPushButton* exporting = nullptr;
    if (isFigureReport(report)) {
        exporting = new QPushButton(pictureIcon(QStringLiteral("Exportar")),
                                    QCoreApplication::translate("Reports", "&Export…"), &window);
        exporting->setObjectName(QStringLiteral("Btn_Export"));
        // The buttons are placed from the right edge, each 100 wide with 10 between them: in a
        // window 1000 wide, Export is at 670, Print at 780 and Close at 890.
        exporting->setGeometry(w - 330, 10, 100, 36);
    }
    auto* close = new QPushButton(pictureIcon(QStringLiteral("Voltar")),
                                  QCoreApplication::translate("Reports", "&Close"), &window);
    close->setObjectName(QStringLiteral("Btn_Close"));
    close->setGeometry(w - 110, 10, 100, 36);

    auto* subtitle = new QLabel(&window);
    subtitle->setObjectName(QStringLiteral("Lbl_Subtitle"));
    // The subtitle is built from the report's own texts, so a "<" in one of them is shown as it is
    // and not read as markup.
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setGeometry(10, 54, w - 20, 24);
    // These must be the reports whose branch in refresh fills the chart: one missing here would
    // have its chart on paper but not on screen.
    const bool charted = report == Report::AgeBands || report == Report::Registrations ||
                         report == Report::Attendance || report == Report::AgeBandAttendance;
    auto* grid = new QTableView(&window);
    auto* model = new ReportModel(grid);
    grid->setModel(model);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    // Fixed rows of one height spare the view from measuring the contents of each row, which
    // matters with tens of thousands of them.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->font()).height() + 8);
    grid->setObjectName(QStringLiteral("Grd_Report"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    // Tab moves on to the next control instead of going through the cells.
    grid->setTabKeyNavigation(false);
    QChartView* chartView = nullptr;
    if (charted) {
        chartView = new QChartView(&window);
        chartView->setObjectName(QStringLiteral("Chart_Report"));
        chartView->setRenderHint(QPainter::Antialiasing);
        chartView->setFocusPolicy(Qt::NoFocus);
        // The band counts are wide: the chart goes under them. The months' two columns leave
        // the chart the rest of the width.
        if (report != Report::Registrations) {
            // Attendance has a row count that varies, so grid and chart share the height: 720
            // gives a grid of 313 and a chart of 303, with 10 between them and 10 below. The age
            // bands get a grid sized for eleven row heights, and the chart takes the rest.
            const int gridHeight = report == Report::Attendance
                                       ? (h - 94) / 2
                                       : 20 + 11 * grid->verticalHeader()->defaultSectionSize() + 8;
            grid->setGeometry(10, 84, w - 20, gridHeight);
            chartView->setGeometry(10, 94 + gridHeight, w - 20, h - 104 - gridHeight);
        } else {
            grid->setGeometry(10, 84, 320, h - 94);
            chartView->setGeometry(340, 84, w - 350, h - 94);
        }
    } else {
        grid->setGeometry(10, 84, w - 20, h - 94);
    }

    // What the window currently shows. Only refresh writes these three; the grid's model, printing
    // and exporting read them by reference.
    PrintTable table;
    ChartData chart;
    FigureTable figures;
    // Runs the report's query with the current choices and replaces all that is shown. Reports of
    // figures go through the counted table, from which the printable one is made; the others make
    // the printable table directly.
    auto refresh = [&] {
        std::optional<PrintTable> made;
        std::optional<FigureTable> counted;
        // Emptied first, so that a query that gives nothing does not leave the earlier chart
        // beside an empty table.
        chart = {};
        switch (report) {
        case Report::Birthdays:
            if (auto list = birthdaysOfMonth(month->currentIndex() + 1, year->value(), activeOnly->isChecked()))
                made = birthdaysTable(std::move(*list));
            break;
        case Report::AgeBands:
            if (auto counts = membersByAgeBand(today)) {
                // The chart is made before the counts are moved into the table, as they can't be
                // relied on afterwards. The registrations below follow the same order.
                chart = ageBandChart(*counts);
                made = ageBandTable(std::move(*counts));
            }
            break;
        case Report::Registrations:
            if (auto r = registrationsPerMonth(year->value())) {
                chart = registrationsChart(*r);
                made = registrationsTable(std::move(*r));
            }
            break;
        case Report::Attendance:
            if (auto a = attendancePerActivity(year->value(), month->currentIndex() + 1)) {
                chart = attendanceChart(*a);
                counted = attendanceTable(*a);
            }
            break;
        case Report::ClassMembers:
            // A day still being typed keeps what was shown.
            if (day->date().isEmpty())
                return;
            if (auto c = membersPerClass(day->date()))
                counted = classPlacesTable(*c);
            break;
        case Report::WaitingLists:
            if (auto l = waitingLists(today))
                counted = waitingTable(*l);
            break;
        case Report::Participation:
            if (auto p = memberParticipation(member->value()))
                counted = participationTable(*p);
            break;
        case Report::AgeBandAttendance:
            if (auto m = attendanceByAgeBand(year->value(), month->currentIndex() + 1)) {
                chart = ageBandAttendanceChart(*m);
                counted = ageBandAttendanceTable(*m);
            }
            break;
        case Report::MissingData:
            if (auto m = missingData(today))
                counted = missingDataTable(*m);
            break;
        }
        if (counted) {
            // A copy is kept for the export before the counted table is moved into the printable
            // one.
            figures = *counted;
            made = printable(std::move(*counted));
        } else
            figures = FigureTable{titleOf(report).toStdString(), {}, {}, {}};
        // When nothing was made, the old rows give way to a table with the title alone, so results
        // of earlier choices never stand under the new ones.
        table = made ? std::move(*made) : PrintTable{titleOf(report).toStdString()};
        QStringList lines;
        for (const std::string& line : table.aSubtitle)
            lines << qs(line);
        subtitle->setText(lines.join(QStringLiteral("   ·   ")));
        // The model is reset before the columns are sized, because the header has to know the new
        // columns before it can take their widths.
        model->show(&table);
        sizeColumns(grid, table);
        if (chartView) {
            // The view lets go of its former chart when given another, without deleting it, so it
            // is deleted here, once replaced. Skipping this would lose a chart at each change of a
            // choice.
            QChart* old = chartView->chart();
            chartView->setChart(makeChart(chart));
            delete old;
        }
    };
    // Filled once by hand, before the signals are connected: the starting values set above thus
    // run no query of their own, and the grid and chart exist by the time refresh first needs
    // them.
    refresh();
    if (month)
        QObject::connect(month, &QComboBox::currentIndexChanged, &window, refresh);
    if (year)
        QObject::connect(year, &QSpinBox::valueChanged, &window, refresh);
    if (activeOnly)
        QObject::connect(activeOnly, &QCheckBox::toggled, &window, refresh);
    if (day)
        QObject::connect(day, &DateBox::valueChanged, &window, refresh);
    if (member)
        QObject::connect(member, &QSpinBox::valueChanged, &window, refresh);
    if (exporting)
        QObject::connect(exporting, &QPushButton::clicked, &window, [&] { exportReport(figures); });
    // The trailer is made at the click from the chart then shown and keeps its own copy. For a
    // report without a chart it is empty, and the table is printed alone.
    QObject::connect(print, &QPushButton::clicked, &window, [&] { printPreview(table, chartTrailer(chart)); });
    window.setCancelButton(close);
    window.addHotKey(QKeySequence(Qt::CTRL | Qt::Key_P), [&] { printPreview(table, chartTrailer(chart)); });
    // The first choice the report has gets the keyboard, month before year; a report without
    // choices gives it to the grid. The casts bring the different controls to one type, which the
    // conditional needs.
    QWidget* first = month    ? static_cast<QWidget*>(month)
                     : year   ? static_cast<QWidget*>(year)
                     : day    ? static_cast<QWidget*>(day)
                     : member ? static_cast<QWidget*>(member)
                              : grid;
    first->setFocus();
    // The handlers refer to the locals of this function, so the window must be run here, while
    // they still exist.
    window.run();
}

} // namespace

// The 1 is merely the lowest number the matriculation box accepts; the participation report opened
// this way starts there and the user picks another.
void showReport(Report report) {
    runReport(report, 1);
}

// Opens the participation report already filled for the given member; the number can still be
// changed in the window.
void showMemberParticipation(std::int64_t matricula) {
    runReport(Report::Participation, matricula);
}

} // namespace reg
