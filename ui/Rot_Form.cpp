// The record form's window: builds "Win_Edit" from the layout pass, one control per shown
// field, and wires the buttons, the Escape key and the fields' actions. Validation and storing
// are in logic/FormLogic.
#include "ui/Rot_Form.h"

#include "logic/PrintLayout.h"
#include "ui/AuditWindow.h"
#include "ui/Printing.h"

#include "appdata/Audit.h"
#include "appdata/Roles.h"
#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/QtKit.h"
#include "kit/Toolbars.h"
#include "kit/Widgets.h"
#include "logic/HeldOnPerson.h"
#include "logic/PrintLayout.h"
#include "logic/RecordNames.h"
#include "ui/Printing.h"
#include "util/Rotinas.h"

#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <cassert>
#include <functional>

namespace reg {

namespace {

// The form's own captions and tooltips are translated under this context (lupdate reads it as a
// literal where each text is marked); the dictionary's texts under theirs.
QString translated(const char* text) {
    return QCoreApplication::translate("Form", text);
}
std::string translatedText(const char* text) {
    return ss(translated(text));
}

// The operations a form is opened for, as its title names them.
[[maybe_unused]] constexpr const char* kOperationWords[] = {
    QT_TRANSLATE_NOOP("Form", "Insert"),
    QT_TRANSLATE_NOOP("Form", "Update"),
    QT_TRANSLATE_NOOP("Form", "Delete"),
};

// Writes a colour as style sheets expect it, for example "rgb(0, 0, 255)".
QString rgb(int r, int g, int b) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(r).arg(g).arg(b);
}

// Runs a field's focus action when its control gains or loses the focus.
class FocusActions : public QObject {
public:
    // The parent is the field's control, so the filter is deleted together with it.
    FocusActions(QObject* parent, Callable gained, Callable lost)
        : QObject(parent), gained_(std::move(gained)), lost_(std::move(lost)) {}

protected:
    // Returning false lets the event go on to the control; true would swallow it, and the control
    // would miss its own change of focus.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && gained_)
            gained_({});
        else if (event->type() == QEvent::FocusOut && lost_)
            lost_({});
        return false;
    }

private:
    Callable gained_;
    Callable lost_;
};

// Runs a check when the clerk moves on from a box, by Tab, Enter or the mouse, after the focus has
// gone where it goes: a message over a box still taking the focus would take it again. A focus
// moved by the program (to a field refused at Save) or to another window is no leaving.
class LeaveCheck : public QObject {
public:
    LeaveCheck(QWidget* box, std::function<void()> check) : QObject(box), check_(std::move(check)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
            reason == Qt::ShortcutFocusReason) {
            QPointer<QWidget> box(static_cast<QWidget*>(parent()));
            QTimer::singleShot(0, this, [box, check = check_] {
                if (box && box->window()->isVisible())
                    check();
            });
        }
        return false;
    }

private:
    std::function<void()> check_;
};

// One of the field's actions as the dictionary compiled it when it was prepared (a text that did
// not compile was reported then, and has none); none for a field the table does not hold.
Callable actionOf(const FieldDesc* field, Callable FieldDesc::*action) {
    // The pointer to member picks the action, so one function serves entry, exit and change, and
    // callers can pass a null field.
    return field ? field->*action : Callable{};
}

// The fields of the form's table: a form has a window, and so buttons, only for a registered table.
FieldList& registeredFields(const std::string& table) {
    FieldList* fields = MYDB_TABSTRUCT(table);
    // The condition rests on the constructor, which builds no window, and so no button that leads
    // here, when the table lookup fails.
    assert(fields && "a record form is built for registered tables only");
    return *fields;
}

// An item of a combo as the user reads it; the combo stores its position, never this text.
QString itemText(const Value& v) {
    return v.isText() ? qs(dictionaryText(v.text())) : QString();
}

// What a memo box holds, in characters.
constexpr int kMemoChars = 255;

// The first marker is the background, the second the text colour.
const QString kInputColours = QStringLiteral("background-color: %1; color: %2;");

