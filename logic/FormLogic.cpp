// The record form's layout pass and its validate, store and delete operations.
#include "logic/FormLogic.h"

#include "appdata/BackgroundCheck.h"
#include "appdata/Passwords.h"
#include "appdata/Roles.h"
#include "core/Kit.h"
#include "dictionary/FieldTypes.h"
#include "logic/Duplicates.h"
#include "logic/Widths.h"
#include "util/Picture.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>
#include <optional>

namespace reg {

namespace {

const char* const kWindow = "Win_Edit";

// The table's own rules around a save or a delete; none for a table not registered. Looked up
// quietly: the record operation itself tells the user about a table that is not registered.
const RecordRules* rulesOf(const std::string& table) {
    DSQLite* d = MYDATABASE();
    const TableDesc* t = d ? d->_GetTable(table) : nullptr;
    return t ? &t->rules : nullptr;
}

} // namespace

FormGeometry formGeometry(double requestedWidth, double requestedHeight, double desktopWidth, double desktopHeight) {
    FormGeometry g;
    g.nWindowWidth = std::min(requestedWidth, desktopWidth) - 50;
    g.nWindowHeight = std::min(requestedHeight, desktopHeight) - 50;
    g.nUsableWidth = g.nWindowWidth - 20;
    g.nRowLimit = g.nWindowHeight - 110;
    return g;
}

ControlKind controlKindOf(const FieldDesc& field) {
    if (!field.cControl.empty())
        return controlKindOf(field.cControl);
    return fieldTypeOf(field.cType).control;
}

Layout layoutForm(const FieldList& fields, Operation operation, double usableWidth, double rowLimit, int& pages) {
    Layout layout;
    double row = 40, col = 20;
    int page = 1;
    double width = 0; // carries over to a display-only field, which takes its neighbour's width
    pages = 1;
    for (const FieldDesc& f : fields) {
        if (f.lHideInForm)
            continue;
        const ControlKind kind = controlKindOf(f);
        const int nameLength = charCount(trimView(f.cName));
        // A picture that keeps only what is typed adds narrow fixed characters (dots, a dash) to
        // the field's length: the box is as wide as the field's text would make it.
        const bool pictureWidth = !f.cPicture.empty() && !(pictureKeepsTypedOnly(f.cPicture) && f.nLen != 0);
        const int charLength = pictureWidth ? charCount(pictureTemplate(f.cPicture)) : (f.nLen != 0 ? f.nLen : 10);

        if (!f.cType.empty() && f.cType[0] == 'M')
            width = usableWidth;
        else
            switch (kind) {
            case ControlKind::Text:
            case ControlKind::Number:
            case ControlKind::None:
                width = std::min(10.0 * std::max(nameLength + 4, charLength), usableWidth - 50);
                break;
            case ControlKind::Date:
                width = 120;
                break;
            case ControlKind::Check:
            case ControlKind::Combo:
            case ControlKind::WidthB:
            case ControlKind::WidthS:
                // A choice of another table's records is as wide as a name of 36 characters.
                width = std::max(f.cRefTable.empty() ? itemsWidth(f.aItems) : 360.0, 10.0 * nameLength + 30);
                break;
            case ControlKind::Label:
            case ControlKind::Memo:
            case ControlKind::Unknown:
                break; // the width carries over
            }
        width = std::max(width, 10.0 * charCount(dictionaryText(f.cLabel))); // the caption as it is shown

        if (f.lNewRow || col + width + 5 >= usableWidth) {
            row += 50;
            col = 20;
        }
        if (f.lNewPage || row + 50 >= rowLimit) {
            ++page;
            row = 40;
            col = 20;
        }

        layout.push_back({.nRow = static_cast<int>(row),
                          .nCol = static_cast<int>(col),
                          .cName = f.cName,
                          .nWidth = static_cast<int>(width),
                          .cType = "H",
                          .nMaxLen = (kind == ControlKind::Text || kind == ControlKind::Number) ? charLength : 0,
                          .nPage = page,
                          .cLabel = f.cLabel,
                          .cControl = ControlKind::Label,
                          .cControlName = f.cName + "_LBL"});

        LayoutEntry control;
        control.nRow = static_cast<int>(row) + 20;
        control.nCol = static_cast<int>(col);
        control.cName = f.cName;
        control.nWidth = static_cast<int>(width);
        control.cType = f.cType;
        control.nMaxLen = charLength;
        control.nDec = f.nDec;
        control.nPage = page;
        control.cLabel = f.cLabel;
        control.cPicture = f.cPicture;
        control.cControl = kind;
        control.cControlName = f.cName;
        control.aItems = f.aItems;
        control.cRefTable = f.cRefTable;
        control.lReadOnly = operation == Operation::Delete || f.lReadOnly.isTrue();
        // A stored password is never shown (a change types it again), nor is a confirmation
        // kept from an earlier form.
        const bool hidden = f.lPassword && (f.lVirtual || (f.xValue.isText() && isPasswordHash(f.xValue.text())));
        control.xValue = hidden ? Value{""} : f.xValue;
        control.lLower = f.lLower;
        control.lUpper = f.lUpper;
        control.lPassword = f.lPassword;
        control.lSensitive = f.lSensitive;
        control.lDateBlank = f.lDateBlank;
        control.lVirtual = f.lVirtual;
        control.bOnInit = f.bOnInit;
        control.cOnGotFocus = f.cOnGotFocus;
        control.cOnLostFocus = f.cOnLostFocus;
        control.cOnChangeText = f.cOnChangeText;
        layout.push_back(std::move(control));

        pages = page;
        col += width + 5;
    }
    return layout;
}

bool isCaptionEntry(const LayoutEntry& entry) {
    return entry.cControlName != entry.cName;
}

bool isExaminedEntry(const LayoutEntry& entry) {
    // A field of type "H" only shows its value, whatever its control kind.
    if (isCaptionEntry(entry) || entry.cType == "H")
        return false;
    // Kinds without an input control show their value read-only and are neither checked nor read.
    switch (entry.cControl) {
    case ControlKind::Label:
    case ControlKind::Text:
    case ControlKind::Number:
    case ControlKind::Memo:
    case ControlKind::Date:
    case ControlKind::Check:
    case ControlKind::Combo:
        return true;
    case ControlKind::None:
    case ControlKind::WidthB:
    case ControlKind::WidthS:
    case ControlKind::Unknown:
        break;
    }
    return false;
}

bool keepsStoredPassword(const LayoutEntry& entry, const FieldList& fields, Operation operation, const Value& value) {
    if (operation != Operation::Update || !entry.lPassword || entry.lVirtual || !isEmpty(value))
        return false;
    for (const FieldDesc& f : fields)
        if (f.cName == entry.cName)
            return !isEmpty(f.xValue);
    return false;
}

namespace {

// Why a field's rule refused a value, in the clerk's words: the rule's own words when it gave
// them, else what can be told from the field and the value.
std::string reasonOf(const Value& verdict, const FieldDesc& f, const Value& value) {
    if (verdict.isText() && !isBlankText(verdict.text()))
        return verdict.text();
    if (isEmpty(value) && f.lNotNull)
        return REG_TR_NOOP("Messages", "It must be filled in: it cannot be left empty.");
    if (value.isText() && f.nLen > 0 && f.cPicture.empty() && charCount(value.text()) > f.nLen)
        return translatedWith(kMessageContext, REG_TR_NOOP("Messages", "It is longer than %1 characters."),
                              ZNTRIM(Number{double(f.nLen), 0}));
    return REG_TR_NOOP("Messages", "The value given does not meet the rule of this field.");
}

// A value that another record already holds in a column that must be unique: why it is refused,
// or "". On "Update" the record in work (as it was read) does not count.
std::string takenBy(const std::string& table, Operation operation, const FieldDesc& f, const Value& value,
                    const std::vector<std::string>& uniqueColumns) {
    if (f.lPrimaryKey || isEmpty(value))
        return "";
    if (std::none_of(uniqueColumns.begin(), uniqueColumns.end(),
                     [&](const std::string& c) { return equalsIgnoreCase(c, f.cName); }))
        return "";
    const std::string holder =
        recordHolding(table, f.cName, value, operation == Operation::Update ? MYDB_MOUNTWHERE(table) : std::string());
    if (holder.empty())
        return "";
    return translatedWith(kMessageContext,
                          REG_TR_NOOP("Messages", "\"%1\" is already registered, in the record with %2."),
                          {SQL2STRING(value), holder});
}

} // namespace

void noteShownValues(Layout& layout) {
    for (LayoutEntry& e : layout)
        if (isExaminedEntry(e))
            e.xShown = kit().controlValue(kWindow, e.cControlName);
}

bool formChanged(const Layout& layout) {
    return std::any_of(layout.begin(), layout.end(), [](const LayoutEntry& e) {
        return isExaminedEntry(e) && !e.xShown.isNone() && !(kit().controlValue(kWindow, e.cControlName) == e.xShown);
    });
}

bool mayDiscardForm(const Layout& layout, const std::string& title) {
    return !formChanged(layout) || msgNoYes(REG_TR_NOOP("Messages", "Discard the changes to this record?"), title);
}

namespace {

bool untouched(const LayoutEntry& e, Operation operation, const Value& value) {
    return operation == Operation::Update && !e.xShown.isNone() && value == e.xShown;
}

} // namespace

namespace {

// Why what the control holds is refused before anything is asked of the file: text that is no value
// of its kind (a date that does not exist), then the field's rule; "" when neither refuses it.
std::string entryRefusal(const LayoutEntry& e, FieldDesc& f, const Value& value) {
    // What was typed comes first: text that is no value of its kind is never handed to the rule
    // as some other value.
    std::string why = kit().entryError(kWindow, e.cControlName);
    if (why.empty()) {
        assert(f.isPrepared() && "a form validates the fields of a prepared dictionary only");
        // The rule sees what was typed and, after it, the value as stored (read, or the default).
        const Value verdict = f.bValid.call({value, f.xValue});
        if (!verdict.isTrue())
            why = reasonOf(verdict, f, value);
    }
    return why;
}

// Tells why the field is refused, on its page, and gives its control the focus.
void refuseEntry(const LayoutEntry& e, const std::string& why) {
    // The words translated around the caption as the form shows it, and the reason in the same
    // language (a reason not in the translation, or English, stays as the rule gave it).
    msgBox(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The field  '%1' is invalid!"),
                          dictionaryText(e.cLabel)) +
               "\n" + kit().translate(kMessageContext, why),
           REG_TR_NOOP("Messages", "Validation"));
    kit().setControlValue(kWindow, "Win_Tab", Value{e.nPage});
    kit().setFocus(kWindow, e.cControlName);
}

} // namespace

