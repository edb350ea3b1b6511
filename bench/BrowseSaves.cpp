// The browse's figures of saving: Insert, Update and Delete through the list, each against its
// statement alone, and the Update again as the user sees it, to the grid painted. A stand-in for
// the record form writes what it is told; every figure and floor puts the table back as it found
// it, untimed, and the list is checked against what a reload would show.
#include "bench/BrowseBench.h"

#include "appdata/MyDatabase.h"
#include "logic/BrowseState.h"
#include "logic/RowOrder.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTableView>

#include <string_view>

namespace reg::bench {

namespace {

// The saves' floors: each statement alone, prepared once, as the least a save must write.
const char* const kUpdateFloorQuery = "UPDATE Associate SET Name=? WHERE Matricula=?";
const char* const kDeleteFloorQuery = "DELETE FROM Associate WHERE Matricula=?";

} // namespace

// A name no row has, sorting right after the name of a row (from 0) of the save list, within the
// column's 40 characters.
std::string BrowseBench::nameAfter(std::size_t row) const {
    const BrowseRows& rows = saveWindow_->state()._ARETURN_SQL;
    for (std::size_t r = row; r < rows.size(); ++r)
        if (const std::string_view name = rows.textView(r, 1); name.size() <= 36)
            return std::string(name) + " Bis";
    fatal("no name is short enough to make a new one of");
}

namespace {

// The list's reading order as an SQLite collation, so that the table itself can be asked where a
// name stands in it.
int readingCollation(void*, int an, const void* a, int bn, const void* b) {
    return compareReading(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(an)),
                          std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(bn)));
}

} // namespace

