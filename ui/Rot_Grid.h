// The table browse: the generic list screen of any table of the data dictionary, with its
// toolbar, context menu and search row, over a grid that asks for the text and colour of each
// visible cell and holds nothing else. Changing a record is left to the record form; what the
// grid shows, how a search goes and what follows the form's answer is in logic/BrowseLogic.
#pragma once

#include "logic/BrowseLogic.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTableView;

namespace reg {

class ModalWindow;
class BrowseModel;

class BrowseWindow {
public:
    // Opens the record form for a table and an operation word, at the browse's size; gives the
    // form's answer: what it did, and to which record.
    using FormOpener = std::function<FormOutcome(const std::string& table, const std::string& operation,
                                                 std::optional<double> width, std::optional<double> height)>;
    // A form that answers as SAVEDATA does: the word back when the record was stored or deleted,
    // kOpenExisting, or "" otherwise. Its word is read into the answer as the record form's is.
    using WordFormOpener = std::function<std::string(const std::string& table, const std::string& operation,
                                                     std::optional<double> width, std::optional<double> height)>;

    // Builds "Win_Grid" for the table and loads its rows. No window (and nothing shown) when the
    // table is not registered; no window after "No Defined Fields in Grid" when no field is a
    // browse column. Absent sizes are half the desktop's; every size is cut to the desktop's.
    BrowseWindow(const std::string& table, std::optional<std::vector<std::string>> campos = std::nullopt,
                 const std::string& where = "", const std::string& orderBy = "",
                 std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt,
                 std::optional<double> nCorGrid = std::nullopt);
    ~BrowseWindow();
    BrowseWindow(const BrowseWindow&) = delete;
    BrowseWindow& operator=(const BrowseWindow&) = delete;

    ModalWindow* window() const { return window_; }
    const BrowseState& state() const { return state_; }

    // The record form in use; the record form of ui/Rot_Form unless a test puts its own in place.
    void setFormOpener(FormOpener opener) { formOpener_ = std::move(opener); }
    void setFormOpener(WordFormOpener opener);

    // The command behind every button and menu item: "Insert", "Update", "Delete", "Refresh" or
    // "Search" (exact words; any other does nothing).
    void OPER_TABLE(const std::string& operation);
    // The same, for the command read from its word: what the buttons and menu items call.
    void operate(Operation operation);
    // Sorts the list by a column (from 0): upwards, or the other way when it is sorted by it already.
    void sortBy(int section);
    void showSortMarker();
    // Loads the rows again and resets the grid: row 1 selected and the focus on the grid when
    // there are rows, nothing selected otherwise. A load past half a second shows the rows read so
    // far in a status bar and keeps the windows painted; input waits until it is over.
    void MONTAGRID();

    // The print preview of the list as shown, or of the selected row's record.
    void print();

    // The selected row, from 1; 0 when none is.
    int selectedRow() const;

    // Centres the window and shows it modally; returns when it has been closed.
    void run();

private:
    void build();
    // The pieces of the window, each placed for a client area of w x h.
    void buildStatusBar(int w, int h);
    void buildToolbar(int w);
    void buildGrid(int w, int h);
    void buildContextMenu();
    void buildSearchRow(int w, int h);
    // The quick filter under the search: a box that narrows the list as it is typed in, the count
    // of the rows shown, and "Active only" when the table has an active flag.
    void buildFilterRow(int w, int h);
    void filterTyped(const std::string& text);
    void activeOnlyChanged(bool on);
    void showCount();
    // Opens the record of that key, as Update does, showing it in the list first (the filter and
    // "Active only" lifted when they hide it); nothing when the list does not hold it.
    void openExisting(const Value& key);
    void search();
    void selectRow(int row);

    BrowseState state_;
    FormOpener formOpener_;
    // Guarded: the window may go with the window it was opened over, before this object.
    QPointer<ModalWindow> window_;
    QTableView* grid_ = nullptr;
    BrowseModel* model_ = nullptr;
};

// The browse of a table, shown modally; returns when its window has closed, or at once when there
// is nothing to show.
void ROT_GRID(const std::string& table, std::optional<std::vector<std::string>> campos = std::nullopt,
              const std::string& where = "", const std::string& orderBy = "",
              std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt,
              std::optional<double> nCorGrid = std::nullopt);

} // namespace reg