// The band along the top: the title banner and, at its right, the Print, Save and Cancel toolbar.
void buildBand(ModalWindow* window, int w, const std::string& caption, const std::function<void()>& print,
               const std::function<void()>& save, const std::function<void()>& cancel) {
    auto* banner = new QToolBar(window);
    banner->setObjectName(QStringLiteral("Operation_TollBar"));
    banner->setMovable(false);
    banner->setGeometry(0, 2, w - 96, 40);
    auto* option = new QToolButton(banner);
    option->setObjectName(QStringLiteral("_DB_Option"));
    option->setText(qs(caption).replace(u'&', QStringLiteral("&&")));
    option->setFixedSize(w - 96, 35);
    option->setAutoRaise(true);
    option->setFocusPolicy(Qt::NoFocus);
    option->setFont(QFont(QStringLiteral("verdana"), 14, QFont::Bold));
    banner->addWidget(option);

    auto* menu = new QToolBar(window);
    menu->setObjectName(QStringLiteral("Menu_ToolBar"));
    menu->setMovable(false);
    menu->setIconSize(QSize(32, 32));
    menu->layout()->setContentsMargins(0, 0, 0, 0);
    menu->layout()->setSpacing(0);
    menu->setGeometry(w - 3 * 56 - 16, 2, 3 * 56 + 16, 52);
    // Printing is reached by Ctrl+P or the mouse: Enter on the last field goes on to Save.
    const auto button = [&](const char* name, const char* picture, const char* caption,
                            const std::function<void()>& action) {
        QToolButton* b = addPictureButton(menu, name, picture, caption, QSize(56, 48), QSize(32, 32), action);
        b->setText(translated(caption));
        return b;
    };
    button("Btn_Print", "Imprimir", QT_TRANSLATE_NOOP("Form", "Print"), print)->setFocusPolicy(Qt::NoFocus);
    button("Btn_Save", "Grava", QT_TRANSLATE_NOOP("Form", "Save"), save);
    button("Btn_Close", "Cancela", QT_TRANSLATE_NOOP("Form", "Cancel"), cancel);
    menu->raise();
}

// The caption of a field, as its tooltips begin.
std::string tipPrefix(const LayoutEntry& e) {
    return dictionaryText(std::string(trimView(e.cLabel))) + " - ";
}

QWidget* makeLabel(QWidget* page, const LayoutEntry& e) {
    auto* label = new QLabel(page);
    const bool value = e.lVirtual; // a virtual field's control shows its value
    label->setText(value ? qs(SQL2STRING(e.xValue)) : qs(dictionaryText(e.cLabel)));
    setOwnStyle(label, QStringLiteral("color: %1;").arg(value ? rgb(0, 94, 47) : rgb(32, 91, 164)));
    return label;
}

QWidget* makeTextBox(QWidget* page, const LayoutEntry& e, bool keepsPassword) {
    auto* box = new QLineEdit(page);
    const QString text = e.xValue.isNone() ? QString() : qs(SQL2STRING(e.xValue));
    if (e.cControl == ControlKind::Text && !e.cPicture.empty()) {
        setTextPicture(box, qs(e.cPicture));
    } else if (e.cControl == ControlKind::Text) {
        // The length limit counts characters (an emoji is one), and keeps a longer stored text
        // whole rather than cut it on the next save.
        const int limit = TextValidator::limitFor(e.nMaxLen, text);
        box->setMaxLength(TextValidator::unitsFor(limit));
        if (e.lPassword)
            box->setEchoMode(QLineEdit::Password);
        if (e.lPassword && keepsPassword)
            box->setPlaceholderText(translated(QT_TRANSLATE_NOOP("Form", "Leave blank to keep the password")));
        const auto letterCase = e.lLower   ? TextValidator::Case::Lower
                                : e.lUpper ? TextValidator::Case::Upper
                                           : TextValidator::Case::Keep;
        box->setValidator(new TextValidator(limit, letterCase, box));
    } else {
        // A memo is one line here too, and takes a paste cleaned and cut as a text box does.
        const int limit = TextValidator::limitFor(kMemoChars, text);
        box->setMaxLength(TextValidator::unitsFor(limit));
        box->setValidator(new TextValidator(limit, TextValidator::Case::Keep, box));
    }
    box->setText(text);
    if (e.cControl == ControlKind::Text && !e.cPicture.empty() && e.xValue.isText())
        box->setText(qs(e.xValue.text()));
    box->setReadOnly(e.lReadOnly);
    const bool red = e.cControl == ControlKind::Memo;
    setOwnStyle(box, kInputColours.arg(rgb(255, 255, 200), red ? rgb(255, 0, 0) : rgb(0, 0, 255)));
    box->setToolTip(
        qs(tipPrefix(e) + (red ? translatedText(QT_TRANSLATE_NOOP("Form", "Enter the text"))
                               : translatedText(QT_TRANSLATE_NOOP("Form", "Enter the text with a maximum length of ")) +
                                     ZNTRIM(Number{double(e.nMaxLen), 0}))));
    return box;
}

