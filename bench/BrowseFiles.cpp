// The browse's figures of writing the list out: exported to a CSV file and printed to a PDF, each
// against the least any such writing can do, and the checks of the files they write.
#include "bench/BrowseBench.h"

#include "core/ProgramValues.h"
#include "logic/PrintLayout.h"
#include "ui/Printing.h"
#include "util/Rotinas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPointF>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace reg::bench {

namespace {

// The export's floor: the list's columns of every row in one plain scan of the table.
const char* const kScanFloorQuery = "SELECT Matricula,Name,Gender,Birth,BloodType,Active FROM Associate";
const char* const kExportHeader = "Matriculation,Full Name,Gender,Birth,Blood Type,Active";

// The PDF printer of the print and of its floor: a file on A4 portrait at the printer's high
// resolution, with the document's name and creator that saveTablePdf gives its own.
std::unique_ptr<QPrinter> pdfPrinter(const char* file, const std::string& title) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setOutputFileName(QString::fromUtf8(file));
    printer->setDocName(QString::fromStdString(title));
    printer->setCreator(QString::fromStdString(_NAMESYSTEM_));
    return printer;
}

// The pages of a PDF as its page objects count them ("/Type /Page", not "/Type /Pages"); -1 when
// the file cannot be read.
long pdfPages(const char* file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return -1;
    const std::string_view tag = "/Type /Page";
    long pages = 0;
    std::string window;
    std::vector<char> chunk(std::size_t{1} << 20);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        window.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        // A tag is judged only with the character after it read; a tag at the very end waits for
        // the next chunk, in the tail kept.
        std::size_t at = 0;
        while ((at = window.find(tag, at)) != std::string::npos && at + tag.size() < window.size()) {
            pages += window[at + tag.size()] != 's';
            at += tag.size();
        }
        window.erase(0, window.size() - std::min(window.size(), tag.size()));
    }
    return pages;
}

// The text of one page (from 1) of a PDF, as pdftotext reads it; "" when it cannot.
std::string pdfPageText(const char* file, std::size_t page) {
    const std::string n = std::to_string(page);
    const std::string command = "pdftotext -q -f " + n + " -l " + n + " '" + file + "' - 2>/dev/null";
    std::string text;
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
            text.append(buffer, got);
        ::pclose(out);
    }
    return text;
}

} // namespace

// What is wrong with the file the export wrote; "" when it holds the header and every row of
// the list in its order (the generated names hold no separator, quote or line break, so a line is
// a record and its second field the name).
std::string BrowseBench::exportProblem() {
    if (exported_ != ExportResult::Done)
        return "the export did not complete";
    if (exportTold_ < rows_ / 500)
        return "the export did not tell its progress";
    const BrowseRows& rows = exportWindow_->state()._ARETURN_SQL;
    std::ifstream in("export.csv", std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line != std::string(kExportHeader) + "\r")
        return "the export's header is not the list's captions";
    std::size_t row = 0;
    for (; std::getline(in, line); ++row) {
        if (row >= rows.size() || line.empty() || line.back() != '\r')
            return "the export holds more records than the list, or one not ended by CRLF";
        if (row == 0 || row == rows.size() / 2 || row + 1 == rows.size()) {
            const std::string start = std::to_string(static_cast<std::int64_t>(rows.numberAt(row, 0))) + "," +
                                      std::string(rows.textView(row, 1)) + ",";
            if (!line.starts_with(start))
                return "record " + std::to_string(row + 1) + " is not the list's row";
        }
    }
    if (row != rows.size())
        return "the export holds " + std::to_string(row) + " records, not " + std::to_string(rows.size());
    return {};
}

