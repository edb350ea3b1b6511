// The attendance windows: the choice of class and day ("Win_AttendanceDay"), and the sheet
// ("Win_Attendance"), a grid of the members enrolled that day with their marks, kept apart from what
// was saved until Ctrl+S. The keys do it all: the grid keeps the focus, Space marks the current row
// whatever column it is on, and Enter moves down as Down does.
#include "ui/AttendanceWindow.h"

#include "appdata/Attendance.h"
#include "appdata/Audit.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/Text.h"
#include "kit/Widgets.h"
#include "logic/SignInSheets.h"
#include "ui/Printing.h"
#include "util/Rotinas.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cassert>
#include <functional>
#include <optional>

namespace reg {

namespace {

// Looks the text up at run time in the "Attendance" context, and gives the text itself when there
// is no translation. Qt's extraction tool can't see literals through this function, so callers
// wrap theirs in QT_TRANSLATE_NOOP with the same context; a different context there would leave
// the text untranslated.
QString translated(const char* text) {
    return QCoreApplication::translate("Attendance", text);
}

// The columns of the sheet's grid.
enum Column { kKeyColumn = 0, kNameColumn = 1, kPresentColumn = 2 };

// A grid typed into from paper: Space marks or unmarks the current row, Enter goes down a row as Down does.
class SheetGrid : public QTableView {
public:
    using QTableView::QTableView;
    // Set by the window that owns the grid. While it is empty, Space is swallowed and does
    // nothing.
    std::function<void()> onSpace;

protected:
    // Plain Space and Enter are handled here and accepted, so neither the table's own key handling
    // nor the parent window sees them. With Ctrl, Alt or Shift held they go on to QTableView like
    // other keys.
    void keyPressEvent(QKeyEvent* event) override {
        // The Enter of the numeric keypad arrives with KeypadModifier set; masking it out lets
        // that key count as plain.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && event->key() == Qt::Key_Space) {
            if (onSpace)
                onSpace();
            event->accept();
            return;
        }
        // The column is kept and the last row is the end: with 3 rows Enter goes from row 0 to 1
        // to 2 and stays there. It is accepted there too, so an Enter too many doesn't reach the
        // window.
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            const QModelIndex at = currentIndex();
            if (at.isValid() && at.row() + 1 < model()->rowCount())
                setCurrentIndex(model()->index(at.row() + 1, at.column()));
            event->accept();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// A button of a row of buttons, as wide as its caption needs and at least `least`.
QPushButton* rowButton(QWidget* parent, const char* name, const QString& caption, const char* picture, int least,
                       int& x, int y) {
    // Lays the row out from left to right: `x` is where this button starts and is moved on for the
    // next. At x = 10, with a least width of 110 and a caption needing 96, the button takes 10 to
    // 120 and x becomes 128. The picture is set before the size is asked for, so that its room is
    // counted.
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (picture)
        b->setIcon(pictureIcon(QString::fromLatin1(picture)));
    const int width = std::max(least, b->sizeHint().width());
    b->setGeometry(x, y, width, 34);
    x += width + 8;
    return b;
}

// What the window says of a day on which the class does not meet as usual; "" for a day it meets.
QString dayNote(SheetDay day) {
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when SheetDay gains one. The callers take the empty text as "no note".
    switch (day) {
    case SheetDay::Meets:
        break;
    case SheetDay::OffWeekday:
        return translated(QT_TRANSLATE_NOOP(
            "Attendance",
            "The class does not meet on this day of the week. The sheet can still be saved (a trip, an extra "
            "session)."));
    case SheetDay::OutsidePeriod:
        return translated(QT_TRANSLATE_NOOP(
            "Attendance",
            "This day is outside the class's period. The sheet can still be saved (a trip, an extra session)."));
    case SheetDay::ToCome:
        return translated(QT_TRANSLATE_NOOP(
            "Attendance", "This day is still to come: its sign-in sheet can be printed, and the presences saved on "
                          "the day."));
    }
    return {};
}

// Prints a sign-in sheet through the preview, the print written in the audit trail first.
void printSheet(std::int64_t classCod, const std::optional<PrintTable>& table, const QString& of) {
    // Without a table there is nothing to print, and nothing goes into the audit trail either.
    if (!table)
        return;
    // The entry is made when the preview is opened, so it stands even if the preview is then left
    // without printing.
    appendAudit(AuditAction::Print, "Activity_Class", std::to_string(classCod),
                ss(translated(QT_TRANSLATE_NOOP("Attendance", "Sign-in sheet of %1")).arg(of)));
    printPreview(*table);
}

// Row r of the grid, keys_[r] and saved_[r] speak of the same member. The ticks in the model are
// the marks as they are now, saved_ holds them as last loaded, and the difference decides whether
// leaving asks a question. show() fills the three together; sorting or removing rows anywhere else
// would break the match.
class SheetWindow {
public:
    SheetWindow(SheetClass c, AttendanceSheet sheet);
    void run() { window_.run(); }

private:
    void show(const AttendanceSheet& sheet);
    void toggle(int row);
    void markAll(bool present);
    bool changed() const;
    void save();
    void printDay();
    void printMonth();
    void closeAsking();
    void countChanged();
    std::vector<std::int64_t> marked() const;