QWidget* makeNumberBox(QWidget* page, const LayoutEntry& e) {
    auto* box = new NumericEdit(page);
    QString mask = qs(e.cPicture);
    if (mask.isEmpty() && e.nDec > 0)
        mask = QString(std::max(0, e.nMaxLen - e.nDec - 1), u'9') + u'.' + QString(e.nDec, u'9');
    box->setPicture(mask);
    if (mask.isEmpty())
        box->setMaxLength(e.nMaxLen);
    if (e.xValue.isNumber())
        box->setNumber(e.xValue.number());
    box->setReadOnly(e.lReadOnly);
    setOwnStyle(box, kInputColours.arg(rgb(255, 255, 200), rgb(255, 0, 0)));
    box->setToolTip(qs(tipPrefix(e) + translatedText(QT_TRANSLATE_NOOP("Form", "Informe o Valor"))));
    box->setProperty("regMask", mask);
    return box;
}

DateBox* makeDateBox(QWidget* page, const LayoutEntry& e) {
    auto* date = new DateBox(e.lDateBlank, page);
    date->setDate(e.xValue.isDate() ? e.xValue.date() : Date{});
    date->setReadOnly(e.lReadOnly);
    date->setToolTip(
        qs(tipPrefix(e) +
           translatedText(e.lDateBlank
                              ? QT_TRANSLATE_NOOP("Form", "Check the box and Enter the date or Clear to blank date")
                              : QT_TRANSLATE_NOOP("Form", "Enter the date"))));
    return date;
}

QWidget* makeCheckBox(QWidget* page, const LayoutEntry& e) {
    auto* check = new QCheckBox(page);
    if (e.aItems.isText())
        check->setText(qs(dictionaryText(e.aItems.text())));
    else if (isEmpty(e.aItems))
        check->setText(qs(e.cName));
    check->setChecked(e.xValue.isTrue());
    check->setEnabled(!e.lReadOnly);
    setOwnStyle(check, QStringLiteral("background-color: %1;").arg(rgb(255, 255, 200)));
    check->setToolTip(qs(tipPrefix(e) + translatedText(QT_TRANSLATE_NOOP("Form", "Check or Uncheck"))));
    return check;
}

QWidget* makeComboBox(QWidget* page, const LayoutEntry& e) {
    auto* combo = new QComboBox(page);
    if (!e.cRefTable.empty()) {
        // A record of another table, chosen by its name: the combo keeps the record's key.
        markAsKeyChoice(combo);
        if (const std::optional<std::vector<NamedRecord>> records = namedRecords(e.cRefTable))
            for (const NamedRecord& r : *records)
                combo->addItem(qs(r.text), keyData(r.key));
    } else if (e.aItems.isList())
        for (const Value& item : e.aItems.list())
            combo->addItem(itemText(item));
    writeValue(combo, e.xValue);
    combo->setEnabled(!e.lReadOnly);
    combo->setMaxVisibleItems(8); // a drop-down list about 150 pixels high
    combo->setToolTip(qs(tipPrefix(e) + translatedText(QT_TRANSLATE_NOOP("Form", "Select an option"))));
    return combo;
}

// A kind without an input control shows its value, read-only.
QWidget* makeShownValue(QWidget* page, const LayoutEntry& e) {
    auto* box = new QLineEdit(page);
    box->setText(qs(SQL2STRING(e.xValue)));
    box->setReadOnly(true);
    return box;
}

// The control of an entry, by its kind; `focusTarget` receives what takes the focus inside a
// composite control (nullptr: the control itself).
QWidget* makeControl(QWidget* page, const LayoutEntry& e, bool keepsPassword, QWidget*& focusTarget) {
    focusTarget = nullptr;
    // All kinds are listed and there is no default, so a compiler can point out a new kind that
    // was not added here. Kinds without an input control leave the switch and end in the read-only
    // box.
    switch (e.cControl) {
    case ControlKind::Label:
        return makeLabel(page, e);
    case ControlKind::Text:
    case ControlKind::Memo:
        return makeTextBox(page, e, keepsPassword);
    case ControlKind::Number:
        return makeNumberBox(page, e);
    case ControlKind::Date: {
        DateBox* date = makeDateBox(page, e);
        // The focus goes to the editor inside the date box, so the focus actions and the tab order
        // have to use that widget and not the outer one.
        focusTarget = date->editor();
        return date;
    }
    case ControlKind::Check:
        return makeCheckBox(page, e);
    case ControlKind::Combo:
        return makeComboBox(page, e);
    case ControlKind::None:
    case ControlKind::WidthB:
    case ControlKind::WidthS:
    case ControlKind::Unknown:
        break;
    }
    return makeShownValue(page, e);
}