bool checkOnLeaving(const Layout& layout, FieldList& fields, const std::string& control) {
    const auto e = std::find_if(layout.begin(), layout.end(),
                                [&](const LayoutEntry& x) { return isExaminedEntry(x) && x.cControlName == control; });
    if (e == layout.end() || e->cPicture.empty() || e->lReadOnly)
        return true;
    FieldDesc* f = MYDB_TABFIELD(fields, e->cName);
    const Value value = kit().controlValue(kWindow, e->cControlName);
    if (!f || isEmpty(value))
        return true;
    const std::string why = entryRefusal(*e, *f, value);
    if (why.empty())
        return true;
    refuseEntry(*e, why);
    return false;
}

bool FORM_CHECK(const Layout& layout, FieldList& fields, Operation operation, const std::string& table) {
    std::optional<std::vector<std::string>> uniqueColumns; // asked of the file once, when needed
    for (const LayoutEntry& e : layout) {
        if (!isExaminedEntry(e))
            continue;
        Value value = kit().controlValue(kWindow, e.cControlName);
        FieldDesc* f = MYDB_TABFIELD(fields, e.cName);
        if (!f || keepsStoredPassword(e, fields, operation, value))
            continue;
        // A control left as it showed the record keeps the value read (SAVEDATA stores that), even
        // one the control cannot show (a stored CPF that its picture cannot hold): that is checked.
        // A password's box never shows what is stored, and a virtual field stores nothing.
        if (untouched(e, operation, value) && !e.lPassword && !e.lVirtual)
            value = f->xValue;
        std::string why = entryRefusal(e, *f, value);
        if (why.empty() && f->lPrimaryKey && !(value == f->xValue)) {
            std::optional<RowList> rows =
                MYDB_SELECT(table, f->cName, f->cName + "=" + C2SQL(value, registerDialect()));
            // A failing key query has shown its message; the key then counts as free.
            if (rows && !rows->empty())
                why = REG_TR_NOOP("Messages", "Key field already exists!");
        }
        if (why.empty() && (operation == Operation::Insert || operation == Operation::Update)) {
            if (!uniqueColumns)
                uniqueColumns = uniqueColumnsOf(table);
            why = takenBy(table, operation, *f, value, *uniqueColumns);
        }
        if (!why.empty()) {
            refuseEntry(e, why);
            return false;
        }
    }
    return true;
}