    SheetClass class_;
    Date day_;
    // Settled in the constructor from the user's rights and the day, and not changed afterwards.
    bool editable_ = false;
    bool filling_ = false; // marks being set all at once: counted when done
    // The matriculation of the member in each row, read by marked() so that numbers need not be
    // parsed back from the cells' text.
    std::vector<std::int64_t> keys_;
    // Replaced as a whole by show(), so after a successful save and reload the sheet counts as
    // unchanged.
    std::vector<bool> saved_;
    // Parent of the grid, labels and buttons, which Qt deletes with it; the raw pointers below own
    // nothing. The model belongs to the grid.
    ModalWindow window_{QStringLiteral("Win_Attendance")};
    SheetGrid* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* status_ = nullptr;
};

// `c` is moved into class_ here, so the body must read class_ and not the parameter.
SheetWindow::SheetWindow(SheetClass c, AttendanceSheet sheet) : class_(std::move(c)), day_(sheet.day) {
    const SheetDay how = sheetDayOf(class_, day_);
    // A day on the wrong weekday or outside the period stays editable, for a trip or an extra
    // session; a day to come does not.
    editable_ = mayDo(Command::EnterRecords) && how != SheetDay::ToCome;
    window_.setWindowTitle(translated(QT_TRANSLATE_NOOP("Attendance", "Presences - %1")).arg(qs(class_.caption())));
    window_.setWindowIcon(pictureIcon(QStringLiteral("Grava")));
    // The layout is worked out from the size returned and not from the 780 x 660 asked for, so it
    // still holds on a small screen.
    const QSize size = window_.setFixedSizeWithinScreen(780, 660);
    const int w = size.width(), h = size.height();
    window_.setCloseBox(true);

    auto label = [&](const char* name, const QString& text, int y, int height) {
        auto* l = new QLabel(text, &window_);
        l->setObjectName(QString::fromLatin1(name));
        // A class name containing something like "<b>" is shown as written and not taken as
        // markup.
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(10, y, w - 20, height);
        return l;
    };
    QLabel* title = label("Lbl_Class", qs(class_.caption()), 8, 26);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    // The same lines as the printed sheet's, but the first.
    const PrintTable header = daySignInSheet(class_, day_, {});
    QStringList lines;
    for (std::size_t i = 1; i < header.aSubtitle.size(); ++i)
        lines << qs(header.aSubtitle[i]);
    label("Lbl_Details", lines.join(QStringLiteral("   ·   ")), 36, 24);
    QLabel* note = label("Lbl_Note", dayNote(how), 62, 40);
    note->setWordWrap(true);
    setOwnStyle(note, QStringLiteral("color: rgb(160, 60, 0);"));

    grid_ = new SheetGrid(&window_);
    grid_->setObjectName(QStringLiteral("Grd_Attendance"));
    model_ = new QStandardItemModel(0, 3, grid_);
    model_->setHorizontalHeaderLabels({translated(QT_TRANSLATE_NOOP("Attendance", "Matriculation")),
                                       translated(QT_TRANSLATE_NOOP("Attendance", "Name")),
                                       translated(QT_TRANSLATE_NOOP("Attendance", "Present"))});
    grid_->setModel(model_);
    // This stops text editing in the cells. A click on a tick box still works, since Qt toggles it
    // through the delegate without opening an editor.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setTabKeyNavigation(false);
    grid_->setWordWrap(false);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One height for the rows, taken from the font, so larger text gets higher rows.
    grid_->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid_->font()).height() + 10);
    // The note takes its room only when there is one.
    const int gridTop = note->text().isEmpty() ? 68 : 106;
    note->setVisible(!note->text().isEmpty());
    // The bottom edge is h - 120 with or without a note, clear of the count at h - 108. With h =
    // 660 the grid runs from 68 to 540, or from 106 to 540 under a note.
    grid_->setGeometry(10, gridTop, w - 20, h - gridTop - 120);
    // A sheet without members has no current row, hence the check. Just the row is passed on, so
    // Space works from whatever column the cursor is in.
    grid_->onSpace = [this] {
        if (grid_->currentIndex().isValid())
            toggle(grid_->currentIndex().row());
    };