// The field's compiled entry, exit and change actions, bound to its control.
void bindActions(QWidget* control, QWidget* focusable, const FieldDesc* field) {
    // Called once the control holds its first value, so filling the form does not run the change
    // actions.
    Callable gained = actionOf(field, &FieldDesc::bOnGotFocus);
    Callable lost = actionOf(field, &FieldDesc::bOnLostFocus);
    // The filter watches the widget that really takes the focus but belongs to the control.
    // Without either action none is installed.
    if (gained || lost)
        focusable->installEventFilter(new FocusActions(control, gained, lost));
    if (Callable changed = actionOf(field, &FieldDesc::bOnChangeText)) {
        // Captures its own copy of the action, since the local one is gone when the signal
        // arrives.
        auto run = [changed] { changed({}); };
        // These signals also report changes made by code, not just typing, so an action that
        // writes to its own field can set itself off again.
        if (auto* box = qobject_cast<QLineEdit*>(control))
            QObject::connect(box, &QLineEdit::textChanged, control, run);
        else if (auto* date = qobject_cast<DateBox*>(control))
            QObject::connect(date, &DateBox::valueChanged, control, run);
        else if (auto* check = qobject_cast<QCheckBox*>(control))
            QObject::connect(check, &QCheckBox::toggled, control, run);
        else if (auto* combo = qobject_cast<QComboBox*>(control))
            QObject::connect(combo, &QComboBox::currentIndexChanged, control, run);
    }
}

} // namespace

RecordForm::RecordForm(const std::string& table, const std::string& operation, std::optional<double> width,
                       std::optional<double> height, const std::vector<std::string>& fixed)
    : cTable_(table), cOperation_(operation.empty() ? "Insert" : operation), eOperation_(operationOf(cOperation_)),
      aFixed_(fixed) {
    TableDesc* t = MYDB_GETTABLE(table);
    if (!t)
        return;
    cTitle_ = t->cTitle.empty() ? table : t->cTitle;
    const QSizeF desktop(desktopSize());
    geometry_ = formGeometry(width.value_or(desktop.width() / 2), height.value_or(desktop.height() / 2),
                             desktop.width(), desktop.height());
    layout_ = layoutForm(t->aFields, eOperation_, geometry_.nUsableWidth, geometry_.nRowLimit, nPages_);
    // A record the role may not change is shown to be read: nothing of it takes typing.
    const bool writable = mayWriteRecord(eOperation_, table);
    for (LayoutEntry& e : layout_)
        if (!writable || std::find(fixed.begin(), fixed.end(), e.cName) != fixed.end())
            e.lReadOnly = true;
    for (const TableDesc::RowsOnPage& rows : t->aRowsOnPages)
        nPages_ = std::max(nPages_, rows.nPage);
    build();
}

RecordForm::~RecordForm() {
    // The guarded pointer is null when the window has already been deleted, and deleting null does
    // nothing.
    delete window_;
}