namespace {

enum class DuplicateAnswer { Register, Open, Back };

// The people already registered that the record typed may be, shown for the user to decide.
DuplicateAnswer askAboutDuplicates(FieldList& fields, const std::string& table) {
    const TableDesc* t = MYDB_GETTABLE(table);
    if (!t || t->duplicates.cKey.empty())
        return DuplicateAnswer::Register;
    const DuplicateFields& d = t->duplicates;
    auto typed = [&](const std::string& field) { return kit().controlValue(kWindow, field); };
    const Value birth = typed(d.cBirth);
    const std::vector<PossibleDuplicate> found =
        findDuplicates(table, SQL2STRING(typed(d.cName)), birth.isDate() ? birth : Value{}, SQL2STRING(typed(d.cCpf)));
    if (found.empty())
        return DuplicateAnswer::Register;
    // The window is the kit's own, which translates nothing: its texts are given as the user reads them.
    auto caption = [&](const std::string& field) {
        const FieldDesc* f = MYDB_TABFIELD(fields, field);
        return dictionaryText(f ? f->cLabel : field);
    };
    auto shown = [](const std::string& text) { return kit().translate(kMessageContext, text); };
    std::vector<std::vector<std::string>> rows;
    // The key as the list shows it, through its picture.
    const FieldDesc* key = MYDB_TABFIELD(fields, d.cKey);
    const Value picture = key && !key->cPicture.empty() ? Value{key->cPicture} : Value{};
    for (const PossibleDuplicate& p : found)
        rows.push_back(
            {std::string(trimView(SQL2STRING(p.key, picture))), p.name, SQL2STRING(p.birth), p.cpf, shown(p.reason)});
    const Kit::ListChoice choice = kit().chooseFromList(
        shown(found.size() == 1 ? REG_TR_NOOP("Messages", "This person may already be registered. Register the new "
                                                          "record anyway, or open the one registered?")
                                : REG_TR_NOOP("Messages", "This person may already be registered, as one of these. "
                                                          "Register the new record anyway, or open the one chosen?")),
        shown(REG_TR_NOOP("Messages", "Possible Duplicate")),
        {caption(d.cKey), caption(d.cName), caption(d.cBirth), caption(d.cCpf),
         shown(REG_TR_NOOP("Messages", "Found by"))},
        rows,
        {shown(REG_TR_NOOP("Messages", "Register Anyway")), shown(REG_TR_NOOP("Messages", "Open the Record")),
         shown(REG_TR_NOOP("Messages", "Back to the Form"))},
        2);
    if (choice.button == 0)
        return DuplicateAnswer::Register;
    if (choice.button == 1 && choice.row < found.size()) {
        if (FieldDesc* key = MYDB_TABFIELD(fields, d.cKey))
            key->xValue = found[choice.row].key;
        return DuplicateAnswer::Open;
    }
    kit().setFocus(kWindow, d.cName);
    return DuplicateAnswer::Back;
}

} // namespace