    count_ = label("Lbl_Count", QString(), h - 108, 26);
    int x = 10;
    const int y = h - 76;
    auto* all =
        rowButton(&window_, "Btn_All", translated(QT_TRANSLATE_NOOP("Attendance", "&All present")), nullptr, 110, x, y);
    auto* none =
        rowButton(&window_, "Btn_None", translated(QT_TRANSLATE_NOOP("Attendance", "&None")), nullptr, 80, x, y);
    auto* saveButton =
        rowButton(&window_, "Btn_Save", translated(QT_TRANSLATE_NOOP("Attendance", "&Save")), "Grava", 90, x, y);
    auto* print =
        rowButton(&window_, "Btn_Print", translated(QT_TRANSLATE_NOOP("Attendance", "&Print…")), "Imprimir", 100, x, y);
    auto* month = rowButton(&window_, "Btn_Month", translated(QT_TRANSLATE_NOOP("Attendance", "&Month's sheet…")),
                            nullptr, 130, x, y);
    auto* close = new QPushButton(pictureIcon(QStringLiteral("Voltar")),
                                  translated(QT_TRANSLATE_NOOP("Attendance", "&Close")), &window_);
    close->setObjectName(QStringLiteral("Btn_Close"));
    const int closeWidth = std::max(100, close->sizeHint().width());
    // Close sits at the right margin, but not over the other buttons: with w = 780 and a width of
    // 100 it goes to 670, or to x when longer captions have pushed the row beyond that.
    close->setGeometry(std::max(x, w - 10 - closeWidth), y, closeWidth, 34);
    status_ = label("Lbl_Status", QString(), h - 34, 26);