void RecordForm::build() {
    const int w = static_cast<int>(geometry_.nWindowWidth);
    const int h = static_cast<int>(geometry_.nWindowHeight);
    window_ = new ModalWindow(QStringLiteral("Win_Edit"));
    window_->setWindowTitle(qs(dictionaryText(cTitle_)));
    window_->setFixedClientSize(w, h);
    window_->setWindowIcon(pictureIcon(QStringLiteral("ORQ")));
    window_->setOpeningAction([this] {
        if (eOperation_ == Operation::Delete)
            result_ = DELETERECORD(layout_, registeredFields(cTable_), cTable_, cOperation_, cTitle_);
        else
            result_ = "";
    });
    buildBand(
        window_, w, shownTitle(), [this] { print(); }, [this] { save(); }, [this] { cancel(); });
    // A record already stored has a history: its entries in the audit trail, a button beside Print;
    // and a person's record, everything held on them, for when they ask.
    const TableDesc* t = MYDB_GETTABLE(cTable_);
    if (eOperation_ == Operation::Update)
        if (auto* menu = window_->findChild<QToolBar*>(QStringLiteral("Menu_ToolBar"))) {
            const auto extra = [&](const char* name, const char* picture, const char* caption, const char* tip,
                                   std::function<void()> action) {
                QToolButton* b =
                    addPictureButton(menu, name, picture, caption, QSize(56, 48), QSize(32, 32), std::move(action));
                b->setText(translated(caption));
                b->setToolTip(translated(tip));
                b->setFocusPolicy(Qt::NoFocus); // Enter on the last field still goes on to Save
                return b;
            };
            extra("Btn_History", "Relatorios", QT_TRANSLATE_NOOP("Form", "History"),
                  QT_TRANSLATE_NOOP("Form", "Who changed this record, what and when"), [this] { history(); });
            int buttons = 4;
            if (t && keepsPeople(*t)) {
                QToolButton* b =
                    extra("Btn_Dossier", "Dossie", QT_TRANSLATE_NOOP("Form", "Dossier"),
                          QT_TRANSLATE_NOOP("Form", "Everything held on this person… (Ctrl+D)"), [this] { dossier(); });
                if (!mayDo(Command::ListOut)) {
                    b->setEnabled(false);
                    b->setToolTip(qs(notAllowedText()));
                }
                window_->addHotKey(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { dossier(); });
                ++buttons;
            }
            menu->setGeometry(w - buttons * 56 - 16, 2, buttons * 56 + 16, 52);
            // The title keeps clear of the buttons.
            if (auto* banner = window_->findChild<QToolBar*>(QStringLiteral("Operation_TollBar")))
                if (auto* option = banner->findChild<QToolButton*>(QStringLiteral("_DB_Option"))) {
                    const int room = w - buttons * 56 - 16;
                    banner->setGeometry(0, 2, room, 40);
                    option->setFixedSize(room, 35);
                    // A long title in a narrow form is set smaller rather than cut.
                    QFont font = option->font();
                    while (font.pointSize() > 9 && QFontMetrics(font).horizontalAdvance(option->text()) > room - 12) {
                        font.setPointSize(font.pointSize() - 1);
                        option->setFont(font);
                    }
                }
        }
    // A record the role may not change is shown to be read: no Save, and the tooltip says why; nor
    // printed by a role that may not take personal data off the screen.
    const std::pair<const char*, bool> offered[] = {{"Btn_Save", mayWriteRecord(eOperation_, cTable_)},
                                                    {"Btn_Print", mayDo(Command::ListOut)}};
    for (const auto& [name, allowed] : offered)
        if (auto* b = window_->findChild<QToolButton*>(QString::fromLatin1(name)); b && !allowed) {
            b->setEnabled(false);
            b->setToolTip(qs(notAllowedText()));
        }

    auto* tab = new QTabWidget(window_);
    tab->setObjectName(QStringLiteral("Win_Tab"));
    tab->setGeometry(5, 70, w - 15, h - 100);
    buildPages(tab);
    buildRowLists(tab);
    tab->setCurrentIndex(0);
    // The first user of a register is its Administrator, whatever is chosen: the choice is not offered
    // (and Enter goes from the passwords on to Save, as before roles).
    if (cTable_ == "User" && eOperation_ == Operation::Insert && newUsersRole() == Role::Administrator)
        if (auto* role = tab->findChild<QComboBox*>(QStringLiteral("Role"))) {
            role->setEnabled(false);
            role->setToolTip(translated(QT_TRANSLATE_NOOP("Form", "The first user registered is an administrator.")));
        }
    // A page turned by a click would leave the focus on the page left behind.
    QObject::connect(tab, &QTabWidget::currentChanged, tab, [tab] {
        QWidget* focus = QApplication::focusWidget();
        if (focus && tab->isAncestorOf(focus))
            focusFirstControl(tab->currentWidget());
    });
    window_->addHotKey(QKeySequence(Qt::Key_Escape), [this] { cancel(); });
    // Alt+F4 or the window system's own close asks as Cancel does.
    window_->setCloseGuard([this] { return mayDiscardForm(layout_, shownTitle()); });
    window_->addHotKey(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { print(); });
}

std::string RecordForm::shownTitle() const {
    return dictionaryText(cTitle_) + " - " + translatedText(cOperation_.c_str());
}

void RecordForm::print() {
    if (!allowedOrTold(Command::ListOut))
        return;
    // What the form shows now, typed changes included, as the user sees it before saving.
    const TableDesc* t = MYDB_GETTABLE(cTable_);
    assert(t && "a record form is built for registered tables only");
    QWidget* focus = QApplication::focusWidget();
    appendAudit(AuditAction::Print, cTable_, auditKey(*t));
    const auto sheet = [this, t](bool sensitive) {
        // Sensitive data asked onto paper is accounted for, as the print itself is.
        if (sensitive)
            appendAudit(AuditAction::Print, cTable_, auditKey(*t), sensitiveIncludedText());
        return recordSheet(
            *t, layout_, nPages_, [](const LayoutEntry& e) { return kit().controlValue("Win_Edit", e.cControlName); },
            sensitive);
    };
    printPreview(sheet(false), {}, {}, SensitiveChoice{sheet, {}});
    if (focus)
        focus->setFocus();
}

