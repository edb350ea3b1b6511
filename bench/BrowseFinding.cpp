// The browse's figures of finding: the search for a row that is not there (by prefix and by
// pattern), the quick filter typed into one key at a time, and the duplicate check of a person
// typed again.
#include "bench/BrowseBench.h"

#include "appdata/MyDatabase.h"
#include "logic/BrowseSearch.h"
#include "logic/BrowseState.h"
#include "util/Rotinas.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstring>

namespace reg::bench {

namespace {

// A prefix that sorts after every generated name, so the search reads every row and finds none.
const char* const kNoPrefix = "ZZZZ";
// A pattern no generated name matches; it has no prefix, so every row goes through the matcher.
const char* const kNoPattern = "%SOUZA%QUINTELA";
// Typed into the quick filter one key at a time, as a clerk types it, without its accents.
const char* const kFilterText = "conceicao";

} // namespace

std::pair<std::size_t, std::size_t> BrowseBench::buildSearches() {
    // The prefix search must read every row: no name may sort at or after its prefix.
    const BrowseRows& rows = listWindow_->state()._ARETURN_SQL;
    std::string upper;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        zupperInto(rows.textView(r, 1), upper);
        if (upper.compare(0, std::string::npos, kNoPrefix) >= 0)
            fatal("a name sorts after the no-match prefix: the search would stop early");
    }
    auto search = [this](const char* name, const char* label, const char* key) {
        return add({
            .name = name,
            .label = label,
            .group = kListGroup,
            .before = [this] { messagesBefore_ = kit_.messages; },
            .run = [this, key] { found_ = searchRow(listWindow_->state(), key, &tooComplex_); },
            .after =
                [this] {
                    std::string why = messagesSince(messagesBefore_, "the search");
                    if (why.empty() && found_)
                        why = "the search found a row";
                    if (why.empty() && tooComplex_)
                        why = "the search was cut off before it read every row";
                    return why;
                },
        });
    };
    const std::size_t prefix = search("SearchPrefix", "search, prefix \"ZZZZ\", no match", kNoPrefix);
    const std::size_t pattern = search("SearchPattern", "search, pattern \"%SOUZA%QUINTELA\"", kNoPattern);
    return {prefix, pattern};
}

void BrowseBench::buildFilter(std::size_t open) {
    // What the filter must keep, by a plain reference: the names holding the text once accents are
    // taken off and both are upper-cased.
    const BrowseRows& list = listWindow_->state()._ARETURN_SQL;
    for (std::size_t r = 0; r < list.size(); ++r) {
        const std::string plain = ZUPPER(EAC(list.textView(r, 1)));
        filterFirstRows_ += plain.find(ZUPPER(kFilterText).substr(0, 1)) != std::string::npos;
        filterRows_ += plain.find(ZUPPER(kFilterText)) != std::string::npos;
    }
    const std::size_t keys = buildFilterKeys();
    const std::size_t arrival = buildFilterArrival();
    const std::size_t first = buildFilterFirstKey();
    ratios_.push_back({"filter key / open", keys, open, 0.1, false});
    ratios_.push_back({"first filter key / open", first, open, 0.1, false});
    ratios_.push_back({"filter box focused / open", arrival, open, kNone, false});
}

QLineEdit* BrowseBench::filterBox(BrowseWindow& b) {
    auto* box = b.window() ? b.window()->findChild<QLineEdit*>(QStringLiteral("tbox_QuickFilter")) : nullptr;
    if (!box)
        fatal("the list has no filter box");
    return box;
}

// The focus given to the list's filter box, as tabbing to it gives it, and the events that follow.
void BrowseBench::arriveAtFilter(BrowseWindow& b) {
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(filterBox(b), &focus);
    QCoreApplication::processEvents();
}

// Keys typed into a list that has been filtered before: what each key costs while a clerk types.
std::size_t BrowseBench::buildFilterKeys() {
    return add({
        .name = "FilterKeys",
        .label = "filter, one key (\"conceicao\")",
        .group = kListGroup,
        .before =
            [this] {
                if (!filterWindow_) {
                    filterWindow_ = openAssociateBrowse();
                    filterBox(*filterWindow_)->insert(QStringLiteral("x"));
                }
                filterBox(*filterWindow_)->clear();
                messagesBefore_ = kit_.messages;
            },
        .run =
            [this] {
                QLineEdit* box = filterBox(*filterWindow_);
                for (const char* c = kFilterText; *c; ++c)
                    box->insert(QString(QChar(*c)));
            },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the filter");
                const BrowseRows& rows = filterWindow_->state()._ARETURN_SQL;
                if (why.empty() && (rows.size() != filterRows_ || rows.wholeSize() != rows_))
                    why =
                        "the filter kept " + std::to_string(rows.size()) + " rows, not " + std::to_string(filterRows_);
                if (why.empty() && filterRows_ > 0 && filterWindow_->selectedRow() < 1)
                    why = "no row is selected";
                return why;
            },
        .units = [] { return static_cast<double>(std::strlen(kFilterText)); },
    });
}

