/*
 * Builds the tables that get printed, from a browse's list or from one record, and works out how a
 * table falls onto pages. A record sheet has its texts worked out in full before it is returned,
 * while a list's table holds only callbacks that read the browse when a cell is asked for. The
 * sheet for one row of a list is made by querying that row's record and passing the values through
 * the same builder as any other record sheet. The page arithmetic knows only widths, heights and
 * the row count, and the range of rows on a page must be asked with the layout made for that same
 * table.
 */
#include "logic/PrintLayout.h"

#include "core/Kit.h"
#include "logic/Widths.h"
#include "util/Picture.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <numeric>

namespace reg {

TableLayout layoutTable(const PrintTable& t, const std::vector<double>& natural, double pageWidth, double bodyHeight,
                        double lineHeight, double trailerHeight, const std::vector<double>& least) {
    // `least` is either left out or runs parallel to `natural`, since both are read by the same
    // column index below.
    assert(least.empty() || least.size() == natural.size());
    TableLayout l;
    double whole = 0, kept = 0;
    std::vector<double> floor(natural.size(), 0.0);
    for (std::size_t c = 0; c < natural.size(); ++c) {
        whole += natural[c];
        // A least width above the natural one is cut to it, so natural minus floor is never
        // negative and no column grows when the table is narrowed.
        floor[c] = least.empty() ? 0.0 : std::min(least[c], natural[c]);
        kept += floor[c];
    }
    // Too wide: the room left over the least widths goes to each column by what it has over its
    // own; with no such room, the table shrinks as a whole.
    const bool keepLeast = whole > pageWidth && kept > 0 && kept < pageWidth;
    // With natural widths 300 and 100, least widths 60 and 40 and a page of 300, the scale is (300
    // - 100) / (400 - 100) = 2/3, giving 220 and 80, which fill the page. The divisor cannot be
    // zero here, because keepLeast requires kept < pageWidth < whole.
    const double scale = whole <= pageWidth ? 1.0 : keepLeast ? (pageWidth - kept) / (whole - kept) : pageWidth / whole;
    double x = 0;
    for (std::size_t c = 0; c < natural.size(); ++c) {
        const double w = keepLeast ? floor[c] + (natural[c] - floor[c]) * scale : natural[c] * scale;
        l.x.push_back(x);
        l.w.push_back(w);
        x += w;
    }
    // The captions' line takes one row of every page.
    const auto fit = static_cast<std::size_t>(std::floor(bodyHeight / lineHeight));
    // Taking at least 2 before the captions' line is subtracted leaves one row a page even when
    // the body is too low for it, which also keeps the division below from dividing by zero.
    l.rowsPerPage = std::max<std::size_t>(fit, 2) - 1;
    // Rounded up: 25 rows at 9 a page make 3 pages. A table without rows still gets one, for its
    // captions.
    l.tablePages = std::max<std::size_t>(1, (t.nRows + l.rowsPerPage - 1) / l.rowsPerPage);
    l.pages = l.tablePages;
    if (trailerHeight > 0) {
        // The subtraction cannot wrap, because the pages before the last are full. The captions'
        // line is added to the rows, and one empty line is kept before the trailer: with 7 rows
        // left, lines of 10 and a body of 100, a trailer of 15 needs 80 + 10 + 15 = 105 and so
        // takes a page more.
        const std::size_t onLast = t.nRows - (l.tablePages - 1) * l.rowsPerPage;
        const double used = static_cast<double>(onLast + 1) * lineHeight;
        if (used + lineHeight + trailerHeight > bodyHeight)
            ++l.pages;
    }
    return l;
}

// Both ends are held to nRows, so a page made only for the trailer gets an empty range: with 25
// rows at 9 a page, page 2 gives [18, 25) and page 3 gives [25, 25).
std::pair<std::size_t, std::size_t> rowsOfPage(const TableLayout& l, const PrintTable& t, std::size_t page) {
    const std::size_t first = std::min(page * l.rowsPerPage, t.nRows);
    return {first, std::min(first + l.rowsPerPage, t.nRows)};
}

// The printouts' own words are translated under this context; the dictionary's under theirs.
constexpr const char* kPrintingContext = "Printing";
// The words of a count of rows as ZNTRIM writes them, marked for the translation.
[[maybe_unused]] constexpr const char* kRowWords[] = {
    REG_TR_NOOP("Printing", "row"),
    REG_TR_NOOP("Printing", "rows"),
};

std::string pageOfPages(std::size_t page, std::size_t pages) {
    return translatedWith(kPrintingContext, REG_TR_NOOP("Printing", "Page %1 of %2"),
                          {std::to_string(page), std::to_string(pages)});
}

std::string formPageTitle(const TableDesc& table, int page) {
    // Pages count from 1 but aPages from 0; a page outside the table's titles falls back to its
    // number.
    if (page >= 1 && page <= static_cast<int>(table.aPages.size()))
        return table.aPages[static_cast<std::size_t>(page - 1)];
    return translatedWith(kPrintingContext, REG_TR_NOOP("Printing", "Page %1"), ZNTRIM(Number{double(page), 0}));
}

std::string printedText(const Value& value, const std::string& picture, const Value& items, bool date) {
    if (value.isText() && pictureKeepsTypedOnly(picture))
        return shownThroughPicture(picture, trimView(value.text()));
    std::string text = SQL2STRING(value, picture.empty() ? Value{} : Value{picture}, items);
    if (items.isList())
        text = dictionaryText(trim(text)); // an item reads in the program's language
    // A date without digits still comes out with its separators, so that remnant is turned into an
    // empty text.
    return date && trimView(text) == "/  /" ? "" : trim(text);
}

PrintTable recordSheet(const TableDesc& table, const Layout& layout, int pages,
                       const std::function<Value(const LayoutEntry&)>& valueOf, bool sensitive) {
    bool hasSensitive = false;
    struct Line {
        std::string caption, value;
        bool heading = false;
    };
    // Shared with the two callbacks below, which outlive this function; copies of the returned
    // table read the same lines.
    auto lines = std::make_shared<std::vector<Line>>();
    int captionWidth = 10, valueWidth = 10;
    for (int page = 1; page <= pages; ++page) {
        lines->push_back({dictionaryText(formPageTitle(table, page)), "", true});
        for (const LayoutEntry& e : layout) {
            if (e.nPage != page || isCaptionEntry(e))
                continue;
            hasSensitive = hasSensitive || e.lSensitive;
            // valueOf is not called for a withheld field, so its value never enters the sheet.
            const bool withheld = e.lPassword || (e.lSensitive && !sensitive);
            const Value value = withheld ? Value{} : valueOf(e);
            // A virtual field without a value gets no line. One withheld as sensitive has no value
            // here either, but keeps its line so that the sheet says it was not printed.
            if (e.lVirtual && value.isNone() && !(e.lSensitive && !sensitive))
                continue; // worked out by the form only
            Line line{dictionaryText(e.cLabel.empty() ? e.cName : e.cLabel), ""};
            if (withheld)
                line.value = kit().translate(kPrintingContext, REG_TR_NOOP("Printing", "(not printed)"));
            else {
                line.value = printedText(value, e.cPicture, e.aItems, e.cControl == ControlKind::Date);
            }
            // Ten units a character, with 20 more for the caption: 12 characters ask for 140. Only
            // the proportion between the two columns matters, and heading rows are not measured.
            captionWidth = std::max(captionWidth, 10 * charCount(line.caption) + 20);
            valueWidth = std::max(valueWidth, 10 * charCount(line.value));
            lines->push_back(std::move(line));
        }
    }
    PrintTable t;
    t.cTitle = dictionaryText(table.cTitle.empty() ? table.cTable : table.cTitle);
    t.aColumns = {
        {kit().translate(kPrintingContext, REG_TR_NOOP("Printing", "Field")), captionWidth, false},
        {kit().translate(kPrintingContext, REG_TR_NOOP("Printing", "Value")), std::max(valueWidth, 200), false}};
    t.nRows = lines->size();
    t.cell = [lines](std::size_t row, std::size_t col) {
        const Line& l = (*lines)[row];
        return col == 0 ? l.caption : l.value;
    };
    t.heading = [lines](std::size_t row) { return (*lines)[row].heading; };
    t.lHasSensitive = hasSensitive;
    return t;
}

PrintTable listTable(const BrowseState& s, bool sensitive) {
    PrintTable t;
    t.cTitle = dictionaryText(s.cTitle);
    const BrowseRows& rows = s._ARETURN_SQL;
    // "5 rows", its word in the program's language.
    std::string shown = ZNTRIM(Number{double(rows.size()), 0}, {}, "row");
    // Only the word after the last space is translated, so "5 rows" keeps its "5 " and looks up
    // "rows".
    if (const std::size_t space = shown.rfind(' '); space != std::string::npos)
        shown = shown.substr(0, space + 1) + kit().translate(kPrintingContext, shown.substr(space + 1));
    if (rows.filtered() || s.lActiveOnly)
        shown += translatedWith(kPrintingContext, REG_TR_NOOP("Printing", " of %1"),
                                ZNTRIM(Number{double(rows.wholeSize()), 0}));
    if (s.lActiveOnly)
        shown += kit().translate(kPrintingContext, REG_TR_NOOP("Printing", ", active only"));
    if (!trimView(s.cFilter).empty())
        shown += translatedWith(kPrintingContext, REG_TR_NOOP("Printing", ", filter \"%1\""), trim(s.cFilter));
    // The sort column may be unset or lie beyond the captions; either way the subtitle leaves the
    // sort out.
    if (s.nSortColumn && *s.nSortColumn < s.aHeaders.size())
        shown += translatedWith(kPrintingContext, REG_TR_NOOP("Printing", ", sorted by %1"),
                                dictionaryText(trim(s.aHeaders[*s.nSortColumn]))) +
                 (s.lSortDescending ? kit().translate(kPrintingContext, REG_TR_NOOP("Printing", " (downwards)")) : "");
    t.aSubtitle = {shown};
    // The list's columns printed, by their places in the list.
    auto printed = std::make_shared<std::vector<std::size_t>>();
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c) {
        const GridColumn& g = s._AGRIDFIELDS[c];
        // Noted before the column can be skipped, so the flag is set even when the sensitive
        // columns are left out.
        t.lHasSensitive = t.lHasSensitive || g.lSensitive;
        if (g.lSensitive && !sensitive)
            continue;
        // Numbers are aligned right, except in a column with an item list, whose cells show the
        // items' texts.
        const bool number = c < rows.columnCount() && rows.kind(c) == ColumnKind::Number && !g.aItems.isList();
        t.aColumns.push_back({dictionaryText(c < s.aHeaders.size() ? s.aHeaders[c] : g.cName),
                              c < s.aWidths.size() ? s.aWidths[c] : 100, number});
        printed->push_back(c);
    }
    t.nRows = rows.size();
    // A column of items prints the item's text in the program's language, as the browse shows it.
    t.cell = [&s, printed](std::size_t row, std::size_t col) {
        return GRID_QUERY(s, row + 1, (*printed)[col] + 1); // items already in the language shown
    };
    return t;
}