void RecordForm::history() {
    const TableDesc* t = MYDB_GETTABLE(cTable_);
    assert(t && "a record form is built for registered tables only");
    showRecordHistory(cTable_, auditKey(*t));
}

void RecordForm::dossier() {
    // What the register holds, not what the form shows: typing not yet saved is not held.
    QWidget* focus = QApplication::focusWidget();
    if (const std::optional<PrintTable> doc = everythingHeld(cTable_, MYDB_MOUNTWHERE(cTable_)))
        printPreview(*doc);
    if (focus)
        focus->setFocus();
}

namespace {

// The name of the record a box's key names, beside the box and kept current as it is typed; a key
// no record has says so.
void showRecordName(QWidget* page, QLineEdit* box, const LayoutEntry& e) {
    auto* name = new QLabel(page);
    name->setObjectName(qs(e.cControlName + "_NAME"));
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(box->x() + box->width() + 10, box->y(), std::max(200, page->width() - box->x() - box->width()),
                      box->height());
    setOwnStyle(name, QStringLiteral("color: %1;").arg(rgb(0, 94, 47)));
    const std::string table = e.cRefTable;
    const auto update = [name, box, table] {
        const QString typed = box->text().trimmed();
        bool number = false;
        const qlonglong key = typed.toLongLong(&number);
        if (typed.isEmpty() || !number) {
            name->clear();
            return;
        }
        const std::string found = recordName(table, Value{key});
        name->setText(found.empty() ? translated(QT_TRANSLATE_NOOP("Form", "(no such record)")) : qs(found));
    };
    QObject::connect(box, &QLineEdit::textChanged, name, update);
    update();
}

// Fills the list with the rows of `rows` about the record of key `owner`, each cell as a person reads
// it (another table's record by its name, an item by its text, a date as dates are shown); the row's
// key rides on its first cell.
void fillRows(QStandardItemModel* model, const TableDesc::RowsOnPage& rows, const Value& owner) {
    model->clear();
    const TableDesc* t = MYDB_GETTABLE(rows.cTable);
    const FieldDesc* key = t ? keyFieldOf(*t) : nullptr;
    if (!key)
        return;
    std::vector<const FieldDesc*> shown;
    std::string columns = key->cName;
    QStringList heads;
    for (const std::string& name : rows.aColumns)
        for (const FieldDesc& f : t->aFields)
            if (f.cName == name && !f.lVirtual) {
                shown.push_back(&f);
                columns += ", " + f.cName;
                heads << qs(dictionaryText(f.cLabel.empty() ? f.cName : f.cLabel));
            }
    model->setHorizontalHeaderLabels(heads);
    const std::optional<RowList> found =
        MYDB_SELECT(rows.cTable, columns, rows.cField + " = " + C2SQL(owner, registerDialect()),
                    rows.cOrder.empty() ? key->cName : rows.cOrder);
    if (!found)
        return;
    std::vector<std::map<std::string, std::string>> names(shown.size());
    for (size_t c = 0; c < shown.size(); ++c) {
        if (shown[c]->cRefTable.empty())
            continue;
        List keys;
        for (size_t r = 0; r < found->size(); ++r)
            keys.push_back(found->value(r, c + 1));
        if (const auto named = namedRecords(shown[c]->cRefTable, keys))
            for (const NamedRecord& n : *named)
                names[c][SQL2STRING(n.key)] = n.text;
    }
    for (size_t r = 0; r < found->size(); ++r) {
        QList<QStandardItem*> cells;
        for (size_t c = 0; c < shown.size(); ++c) {
            const Value v = found->value(r, c + 1);
            const auto name = names[c].find(SQL2STRING(v));
            const std::string text = name != names[c].end()
                                         ? name->second
                                         : printedText(v, shown[c]->cPicture, shown[c]->aItems, shown[c]->cType == "D");
            auto* cell = new QStandardItem(qs(text));
            cell->setEditable(false);
            cells << cell;
        }
        if (!cells.isEmpty())
            cells.front()->setData(keyData(found->value(r, 0)), Qt::UserRole);
        model->appendRow(cells);
    }
}

} // namespace

