// The CSV export of a browse list: field quoting, the export text of a cell, and the file written
// aside and put in place whole.
#include "logic/ListExport.h"

#include "appdata/Audit.h"
#include "appdata/Roles.h"
#include "core/Kit.h"
#include "util/OwnerOnly.h"
#include "util/Rotinas.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace reg {

namespace {

// The progress is told this often: often enough for a bar that moves, rarely enough to cost
// nothing beside the rows.
constexpr std::size_t kRowsPerProgress = 256;
// Columns the list has not loaded are read this many rows at a time: one read transaction and one
// run of lookups for many rows, instead of a screen's worth each.
constexpr std::size_t kReadAheadRows = 4096;
// The text is handed to the system in pieces of about this size.
constexpr std::size_t kWriteBytes = std::size_t{1} << 20;

std::string_view trimRightView(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

void appendField(std::string& out, std::string_view text, char separator) {
    const bool quoted = std::any_of(
        text.begin(), text.end(), [separator](char c) { return c == separator || c == '"' || c == '\r' || c == '\n'; });
    if (!quoted) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A number as a spreadsheet reads it: digits, the decimals of its scale, no grouping.
std::string plainNumber(const Number& n, char separator) {
    if (n.whole)
        return std::to_string(*n.whole); // a double would show a key beyond 2^53 rounded
    std::string text;
    if (n.scale <= 0 && n.value == std::trunc(n.value) && std::fabs(n.value) < 9e15) {
        // Whole numbers (keys, counts) are most of them: written straight.
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(n.value));
        text.assign(digits, written.ptr);
    } else {
        // The program's own rounding, through its plain picture (no thousands separator).
        text = ZNTRIM(n, Value{true});
    }
    if (separator == ';')
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The file being written, under a name of its own beside the one asked for; it takes that name
// only when complete, and is removed when given up.
class PartFile {
public:
    explicit PartFile(const std::string& path) : path_(path) {
        static std::atomic<unsigned> made{0};
        const std::filesystem::path target(path);
        const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
        for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
            // Hidden, and named for the file it becomes, should it ever be left behind.
            std::string name(".");
            name += target.filename().string();
            name += '.';
            name += std::to_string(::getpid());
            name += '-';
            name += std::to_string(made++);
            name += ".part";
            part_ = (folder / name).string();
            // Created new, never an existing file followed through a link; its owner's alone
            // (0600 whatever the umask), as the list it becomes holds the register's personal data.
            fd_ = createOwnerOnly(part_, O_WRONLY | O_EXCL);
            if (fd_ < 0 && errno != EEXIST)
                break;
        }
        if (fd_ < 0)
            error_ = errno;
        created_ = fd_ >= 0;
    }
    ~PartFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (created_ && !placed_)
            ::unlink(part_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool ok() const { return error_ == 0; }
    int error() const { return error_; }

    bool write(std::string_view bytes) {
        if (ok())
            error_ = writeWhole(fd_, bytes);
        return ok();
    }

    // On the disk before it takes the name: a crash then leaves the old file or the new one, never
    // a file named but empty.
    bool place() {
        if (ok() && ::fsync(fd_) != 0)
            error_ = errno;
        if (ok()) {
            const int closed = ::close(fd_);
            fd_ = -1;
            if (closed != 0)
                error_ = errno;
        }
        if (ok() && ::rename(part_.c_str(), path_.c_str()) != 0)
            error_ = errno;
        placed_ = ok();
        return placed_;
    }

private:
    std::string path_;
    std::string part_;
    int fd_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool placed_ = false;
};

ExportResult failed(const std::string& path, const std::string& reason) {
    msgStop(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The list could not be written to\n%1:\n%2."),
                           {path, kit().translate(kMessageContext, reason)}));
    return ExportResult::Failed;
}

} // namespace

std::string csvField(std::string_view text, char separator) {
    std::string out;
    appendField(out, text, separator);
    return out;
}

std::string spreadsheetText(std::string_view text) {
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos)
        return std::string(text);
    std::string out = "'";
    out += text;
    return out;
}

std::string exportText(const Value& v, const GridColumn& column, char separator) {
    // A number the program writes from a numeric column is no one's typed text: "-3,5" is to be
    // read as minus three and a half, and a spreadsheet does no more with it than that. It alone
    // goes out as it is; every other cell may carry what somebody typed.
    if (v.isNumber() && !column.aItems.isList())
        return plainNumber(v.number(), separator);
    if (v.isText())
        return spreadsheetText(trimRightView(v.text()));
    if (v.isDate())
        return v.date().isEmpty() ? std::string() : dateToText(v.date());
    // An item is written in the language shown (the column holds its items so); the register keeps
    // its position.
    const std::string text = SQL2STRING(v, column.cPicture, column.aItems);
    return spreadsheetText(trimRightView(text));
}

