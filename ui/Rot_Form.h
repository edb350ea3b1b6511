// The generic record form: one record of any table, laid out on tab pages from the data
// dictionary, to insert, change or delete it. The record shown is the one in the table's
// buffer; the form never reads the database to find it.
#pragma once

#include "logic/FormLogic.h"

#include <QPointer>

#include <optional>
#include <string>
#include <vector>

class QTabWidget;

namespace reg {

class ModalWindow;

class RecordForm {
public:
    // Builds the window "Win_Edit" for the record in the table's buffer. Width and height are
    // the requested size (default: half the desktop's), each first limited to the desktop's.
    // No window when the table is not registered (after the lookup's message).
    // `fixed` names fields shown but not to be changed (the owner's key of a row added from the
    // owner's own form).
    RecordForm(const std::string& table, const std::string& operation = "Insert",
               std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt,
               const std::vector<std::string>& fixed = {});
    ~RecordForm();
    RecordForm(const RecordForm&) = delete;
    RecordForm& operator=(const RecordForm&) = delete;

    ModalWindow* window() const { return window_; }
    const Layout& layout() const { return layout_; }
    int pages() const { return nPages_; }

    // Runs the fields' opening actions and gives the first input control the focus; `exec`
    // does this itself, a test that shows the window without a modal loop calls it.
    void prepare();
    // Shows the window modally; returns its result when it has closed.
    std::string exec();
    // The operation word after a successful store or deletion, "" otherwise (also while unset).
    std::string result() const { return result_.value_or(""); }

private:
    void build();
    // One tab page per page of the layout, with the controls of its entries, in tab order.
    void buildPages(QTabWidget* tab);
    // The rows of other tables about the record (TableDesc::aRowsOnPages), each list on its page:
    // Enter opens the current row in its own form, Insert adds one naming this record.
    void buildRowLists(QTabWidget* tab);
    void save();
    void cancel();
    // The print preview of the record as the form shows it now.
    void print();
    // The record's own entries in the audit trail: who changed what, and when.
    void history();
    // The document of everything the register holds on the person, in the print preview.
    void dossier();
    // The title as the band and the discard question show it: the table's title and the operation,
    // in the program's language.
    std::string shownTitle() const;

    std::string cTable_;
    std::string cOperation_; // the word, for the title and the result
    Operation eOperation_;
    std::string cTitle_;
    FormGeometry geometry_;
    Layout layout_;
    int nPages_ = 1;
    std::string cFocusTarget_;
    std::vector<std::string> aFixed_; // fields the owner fixed (see the constructor)
    std::optional<std::string> result_;
    // Guarded: the window may go with the window it was opened over, before this object.
    QPointer<ModalWindow> window_;
};

// Opens the form modally and gives its result: the operation word, or "".
std::string ROT_FORM(const std::string& table, const std::string& operation = "Insert",
                     std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt);

} // namespace reg