void RecordForm::buildRowLists(QTabWidget* tab) {
    const TableDesc* t = MYDB_GETTABLE(cTable_);
    const FieldDesc* key = t ? keyFieldOf(*t) : nullptr;
    if (!key)
        return;
    // Only a record already stored has rows about it.
    const bool stored = eOperation_ == Operation::Update || eOperation_ == Operation::Delete;
    const Value owner = key->xValue;
    const int tabBarHeight = tab->tabBar()->sizeHint().height() + 2;
    const int width = static_cast<int>(geometry_.nWindowWidth) - 45;
    const int listHeight = static_cast<int>(geometry_.nWindowHeight) - 100 - tabBarHeight - 70;
    for (const TableDesc::RowsOnPage& rows : t->aRowsOnPages) {
        while (tab->count() < rows.nPage) {
            QString title = qs(dictionaryText(formPageTitle(*t, tab->count() + 1)));
            tab->addTab(new QWidget(tab), title.replace(u'&', QStringLiteral("&&")));
        }
        const TableDesc* listed = MYDB_GETTABLE(rows.cTable);
        const FieldDesc* listedKey = listed ? keyFieldOf(*listed) : nullptr;
        if (!listedKey)
            continue;
        QWidget* page = tab->widget(rows.nPage - 1);
        auto* model = new QStandardItemModel(page);
        auto* note = new QLabel(page);
        note->setObjectName(qs("Note_" + rows.cTable));
        note->setGeometry(15, 20 + listHeight, width, 40);
        note->setWordWrap(true);
        note->setTextFormat(Qt::PlainText);
        const std::string title = dictionaryText(listed->cTitle.empty() ? listed->cTable : listed->cTitle);
        // The rows read again, and the line under them saying how many and what the keys do.
        const auto refresh = [model, note, rows, owner, title] {
            fillRows(model, rows, owner);
            std::string text =
                translatedWith("Form", QT_TRANSLATE_NOOP("Form", "%1: %2. Enter opens one, Insert adds one."),
                               {title, std::to_string(model->rowCount())});
            if (const std::string summary = rows.summary ? rows.summary(owner) : ""; !summary.empty())
                text += "\n" + summary;
            note->setText(qs(text));
        };
        // Opens the current row, or a new one naming this record, in its own form over this one.
        const auto open = [this, rows, owner, refresh, listedKey](RowsView* view, bool insert) {
            std::string operation = "Update";
            if (insert) {
                if (!mayWriteRecord(Operation::Insert, rows.cTable)) {
                    tellNotAllowed();
                    return;
                }
                if (!recordOperation(Operation::Start, rows.cTable))
                    return;
                MYDB_FIELDVALUE(rows.cTable, rows.cField, owner);
                operation = "Insert";
            } else {
                const QModelIndex at = view->currentIndex();
                if (!at.isValid())
                    return;
                const Value rowKey{view->model()->index(at.row(), 0).data(Qt::UserRole).toLongLong()};
                if (!recordOperation(Operation::Read, rows.cTable,
                                     listedKey->cName + " = " + C2SQL(rowKey, registerDialect())))
                    return;
            }
            {
                RecordForm form(rows.cTable, operation, geometry_.nWindowWidth + 50, geometry_.nWindowHeight + 50,
                                {rows.cField});
                form.exec();
            }
            refresh();
            if (view->model()->rowCount() > 0)
                view->setCurrentIndex(view->model()->index(0, 0));
            view->setFocus(Qt::OtherFocusReason);
        };
        // The view's keys reach it through this, set once it is made.
        auto self = std::make_shared<RowsView*>(nullptr);
        auto* view = new RowsView(
            page, [open, self] { open(*self, false); }, [open, self] { open(*self, true); });
        *self = view;
        view->setObjectName(qs("Rows_" + rows.cTable));
        // Out of the Enter and Tab order: Enter on the last field goes on to Save, as before the
        // list was there; Ctrl+Tab turns to its page, which gives it the keys.
        view->setFocusPolicy(Qt::ClickFocus);
        view->setModel(model);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setTabKeyNavigation(false);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setStretchLastSection(true);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        view->setGeometry(15, 15, width, listHeight);
        QObject::connect(view, &QAbstractItemView::doubleClicked, view, [open, view] { open(view, false); });
        if (!stored) {
            view->setEnabled(false);
            note->setText(
                translated(QT_TRANSLATE_NOOP("Form", "Save the record first: this list is filled in afterwards.")));
            continue;
        }
        refresh();
        if (model->rowCount() > 0)
            view->setCurrentIndex(model->index(0, 0));
        for (int c = 0; c + 1 < model->columnCount(); ++c)
            view->setColumnWidth(c, std::max(120, width / std::max(1, model->columnCount())));
    }
}