std::string SAVEDATA(const Layout& layout, FieldList& fields, const std::string& table, const std::string& operation) {
    const Operation op = operationOf(operation);
    const bool writes = op == Operation::Insert || op == Operation::Update;
    // A register known to be damaged is not written to: one message in plain words instead of
    // the SQL layer's refusal, and the form stays open with what was typed.
    if (registerDamaged()) {
        tellSaveRefusedForDamage();
        return "";
    }
    // The table's own rule comes before the check, which then sees what it made of the input.
    const RecordRules* rules = rulesOf(table);
    RecordRules::AfterStore afterStore;
    if (writes && rules && rules->beforeSave)
        afterStore = rules->beforeSave(op == Operation::Update, fields);
    if (writes && !FORM_CHECK(layout, fields, op, table))
        return "";
    if (op == Operation::Insert) {
        const DuplicateAnswer answer = askAboutDuplicates(fields, table);
        if (answer == DuplicateAnswer::Back)
            return "";
        if (answer == DuplicateAnswer::Open) {
            kit().releaseWindow(kWindow);
            return kOpenExisting;
        }
    }

    std::string condition;
    if (op == Operation::Update || op == Operation::Delete)
        condition = MYDB_MOUNTWHERE(table);

    // The buffer as it was before this attempt: a failed write restores it, so that a further
    // Save after the user's correction identifies the same record.
    std::vector<Value> before;
    if (writes) {
        for (const FieldDesc& f : fields)
            before.push_back(f.xValue);
        for (const LayoutEntry& e : layout) {
            if (!isExaminedEntry(e))
                continue;
            const Value value = kit().controlValue(kWindow, e.cControlName);
            FieldDesc* f = MYDB_TABFIELD(fields, e.cName);
            if (f && !keepsStoredPassword(e, fields, op, value) && !untouched(e, op, value))
                f->xValue = value;
        }
    }

    const bool ok = MYDB_OPERATION(operation, table, op == Operation::Insert ? std::string() : condition);
    // SQLite itself may find the damage in this very write: the clerk is told what it means and
    // offered the backup then and there, after the SQL layer's own word.
    if (!ok && registerDamaged())
        tellSaveRefusedForDamage();
    if (!ok && writes) {
        for (size_t i = 0; i < fields.size() && i < before.size(); ++i)
            fields[i].xValue = before[i];
        return ""; // the form stays open with the input
    }
    if (ok && afterStore)
        afterStore(fields);
    kit().releaseWindow(kWindow);
    return ok ? operation : "";
}

