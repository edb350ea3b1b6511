// The Enter navigation, as an application-wide event filter, and the tooltip style.
#include "kit/Navigation.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace reg {

namespace {

unsigned gFocusRequests = 0;

QHash<QWidget*, std::function<void()>>& enterActions() {
    static QHash<QWidget*, std::function<void()>> actions;
    return actions;
}

// The control that Enter navigation serves for a widget receiving the key, or nullptr: the
// line edit inside a spin box or date box counts as that box.
QWidget* navigableControl(QObject* receiver) {
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w)
        return nullptr;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
        return spin;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w))
        return w;
    return nullptr;
}

QWidget* nextInTabOrder(QWidget* from) {
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (w->window() != window || !w->isVisible() || !w->isEnabled())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy())
            continue;
        // The inner line edit of a box is reached through the box itself.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        return w;
    }
    return nullptr;
}

class EnterNavigation : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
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

void noteFocusRequest() {
    ++gFocusRequests;
}

void setEnterAction(QWidget* control, std::function<void()> action) {
    enterActions().insert(control, std::move(action));
    QObject::connect(control, &QObject::destroyed, [control] { enterActions().remove(control); });
}

} // namespace reg