std::optional<PrintTable> rowRecordSheet(const BrowseState& s, std::size_t row, double formWidth, double formHeight,
                                         double desktopWidth, double desktopHeight, bool sensitive) {
    TableDesc* table = MYDB_GETTABLE(s._CTABLENAME);
    // The row is checked before keyCondition is asked for it.
    if (!table || row >= s._ARETURN_SQL.size())
        return std::nullopt;
    const std::optional<std::string> condition = keyCondition(s, row + 1);
    if (!condition)
        return std::nullopt;
    const FormGeometry g = formGeometry(formWidth, formHeight, desktopWidth, desktopHeight);
    int pages = 1;
    const Layout layout = layoutForm(table->aFields, Operation::Update, g.nUsableWidth, g.nRowLimit, pages);
    std::vector<std::string> stored;
    std::string columns;
    for (const LayoutEntry& e : layout)
        if (!isCaptionEntry(e) && !e.lVirtual) {
            columns += (columns.empty() ? "" : ", ") + e.cName;
            // Names are gathered in the order of the select list, so a name's position here is
            // also its column in the row found.
            stored.push_back(e.cName);
        }
    const std::optional<RowList> found = MYDB_SELECT(s._CTABLENAME, columns, *condition);
    if (!found || found->empty())
        return std::nullopt;
    // The callback's references to locals are sound because recordSheet calls it only while
    // building its lines and does not keep it. A virtual field is not among the stored names, so
    // it yields an empty value, and recordSheet gives it no line unless it is withheld as
    // sensitive.
    return recordSheet(
        *table, layout, pages,
        [&](const LayoutEntry& e) {
            const auto at = std::find(stored.begin(), stored.end(), e.cName);
            return at == stored.end() ? Value{} : found->value(0, static_cast<std::size_t>(at - stored.begin()));
        },
        sensitive);
}

} // namespace reg