// The place (from 0) of a name in the order a reload reads, asked of the table itself.
std::size_t BrowseBench::placeOf(const std::string& name) {
    sqlite3_bind_text(namesBefore_, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    return static_cast<std::size_t>(oneNumber(namesBefore_));
}

// Selects a row (from 0) of the save list, as a click would.
void BrowseBench::select(std::size_t row) {
    QTableView* grid = gridOf(*saveWindow_);
    grid->selectionModel()->setCurrentIndex(grid->model()->index(static_cast<int>(row), 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Selects the row of a name; gives the row selected (from 1).
int BrowseBench::selectName(const std::string& name) {
    const std::size_t at = placeOf(name);
    select(at);
    return static_cast<int>(at) + 1;
}

void BrowseBench::prepareMove() {
    messagesBefore_ = kit_.messages;
    saveSelected_ = selectName(movedName_);
    formName_ = movedTo_;
}

std::string BrowseBench::undoMove(std::string why) {
    saveSelected_ = selectName(movedTo_);
    formName_ = movedName_;
    saveWindow_->OPER_TABLE("Update");
    if (why.empty())
        why = messagesSince(messagesBefore_, "the update or its undoing");
    if (why.empty())
        why = listShows(rows_, movedKey_, movedName_, true, saveSelected_);
    return why;
}

// The stored associate's fields and the given name into the record buffer, as the form would.
void BrowseBench::fillRecord(const std::string& name) {
    for (const auto& [field, value] : record_)
        MYDB_FIELDVALUE("Associate", field, value);
    MYDB_FIELDVALUE("Associate", "Name", Value{name});
}

// Steps a floor's write once; the rows it changed, or -1 when it failed.
int BrowseBench::stepWrite(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? sqlite3_changes(db_) : -1;
}

std::string BrowseBench::writeFloorProblem(int restored, const char* what) {
    if (floorChanges_ != 1 || restored != 1)
        return std::string("the floor's ") + what + " or its undoing did not change one row";
    if (oneNumber(countRows_) != static_cast<std::int64_t>(rows_))
        return std::string("the floor's ") + what + " did not leave the table as it was";
    return {};
}

// What the save list shows that a reload would not: the row count, the row of `key` at its name's
// place in the order (or gone from it), that row's cells, the rows about it and the list's ends,
// and the row selected. "" when it shows what a reload would.
std::string BrowseBench::listShows(std::size_t expected, std::int64_t key, const std::string& name, bool present,
                                   int selected) {
    const BrowseState& s = saveWindow_->state();
    const BrowseRows& rows = s._ARETURN_SQL;
    const auto n = static_cast<std::size_t>(oneNumber(countRows_));
    if (n != expected)
        return "the table holds " + std::to_string(n) + " rows, not " + std::to_string(expected);
    if (rows.size() != n || gridOf(*saveWindow_)->model()->rowCount() != static_cast<int>(n))
        return "the list does not hold the table's " + std::to_string(n) + " rows";
    const std::size_t at = placeOf(name);
    const auto keyAt = [&rows](std::size_t r) { return static_cast<std::int64_t>(rows.numberAt(r, 0)); };
    if (present) {
        if (at >= n || keyAt(at) != key || rows.textView(at, 1) != name)
            return "the row saved is not at its place in the order";
        if (GRID_QUERY(s, at + 1, 2) != name)
            return "the row saved shows another name";
        for (std::size_t c = 1; c <= columns_; ++c)
            if (GRID_QUERY(s, at + 1, c).empty())
                return "a cell of the row saved is empty";
    } else if (at < n && keyAt(at) == key) {
        return "the row deleted is still in the list";
    }
    // Names are unique: a row whose name has as many names before it as its place is where a
    // reload puts it.
    for (const std::size_t r : {std::size_t{0}, at > 0 ? at - 1 : 0, at, at + 1, n - 1}) {
        if (r < n && placeOf(std::string(rows.textView(r, 1))) != r)
            return "row " + std::to_string(r + 1) + " differs from a reload's";
    }
    if (saveWindow_->selectedRow() != selected)
        return "row " + std::to_string(selected) + " is not the one selected";
    return {};
}

void BrowseBench::prepareSaves() {
    saveWindow_ = openWholeList();
    // The record form's stand-in: the record is in the buffer (defaults, or the row read), and it
    // writes it as the form does on OK.
    saveWindow_->setFormOpener(
        [this](const std::string& table, const std::string& operation, std::optional<double>, std::optional<double>) {
            if (operation == "Insert")
                fillRecord(formName_);
            else if (operation == "Update")
                MYDB_FIELDVALUE(table, "Name", Value{formName_});
            const std::string condition = operation == "Insert" ? "" : MYDB_MOUNTWHERE(table);
            return MYDB_OPERATION(operation, table, condition) ? operation : std::string();
        });
    countRows_ = prepare("SELECT count(*) FROM Associate");
    sqlite3_create_collation_v2(db_, "READING", SQLITE_UTF8, nullptr, readingCollation, nullptr);
    namesBefore_ = prepare("SELECT count(*) FROM Associate WHERE Name < ? COLLATE READING");
    updateFloor_ = prepare(kUpdateFloorQuery);
    deleteFloor_ = prepare(kDeleteFloorQuery);

    // The insert lands mid-list; the update takes a row a tenth down to nine tenths down.
    const BrowseRows& rows = saveWindow_->state()._ARETURN_SQL;
    insertName_ = nameAfter(rows_ / 2);
    movedKey_ = static_cast<std::int64_t>(rows.numberAt(rows_ / 10, 0));
    movedName_ = rows.textView(rows_ / 10, 1);
    movedTo_ = nameAfter(rows_ * 9 / 10);
    for (const std::string* name : {&insertName_, &movedTo_})
        if (const std::size_t at = placeOf(*name); at < rows.size() && rows.textView(at, 1) == *name)
            fatal("the name " + *name + " is taken");

    // A stored associate's other fields, written again under the new name by every insert.
    const auto model = static_cast<std::int64_t>(rows.numberAt(rows_ / 2, 0));
    if (!recordOperation(Operation::Read, "Associate", "Matricula=" + std::to_string(model)))
        fatal("an associate could not be read as the form reads it");
    for (const FieldDesc& f : *MYDB_TABSTRUCT("Associate"))
        if (!f.lVirtual && !f.lPrimaryKey && f.cName != "Name")
            record_.emplace_back(f.cName, f.xValue);
    // The floor's insert writes the same row in the same literals as the record operation.
    recordOperation(Operation::Start, "Associate");
    fillRecord(insertName_);
    std::string columns, values;
    for (const FieldDesc& f : *MYDB_TABSTRUCT("Associate")) {
        if (f.lVirtual || (f.lPrimaryKey && f.lAutoInc))
            continue;
        if (!columns.empty()) {
            columns += ',';
            values += ',';
        }
        columns += f.cName;
        values += C2SQL(f.xValue, registerDialect());
    }
    insertFloor_ = prepare(("INSERT INTO Associate(" + columns + ") VALUES(" + values + ")").c_str());
    if (kit_.messages != 0)
        fatal("the program showed a message while the saves were set up");
}

void BrowseBench::buildSaves() {
    // Each save's floor is its statement alone, prepared once and stepped in the connection's own
    // transaction, with its journal and syncs: the least a save can write. Each figure and floor
    // undoes its change untimed, the figures through the list again, so every round starts alike.
    const auto [insertFloor, insert] = buildInsert();
    const auto [updateFloor, update] = buildUpdate();
    const auto [deleteFloor, remove] = buildDelete();
    const std::size_t updatePainted = buildUpdatePainted();
    ratios_.push_back({"save Insert / INSERT floor", insert, insertFloor, 5.0, true});
    ratios_.push_back({"save Update / UPDATE floor", update, updateFloor, 5.0, true});
    ratios_.push_back({"save Delete / DELETE floor", remove, deleteFloor, 5.0, true});
    ratios_.push_back({"save Update painted / UPDATE floor", updatePainted, updateFloor, kNone, true});
}

std::pair<std::size_t, std::size_t> BrowseBench::buildInsert() {
    const std::size_t insertFloor = add({
        .name = "InsertFloor",
        .label = "floor: INSERT of a row, prepared",
        .group = "insert",
        .before = settleDisk,
        .run = [this] { floorChanges_ = stepWrite(insertFloor_); },
        .after =
            [this] {
                sqlite3_bind_int64(deleteFloor_, 1, sqlite3_last_insert_rowid(db_));
                return writeFloorProblem(stepWrite(deleteFloor_), "insert");
            },
    });
    const std::size_t insert = add({
        .name = "SaveInsert",
        .label = "save: Insert -> list usable",
        .group = "insert",
        .before =
            [this] {
                messagesBefore_ = kit_.messages;
                formName_ = insertName_;
                settleDisk();
            },
        .run = [this] { saveWindow_->OPER_TABLE("Insert"); },
        .after =
            [this] {
                savedKey_ = lastInsertedRowid();
                std::string why = listShows(rows_ + 1, savedKey_, insertName_, true, 1);
                selectName(insertName_);
                saveWindow_->OPER_TABLE("Delete");
                if (why.empty())
                    why = messagesSince(messagesBefore_, "the insert or its undoing");
                if (why.empty())
                    why = listShows(rows_, savedKey_, insertName_, false, 1);
                return why;
            },
    });
    return {insertFloor, insert};
}

std::pair<std::size_t, std::size_t> BrowseBench::buildUpdate() {
    const std::size_t updateFloor = add({
        .name = "UpdateFloor",
        .label = "floor: UPDATE of Name, prepared",
        .group = "update",
        .before =
            [this] {
                sqlite3_bind_text(updateFloor_, 1, movedTo_.data(), static_cast<int>(movedTo_.size()), SQLITE_STATIC);
                sqlite3_bind_int64(updateFloor_, 2, movedKey_);
                settleDisk();
            },
        .run = [this] { floorChanges_ = stepWrite(updateFloor_); },
        .after =
            [this] {
                sqlite3_bind_text(updateFloor_, 1, movedName_.data(), static_cast<int>(movedName_.size()),
                                  SQLITE_STATIC);
                return writeFloorProblem(stepWrite(updateFloor_), "update");
            },
    });
    const std::size_t update = add({
        .name = "SaveUpdate",
        .label = "save: Update (moved) -> list usable",
        .group = "update",
        .before =
            [this] {
                prepareMove();
                settleDisk();
            },
        .run = [this] { saveWindow_->OPER_TABLE("Update"); },
        .after = [this] { return undoMove(listShows(rows_, movedKey_, movedTo_, true, saveSelected_)); },
    });
    return {updateFloor, update};
}

std::pair<std::size_t, std::size_t> BrowseBench::buildDelete() {
    const std::size_t deleteFloor = add({
        .name = "DeleteFloor",
        .label = "floor: DELETE by key, prepared",
        .group = "delete",
        .before =
            [this] {
                floorRestored_ = stepWrite(insertFloor_);
                sqlite3_bind_int64(deleteFloor_, 1, sqlite3_last_insert_rowid(db_));
                settleDisk();
            },
        .run = [this] { floorChanges_ = stepWrite(deleteFloor_); },
        .after = [this] { return writeFloorProblem(floorRestored_, "delete"); },
    });
    const std::size_t remove = add({
        .name = "SaveDelete",
        .label = "save: Delete -> list usable",
        .group = "delete",
        .before =
            [this] {
                messagesBefore_ = kit_.messages;
                formName_ = insertName_;
                saveWindow_->OPER_TABLE("Insert");
                savedKey_ = lastInsertedRowid();
                selectName(insertName_);
                settleDisk();
            },
        .run = [this] { saveWindow_->OPER_TABLE("Delete"); },
        .after =
            [this] {
                std::string why = messagesSince(messagesBefore_, "the delete or the insert before it");
                if (why.empty())
                    why = listShows(rows_, savedKey_, insertName_, false, 1);
                return why;
            },
    });
    return {deleteFloor, remove};
}

// The same update as the user sees it: the list on the screen, from OK to the grid painted
// again (offscreen), the save's row moved out of sight and another row in its place.
std::size_t BrowseBench::buildUpdatePainted() {
    return add({
        .name = "SaveUpdatePainted",
        .label = "save: Update (moved) -> list painted",
        .group = "update",
        .before =
            [this] {
                saveWindow_->window()->centreOnScreen();
                saveWindow_->window()->show();
                QCoreApplication::processEvents();
                prepareMove();
                QCoreApplication::processEvents();
                settleDisk();
            },
        .run =
            [this] {
                painted_ =
                    paintedAfter(gridOf(*saveWindow_)->viewport(), [this] { saveWindow_->OPER_TABLE("Update"); });
            },
        .after =
            [this] {
                std::string why = painted_ ? listShows(rows_, movedKey_, movedTo_, true, saveSelected_)
                                           : std::string("the grid did not paint again after the save");
                why = undoMove(why);
                saveWindow_->window()->hide();
                QCoreApplication::processEvents();
                return why;
            },
    });
}

} // namespace reg::bench