void RecordForm::buildPages(QTabWidget* tab) {
    TableDesc* t = MYDB_GETTABLE(cTable_);
    assert(t && "a record form is built for registered tables only");
    const int tabBarHeight = tab->tabBar()->sizeHint().height() + 2;
    const QFont controlFont(QStringLiteral("Arial"), 9, QFont::Bold);
    QWidget* previous = nullptr;
    bool focusFixed = false; // whether the field chosen for the first keys is one the owner fixed
    // On "Update" a password left blank keeps the stored one; the boxes say so.
    const bool keepsPassword = std::any_of(layout_.begin(), layout_.end(), [&](const LayoutEntry& e) {
        return keepsStoredPassword(e, t->aFields, eOperation_, Value{""});
    });

    for (int n = 1; n <= nPages_; ++n) {
        auto* page = new QWidget(tab);
        QString title = qs(dictionaryText(formPageTitle(*t, n)));
        tab->addTab(page, title.replace(u'&', QStringLiteral("&&"))); // an "&" is no shortcut mark here

        for (const LayoutEntry& e : layout_) {
            if (e.nPage != n)
                continue;
            QWidget* focusTarget = nullptr;
            QWidget* control = makeControl(page, e, keepsPassword, focusTarget);
            control->setObjectName(qs(e.cControlName));
            control->setFont(controlFont);
            control->setGeometry(e.nCol, e.nRow - tabBarHeight, e.nWidth, e.cControl == ControlKind::Check ? 28 : 24);
            // Captions, and fields that only show their value, take no focus and run no action.
            if (isCaptionEntry(e) || e.cType == "H" || e.cControl == ControlKind::Label)
                continue;
            // The keys start in the first input control, read-only or not; one fixed by the owner (its
            // key, on a row added or opened from the owner's form) is passed over when another follows.
            const bool isFixed = std::find(aFixed_.begin(), aFixed_.end(), e.cName) != aFixed_.end();
            if (cFocusTarget_.empty() || (focusFixed && !isFixed)) {
                focusFixed = isFixed;
                cFocusTarget_ = e.cControlName;
            }
            QWidget* focusable = focusTarget ? focusTarget : control;
            if (previous)
                QWidget::setTabOrder(previous, focusable);
            previous = focusable;
            bindActions(control, focusable, MYDB_TABFIELD(t->aFields, e.cName));
            // A box holding a person's key (a member's matriculation) says whose it is, beside it.
            if (auto* box = qobject_cast<QLineEdit*>(control); box && !e.cRefTable.empty())
                showRecordName(page, box, e);
            // A box with a picture (a CPF, a CEP) is checked as it is left, not only at Save.
            if (e.cControl == ControlKind::Text && !e.cPicture.empty() && !e.lReadOnly) {
                const std::string name = e.cControlName;
                focusable->installEventFilter(new LeaveCheck(
                    focusable, [this, name] { checkOnLeaving(layout_, registeredFields(cTable_), name); }));
            }
        }
    }
}

// Does nothing without a window. The opening actions run first, then the shown values are noted,
// so the noting works on the fields as those actions left them; the focus is set last.
void RecordForm::prepare() {
    if (!window_)
        return;
    for (const LayoutEntry& e : layout_)
        if (e.bOnInit.isCallable())
            e.bOnInit.call();
    noteShownValues(layout_);
    if (!cFocusTarget_.empty())
        kit().setFocus("Win_Edit", cFocusTarget_);
}

// Blocks until the window is released. The result is kept in this form and not in the window, so
// it can still be read if the window is gone by then.
std::string RecordForm::exec() {
    if (!window_)
        return "";
    prepare();
    window_->run();
    return result();
}

void RecordForm::save() {
    // Enter on the last field reaches Save even while its button is disabled.
    if (!mayWriteRecord(eOperation_, cTable_)) {
        tellNotAllowed();
        return;
    }
    result_ = SAVEDATA(layout_, registeredFields(cTable_), cTable_, cOperation_);
}

void RecordForm::cancel() {
    if (!mayDiscardForm(layout_, shownTitle()))
        return;
    result_ = "";
    window_->release();
}

std::string ROT_FORM(const std::string& table, const std::string& operation, std::optional<double> width,
                     std::optional<double> height) {
    // The form is a local, so its window is deleted on return, after the result has been copied
    // out.
    RecordForm form(table, operation, width, height);
    return form.exec();
}

} // namespace reg
