// The Enter navigation, as an application-wide event filter, and the tooltip style.
#include "kit/Navigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>

namespace reg {

namespace {

unsigned gFocusRequests = 0;
bool gKeyForPopup = false;
quint64 gOfferStamp = 0;

QHash<QWidget*, std::function<void()>>& enterActions() {
    static QHash<QWidget*, std::function<void()>> actions;
    return actions;
}

// The control that Enter navigation serves for a widget receiving the key, or nullptr: the
// line edit inside a spin box or date box counts as that box.
QWidget* navigableControl(QObject* receiver) {
    auto* w = qobject_cast<QWidget*>(receiver);
    // A file dialog keeps its own Enter: it accepts the name typed.
    if (!w || qobject_cast<QFileDialog*>(w->window()))
        return nullptr;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
        return spin;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QCheckBox*>(w))
        return w;
    return nullptr;
}

// The tab page holding `w` when only that page being in the background hides it, else nullptr:
// Enter goes on from the last control of one page to the first of the next, as on paper.
QWidget* backgroundPageOf(QWidget* w, QTabWidget** tabs) {
    for (QWidget* page = w; page; page = page->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
        auto* owner = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (!owner)
            continue;
        if (!owner->isVisible() || !w->isVisibleTo(page) || owner->indexOf(page) < 0)
            return nullptr;
        *tabs = owner;
        return page;
    }
    return nullptr;
}

QWidget* nextInTabOrder(QWidget* from) {
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != window || !w->isEnabled())
            continue;
        QTabWidget* tabs = nullptr;
        QWidget* page = w->isVisible() ? nullptr : backgroundPageOf(w, &tabs);
        if (!w->isVisible() && !page)
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy())
            continue;
        // The inner line edit of a box is reached through the box itself.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        if (page)
            tabs->setCurrentWidget(page);
        return w;
    }
    return nullptr;
}

// The tab widget holding `w`, nearest first, or nullptr.
QTabWidget* tabsAround(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p); tabs && tabs->isVisible() && tabs->count() > 1)
            return tabs;
    return nullptr;
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the page of the tab widget around the focus, whatever control
// has it: a list box would otherwise take the key as a letter to search for.
bool turnPage(QObject* receiver, const QKeyEvent* key) {
    const auto mods = key->modifiers() & ~Qt::KeypadModifier;
    int step = 0;
    if (key->key() == Qt::Key_Tab && mods == Qt::ControlModifier)
        step = 1;
    else if ((key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Tab) &&
             mods == (Qt::ControlModifier | Qt::ShiftModifier))
        step = -1;
    QTabWidget* tabs = step ? tabsAround(qobject_cast<QWidget*>(receiver)) : nullptr;
    if (!tabs)
        return false;
    const int n = tabs->count();
    int index = tabs->currentIndex();
    for (int i = 0; i < n; ++i) {
        index = (index + step + n) % n;
        if (tabs->isTabEnabled(index))
            break;
    }
    tabs->setCurrentIndex(index);
    focusFirstControl(tabs->currentWidget());
    return true;
}

class EnterNavigation : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Every key press is first offered as a shortcut, to the focus and then up its parents;
        // the open list closes on that offer, before a hot key could tell that the key was the
        // list's. The key stays the list's until it is released.
        // The release can be lost when the press closed its window: a press with a new time is
        // a new key (the offers up the parents share the press's time; 0 is a time unknown).
        if (event->type() == QEvent::ShortcutOverride) {
            const auto stamp = static_cast<QKeyEvent*>(event)->timestamp();
            const bool popup = QApplication::activePopupWidget() != nullptr;
            gKeyForPopup = (stamp != gOfferStamp && stamp != 0) ? popup : (gKeyForPopup || popup);
            gOfferStamp = stamp;
        } else if (event->type() == QEvent::KeyRelease) {
            gKeyForPopup = false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (turnPage(receiver, key))
            return true;
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // Enter presses the button that has the focus, whatever kind of button it is: Space
        // alone would leave a clerk who moved onto "Save" with Enter stuck there.
        if (auto* button = qobject_cast<QAbstractButton*>(receiver);
            button && !qobject_cast<QCheckBox*>(button) && !qobject_cast<QRadioButton*>(button)) {
            if (!button->isEnabled() || !button->hasFocus())
                return false;
            button->click();
            return true;
        }
        QWidget* control = navigableControl(receiver);
        if (!control)
            return false;

        QPointer<QWidget> guard(control);
        const bool textBox = qobject_cast<QLineEdit*>(control) != nullptr;
        QWidget* focusBefore = QApplication::focusWidget();
        const unsigned requestsBefore = gFocusRequests;
        auto action = enterActions().find(control);
        if (action != enterActions().end()) {
            std::function<void()> run = action.value(); // the action may destroy the control
            run();
        }
        if (!guard || !guard->isVisible())
            return true;
        if (textBox && (QApplication::focusWidget() != focusBefore || gFocusRequests != requestsBefore))
            return true;
        if (QWidget* next = nextInTabOrder(control)) {
            next->setFocus(Qt::TabFocusReason);
            if (auto* button = qobject_cast<QPushButton*>(next)) {
                button->setAutoDefault(true);
                button->setDefault(true);
            }
        }
        return true;
    }
};

} // namespace

void installProgramSettings() {
    static EnterNavigation* filter = nullptr;
    if (!filter) {
        filter = new EnterNavigation(qApp);
        qApp->installEventFilter(filter);
        qApp->setStyleSheet(qApp->styleSheet() +
                            QStringLiteral("QToolTip { color: black; background-color: rgb(193, 224, 255); "
                                           "border: 1px solid rgb(90, 130, 180); border-radius: 8px; "
                                           "padding: 4px; }"));
    }
}

void focusFirstControl(QWidget* page) {
    if (!page)
        return;
    // The list a widget is part of (its viewport, a scroll bar), within the page; none for a control.
    const auto listAround = [page](QWidget* w) -> QAbstractItemView* {
        for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
            if (auto* list = qobject_cast<QAbstractItemView*>(p))
                return list;
        return nullptr;
    };
    // The page itself holding it is no control holding it (the tab widget's way with a page of none).
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != page && page->isAncestorOf(focus)) {
        // The tab widget may have given a part of a list the focus: the list takes it.
        if (QAbstractItemView* list = listAround(focus))
            list->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisibleTo(page) && w->isEnabled() && !w->focusProxy() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
            !listAround(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    // A page holding only a list kept out of the Enter and Tab order (the rows about a record): the
    // list, once its page is turned to.
    for (QAbstractItemView* list : page->findChildren<QAbstractItemView*>())
        if (list->isVisibleTo(page) && list->isEnabled() && (list->focusPolicy() & Qt::ClickFocus)) {
            list->setFocus(Qt::OtherFocusReason);
            return;
        }
}

bool keyWasForAPopup() {
    return gKeyForPopup;
}

void noteFocusRequest() {
    ++gFocusRequests;
}

void setEnterAction(QWidget* control, std::function<void()> action) {
    enterActions().insert(control, std::move(action));
    QObject::connect(control, &QObject::destroyed, [control] { enterActions().remove(control); });
}

} // namespace reg