std::string DELETERECORD(const Layout& layout, FieldList& fields, const std::string& table,
                         const std::string& operation, const std::string& title) {
    const RecordRules* rules = rulesOf(table);
    if (rules && rules->refusesDelete && rules->refusesDelete(fields)) {
        kit().releaseWindow(kWindow);
        return "";
    }
    // Told before the question: a record still named by others cannot go, whatever the answer. A
    // person who takes part in the programme can be made inactive instead, there and then.
    if (const std::string named = namingRecordsOf(table, ""); !named.empty()) {
        const TableDesc* t = MYDB_GETTABLE(table);
        FieldDesc* active = t && keepsPeople(*t) && !t->cActiveField.empty() && mayWriteRecord(Operation::Update, table)
                                ? MYDB_TABFIELD(fields, t->cActiveField)
                                : nullptr;
        if (!active)
            refusedWhileNamed(table, "");
        else if (msgChoose(translatedWith(kMessageContext,
                                          REG_TR_NOOP("Messages",
                                                      "This person cannot be deleted: other records still refer to "
                                                      "them (%1).\nMake the record inactive instead? Their enrolments "
                                                      "and presences stay in the programme's numbers; an administrator "
                                                      "may also anonymise it."),
                                          named),
                           REG_TR_NOOP("Messages", "Attention"), REG_TR_NOOP("Messages", "Make inactive"),
                           REG_TR_NOOP("Messages", "Cancel"))) {
            active->xValue = Value{false};
            recordOperation(Operation::Update, table, MYDB_MOUNTWHERE(table));
        }
        kit().releaseWindow(kWindow);
        return "";
    }
    // The title as the form's band words it, in the program's language: the operation under the
    // record form's context, the table's title under the dictionary's.
    if (msgYesNo(REG_TR_NOOP("Messages", "Really DELETE registry?"),
                 kit().translate("Form", operation) + " - " + dictionaryText(title)))
        return SAVEDATA(layout, fields, table, operation);
    kit().releaseWindow(kWindow);
    return "";
}

} // namespace reg
