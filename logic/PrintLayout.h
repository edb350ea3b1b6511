// A table on paper: what a list or a report hands to the printer (title, columns, the texts of its
// rows read one at a time, so that a long list is never copied whole), and how its rows and
// columns are laid out on pages of a given size. Sizes are in the printer's units; nothing here
// knows a painter.
#pragma once

#include "logic/BrowseLogic.h"
#include "logic/FormLogic.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace reg {

struct PrintColumn {
    std::string cCaption{};
    int nWidth = 0;           // relative: the browse's pixels, or any other measure of the same kind
    bool lRightAlign = false; // numbers and counts
};

struct PrintTable {
    std::string cTitle{};
    std::vector<std::string> aSubtitle{}; // lines under the title (a report's month, its filter); may be empty
    std::vector<PrintColumn> aColumns{};
    std::size_t nRows = 0;
    // The text of a cell, row and column from 0, as the screen shows it.
    std::function<std::string(std::size_t row, std::size_t col)> cell{};
    // Rows that head a group (a record's page), drawn across the columns in bold; none for a plain list.
    std::function<bool(std::size_t row)> heading{};
    // Whether what it was made from holds sensitive data (left out or put in as asked).
    bool lHasSensitive = false;
    // Wider than a page held upright (a month's sign-in sheet, a column a day): printed across the page.
    bool lLandscape = false;
};

// Where each column goes across a page, and how the rows fall into pages. A table narrower than
// the page keeps the columns' natural widths (`natural`, one a column, as the printer measures
// them); a wider one is brought down to the page: each column keeps at least its `least` width
// (its caption whole; none given: 0) and the columns give up the rest of their width in
// proportion to it; when even the least widths do not fit, the whole table is scaled down to the
// page, each column in proportion to its natural width. A page holds as many rows as fit
// under its header; the last page also needs room for what follows the table (`trailerHeight`,
// a chart), or one page more is made.
struct TableLayout {
    std::vector<double> x{}; // each column's left edge, from the page's left
    std::vector<double> w{};
    std::size_t rowsPerPage = 1;
    std::size_t tablePages = 1; // pages holding rows (at least one, even for no rows)
    std::size_t pages = 1;      // with the trailer's page, when it needs one
};
TableLayout layoutTable(const PrintTable& t, const std::vector<double>& natural, double pageWidth, double bodyHeight,
                        double lineHeight, double trailerHeight = 0, const std::vector<double>& least = {});

// The rows (from 0) on a page (from 0): [first, last).
std::pair<std::size_t, std::size_t> rowsOfPage(const TableLayout& l, const PrintTable& t, std::size_t page);

// "Page n of m", n from 1.
std::string pageOfPages(std::size_t page, std::size_t pages);

// The title of a form's page n (from 1): the table's name for it, or "Page n".
std::string formPageTitle(const TableDesc& table, int page);

// A field's value as a record sheet prints it: through its picture, an item by its text in the
// program's language, an empty date as nothing.
std::string printedText(const Value& value, const std::string& picture, const Value& items, bool date);

// A record on one sheet: every page of its form in order, a heading row with the page's title,
// then a row per field shown, its caption and its value as the form shows it (`valueOf` gives the
// value of a control entry). A password is never printed; a sensitive field (FieldDesc::lSensitive)
// only when `sensitive` says so, else its line says it is not printed.
PrintTable recordSheet(const TableDesc& table, const Layout& layout, int pages,
                       const std::function<Value(const LayoutEntry&)>& valueOf, bool sensitive = false);

// A browse's list as it shows it: its rows in their order and under its filter, each cell's text
// as the grid shows it, the filter and the sort named under the title. It reads the browse's
// state while it is printed, which must not change meanwhile. Its sensitive columns
// (GridColumn::lSensitive) are left out unless `sensitive` says otherwise; `lHasSensitive` tells
// whether it has any, for a print window that offers them.
PrintTable listTable(const BrowseState& s, bool sensitive = false);

// The record of a row (from 0) of the list on one sheet, read from the file and laid out on the
// pages of the form the browse opens (of `formWidth` x `formHeight` on a desktop of that size).
// None when the list cannot tell the row's record, or the record is gone; after an SQL error too
// (shown).
std::optional<PrintTable> rowRecordSheet(const BrowseState& s, std::size_t row, double formWidth, double formHeight,
                                         double desktopWidth, double desktopHeight, bool sensitive = false);

} // namespace reg