void BrowseBench::buildExport() {
    exportWindow_ = openWholeList();
    scanFloor_ = prepare(kScanFloorQuery);
    // First in the list, so that the warm-up round has written the file before the floor writes
    // as many bytes.
    const std::size_t figure = add({
        .name = "ExportCsv",
        .label = "export the list to CSV (exportList)",
        .group = "export",
        .before =
            [this] {
                messagesBefore_ = kit_.messages;
                exportTold_ = 0;
                settleDisk();
            },
        .run =
            [this] {
                // Every column, the blood type too, as the export's floor writes them all.
                exported_ = exportList(exportWindow_->state(), "export.csv", CsvOptions{',', false, true},
                                       [this](std::size_t, std::size_t) { return ++exportTold_ > 0; });
            },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the export");
                if (why.empty())
                    why = exportProblem();
                std::error_code ec;
                exportBytes_ = std::filesystem::file_size("export.csv", ec);
                std::filesystem::remove("export.csv", ec);
                return why;
            },
    });
    // The least an export can do: read the list's columns of every row (one scan of the table, in
    // its own order, integers as integers), and write as many bytes to a new file in 1 MiB blocks,
    // on the disk (one fsync) and in place under its name, as the export's file is.
    const std::size_t floor = add({
        .name = "ExportFloor",
        .label = "floor: scan the columns, write the bytes",
        .group = "export",
        .before = settleDisk,
        .run =
            [this] {
                floorRows_ = scanColumns(scanFloor_);
                static const std::string block(std::size_t{1} << 20, 'x');
                const int fd = ::open("floor.part", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                floorBytes_ = 0;
                for (std::uintmax_t left = exportBytes_; fd >= 0 && left > 0;) {
                    const ssize_t n = ::write(fd, block.data(), std::min<std::uintmax_t>(left, block.size()));
                    if (n <= 0)
                        break;
                    left -= static_cast<std::uintmax_t>(n);
                    floorBytes_ += static_cast<std::uintmax_t>(n);
                }
                if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename("floor.part", "floor.csv") != 0)
                    floorBytes_ = 0;
            },
        .after =
            [this] {
                std::error_code ec;
                std::filesystem::remove("floor.csv", ec);
                if (std::string why = everyRowRead(); !why.empty())
                    return why;
                if (exportBytes_ == 0 || floorBytes_ != exportBytes_)
                    return std::string("the floor did not write the export's bytes");
                return std::string();
            },
    });
    exportFigure_ = figure;
    ratios_.push_back({"export / export floor", figure, floor, kNone, true});
}

// What is wrong with a PDF of the list; "" when it has the list's pages, is of a size that holds
// their texts, and (the print's, not the floor's) shows the first row on its first page and the
// last row on its last page.
std::string BrowseBench::printProblem(const char* file, bool print) {
    const long pages = pdfPages(file);
    if (pages != static_cast<long>(printPages_))
        return std::string(file) + " has " + std::to_string(pages) + " pages, not " + std::to_string(printPages_);
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    // At least a byte for each text drawn: a smaller PDF cannot hold them all.
    const std::uintmax_t least = printLengths_.size();
    if (ec || bytes < least)
        return std::string(file) + " is too small to hold the list's text";
    if (print && !firstPageText_.empty()) {
        if (pdfPageText(file, 1).find(firstPageText_) == std::string::npos)
            return "the first page does not show the first row (" + firstPageText_ + ")";
        if (pdfPageText(file, printPages_).find(lastPageText_) == std::string::npos)
            return "the last page does not show the last row (" + lastPageText_ + ")";
    }
    (print ? printBytes_ : printFloorBytes_) = bytes;
    return {};
}

// The print's list, its pages, and the texts the print will draw, which the floor draws too.
void BrowseBench::preparePrint() {
    printWindow_ = openWholeList();
    const BrowseState& s = printWindow_->state();
    const PrintTable table = listTable(s);
    printPages_ = pageCount(*pdfPrinter("unused.pdf", table.cTitle), table);
    // The texts the print draws, by their lengths: on each page the program's name, the date, the
    // title and subtitle, "Page n of m" and the captions, then the cells of the page's rows, read
    // once here (untimed) as the print reads them. The floor spreads the rows evenly over the
    // same number of pages: as many texts of the same lengths in all.
    auto units = [](const std::string& text) {
        return static_cast<std::uint8_t>(std::min<qsizetype>(QString::fromStdString(text).size(), 255));
    };
    std::vector<std::uint8_t> pageLengths = {units(_NAMESYSTEM_), units(dateToText(today())), units(table.cTitle)};
    for (const std::string& line : table.aSubtitle)
        pageLengths.push_back(units(line));
    for (const PrintColumn& c : table.aColumns)
        pageLengths.push_back(units(c.cCaption));
    {
        const BrowseRows::ReadAhead quick(s._ARETURN_SQL, 4096);
        for (std::size_t page = 0; page < printPages_; ++page) {
            const std::size_t first = page * table.nRows / printPages_, last = (page + 1) * table.nRows / printPages_;
            printLengths_.insert(printLengths_.end(), pageLengths.begin(), pageLengths.end());
            printLengths_.push_back(units(pageOfPages(page + 1, printPages_)));
            for (std::size_t r = first; r < last; ++r)
                for (std::size_t c = 0; c < table.aColumns.size(); ++c)
                    printLengths_.push_back(units(table.cell(r, c)));
            printPageTexts_.push_back(pageLengths.size() + 1 + (last - first) * table.aColumns.size());
        }
    }
    const QString constant = QStringLiteral("Maria da Conceição Gonçalves Magalhães 0123456789 ").repeated(6);
    for (qsizetype n = 0; n <= 255; ++n)
        constantTexts_.push_back(constant.left(n));
    // The first and last rows by their key and the first word of their name: a long name may be
    // cut short on paper.
    const auto rowText = [&table](std::size_t r) {
        const std::string name = table.cell(r, 1);
        return table.cell(r, 0) + " " + name.substr(0, name.find(' '));
    };
    if (table.nRows > 0) {
        firstPageText_ = rowText(0);
        lastPageText_ = rowText(table.nRows - 1);
    }
}

