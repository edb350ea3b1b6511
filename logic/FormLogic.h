// The record form's logic, apart from its widgets: the window geometry, the layout pass that
// places every shown field on its tab page, and the three operations behind the form's buttons
// (validate, store, delete). The operations reach the form's controls only through the kit, by
// the window name "Win_Edit" and each control's name.
#pragma once

#include "appdata/MyDatabase.h"
#include "dictionary/FieldTypes.h"

#include <string>
#include <vector>

namespace reg {

// One placed element of the form: a field's caption label, or its control. Rows and columns
// are pixels from the top-left corner of the tab control.
struct LayoutEntry {
    int nRow = 0;
    int nCol = 0;
    std::string cName{};
    int nWidth = 0;
    std::string cType{};
    int nMaxLen = 0;
    int nDec = 0;
    int nPage = 1;
    std::string cLabel{};
    std::string cPicture{};
    ControlKind cControl = ControlKind::None;
    std::string cControlName{};
    Value aItems{};
    bool lReadOnly = false;
    Value xValue{};
    bool lLower = false;
    bool lUpper = false;
    bool lPassword = false;
    bool lSensitive = false; // printed only when asked for
    std::string cRefTable{}; // a choice of that table's records, by their names (FieldDesc::cRefTable)
    bool lDateBlank = false;
    bool lVirtual = false;
    Value bOnInit{};
    std::string cOnGotFocus{};
    std::string cOnLostFocus{};
    std::string cOnChangeText{};
    // What the control showed once the form was ready (none until noted): on "Update" a control
    // still showing it was not touched, and its field keeps the value read from the file, even one
    // the control cannot show (a list position past the list, a date with a time of day).
    Value xShown{};
};
using Layout = std::vector<LayoutEntry>;

// Notes what each examined control shows, once the form is ready for the user.
void noteShownValues(Layout& layout);

// True when an examined control shows something other than what it showed once the form was
// ready (noteShownValues); a control not yet noted counts as untouched.
bool formChanged(const Layout& layout);

// Whether the form may close without saving: at once when nothing was changed; else only when the
// user answers Yes to "Discard the changes to this record?", asked with No as the default (No
// keeps the form, and everything typed in it, as it was). `title` titles the question.
bool mayDiscardForm(const Layout& layout, const std::string& title);

// Window width and height, usable width and row limit for a requested size, each side first
// limited to the desktop's.
struct FormGeometry {
    double nWindowWidth = 0;
    double nWindowHeight = 0;
    double nUsableWidth = 0;
    double nRowLimit = 0;
};
FormGeometry formGeometry(double requestedWidth, double requestedHeight, double desktopWidth, double desktopHeight);

// The control kind of a field: `cControl` when given, else derived from its type letter;
// None when the type has no kind.
ControlKind controlKindOf(const FieldDesc& field);

// Places every field not hidden from the form, two entries per field (caption, then control),
// in field order; `pages` receives the number of pages (1 when nothing is shown). A control entry
// is named by its field (`cControlName` is `cName`), so that the rules and actions find it by the
// field's name; a caption by its field with "_LBL" after it.
Layout layoutForm(const FieldList& fields, Operation operation, double usableWidth, double rowLimit, int& pages);

// True for a field's caption label, false for the field's own control: the one way the form, its
// printed sheet and the screens tell them apart. (Captions have type "H", but so does a field that
// only shows its value.)
bool isCaptionEntry(const LayoutEntry& entry);

// True for an entry whose control is read and validated: a field's own control of a kind that
// has one (display-only fields and caption labels are not).
bool isExaminedEntry(const LayoutEntry& entry);

// True for a password box left empty on "Update" while the record has a stored password: the
// stored one is kept, neither checked nor overwritten.
bool keepsStoredPassword(const LayoutEntry& entry, const FieldList& fields, Operation operation, const Value& value);

// Checks each examined control in order: that its text reads as a value of its kind (the kit's
// entryError), its field's rule, a changed key against the table, and a value that another record
// already holds in a unique column. At the first failure shows "The field  '<caption>' is
// invalid!" and, on a second line, why ("Key field already exists!" for a taken key), titled
// "Validation", selects the field's page and gives its control the focus. True when every field
// passed.
bool FORM_CHECK(const Layout& layout, FieldList& fields, Operation operation, const std::string& table);

// Checks the box of a field with a picture (a CPF, a CEP) as the user leaves it: a value that is
// no value of its kind, or that the field's rule refuses, is told at once as FORM_CHECK tells it
// ("The field  '<caption>' is invalid!" and why, titled "Validation"), and the box gets the focus
// back. An empty box, a read-only one and any other control pass (Save checks them). True when it
// passed.
bool checkOnLeaving(const Layout& layout, FieldList& fields, const std::string& control);

// What SAVEDATA gives when, asked about the people already registered that the new record may
// be, the user chose to open one of them instead: its key is then in the buffer.
inline constexpr const char* kOpenExisting = "Open";

// Validates ("Insert", "Update"), copies the controls into the buffer and writes (or deletes)
// the record. A save that writes first runs the table's own save rule (RecordRules), before
// anything is checked, and what that rule gives once the record is stored. Before an "Insert" of a
// table with a duplicate check, shows the records the new one may duplicate, if any, and lets the
// user register it anyway, open one of them (the form closes, giving kOpenExisting) or go back to
// the form. Gives the operation word on success, "" otherwise. Closes "Win_Edit" on success and
// after a deletion; after refused input or a failed write the form stays open with what the user
// typed, and the buffer as it was before, so that a further Save writes the same row.
std::string SAVEDATA(const Layout& layout, FieldList& fields, const std::string& table, const std::string& operation);

// Asks "Really DELETE registry?"; Yes deletes through SAVEDATA, No closes the form and gives "".
// A deletion the table's own rule refuses (after its message) is not asked about: the form closes
// and gives "".
std::string DELETERECORD(const Layout& layout, FieldList& fields, const std::string& table,
                         const std::string& operation, const std::string& title);

} // namespace reg
