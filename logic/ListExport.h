// A browse list written to a CSV file, as it is shown: its captions, then its rows in their order
// and under their filter, each cell as its export text. The file is UTF-8, fields as RFC 4180
// quotes them, records ended by CRLF, with a comma or a semicolon between fields (a spreadsheet
// set to Portuguese expects the semicolon, and the decimal comma with it). A cell that a
// spreadsheet would take for a formula is written as text (spreadsheetText). The file is its
// owner's alone. Choosing the file and the options, and showing the progress, are the screen's.
#pragma once

#include "logic/BrowseLogic.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace reg {

struct CsvOptions {
    char cSeparator = ','; // ',' or ';'
    bool lByteOrderMark = false;
    bool lSensitive = false; // the list's sensitive columns too (GridColumn::lSensitive)
};

// One field of a record: the text as it is, or in double quotes with its quotes doubled when it
// holds the separator, a double quote, a carriage return or a line feed.
std::string csvField(std::string_view text, char separator);

// A cell's text as a spreadsheet is to take it: as it is, or with an apostrophe before it when it
// begins with "=", "+", "-", "@", a tab or a carriage return, which would make a spreadsheet read
// it as a formula (a name typed as "=HYPERLINK(...)" would become a live link). The apostrophe
// makes the spreadsheet take the cell as text (some show it, some hide it as their mark of text).
std::string spreadsheetText(std::string_view text);

// The text a cell exports, the one place every row's cell becomes text. Texts as stored, trailing
// blanks dropped. A number with an item list: the item's text, as the grid shows it; without one:
// its plain decimal form with its scale (no picture, no thousands separator), with a decimal comma
// when the separator is ';', as it is even when negative. Dates as "dd/mm/yyyy", the empty date as
// "". Logicals as the grid shows them (their items' texts). Every text but a number's goes through
// spreadsheetText.
std::string exportText(const Value& v, const GridColumn& column, char separator);

enum class ExportResult { Done, Cancelled, Failed };

// Told the rows written so far and the rows to write, every few hundred rows and once at the end;
// false to stop.
using ExportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// Writes the list shown by `s` to `path`: the byte-order mark when asked, the header of captions,
// then every row shown, its sensitive columns only when `o` asks for them. The file is written beside `path` under
// another name and put in its place only when complete, so `path` holds either what it held before or the whole list.
// Cancelled when `progress` answers false (nothing written); Failed, after a stop message naming the file and the
// reason, when the file cannot be written or the rows cannot be read (nothing written either).
ExportResult exportList(const BrowseState& s, const std::string& path, const CsvOptions& o,
                        const ExportProgress& progress = {});

// Writes a table of values (a report's) to `path` as exportList writes a list: the byte-order mark
// when asked, the captions, then each row, each cell through exportText as a plain column's; the file
// aside, put in place whole, and its entry in the audit trail naming `what`. Failed as exportList.
ExportResult exportRows(const std::vector<std::string>& captions, const std::vector<List>& rows,
                        const std::string& path, const CsvOptions& o, const std::string& what);

} // namespace reg
