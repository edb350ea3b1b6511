// The kit on Qt: controls by name, their values, message boxes, releasing windows.
#include "kit/QtKit.h"

#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace reg {

QWidget* findWindow(const std::string& window) {
    const QString name = qs(window);
    QWidget* hidden = nullptr;
    QList<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() != name)
            continue;
        if (w->isVisible())
            shown << w;
        else
            hidden = w;
    }
    // A window opened over another of the same name (a record's form over its owner's form) is the
    // one in use: the innermost, which no other of them was opened over.
    for (QWidget* w : shown) {
        const bool openedOver = std::any_of(shown.begin(), shown.end(), [w](QWidget* other) {
            for (QWidget* p = other->parentWidget(); p; p = p->parentWidget()) // across windows too
                if (p == w)
                    return true;
            return false;
        });
        if (!openedOver)
            return w;
    }
    return hidden;
}

QWidget* findControl(const std::string& window, const std::string& control) {
    QWidget* w = findWindow(window);
    if (!w)
        return nullptr;
    return w->findChild<QWidget*>(qs(control), Qt::FindChildrenRecursively);
}

namespace {
const char* const kKeyChoice = "regKeyChoice";
} // namespace

void markAsKeyChoice(QComboBox* combo) {
    combo->setProperty(kKeyChoice, true);
}

QVariant keyData(const Value& key) {
    return key.isNumber() ? QVariant(static_cast<qlonglong>(key.num())) : QVariant();
}

Value readValue(QWidget* control) {
    if (!control)
        return {};
    if (auto* n = qobject_cast<NumericEdit*>(control))
        return n->number();
    if (auto* e = qobject_cast<QLineEdit*>(control))
        return ss(pictureValue(e));
    if (auto* d = qobject_cast<DateBox*>(control))
        return d->date();
    if (auto* c = qobject_cast<QCheckBox*>(control))
        return c->isChecked();
    if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (c->property(kKeyChoice).toBool())
            return c->currentIndex() < 0 ? Value{} : Value{c->currentData().toLongLong()};
        return c->currentIndex() + 1;
    }
    if (auto* l = qobject_cast<QLabel*>(control))
        return ss(l->text());
    if (auto* t = qobject_cast<QTabWidget*>(control))
        return t->currentIndex() + 1;
    return {};
}

namespace {

QString displayText(const Value& v) {
    if (v.isText())
        return qs(v.text());
    // The number's own scale sets the decimals: 12.5 with scale 2 is shown as "12.50".
    if (v.isNumber())
        return QString::number(v.num(), 'f', v.number().scale);
    if (v.isDate())
        return v.date().isEmpty() ? QString() : qs(dateToText(v.date()));
    if (v.isLogical())
        return v.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    // A value of no kind becomes empty text, so writing it to a text box or label clears it.
    return QString();
}

} // namespace

void writeValue(QWidget* control, const Value& value) {
    if (!control)
        return;
    if (auto* n = qobject_cast<NumericEdit*>(control)) {
        if (value.isNumber())
            n->setNumber(value.number());
        else
            n->setText(displayText(value));
    } else if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->setText(displayText(value));
    } else if (auto* d = qobject_cast<DateBox*>(control)) {
        d->setDate(value.isDate() ? value.date() : Date{});
    } else if (auto* c = qobject_cast<QCheckBox*>(control)) {
        c->setChecked(value.isTrue());
    } else if (auto* c = qobject_cast<QComboBox*>(control)) {
        if (c->property(kKeyChoice).toBool()) {
            c->setCurrentIndex(value.isNumber() ? c->findData(keyData(value)) : -1);
            return;
        }
        int pos = value.isNumber() ? static_cast<int>(value.num()) : 0;
        c->setCurrentIndex(pos >= 1 && pos <= c->count() ? pos - 1 : -1);
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(displayText(value));
    } else if (auto* t = qobject_cast<QTabWidget*>(control)) {
        int page = value.isNumber() ? static_cast<int>(value.num()) : 0;
        if (page >= 1 && page <= t->count())
            t->setCurrentIndex(page - 1);
    }
}

namespace {

// A box never wider than the screen, whose text is wrapped, never cut: the whole sentence the
// clerk needs is on it. Only a text of more than kMostLines lines is shown in part, the whole of it
// then behind the box's "Show Details…" button with the technical details.
constexpr qsizetype kMostLines = 20;
// The width the text is wrapped to, in average characters, when the screen has room for it.
constexpr int kWrapCharacters = 80;

// A window asked for while another stays on top (the splash during start-up) must not hide behind it.
void keepAboveWindowsOnTop(QWidget& window) {
    // Must run before the window is shown, because changing window flags hides a visible widget.
    // Only visible windows count, so a splash already hidden has no effect.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &window && w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            window.setWindowFlag(Qt::WindowStaysOnTopHint);
}

// The text of a message box wraps at about kWrapCharacters characters, and within the screen:
// QMessageBox itself would wrap at 500 pixels, which makes a box of a few sentences a tall strip.
// Assumes the box's text is set.
void widenMessageText(QMessageBox& box) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    label->setWordWrap(true);
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // QMessageBox wraps anywhere, even inside words, once its layout is wider than the screen less
    // 480 pixels; the icon and the margins take some 150 more.
    const int room = std::max(200, std::min(screenWidth - 480, 1000) - 150);
    const QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString& line : label->text().split(u'\n'))
        longest = std::max(longest, metrics.horizontalAdvance(line));
    label->setMinimumWidth(std::min({longest, metrics.averageCharWidth() * kWrapCharacters, room}));
}

