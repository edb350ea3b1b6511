// Tables on paper: a list, a record or a report painted page by page on a printer or into a PDF,
// with the program's name, the title, the date and "Page n of m" on every page, and the print
// preview window from which the user prints or saves a PDF. Pages are painted as they are
// printed, never all held at once, so a list of a million rows prints in the same memory as one
// of ten; the preview shows the first pages only.
#pragma once

#include "logic/PrintLayout.h"

#include <QRectF>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>

class QPainter;
class QPrinter;

namespace reg {

// What follows a table on its last page (a report's chart): its share of a page's height, and
// how to paint it in the rectangle it is given.
struct PrintTrailer {
    double heightShare = 0;
    std::function<void(QPainter&, const QRectF&)> paint{};
};

// Paints the pages of a table on a printer, from the first up to `pageLimit` (all when none).
// `progress` is told the pages painted and their count after each page; false from it stops the
// painting (the printer's job is then aborted). False when stopped so.
bool paintTable(QPrinter& printer, const PrintTable& table, const PrintTrailer& trailer = {},
                std::optional<std::size_t> pageLimit = std::nullopt,
                const std::function<bool(std::size_t done, std::size_t pages)>& progress = {});

// The number of pages the table takes on the printer's page as it is set.
std::size_t pageCount(QPrinter& printer, const PrintTable& table, const PrintTrailer& trailer = {});

// Writes the table as a PDF file at `path`, with the page size and orientation of `like` when
// given, showing a progress window with Cancel when it takes long. The file is written aside and
// put in place only once whole, so a cancel or a failure leaves what was there before. Says why
// when it fails; true when the file was written.
bool saveTablePdf(const QString& path, const PrintTable& table, const PrintTrailer& trailer = {},
                  const QPrinter* like = nullptr);

// What a print window offers of the sensitive data (FieldDesc::lSensitive) its tables leave out:
// the table and the record made again with it or without. Nothing is offered without `list`, nor
// for a table without sensitive data.
struct SensitiveChoice {
    std::function<PrintTable(bool sensitive)> list{};
    std::function<std::optional<PrintTable>(bool sensitive)> record{};
};

// The print preview "Win_Print" of a table, modal over the active window: Portrait or Landscape,
// and, when `record` is given, the choice between the whole list and the selected row's record
// (which `record` builds); with `sensitive`, "Include sensitive data", unticked, which makes the
// tables again with it; from it, Print (the printer dialog) and Save as PDF.
void printPreview(const PrintTable& table, const PrintTrailer& trailer = {},
                  std::function<std::optional<PrintTable>()> record = {}, SensitiveChoice sensitive = {});

// Pages the preview shows at most; printing and the PDF give them all.
inline constexpr std::size_t kPreviewPages = 50;

} // namespace reg