// The print floor's drawing: as many texts of the lengths the print draws on as many pages, each a
// constant text at a point in the cells' font. Whether the PDF was written.
bool BrowseBench::drawFloorPages() {
    QPainter p;
    if (!p.begin(printer_.get()))
        return false;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9.5);
    font.setStyleStrategy(QFont::PreferNoShaping);
    font = QFont(font, printer_.get());
    p.setFont(font);
    const double width = printer_->pageLayout().paintRectPixels(printer_->resolution()).width();
    const double line = QFontMetricsF(font, printer_.get()).height() * 1.3;
    const double column = width / static_cast<double>(columns_);
    const std::uint8_t* length = printLengths_.data();
    for (std::size_t page = 0; page < printPageTexts_.size(); ++page) {
        if (page > 0)
            printer_->newPage();
        for (std::size_t k = 0; k < printPageTexts_[page]; ++k, ++length)
            p.drawText(
                QPointF(static_cast<double>(k % columns_) * column, line * static_cast<double>(k / columns_ + 1)),
                constantTexts_[*length]);
    }
    return p.end();
}

void BrowseBench::buildPrint() {
    preparePrint();
    const std::size_t figure = add({
        .name = "PrintPdf",
        .label = "print the list to PDF (paintTable)",
        .group = "print",
        .before =
            [this] {
                messagesBefore_ = kit_.messages;
                printTold_ = 0;
                printer_ = pdfPrinter("print.pdf", printWindow_->state().cTitle);
                settleDisk();
                malloc_trim(0);
                rssBeforePrint_ = statusBytes("VmRSS:");
                if (!resetPeakResident())
                    rssBeforePrint_ = kNone;
            },
        .run =
            [this] {
                printed_ = paintTable(*printer_, listTable(printWindow_->state()), {}, std::nullopt,
                                      [this](std::size_t, std::size_t) { return ++printTold_ > 0; });
            },
        .after =
            [this] {
                const double peak = statusBytes("VmHWM:");
                printer_.reset();
                std::string why = messagesSince(messagesBefore_, "the print");
                if (why.empty() && !printed_)
                    why = "the print did not complete";
                if (why.empty() && printTold_ != printPages_)
                    why = "the print told its progress " + std::to_string(printTold_) + " times, not once a page";
                if (why.empty())
                    why = printProblem("print.pdf", true);
                if (why.empty() && !warming_ && !std::isnan(rssBeforePrint_))
                    printPeakGrowth_.push_back(peak - rssBeforePrint_);
                std::error_code ec;
                std::filesystem::remove("print.pdf", ec);
                return why;
            },
    });
    // The least a print can do: read the list's columns of every row (one scan of the table, as the
    // export's floor) and draw as many texts of the same lengths on as many pages of a PDF, each at
    // a point in one font, with no measuring, no alignment and no cutting short.
    const std::size_t floor = add({
        .name = "PrintFloor",
        .label = "floor: scan the columns, draw the texts",
        .group = "print",
        .before =
            [this] {
                printer_ = pdfPrinter("floor.pdf", printWindow_->state().cTitle);
                settleDisk();
            },
        .run =
            [this] {
                const double cpu0 = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
                floorRows_ = scanColumns(scanFloor_);
                floorScanCpu_ = clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
                printed_ = drawFloorPages();
            },
        .after =
            [this] {
                printer_.reset();
                std::string why = everyRowRead();
                if (why.empty())
                    why = printed_ ? printProblem("floor.pdf", false) : std::string("the floor's PDF was not written");
                if (why.empty() && !warming_)
                    printFloorScanCpu_.push_back(floorScanCpu_);
                std::error_code ec;
                std::filesystem::remove("floor.pdf", ec);
                return why;
            },
    });
    printFigure_ = figure;
    ratios_.push_back({"print / print floor", figure, floor, kNone, true});
}

} // namespace reg::bench