ExportResult exportList(const BrowseState& s, const std::string& path, const CsvOptions& o,
                        const ExportProgress& progress) {
    assert(o.cSeparator == ',' || o.cSeparator == ';');
    // A list of personal data leaves the register only for a role that may take it (not a Reader).
    if (!allowedOrTold(Command::ListOut))
        return ExportResult::Failed;
    const BrowseRows& rows = s._ARETURN_SQL;
    const std::size_t total = rows.size();
    assert(s.aHeaders.size() == s._AGRIDFIELDS.size() && (total == 0 || rows.columnCount() == s._AGRIDFIELDS.size()));
    const char separator = o.cSeparator;
    // The list's columns written, by their places in the list: a sensitive one only when asked.
    std::vector<std::size_t> written;
    for (std::size_t c = 0; c < s._AGRIDFIELDS.size(); ++c)
        if (!s._AGRIDFIELDS[c].lSensitive || o.lSensitive)
            written.push_back(c);

    PartFile file(path);
    if (!file.ok())
        return failed(path, std::strerror(file.error()));
    std::string text;
    text.reserve(kWriteBytes + (std::size_t{64} << 10));
    if (o.lByteOrderMark)
        text += "\xEF\xBB\xBF";
    for (std::size_t c : written) {
        if (c != written.front())
            text += separator;
        appendField(text, dictionaryText(s.aHeaders[c]), separator);
    }
    text += "\r\n";

    const BrowseRows::ReadAhead readAhead(rows, kReadAheadRows);
    const std::size_t failedBefore = rows.failedFetches();
    for (std::size_t r = 0; r < total; ++r) {
        for (std::size_t c : written) {
            if (c != written.front())
                text += separator;
            appendField(text, exportText(rows.value(r, c), s._AGRIDFIELDS[c], separator), separator);
        }
        text += "\r\n";
        // A read that failed has shown its own message, once; its rows would be written empty.
        if (rows.failedFetches() != failedBefore)
            return failed(path, REG_TR_NOOP("Messages", "The register could not be read"));
        if (text.size() >= kWriteBytes) {
            if (!file.write(text))
                return failed(path, std::strerror(file.error()));
            text.clear();
        }
        if (progress && (r + 1) % kRowsPerProgress == 0 && r + 1 < total && !progress(r + 1, total))
            return ExportResult::Cancelled;
    }
    if (!file.write(text))
        return failed(path, std::strerror(file.error()));
    if (progress && !progress(total, total))
        return ExportResult::Cancelled;
    if (!file.place())
        return failed(path, std::strerror(file.error()));
    appendAudit(AuditAction::Export, s._CTABLENAME, "",
                translatedWith("Audit",
                               o.lSensitive ? REG_TR_NOOP("Audit", "%1 rows to %2, sensitive data included")
                                            : REG_TR_NOOP("Audit", "%1 rows to %2"),
                               {std::to_string(total), path}));
    return ExportResult::Done;
}

ExportResult exportRows(const std::vector<std::string>& captions, const std::vector<List>& rows,
                        const std::string& path, const CsvOptions& o, const std::string& what) {
    assert(o.cSeparator == ',' || o.cSeparator == ';');
    if (!allowedOrTold(Command::ListOut))
        return ExportResult::Failed;
    const char separator = o.cSeparator;
    std::string text = o.lByteOrderMark ? "\xEF\xBB\xBF" : "";
    for (std::size_t c = 0; c < captions.size(); ++c) {
        if (c != 0)
            text += separator;
        appendField(text, captions[c], separator);
    }
    text += "\r\n";
    const GridColumn plain;
    for (const List& row : rows) {
        assert(row.size() == captions.size() && "a row has a value in every column");
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c != 0)
                text += separator;
            appendField(text, exportText(row[c], plain, separator), separator);
        }
        text += "\r\n";
    }
    PartFile file(path);
    if (!file.ok() || !file.write(text) || !file.place())
        return failed(path, std::strerror(file.error()));
    appendAudit(
        AuditAction::Export, "", "",
        translatedWith("Audit", REG_TR_NOOP("Audit", "%1: %2 rows to %3"), {what, std::to_string(rows.size()), path}));
    return ExportResult::Done;
}

} // namespace reg