void fillMessageBox(QMessageBox& box, const std::string& text, const std::string& title,
                    const std::string& details = "") {
    // A box without a title of its own shows the program's name, not the program file's.
    box.setWindowTitle(qs(title.empty() ? _NAMESYSTEM_ : title));
    const QString whole = qs(text);
    QStringList lines = whole.split(u'\n');
    const bool shortened = lines.size() > kMostLines;
    if (shortened)
        lines = lines.mid(0, kMostLines);
    box.setText(lines.join(u'\n'));
    QString behind = shortened ? whole : QString();
    if (!details.empty())
        behind += (behind.isEmpty() ? QString() : QStringLiteral("\n\n")) + qs(details);
    if (!behind.isEmpty())
        box.setDetailedText(behind);
    widenMessageText(box);
    box.setWindowModality(Qt::ApplicationModal);
    keepAboveWindowsOnTop(box);
}

} // namespace

namespace {

void showMessage(MessageKind kind, const std::string& text, const std::string& title, const std::string& details) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (kind) {
    case MessageKind::Stop:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Plain:
        icon = QMessageBox::NoIcon;
        break;
    }
    QMessageBox box(icon, QString(), QString(), QMessageBox::Ok, activeWindowForMessages());
    fillMessageBox(box, text, title, details);
    box.exec();
}

} // namespace

void QtKit::message(MessageKind kind, const std::string& text, const std::string& title) {
    showMessage(kind, text, title, "");
}

void QtKit::messageWithDetails(MessageKind kind, const std::string& text, const std::string& title,
                               const std::string& details) {
    showMessage(kind, text, title, details);
}

namespace {

// A box with two buttons, the first the default unless `noByDefault`; true when the first is pressed.
bool ask(QMessageBox::Icon icon, QMessageBox::StandardButton yes, QMessageBox::StandardButton no,
         const std::string& text, const std::string& title, bool noByDefault = false) {
    QMessageBox box(icon, QString(), QString(), yes | no, activeWindowForMessages());
    fillMessageBox(box, text, title);
    box.setDefaultButton(noByDefault ? no : yes);
    return box.exec() == yes;
}

} // namespace

bool QtKit::question(const std::string& text, const std::string& title) {
    return ask(QMessageBox::Question, QMessageBox::Yes, QMessageBox::No, text, title);
}

bool QtKit::questionNoDefault(const std::string& text, const std::string& title) {
    return ask(QMessageBox::Question, QMessageBox::Yes, QMessageBox::No, text, title, true);
}

bool QtKit::retryOrCancel(const std::string& text, const std::string& title) {
    return ask(QMessageBox::Warning, QMessageBox::Retry, QMessageBox::Cancel, text, title);
}