// Coming to the filter box of a list just opened, which folds every name once, as the focus event
// does it.
std::size_t BrowseBench::buildFilterArrival() {
    return add({
        .name = "FilterArrive",
        .label = "filter box given the focus, fresh list",
        .group = kListGroup,
        .before =
            [this] {
                filterFresh_.reset();
                filterFresh_ = openAssociateBrowse();
                QCoreApplication::processEvents();
                messagesBefore_ = kit_.messages;
            },
        .run = [this] { arriveAtFilter(*filterFresh_); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the filter's preparation");
                const BrowseState& s = filterFresh_->state();
                if (why.empty() &&
                    (s.filterIndex.stamp != s._ARETURN_SQL.stamp() || s.filterIndex.starts.size() != rows_ + 1))
                    why = "the focus did not prepare the filter";
                filterFresh_.reset();
                return why;
            },
    });
}

// The first key typed there.
std::size_t BrowseBench::buildFilterFirstKey() {
    return add({
        .name = "FilterFirstKey",
        .label = "filter, first key after the focus",
        .group = kListGroup,
        .before =
            [this] {
                filterFresh_.reset();
                filterFresh_ = openAssociateBrowse();
                arriveAtFilter(*filterFresh_);
                messagesBefore_ = kit_.messages;
            },
        .run = [this] { filterBox(*filterFresh_)->insert(QString(QChar(kFilterText[0]))); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the filter");
                if (why.empty() && filterFresh_->state()._ARETURN_SQL.size() != filterFirstRows_)
                    why = "the first key kept " + std::to_string(filterFresh_->state()._ARETURN_SQL.size()) +
                          " rows, not " + std::to_string(filterFirstRows_);
                filterFresh_.reset();
                return why;
            },
    });
}

void BrowseBench::buildDuplicates() {
    // A person of the register typed again: in small letters without accents (found by name), with
    // its last letter wrong and the same birth date (found by birth and name), and as a new name
    // with its CPF (found by CPF). Each check is typed in full: name, birth date and CPF.
    const BrowseRows& rows = listWindow_->state()._ARETURN_SQL;
    const std::size_t at = rows.size() / 3;
    const std::string name(rows.textView(at, 1));
    dupKey_ = rows.value(at, 0);
    const std::optional<RowList> person =
        MYDB_SELECT("Associate", "Birth,Cpf", "Matricula=" + C2SQL(dupKey_, registerDialect()));
    if (!person || person->size() != 1)
        fatal("the person to type again could not be read");
    dupBirth_ = person->value(0, 0);
    dupCpf_ = SQL2STRING(person->value(0, 1));
    dupName_ = ZLOWER(EAC(name));
    dupTypo_ = name;
    dupTypo_.back() = dupTypo_.back() == 'x' ? 'y' : 'x';
    // The floor: the three indexes searched once each for an equal value, prepared statements.
    dupFloor_[0] = prepare("SELECT Matricula FROM Associate WHERE Cpf=?");
    dupFloor_[1] = prepare("SELECT Matricula, Name FROM Associate WHERE Birth=?");
    dupFloor_[2] = prepare("SELECT Matricula FROM Associate WHERE Name=?");
    const std::size_t floor = add({
        .name = "DuplicateFloor",
        .label = "floor: Cpf, Birth, Name searched by =",
        .group = "duplicates",
        .run =
            [this] {
                // The date as its literal writes it, without the quotes.
                const std::string literal = C2SQL(dupBirth_, registerDialect());
                const std::string birth = literal.substr(1, literal.size() - 2);
                for (int check = 0; check < 3; ++check) {
                    sqlite3_bind_text(dupFloor_[0], 1, dupCpf_.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(dupFloor_[1], 1, birth.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_text(dupFloor_[2], 1, dupName_.c_str(), -1, SQLITE_STATIC);
                    for (sqlite3_stmt* st : dupFloor_) {
                        while (sqlite3_step(st) == SQLITE_ROW)
                            sink_ += static_cast<std::uint64_t>(sqlite3_column_int64(st, 0));
                        sqlite3_reset(st);
                    }
                }
            },
        .after = [] { return std::string(); },
        .units = [] { return 3.0; },
    });
    const std::size_t check = add({
        .name = "DuplicateCheck",
        .label = "duplicate check, one person",
        .group = "duplicates",
        .before = [this] { messagesBefore_ = kit_.messages; },
        .run =
            [this] {
                const Value otherBirth{Date::fromYmd(1901, 1, 1)};
                dupFound_ = {findDuplicates("Associate", dupName_, otherBirth, "11144477735"),
                             findDuplicates("Associate", dupTypo_, dupBirth_, "11144477735"),
                             findDuplicates("Associate", "Nobody Atall Xyz", otherBirth, dupCpf_)};
            },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the duplicate check");
                const char* reasons[] = {"Same name", "Same birth date, similar name", "Same CPF"};
                for (std::size_t i = 0; why.empty() && i < 3; ++i) {
                    const bool found = std::any_of(dupFound_[i].begin(), dupFound_[i].end(), [&](const auto& d) {
                        return d.key == dupKey_ && d.reason == reasons[i];
                    });
                    if (!found)
                        why = std::string("the check did not find the person by \"") + reasons[i] + "\"";
                }
                return why;
            },
        .units = [] { return 3.0; },
    });
    ratios_.push_back({"duplicate check / floor", check, floor, kNone, true});
}

// What is wrong with the file the export wrote; "" when it holds the header and every row of
// the list in its order (the generated names hold no separator, quote or line break, so a line is
// a record and its second field the name).

} // namespace reg::bench