    // The tooltip gives the reason that applies. A user who may enter records gets here just for a
    // day to come, so dayNote has a text to give.
    if (!editable_) {
        const QString why = mayDo(Command::EnterRecords) ? dayNote(how) : qs(notAllowedText());
        for (QPushButton* b : {all, none, saveButton}) {
            b->setEnabled(false);
            b->setToolTip(why);
        }
    }
    // Printing hangs on its own right and not on editable_, so the sheet of a day to come can be
    // printed in advance.
    if (!mayDo(Command::ListOut))
        for (QPushButton* b : {print, month}) {
            b->setEnabled(false);
            b->setToolTip(qs(notAllowedText()));
        }
    // The buttons answer clicks and their access keys; the keys of the sheet stay with the grid.
    for (QPushButton* b : {all, none, saveButton, print, month, close}) {
        // A click that took the focus would leave Space and Enter acting on the button instead of
        // the grid. Without autoDefault, no button becomes the one that Enter presses.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    QObject::connect(all, &QPushButton::clicked, &window_, [this] { markAll(true); });
    QObject::connect(none, &QPushButton::clicked, &window_, [this] { markAll(false); });
    QObject::connect(saveButton, &QPushButton::clicked, &window_, [this] { save(); });
    QObject::connect(print, &QPushButton::clicked, &window_, [this] { printDay(); });
    QObject::connect(month, &QPushButton::clicked, &window_, [this] { this->printMonth(); });
    QObject::connect(close, &QPushButton::clicked, &window_, [this] { closeAsking(); });
    window_.addHotKey(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    window_.addHotKey(QKeySequence(Qt::CTRL | Qt::Key_P), [this] { printDay(); });
    window_.addHotKey(QKeySequence(Qt::Key_Escape), [this] { closeAsking(); });
    // The window system's close asks as Esc does.
    window_.setCloseGuard([this] {
        // True lets the window close. changed() comes first, so a sheet whose marks match the
        // loaded ones closes without a question.
        return !changed() || msgNoYes(REG_TR_NOOP("Messages", "Leave this sheet without saving the marks?"),
                                      ss(window_.windowTitle()));
    });
    // A tick can change through Space, the mouse or markAll, and each way ends in this signal, so
    // the count is kept right in one place.
    QObject::connect(model_, &QStandardItemModel::itemChanged, &window_, [this] {
        if (!filling_)
            countChanged();
    });

    // Comes after the widgets are made, because show() writes to count_ through countChanged().
    show(sheet);
    grid_->setFocus();
}

void SheetWindow::show(const AttendanceSheet& sheet) {
    // The view follows the model's signals; only the count waits for the whole sheet.
    filling_ = true;
    // Deletes the old items but keeps the column headers. Pointers to items must not be kept
    // across a call of show().
    model_->setRowCount(0);
    keys_.clear();
    saved_.clear();
    for (const SheetMember& m : sheet.members) {
        auto* key = new QStandardItem(QString::number(m.matricula));
        key->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* name = new QStandardItem(qs(m.name));
        auto* present = new QStandardItem;
        // Without ItemIsUserCheckable the tick box is still drawn, since it has a check state, but
        // clicks don't change it.
        present->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                          (editable_ ? Qt::ItemIsUserCheckable : Qt::NoItemFlags));
        present->setCheckState(m.present ? Qt::Checked : Qt::Unchecked);
        for (QStandardItem* item : {key, name})
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The order of the three items must match the Column enum. The model takes ownership of
        // them.
        model_->appendRow({key, name, present});
        keys_.push_back(m.matricula);
        saved_.push_back(m.present);
    }
    QHeaderView* head = grid_->horizontalHeader();
    // The number and the tick take what their contents need, and the name gets the rest of the
    // width.
    head->setSectionResizeMode(kKeyColumn, QHeaderView::ResizeToContents);
    head->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    head->setSectionResizeMode(kPresentColumn, QHeaderView::ResizeToContents);
    // The cursor starts on the first member, so Space can mark at once. This also applies after a
    // save, which fills the grid again.
    if (!keys_.empty())
        grid_->setCurrentIndex(model_->index(0, kNameColumn));
    filling_ = false;
    countChanged();
}

// The matriculations ticked, in row order: with keys_ {11, 12, 15} and the first and last rows
// ticked it gives {11, 15}.
std::vector<std::int64_t> SheetWindow::marked() const {
    std::vector<std::int64_t> present;
    for (int r = 0; r < model_->rowCount(); ++r)
        if (model_->item(r, kPresentColumn)->checkState() == Qt::Checked)
            present.push_back(keys_[static_cast<std::size_t>(r)]);
    return present;
}

// Compares states and doesn't record actions, so a member marked and then unmarked again leaves
// the sheet unchanged and closing asks nothing.
bool SheetWindow::changed() const {
    for (int r = 0; r < model_->rowCount(); ++r)
        if ((model_->item(r, kPresentColumn)->checkState() == Qt::Checked) != saved_[static_cast<std::size_t>(r)])
            return true;
    return false;
}

void SheetWindow::countChanged() {
    count_->setText(
        translated(QT_TRANSLATE_NOOP("Attendance", "%1 present of %2")).arg(marked().size()).arg(model_->rowCount()));
}

void SheetWindow::toggle(int row) {
    // The cell's flags stop the mouse but not setCheckState called from code, so Space on a sheet
    // that can't be edited has to be stopped here.
    if (!editable_)
        return;
    QStandardItem* item = model_->item(row, kPresentColumn);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    // The "Saved" line no longer describes the marks once one has changed.
    status_->clear();
}

void SheetWindow::markAll(bool present) {
    if (!editable_)
        return;
    // Holds back the recount that each changed tick would set off. Marking 30 members would
    // otherwise walk the 30 rows up to 30 times; now they are counted once at the end.
    filling_ = true;
    for (int r = 0; r < model_->rowCount(); ++r)
        model_->item(r, kPresentColumn)->setCheckState(present ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    countChanged();
    status_->clear();
    grid_->setFocus();
}

void SheetWindow::save() {
    const std::vector<std::int64_t> present = marked();
    // After a refusal the marks stay in the grid and saved_ is left alone, so the user can try
    // again and is still asked before leaving.
    if (!saveSheet(class_.classCod, day_, present))
        return; // told why
    // What the register now holds is what is shown.
    if (const std::optional<AttendanceSheet> stored = sheetOf(class_.classCod, day_))
        show(*stored);
    // The first number is what was sent to be saved, the second the rows now in the grid. It is
    // set after show(), which doesn't touch this label.
    status_->setText(translated(QT_TRANSLATE_NOOP("Attendance", "Saved: %1 present of %2."))
                         .arg(present.size())
                         .arg(model_->rowCount()));
    grid_->setFocus();
}

// Passes on the class and the day but not the ticks, so marks not yet saved play no part in the
// print.
void SheetWindow::printDay() {
    // Disabling the button is not enough, as Ctrl+P leads here as well.
    if (!allowedOrTold(Command::ListOut))
        return;
    printSheet(class_.classCod, daySignInSheetOf(class_.classCod, day_), qs(dateToText(day_)));
    grid_->setFocus();
}

void SheetWindow::printMonth() {
    if (!allowedOrTold(Command::ListOut))
        return;
    // The month is padded to two digits for the audit text: March 2026 gives "03/2026".
    printSheet(class_.classCod, monthSignInSheetOf(class_.classCod, day_.year(), day_.month()),
               QStringLiteral("%1/%2").arg(day_.month(), 2, 10, QLatin1Char('0')).arg(day_.year()));
    grid_->setFocus();
}

void SheetWindow::closeAsking() {
    // The same question as in the close guard, for Esc and the Close button. Answering No keeps
    // the window and its marks as they are.
    if (changed() &&
        !msgNoYes(REG_TR_NOOP("Messages", "Leave this sheet without saving the marks?"), ss(window_.windowTitle())))
        return;
    window_.release();
}

// The class and day chosen in "Win_AttendanceDay"; none when it was left.
struct Chosen {
    std::int64_t classCod = 0;
    Date day;
};

// Expects at least one class; its caller deals with an empty list. The result stays empty unless
// take() gets through its checks.
std::optional<Chosen> chooseClassAndDay(const std::vector<SheetClass>& classes) {
    ModalWindow window(QStringLiteral("Win_AttendanceDay"));
    window.setWindowTitle(translated(QT_TRANSLATE_NOOP("Attendance", "Presences")));
    window.setWindowIcon(pictureIcon(QStringLiteral("Grava")));
    const QSize size = window.setFixedSizeWithinScreen(600, 170);
    const int w = size.width();
    window.setCloseBox(true);

    auto* classLabel = new QLabel(translated(QT_TRANSLATE_NOOP("Attendance", "&Class:")), &window);
    auto* dayLabel = new QLabel(translated(QT_TRANSLATE_NOOP("Attendance", "&Date:")), &window);
    // The wider of the two translated captions sets where both fields begin. With w = 600 and a
    // width of 70 the class box starts at 90 and is 500 wide, which leaves 10 at the right.
    const int labelWidth = std::max({70, classLabel->sizeHint().width(), dayLabel->sizeHint().width()});
    classLabel->setGeometry(10, 16, labelWidth, 28);
    dayLabel->setGeometry(10, 56, labelWidth, 28);
    auto* choice = new QComboBox(&window);
    choice->setObjectName(QStringLiteral("Cmb_Class"));
    // Added in the order of `classes`, so the box's current index is also the index into that list
    // when the choice is taken.
    for (const SheetClass& c : classes)
        choice->addItem(qs(c.caption()));
    choice->setGeometry(20 + labelWidth, 16, w - 30 - labelWidth, 28);
    classLabel->setBuddy(choice);
    auto* day = new DateBox(false, &window);
    day->setObjectName(QStringLiteral("Date_Session"));
    day->setDate(today());
    day->setToolTip(translated(QT_TRANSLATE_NOOP("Attendance", "The day of the session, as day/month/year")));
    day->setGeometry(20 + labelWidth, 56, 130, 28);
    dayLabel->setBuddy(day);

    // These buttons are placed from right to left. With w = 600 and the least widths, Cancel
    // starts at 490 and Open at 352, ending 8 pixels before it.
    int x = w - 10;
    auto* cancel = new QPushButton(translated(QT_TRANSLATE_NOOP("Attendance", "&Cancel")), &window);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    cancel->setIcon(pictureIcon(QStringLiteral("Cancela")));
    const int cancelWidth = std::max(100, cancel->sizeHint().width());
    x -= cancelWidth;
    cancel->setGeometry(x, 110, cancelWidth, 34);
    auto* open = new QPushButton(translated(QT_TRANSLATE_NOOP("Attendance", "&Open the sheet")), &window);
    open->setObjectName(QStringLiteral("Btn_Open"));
    const int openWidth = std::max(130, open->sizeHint().width());
    x -= openWidth + 8;
    open->setGeometry(x, 110, openWidth, 34);
    open->setDefault(true);

    std::optional<Chosen> chosen;
    // Shared by the Open button and Enter in the day's box. It captures the locals by reference,
    // which holds because window.run() blocks inside this function.
    const auto take = [&] {
        // A mistyped day must be caught before the test for an empty one: the date is empty in
        // both cases, and testing that first would tell someone who typed 31/02/1950 to type a
        // day.
        if (const QString error = day->entryError(); !error.isEmpty()) {
            msgStop(ss(error), REG_TR_NOOP("Messages", "Attention"));
            day->setFocus();
            return;
        }
        if (day->date().isEmpty()) {
            msgStop(REG_TR_NOOP("Messages", "Type the day of the session."), REG_TR_NOOP("Messages", "Attention"));
            day->setFocus();
            return;
        }
        const int at = choice->currentIndex();
        assert(at >= 0 && static_cast<std::size_t>(at) < classes.size());
        chosen = Chosen{classes[static_cast<std::size_t>(at)].classCod, day->date()};
        window.release();
    };
    QObject::connect(open, &QPushButton::clicked, &window, take);
    // Enter on the day opens the sheet, as the day is the last thing asked.
    setEnterAction(day->editor(), take);
    window.setCancelButton(cancel);
    setTabChain({choice, day, open, cancel});
    window.run();
    return chosen;
}

} // namespace

void showAttendanceSheet(std::int64_t classCod, Date day) {
    assert(!day.isEmpty());
    // The class is read by its code first, and the sheet is asked for just when it was found.
    const std::optional<SheetClass> c = classOf(classCod);
    const std::optional<AttendanceSheet> sheet = c ? sheetOf(classCod, day) : std::nullopt;
    if (!sheet)
        return; // the class is gone, or the register failed (told)
    SheetWindow window(*c, *sheet);
    window.run();
}

void showAttendanceSheet() {
    // No result and an empty list are different cases: the first returns without a message from
    // here, the second tells the user to register a class.
    const std::optional<std::vector<SheetClass>> classes = classesForSheets(today());
    if (!classes)
        return;
    if (classes->empty()) {
        msgInfo(REG_TR_NOOP("Messages", "No class is registered yet. Register a class of an activity first."),
                REG_TR_NOOP("Messages", "Attention"));
        return;
    }
    // Leaving the choice ends it here. Otherwise the other overload reads the class again by its
    // code, so nothing is carried over from the list but the code and the day.
    if (const std::optional<Chosen> chosen = chooseClassAndDay(*classes))
        showAttendanceSheet(chosen->classCod, chosen->day);
}

void printAttendanceHistory(std::int64_t matricula) {
    if (!allowedOrTold(Command::ListOut))
        return;
    const std::optional<PrintTable> table = attendanceHistoryOf(matricula);
    if (!table)
        return;
    // Written before the preview as for the sheets, but under the associate's matriculation and
    // with the table's own title. Without a table nothing is recorded.
    appendAudit(AuditAction::Print, "Associate", std::to_string(matricula), table->cTitle);
    printPreview(*table);
}

} // namespace reg
