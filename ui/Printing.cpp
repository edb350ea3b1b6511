/*
 * Lays out a table of text over the pages of a printer, paints it, writes it to a PDF file, and
 * shows it in a modal preview from which it can be printed or saved. Measures in printer pixels
 * come first, the division into columns and pages follows from them, and the painting works from
 * both. Preview, paper and PDF share that one path, and the page count uses its layout step alone.
 * The preview, the print dialog and the orientation buttons act on one QPrinter, whose page layout
 * the PDF takes over.
 */
#include "ui/Printing.h"

#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Pictures.h"
#include "kit/Progress.h"
#include "kit/Text.h"
#include "kit/Toolbars.h"
#include "util/Rotinas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace reg {

namespace {

// The print window's own words are translated under this context, as the printout's are.
QString printingText(const char* text) {
    // lupdate cannot read a text that arrives in a variable, so callers mark their literals with
    // QT_TRANSLATE_NOOP. A text without an entry in the translation comes back as it was written.
    return QCoreApplication::translate("Printing", text);
}

// The words of a count of pages as ZNTRIM writes them, marked for the translation.
[[maybe_unused]] constexpr const char* kPageWords[] = {
    QT_TRANSLATE_NOOP("Printing", "page"),
    QT_TRANSLATE_NOOP("Printing", "pages"),
};

const QColor kInk(0x20, 0x20, 0x20);
const QColor kRule(0x70, 0x70, 0x70);
const QColor kBand(0xee, 0xee, 0xee);
const QColor kHeading(0xdd, 0xe4, 0xee);

// Fonts and measures of a page, in the printer's pixels.
struct PageMetrics {
    QRectF page;
    QFont small, title, subtitle, caption, cell, heading;
    double line = 0;      // a row's height
    // Grows with the number of subtitle lines, so a set of metrics belongs to one table as well as
    // to one printer.
    double top = 0;       // where the column captions start
    double bottom = 0;    // where the footer starts
    double padding = 0;   // inside a cell, either side
    double charWidth = 0; // of the cells' font, for the natural column widths
};

QFont font(QPrinter& printer, double points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    // No ligatures: "fi" stays two letters, so that a search of the PDF finds "filter".
    f.setStyleStrategy(QFont::PreferNoShaping);
    // Measured for the printer, not the screen, so that what fits on paper is what is measured.
    return QFont(f, &printer);
}

// Reads the printer's page layout and resolution as they are now. The result is stale once paper,
// orientation or table changes, which is why pageCount and paintTable both make it anew on each
// call.
PageMetrics metricsFor(QPrinter& printer, const PrintTable& t) {
    PageMetrics m;
    // Only the size of the printable area is kept: a painter on a printer has its origin at the
    // corner of that area unless full page mode is set, so the page starts at 0,0.
    const QRectF paint = printer.pageLayout().paintRectPixels(printer.resolution());
    m.page = QRectF(0, 0, paint.width(), paint.height());
    m.small = font(printer, 8);
    m.title = font(printer, 14, true);
    m.subtitle = font(printer, 9.5);
    m.caption = font(printer, 9.5, true);
    m.cell = font(printer, 9.5);
    m.heading = font(printer, 10, true);
    const QFontMetricsF small(m.small, &printer), title(m.title, &printer), sub(m.subtitle, &printer),
        cell(m.cell, &printer);
    // The extra 0.3 is the space between lines: a font 40 pixels high gives rows of 52.
    m.line = cell.height() * 1.3;
    m.padding = cell.averageCharWidth() * 0.6;
    // Digits and capitals are wider than the average letter.
    m.charWidth = cell.averageCharWidth() * 1.15;
    // The same steps that paintPage takes down the header, plus 0.8 of a small line for the rule;
    // change them together. With heights of 10 (small), 20 (title) and 12 (subtitle) and two
    // subtitle lines: 14 + 24 + 28.8 + 8 = 74.8, and the rule is drawn at 70.8.
    m.top = small.height() * 1.4 + title.height() * 1.2 + sub.height() * 1.2 * double(t.aSubtitle.size()) +
            small.height() * 0.8;
    // Two small lines are kept for the footer: its rule lies 0.3 of a line below this point and
    // its text runs from 0.6 to 1.6, so both stay on the page.
    m.bottom = m.page.height() - small.height() * 2;
    return m;
}

TableLayout layoutOn(const PageMetrics& m, const PrintTable& t, const PrintTrailer& trailer, QPaintDevice* device) {
    // A column is as wide as its texts were on screen, and never narrower than its caption or
    // than the texts of the first rows (all of a report's), as the printer measures them.
    constexpr std::size_t kMeasuredRows = 500;
    const QFontMetricsF caption(m.caption, device), cell(m.cell, device);
    std::vector<double> natural, least;
    for (const PrintColumn& c : t.aColumns) {
        // The floor of the column has its padding added here already, while the natural width gets
        // its own only after the rows have been measured.
        least.push_back(caption.horizontalAdvance(qs(c.cCaption)) + 2 * m.padding);
        // nWidth is taken as tenths of a character's width: 80 gives 8 characters. Anything under
        // 10, zero included, counts as 10, so one character is the least before the caption is
        // considered.
        natural.push_back(
            std::max(std::max(c.nWidth, 10) / 10.0 * m.charWidth, caption.horizontalAdvance(qs(c.cCaption))));
    }
    // The cap bounds the work on a long list. A wider text in a later row does not widen its
    // column; paintPage shortens it with an ellipsis.
    for (std::size_t r = 0; r < std::min(t.nRows, kMeasuredRows); ++r) {
        // A heading is painted across the whole table, so its text must not stretch the first
        // column. A table without a heading function has ordinary rows throughout.
        if (t.heading && t.heading(r))
            continue;
        for (std::size_t c = 0; c < natural.size(); ++c)
            natural[c] = std::max(natural[c], cell.horizontalAdvance(qs(t.cell(r, c))));
    }
    for (double& w : natural)
        w += 2 * m.padding;
    // The height between header and footer. A trailer asks for a share of it: 0.25 of a body of
    // 4000 pixels is 1000, and a trailer with no paint function asks for 0.
    const double body = m.bottom - m.top;
    // On a page too narrow for every column, the captions stay whole while the long texts give way.
    return layoutTable(t, natural, m.page.width(), body, m.line, trailer.paint ? body * trailer.heightShare : 0, least);
}

// Paints one page, counted from 0, at the positions the layout gives. The metrics and the layout
// must have been made for the device that the painter is on, since the fonts are measured again
// here only to shorten texts.
void paintPage(QPainter& p, const PageMetrics& m, const TableLayout& l, const PrintTable& t,
               const PrintTrailer& trailer, std::size_t page, const QString& date) {
    const double width = m.page.width();
    p.setPen(kInk);

    // The header: program and date, the title, its subtitle lines, a rule.
    double y = 0;
    const QFontMetricsF small(m.small, p.device());
    p.setFont(m.small);
    p.drawText(QRectF(0, y, width, small.height()), Qt::AlignLeft | Qt::AlignVCenter, qs(_NAMESYSTEM_));
    p.drawText(QRectF(0, y, width, small.height()), Qt::AlignRight | Qt::AlignVCenter, date);
    y += small.height() * 1.4;
    const QFontMetricsF title(m.title, p.device());
    p.setFont(m.title);
    p.drawText(QRectF(0, y, width, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
               title.elidedText(qs(t.cTitle), Qt::ElideRight, width));
    y += title.height() * 1.2;
    const QFontMetricsF sub(m.subtitle, p.device());
    p.setFont(m.subtitle);
    for (const std::string& line : t.aSubtitle) {
        p.drawText(QRectF(0, y, width, sub.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   sub.elidedText(qs(line), Qt::ElideRight, width));
        y += sub.height() * 1.2;
    }
    // A pen of width 0 is cosmetic: one device pixel wide at any resolution.
    p.setPen(QPen(kRule, 0));
    p.drawLine(QPointF(0, m.top - small.height() * 0.4), QPointF(width, m.top - small.height() * 0.4));

    // The footer: a rule and "Page n of m".
    p.drawLine(QPointF(0, m.bottom + small.height() * 0.3), QPointF(width, m.bottom + small.height() * 0.3));
    p.setPen(kInk);
    p.setFont(m.small);
    // The page index counts from 0 and the footer from 1. The total is that of the whole layout,
    // even when paintTable stops earlier at a page limit.
    p.drawText(QRectF(0, m.bottom + small.height() * 0.6, width, small.height()), Qt::AlignCenter,
               qs(pageOfPages(page + 1, l.pages)));

    y = m.top;
    // The range is half open: `last` is the row after the last one painted here.
    const auto [first, last] = rowsOfPage(l, t, page);
    // The right edge of the last column. With no columns there is no last element to ask for,
    // hence the test.
    const double tableWidth = l.x.empty() ? 0 : l.x.back() + l.w.back();
    // Takes `y` by reference, so a call paints on whichever row the loop has reached. The padding
    // comes off both sides before the text is shortened, so a long text never touches the next
    // column.
    auto paintCell = [&](const QFontMetricsF& fm, std::size_t col, const QString& text, bool right) {
        const QRectF box(l.x[col] + m.padding, y, l.w[col] - 2 * m.padding, m.line);
        p.drawText(box, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   fm.elidedText(text, Qt::ElideRight, box.width()));
    };
    // Pages from tablePages on hold no rows and get no captions; they are there for the trailer.
    if (page < l.tablePages) {
        const QFontMetricsF caption(m.caption, p.device());
        p.setFont(m.caption);
        for (std::size_t c = 0; c < t.aColumns.size(); ++c)
            paintCell(caption, c, qs(t.aColumns[c].cCaption), t.aColumns[c].lRightAlign);
        y += m.line;
        p.setPen(QPen(kRule, 0));
        p.drawLine(QPointF(0, y), QPointF(tableWidth, y));
        p.setPen(kInk);
        const QFontMetricsF cell(m.cell, p.device()), heading(m.heading, p.device());
        // `y` moves on in the loop's own step, so that the `continue` of a heading row moves down
        // a line as well.
        for (std::size_t r = first; r < last; ++r, y += m.line) {
            if (t.heading && t.heading(r)) {
                // The fill goes down before the text, which it would otherwise cover.
                p.fillRect(QRectF(0, y, tableWidth, m.line), kHeading);
                p.setFont(m.heading);
                const QRectF box(m.padding, y, tableWidth - 2 * m.padding, m.line);
                p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                           heading.elidedText(qs(t.cell(r, 0)), Qt::ElideRight, box.width()));
                continue;
            }
            // Counted from the first row of the page, so a page opens without a band wherever the
            // list was cut: with `first` at 40, rows 41 and 43 are banded. Heading rows count too,
            // though they have a fill of their own.
            if ((r - first) % 2 == 1)
                p.fillRect(QRectF(0, y, tableWidth, m.line), kBand);
            p.setFont(m.cell);
            for (std::size_t c = 0; c < t.aColumns.size(); ++c)
                paintCell(cell, c, qs(t.cell(r, c)), t.aColumns[c].lRightAlign);
        }
    } else {
        y = m.top;
    }
    // What follows the table, on its last page or on a page of its own.
    if (trailer.paint && page + 1 == l.pages) {
        // The box starts one line below the last row and takes the smaller of the share asked for
        // and the room left. With a body of 1000, a share of 0.3 and lines of 20: after 600 pixels
        // of table 380 are left and it gets 300; after 750 it gets the 230 left.
        const double body = m.bottom - m.top;
        const QRectF box(0, y + m.line, width, std::min(body * trailer.heightShare, m.bottom - y - m.line));
        // Whatever pen, font or transformation the trailer sets is undone after it.
        p.save();
        trailer.paint(p, box);
        p.restore();
    }
}

} // namespace

// Goes through the layout without painting, so it gives the total that paintTable would print in
// the footer for the same printer settings.
std::size_t pageCount(QPrinter& printer, const PrintTable& table, const PrintTrailer& trailer) {
    return layoutOn(metricsFor(printer, table), table, trailer, &printer).pages;
}

// Gives false when the painter cannot start on the printer, when `progress` asks to stop, or when
// the painter cannot finish. A page limit cuts the painting short but not the layout, so a trailer
// appears only if the true last page is reached.
bool paintTable(QPrinter& printer, const PrintTable& table, const PrintTrailer& trailer,
                std::optional<std::size_t> pageLimit,
                const std::function<bool(std::size_t done, std::size_t pages)>& progress) {
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const PageMetrics m = metricsFor(printer, table);
    const TableLayout l = layoutOn(m, table, trailer, &printer);
    const std::size_t pages = pageLimit ? std::min(*pageLimit, l.pages) : l.pages;
    // Read once, so that a job running past midnight carries one date on all its pages.
    const QString date = qs(dateToText(today()));
    for (std::size_t page = 0; page < pages; ++page) {
        // Beginning the painter has already opened the first page; a call before it too would
        // leave a blank sheet in front.
        if (page > 0)
            printer.newPage();
        paintPage(p, m, l, table, trailer, page, date);
        // Called after each page with the count done, from 1 up to `pages`; false stops the job
        // there.
        if (progress && !progress(page + 1, pages)) {
            // A job for a real printer is withdrawn. Output to a file has only its painter ended,
            // and the caller deals with what was written; saveTablePdf drops its temporary file.
            if (printer.outputFormat() == QPrinter::NativeFormat)
                printer.abort();
            p.end();
            return false;
        }
    }
    return p.end();
}

bool saveTablePdf(const QString& path, const PrintTable& table, const PrintTrailer& trailer, const QPrinter* like) {
    const QFileInfo target(path);
    auto failed = [&](const QString& why) {
        msgStop(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The PDF could not be written to\n%1:\n%2"),
                               {ss(path), ss(why)}),
                ss(printingText(QT_TRANSLATE_NOOP("Printing", "Save as PDF"))));
        return false;
    };
    // Written aside first: the file named is replaced only by a whole PDF.
    QTemporaryFile aside(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
    // Opening creates the file and settles its name. It lies in the target's own directory, so the
    // rename at the end stays within one file system. Until autoRemove is switched off, any return
    // below deletes it.
    if (!aside.open())
        return failed(aside.errorString() + ".");
    // Closing leaves the file on the disk; the PDF writer opens it again by name.
    aside.close();

    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    // Carries over paper, margins and orientation, so the PDF is divided as the printer it is
    // modelled on.
    if (like)
        pdf.setPageLayout(like->pageLayout());
    pdf.setOutputFileName(aside.fileName());
    pdf.setDocName(qs(table.cTitle));
    pdf.setCreator(qs(_NAMESYSTEM_));
    ProgressWindow progress(printingText(QT_TRANSLATE_NOOP("Printing", "Save as PDF")),
                            printingText(QT_TRANSLATE_NOOP("Printing", "Writing the PDF…")), true);
    const bool painted = paintTable(pdf, table, trailer, std::nullopt, [&](std::size_t done, std::size_t pages) {
        return progress.update(double(done) / double(pages));
    });
    // Must come before the test of `painted`, which is false after a cancel too: the user who
    // cancelled is shown no error.
    if (progress.cancelled())
        return false;
    // An empty file counts as a failure even when the painter reported success. The QFileInfo is
    // made here, so the size is the one after writing.
    if (!painted || QFileInfo(aside.fileName()).size() == 0)
        return failed(
            printingText(QT_TRANSLATE_NOOP("Printing", "The file could not be written (is the disk full?).")));
    std::error_code error;
    // A printed list holds the register's personal data: the PDF is its owner's alone (0600, as the
    // file aside was made), whatever the umask and whatever the PDF writer did with the file; set
    // before it takes its name, so the file named is never open to others. A disk that keeps no
    // modes (a memory stick's) refuses the change, which is no failure of the PDF.
    std::filesystem::permissions(ss(aside.fileName()),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
    // Replaces a file already at the target. It also overwrites `error`, so a refusal of the modes
    // above is forgotten and the test below sees the outcome of the rename alone.
    std::filesystem::rename(ss(aside.fileName()), ss(target.absoluteFilePath()), error);
    if (error)
        return failed(qs(error.message()) + ".");
    // The file now lives under the target's name, and nothing is left under the temporary one to
    // remove.
    aside.setAutoRemove(false);
    return true;
}

// `record` may be empty, and then there is no choice between the list and a record. The handlers
// below hold this function's locals by reference, so they may run only while it is still inside
// window.run().
void printPreview(const PrintTable& table, const PrintTrailer& trailer,
                  std::function<std::optional<PrintTable>()> record, SensitiveChoice sensitive) {
    // Declared before the window, and so destroyed after it: the preview inside the window keeps a
    // pointer to this printer.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(qs(table.cTitle));
    printer.setCreator(qs(_NAMESYSTEM_));
    if (table.lLandscape)
        printer.setPageOrientation(QPageLayout::Landscape);

    ModalWindow window(QStringLiteral("Win_Print"));
    window.setWindowTitle(qs(translatedWith("Printing", REG_TR_NOOP("Printing", "Print - %1"), table.cTitle)));
    window.setWindowIcon(pictureIcon(QStringLiteral("Imprimir")));
    // The size granted can be smaller than the one asked for, so the controls are placed from `w`
    // and `h`.
    const QSize size = window.setFixedSizeWithinScreen(1100, 900);
    const int w = size.width(), h = size.height();
    window.setCloseBox(true);

    // What is shown and printed: the list, or the selected row's record; with the sensitive data
    // when asked for, each made again then.
    PrintTable listShown = table;
    // Empty until the record is first chosen, then kept, so that going back and forth does not
    // read it again.
    std::optional<PrintTable> recordTable;
    bool showRecord = false;
    bool withSensitive = false;
    // showRecord may be true only while recordTable holds a table; otherwise this reads an empty
    // optional. Both toggle handlers restore that before they update the preview.
    auto current = [&]() -> const PrintTable& { return showRecord ? *recordTable : listShown; };
    // The trailer belongs to the list; a record is printed without it.
    auto currentTrailer = [&]() { return showRecord ? PrintTrailer{} : trailer; };

    auto* preview = new QPrintPreviewWidget(&printer, &window);
    preview->setObjectName(QStringLiteral("Print_Preview"));
    preview->setGeometry(10, 56, w - 20, h - 66);
    auto* pages = new QLabel(&window);
    pages->setObjectName(QStringLiteral("Lbl_Pages"));
    pages->setTextFormat(Qt::PlainText);
    pages->setWordWrap(true);
    // Stays null unless the caller can remake the list and the table has sensitive columns, so
    // later uses test it first.
    QCheckBox* sensitiveBox = nullptr;
    if (sensitive.list && table.lHasSensitive) {
        sensitiveBox = new QCheckBox(printingText(QT_TRANSLATE_NOOP("Printing", "Include sensi&tive data")), &window);
        sensitiveBox->setObjectName(QStringLiteral("Chk_Sensitive"));
        sensitiveBox->setToolTip(printingText(
            QT_TRANSLATE_NOOP("Printing", "Health data, left out unless it is needed where the paper goes")));
    }
    // Runs whenever the preview has to be made again, after an orientation change too. Only the
    // first kPreviewPages are painted, while the label tells the count of the full layout.
    QObject::connect(preview, &QPrintPreviewWidget::paintRequested, &window, [&](QPrinter* on) {
        paintTable(*on, current(), currentTrailer(), kPreviewPages);
        const std::size_t n = pageCount(*on, current(), currentTrailer());
        // "3 pages", its word in the program's language.
        std::string count = ZNTRIM(Number{double(n), 0}, {}, "page");
        // Splits at the last space, so that only the word is translated: "3 pages" becomes "3 "
        // and "pages".
        if (const std::size_t space = count.rfind(' '); space != std::string::npos)
            count = count.substr(0, space + 1) + ss(printingText(count.substr(space + 1).c_str()));
        pages->setText(qs(
            n > kPreviewPages
                ? count +
                      translatedWith("Printing",
                                     REG_TR_NOOP("Printing",
                                                 ": the first %1 are shown here; Print and Save as PDF give them all."),
                                     std::to_string(kPreviewPages))
                : count + "."));
    });

    // The left edge of the next control. The lambda below moves it past each button and a gap of
    // 8: Print at 10 with a width of 110 puts the next one at 128.
    int x = 10;
    auto button = [&](const char* name, const QString& caption, const char* picture, int width) {
        auto* b = new QPushButton(caption, &window);
        b->setObjectName(QString::fromLatin1(name));
        if (picture)
            b->setIcon(pictureIcon(QString::fromLatin1(picture)));
        width = std::max(width, b->sizeHint().width()); // a longer caption (another language) widens it
        b->setGeometry(x, 10, width, 36);
        x += width + 8;
        return b;
    };
    auto* print = button("Btn_Print", printingText(QT_TRANSLATE_NOOP("Printing", "&Print…")), "Imprimir", 110);
    auto* pdf = button("Btn_Pdf", printingText(QT_TRANSLATE_NOOP("Printing", "Save as P&DF…")), nullptr, 130);
    auto* portrait = button("Btn_Portrait", printingText(QT_TRANSLATE_NOOP("Printing", "P&ortrait")), nullptr, 100);
    auto* landscape = button("Btn_Landscape", printingText(QT_TRANSLATE_NOOP("Printing", "&Landscape")), nullptr, 110);
    QRadioButton* allRows = nullptr;
    QRadioButton* oneRecord = nullptr;
    if (record) {
        allRows = new QRadioButton(printingText(QT_TRANSLATE_NOOP("Printing", "&All rows")), &window);
        allRows->setObjectName(QStringLiteral("Opt_AllRows"));
        // Checked before any handler is connected, so this starts no preview update.
        allRows->setChecked(true);
        const int allWidth = std::max(100, allRows->sizeHint().width());
        allRows->setGeometry(x + 6, 10, allWidth, 36);
        oneRecord = new QRadioButton(printingText(QT_TRANSLATE_NOOP("Printing", "&Selected record")), &window);
        oneRecord->setObjectName(QStringLiteral("Opt_Record"));
        const int oneWidth = std::max(150, oneRecord->sizeHint().width());
        oneRecord->setGeometry(x + 10 + allWidth, 10, oneWidth, 36);
        // With widths of 100 and 150 and `x` at 500, the two buttons span 506 to 606 and 610 to
        // 760, and `x` moves to 770.
        x += allWidth + oneWidth + 20;
    }
    if (sensitiveBox) {
        const int width = std::max(150, sensitiveBox->sizeHint().width());
        sensitiveBox->setGeometry(x + 6, 10, width, 36);
        x += width + 16;
    }
    auto* close = new QPushButton(printingText(QT_TRANSLATE_NOOP("Printing", "&Close")), &window);
    close->setObjectName(QStringLiteral("Btn_Close"));
    close->setIcon(pictureIcon(QStringLiteral("Voltar")));
    close->setGeometry(w - 110, 10, 100, 36);
    // Takes the room between the last control and Close: in a window 1100 wide it ends at 974, and
    // Close begins at 990.
    pages->setGeometry(x + 6, 6, w - 120 - x - 12, 44);

    // These slots turn the shared printer itself, so printing and the PDF follow the orientation
    // on view.
    QObject::connect(portrait, &QPushButton::clicked, preview, &QPrintPreviewWidget::setPortraitOrientation);
    QObject::connect(landscape, &QPushButton::clicked, preview, &QPrintPreviewWidget::setLandscapeOrientation);
    // Radio buttons of one parent exclude each other, so this signal alone reports both directions
    // of the choice.
    if (record)
        QObject::connect(oneRecord, &QRadioButton::toggled, &window, [&](bool on) {
            if (on && !recordTable)
                recordTable = withSensitive && sensitive.record ? sensitive.record(true) : record();
            // False when reading the record gave nothing, so the preview falls back to the list.
            showRecord = on && recordTable;
            if (on && !recordTable)
                allRows->setChecked(true); // the record could not be read (said why)
            preview->updatePreview();
        });
    if (sensitiveBox)
        QObject::connect(sensitiveBox, &QCheckBox::toggled, &window, [&](bool on) {
            withSensitive = on;
            // The list is remade at once even while a record is on view, so that going back to it
            // shows the present choice.
            listShown = sensitive.list(on);
            // A record on view is read again with the new choice. One read earlier but not on view
            // is dropped, or it would come back later with the old choice.
            if (recordTable && showRecord)
                recordTable = sensitive.record ? sensitive.record(on) : record();
            else
                recordTable.reset(); // made again, as asked, when it is chosen
            // If the record could not be made again, the list takes its place and the radio button
            // below is set to match.
            showRecord = showRecord && recordTable;
            if (oneRecord && !showRecord)
                allRows->setChecked(true);
            preview->updatePreview();
        });
    QObject::connect(print, &QPushButton::clicked, &window, [&] {
        QPrintDialog dialog(&printer, &window);
        dialog.setWindowTitle(printingText(QT_TRANSLATE_NOOP("Printing", "Print")));
        if (dialog.exec() != QDialog::Accepted)
            return;
        ProgressWindow progress(printingText(QT_TRANSLATE_NOOP("Printing", "Print")),
                                printingText(QT_TRANSLATE_NOOP("Printing", "Printing…")), true);
        // Without a page limit, unlike the preview. The layout is made again from the printer, so
        // settings changed in the dialog, such as the paper, are taken into account.
        paintTable(printer, current(), currentTrailer(), std::nullopt,
                   [&](std::size_t done, std::size_t n) { return progress.update(double(done) / double(n)); });
        printer.setOutputFileName(QString()); // a later preview is not written to the file chosen
    });
    QObject::connect(pdf, &QPushButton::clicked, &window, [&] {
        // A slash in the title would read as a directory: "A/B" is offered as "A-B.pdf".
        QString name = QString::fromStdString(current().cTitle).replace(u'/', u'-') + QStringLiteral(".pdf");
        QString path = QFileDialog::getSaveFileName(&window, printingText(QT_TRANSLATE_NOOP("Printing", "Save as PDF")),
                                                    QDir::home().filePath(name),
                                                    printingText(QT_TRANSLATE_NOOP("Printing", "PDF files (*.pdf)")),
                                                    nullptr, QFileDialog::DontUseNativeDialog);
        // An empty path means that the dialog was cancelled.
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        // Only success is announced here: saveTablePdf has already told of a failure, and a cancel
        // needs no message.
        if (saveTablePdf(path, current(), currentTrailer(), &printer))
            msgInfo(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The PDF was saved as\n%1."), {ss(path)}),
                    ss(printingText(QT_TRANSLATE_NOOP("Printing", "Save as PDF"))));
    });
    window.setCancelButton(close);
    print->setDefault(true);
    print->setFocus();
    // The window, its handlers and the printer live on this stack frame, so nothing that uses them
    // may be put off until after this call.
    window.run();
}

} // namespace reg