std::optional<std::string> QtKit::askSecret(const std::string& text, const std::string& title) {
    QInputDialog dialog(activeWindowForMessages());
    dialog.setObjectName(QStringLiteral("Win_Secret"));
    dialog.setWindowTitle(qs(title));
    dialog.setLabelText(qs(text));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowModality(Qt::ApplicationModal);
    keepAboveWindowsOnTop(dialog);
    // Cancelling gives no value at all, while accepting an empty line gives an empty string;
    // callers can tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

bool QtKit::choose(const std::string& text, const std::string& title, const std::string& first,
                   const std::string& second) {
    QMessageBox box(QMessageBox::Warning, QString(), QString(), QMessageBox::NoButton, activeWindowForMessages());
    fillMessageBox(box, text, title);
    QPushButton* yes = box.addButton(qs(first), QMessageBox::AcceptRole);
    // The reject role makes Esc choose the second button.
    box.addButton(qs(second), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    // The buttons are not standard ones, so the result of `exec` does not identify them; the
    // button clicked is compared instead.
    return box.clickedButton() == yes;
}

Kit::ListChoice QtKit::chooseFromList(const std::string& text, const std::string& title,
                                      const std::vector<std::string>& headers,
                                      const std::vector<std::vector<std::string>>& rows,
                                      const std::vector<std::string>& buttons, int defaultButton) {
    // The dialog lives on the stack and owns the widgets once their layouts belong to it, so they
    // are destroyed when the function returns.
    QDialog dialog(activeWindowForMessages());
    dialog.setObjectName(QStringLiteral("Win_Choice"));
    dialog.setWindowTitle(qs(title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(qs(text));
    // Keeps Qt from reading characters such as < in the text as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);

    auto* list = new QTableWidget(static_cast<int>(rows.size()), static_cast<int>(headers.size()));
    list->setObjectName(QStringLiteral("Lst_Choice"));
    QStringList captions;
    for (const std::string& h : headers)
        captions << qs(h);
    list->setHorizontalHeaderLabels(captions);
    // Cells beyond the last header are dropped, and a row that is too short leaves its remaining
    // cells without an item.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size() && c < headers.size(); ++c)
            list->setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(qs(rows[r][c])));
    list->verticalHeader()->hide();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then leaves the list for the buttons instead of walking from cell to cell.
    list->setTabKeyNavigation(false);
    list->setWordWrap(false);
    list->resizeColumnsToContents();
    list->horizontalHeader()->setStretchLastSection(true);
    if (!rows.empty())
        list->selectRow(0);
    // Three rows give room for three, twenty give room for eight and the rest are scrolled to.
    const int shownRows = std::min<int>(static_cast<int>(rows.size()), 8);
    list->setMinimumSize(list->horizontalHeader()->length() + 4,
                         list->horizontalHeader()->height() + shownRows * list->verticalHeader()->defaultSectionSize() +
                             4);
    layout->addWidget(list);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // Stays -1 when the dialog is closed without a button. The click handlers write to this local
    // by reference, which holds because `exec` below returns before it goes out of scope.
    int pressed = -1;
    for (std::size_t b = 0; b < buttons.size(); ++b) {
        auto* button = new QPushButton(qs(buttons[b]));
        button->setObjectName(QStringLiteral("Btn_Choice%1").arg(b + 1));
        // With auto-default on, a button gaining the focus would take over as default. A
        // `defaultButton` outside the list leaves none set here.
        button->setAutoDefault(false);
        if (static_cast<int>(b) == defaultButton)
            button->setDefault(true);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &pressed, b] {
            pressed = static_cast<int>(b);
            dialog.accept();
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    list->setFocus(Qt::OtherFocusReason);
    dialog.exec();
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    // Row 0 stands both for the first row and for no selection, so with empty `rows` it must not
    // be used as an index.
    return {pressed, selected.isEmpty() ? 0 : static_cast<std::size_t>(selected.first().row())};
}

namespace {
std::function<void()> gBeforeEnding;
} // namespace

void setBeforeEnding(std::function<void()> action) {
    gBeforeEnding = std::move(action);
}

// The order matters: windows disappear first, then the closing action runs, then the C output
// streams are flushed. The call does not return.
void QtKit::endProgram() {
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    // The stored action is emptied before it runs, so if it calls `endProgram` again, that inner
    // call finds nothing to run and goes on to exit.
    if (auto action = std::exchange(gBeforeEnding, nullptr)) // once, even if it ends the program itself
        action();
    // `_Exit` runs no destructors or exit handlers and need not write out buffers, so this flush
    // is needed for C streams. Other clean-up has to happen in the action above.
    std::fflush(nullptr);
    // At once, from wherever we are (nested event loops included), with the exit code 0.
    std::_Exit(0);
}

// An unknown window or control passes through as null and gives an empty value, with no error.
Value QtKit::controlValue(const std::string& window, const std::string& control) {
    return readValue(findControl(window, control));
}

void QtKit::setControlValue(const std::string& window, const std::string& control, const Value& value) {
    writeValue(findControl(window, control), value);
}

std::string QtKit::translate(const char* context, const std::string& text) {
    return ss(QCoreApplication::translate(context, text.c_str()));
}

std::string QtKit::entryError(const std::string& window, const std::string& control) {
    if (auto* d = qobject_cast<DateBox*>(findControl(window, control)))
        return ss(d->entryError());
    return "";
}

void QtKit::setTextLimit(const std::string& window, const std::string& control, int maxChars, const std::string& tip) {
    auto* box = qobject_cast<QLineEdit*>(findControl(window, control));
    if (!box)
        return;
    // As the form sets a box up: a text already longer is kept whole, never cut.
    const int limit = TextValidator::limitFor(maxChars, box->text());
    box->setMaxLength(TextValidator::unitsFor(limit));
    if (auto* v = qobject_cast<TextValidator*>(const_cast<QValidator*>(box->validator())))
        v->setMaxChars(limit);
    if (!tip.empty())
        box->setToolTip(qs(tip));
}

void QtKit::setFocus(const std::string& window, const std::string& control) {
    QWidget* c = findControl(window, control);
    if (!c)
        return;
    // Enter navigation compares this count before and after a text box's action. Without it,
    // setting the focus to the same box would look like no move, and the focus would go on to the
    // next control.
    noteFocusRequest();
    c->setFocus(Qt::OtherFocusReason);
    // A date box takes the focus in its text, which is selected too, ready to be typed over.
    if (auto* e = qobject_cast<QLineEdit*>(c->focusProxy() ? c->focusProxy() : c))
        e->selectAll();
}

// A name that matches no window is ignored and does not end the program.
void QtKit::releaseWindow(const std::string& window) {
    QWidget* w = findWindow(window);
    if (!w)
        return;
    if (auto* m = qobject_cast<ModalWindow*>(w)) {
        m->release();
        return;
    }
    // Any other top-level window is the main window: releasing it ends the program.
    endProgram();
}

} // namespace reg
