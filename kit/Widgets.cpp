// The numeric box and the date box.
#include "kit/Widgets.h"

#include "core/Value.h"
#include "kit/Text.h"
#include "util/Picture.h"
#include "util/Rotinas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace reg {

// Each call replaces the widget's whole style sheet, so declarations from an earlier call don't
// add up; empty declarations clear it.
void setOwnStyle(QWidget* widget, const QString& declarations) {
    // The nearest Qt class: a selector matches it and every kind derived from it.
    const QMetaObject* kind = widget->metaObject();
    // Climbs past class names with a namespace, because "::" in a style sheet selector doesn't
    // read as part of a type name. A reg::DateBox, for example, is styled as QWidget.
    while (kind->superClass() && QByteArray(kind->className()).contains("::"))
        kind = kind->superClass();
    widget->setStyleSheet(declarations.isEmpty() ? QString()
                                                 : QString::fromLatin1(kind->className()) + QStringLiteral(" { ") +
                                                       declarations + QStringLiteral(" }"));
}

namespace {

// An event filter that compares the case of each letter typed with the state of Shift. It is a
// child of the box and goes away with it; the warning is only pointed to, so it must last as long
// as keys can reach the box.
class CapsLockWatch : public QObject {
public:
    CapsLockWatch(QLineEdit* box, QWidget* warning) : QObject(box), warning_(warning) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Only a single letter that has a case tells anything; digits, arrows and Ctrl
            // combinations leave the warning as it was. "A" without Shift or "a" with Shift shows
            // it, "A" with Shift hides it.
            if (text.size() == 1 && text[0].isLetter() && text[0].isUpper() != text[0].isLower()) {
                const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
                warning_->setVisible(text[0].isUpper() != shift);
            }
        }
        // The key is only observed: the base filter returns false, so the box still receives it.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* warning_;
};

} // namespace

void warnOfCapsLock(QLineEdit* box, QWidget* warning) {
    warning->hide();
    box->installEventFilter(new CapsLockWatch(box, warning));
}

namespace {
// The template of a picture that keeps what was typed only, kept on its box for readValue.
const char* const kTypedOnlyTemplate = "regTypedOnlyTemplate";
} // namespace

QString inputMaskOf(const QString& picture) {
    // Characters that mean something to Qt's masks must be escaped to stay fixed.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    QString mask;
    const QString places = qs(std::string(pictureTemplate(ss(picture))));
    for (QChar c : places) {
        // This test must come before the one on `special`, which also holds "9": the other way
        // round, each digit place would become a fixed character. A template "99/99" gives the
        // mask "00/00".
        if (c == u'9')
            mask += u'0'; // one digit, which may be left out
        else if (special.contains(c))
            mask += QStringLiteral("\\") + c;
        else
            mask += c;
    }
    return mask;
}

void setTextPicture(QLineEdit* box, const QString& picture) {
    box->setInputMask(inputMaskOf(picture));
    const std::string p = ss(picture);
    // An invalid QVariant removes the property, so a box given an ordinary picture after a
    // typed-only one goes back to giving its text.
    box->setProperty(kTypedOnlyTemplate, pictureKeepsTypedOnly(p) ? qs(std::string(pictureTemplate(p))) : QVariant());
}

QString pictureValue(const QLineEdit* box) {
    const QString place = box->property(kTypedOnlyTemplate).toString();
    if (place.isEmpty())
        return box->text();
    // The box shows every place of its mask, a blank where nothing was typed.
    const QString shown = box->displayText();
    QString typed;
    // Template and shown text can be walked by the same index, since an escaping backslash in the
    // mask takes up no place on screen. With the template "999.999" and "123.4" shown, the point
    // is skipped and the value is "1234".
    for (qsizetype i = 0; i < place.size() && i < shown.size(); ++i)
        if (place[i] == u'9' && shown[i] != u' ')
            typed += shown[i];
    return typed;
}

namespace {

// Characters, not UTF-16 units: the second half of a surrogate pair adds nothing.
qsizetype charCount(const QString& s) {
    qsizetype n = 0;
    for (QChar c : s)
        n += c.isLowSurrogate() ? 0 : 1;
    return n;
}

} // namespace

void noteAtBox(QWidget* box, const QString& note) {
    if (!box)
        return;
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), note, box, QRect(), 8000);
}

bool TextValidator::cleanLine(QString& text, int& pos) {
    QString out;
    out.reserve(text.size());
    // The cursor moves back by one for each character dropped before it; a character replaced by a
    // blank doesn't move it. "ab\r\ncd" with the cursor at 6 becomes "ab cd" with the cursor at 5.
    int newPos = pos;
    bool changed = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool before = i < pos;
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // One line break, one blank.
            changed = true;
            if (before)
                newPos -= 1;
            continue;
        }
        // Tested before the control characters, since line breaks and tabs belong to that category
        // too and would be dropped, joining the words on either side.
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(0x2028) || c == QChar(0x2029)) {
            out += u' ';
            changed = true;
        } else if (c.category() == QChar::Other_Control || c.isNull()) {
            changed = true;
            if (before)
                newPos -= 1;
        } else {
            out += c;
        }
    }
    if (changed) {
        text = out;
        pos = std::clamp(newPos, 0, static_cast<int>(text.size()));
    }
    return changed;
}

QValidator::State TextValidator::validate(QString& input, int& pos) const {
    // Cleaning and the change of case come before the count, so the limit applies to the text the
    // box will really hold.
    const bool cleaned = cleanLine(input, pos);
    if (case_ != Case::Keep) {
        const std::string text = ss(input);
        input = qs(case_ == Case::Lower ? ZLOWER(text) : ZUPPER(text));
    }
    bool cut = false;
    if (nMaxChars_ > 0) {
        // With a limit of 5, "XYZ" pasted after the "ab" of "abcd" arrives as "abXYZcd" with the
        // cursor at 5. The excess is 2, so "YZ" goes, leaving "abXcd" with the cursor at 3.
        qsizetype excess = charCount(input) - nMaxChars_;
        // What came in ends at the cursor: the characters past the limit go from there backwards.
        int start = std::clamp(pos, 0, static_cast<int>(input.size()));
        const int end = start;
        while (excess > 0 && start > 0) {
            --start;
            // Both halves of a surrogate pair go together and count as one character; cutting
            // between them would leave half an emoji in the text.
            if (input[start].isLowSurrogate() && start > 0 && input[start - 1].isHighSurrogate())
                --start;
            --excess;
        }
        if (excess > 0)
            return Invalid; // nothing before the cursor to cut: a text set whole, never taken in part
        if (end > start) {
            input.remove(start, end - start);
            pos = start;
            cut = true;
        }
    }
    if (cleaned || cut) {
        QString note;
        if (cleaned)
            note = QCoreApplication::translate(
                "Kit", "Line breaks and invisible characters in the text were replaced by blanks or left out.");
        if (cut) {
            if (!note.isEmpty())
                note += u'\n';
            note += QCoreApplication::translate(
                        "Kit", "This field holds at most %1 characters: the rest of the text was left out.")
                        .arg(nMaxChars_);
        }
        // The note needs the validator's parent to be the box itself; with a parent that is no
        // widget the cast gives nullptr and noteAtBox shows nothing.
        noteAtBox(qobject_cast<QWidget*>(parent()), note);
    }
    return Acceptable;
}

int TextValidator::limitFor(int maxChars, const QString& text) {
    // With a field of 10 characters, a stored text of 14 gives a limit of 14, and one of 6 leaves
    // it at 10.
    return std::max(maxChars, static_cast<int>(charCount(text)));
}

// --- NumericEdit -----------------------------------------------------------------------------

NumericEdit::NumericEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPicture(QString());
}

void NumericEdit::setPicture(const QString& picture) {
    hasPicture_ = !picture.isEmpty();
    nIntegers_ = nDecimals_ = 0;
    QString pattern;
    if (hasPicture_) {
        // Only the "9"s on each side of the first point count. "9999999.99" gives 7 integers and 2
        // decimals, and the pattern -?\d{0,7}([.,]\d{0,2})?, which also lets the box be empty or
        // hold a lone minus sign while typing.
        qsizetype dot = picture.indexOf(u'.');
        nIntegers_ = static_cast<int>((dot < 0 ? picture : picture.left(dot)).count(u'9'));
        nDecimals_ = dot < 0 ? 0 : static_cast<int>(picture.mid(dot + 1).count(u'9'));
        pattern = QStringLiteral("-?\\d{0,%1}").arg(nIntegers_);
        if (nDecimals_ > 0)
            pattern += QStringLiteral("([.,]\\d{0,%1})?").arg(nDecimals_);
    } else {
        pattern = QStringLiteral("-?\\d*");
    }
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

// Comma and point both serve as the decimal mark. A text that doesn't convert, such as an empty
// one or a lone "-", reads as 0; with a picture, the number also carries the picture's count of
// decimals.
Number NumericEdit::number() const {
    QString t = text().trimmed();
    t.replace(u',', u'.');
    if (!hasPicture_)
        return Number{static_cast<double>(t.toLongLong()), 0};
    bool ok = false;
    double v = t.toDouble(&ok);
    return Number{ok ? v : 0.0, nDecimals_};
}

void NumericEdit::setNumber(const Number& n) {
    // Without decimals the value is rounded to the nearest integer, halves away from zero: 2.5
    // shows as 3 and -2.5 as -3. With two decimals, 12.5 shows as "12.50".
    if (!hasPicture_ || nDecimals_ == 0)
        setText(QString::number(static_cast<long long>(std::llround(n.value))));
    else
        setText(QString::number(n.value, 'f', nDecimals_));
}

// --- DateBox ---------------------------------------------------------------------------------

namespace {
// Each "0" of a Qt mask is one optional digit; a slash typed where the mask has one is taken as it.
const QString kDateMask = QStringLiteral("00/00/0000");
} // namespace

DateBox::DateBox(bool allowBlank, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // When blanks aren't allowed `check_` stays nullptr, which is why the other methods test it
    // before use.
    if (allowBlank) {
        check_ = new QCheckBox(this);
        check_->setFocusPolicy(Qt::NoFocus); // Tab and Enter go to the date itself
        row->addWidget(check_);
        connect(check_, &QCheckBox::toggled, this, &DateBox::checkToggled);
    }
    editor_ = new QLineEdit(this);
    editor_->setInputMask(kDateMask);
    row->addWidget(editor_, 1);
    setFocusProxy(editor_);
    editor_->installEventFilter(this);
    connect(editor_, &QLineEdit::textChanged, this, &DateBox::textEdited);
    // Brings the check box in line with the still empty editor, as no textChanged has come yet.
    textEdited();
}

void DateBox::textEdited() {
    // Reads displayText(), which keeps a blank at each place not yet typed, where text() leaves
    // those blanks out.
    const DateEntry entry = readDateEntry(ss(editor_->displayText()));
    if (check_) {
        // Without the blocker, setChecked would call checkToggled, which changes the text while
        // the user is typing it.
        QSignalBlocker quiet(check_);
        check_->setChecked(entry.kind != DateEntry::Kind::Blank);
    }
    // Marked, never altered: a date that does not exist shows in red until it is corrected.
    const bool complete = !editor_->displayText().contains(u' ');
    // Red waits until all the places are filled: "30/02/1950" turns red, while "30/02/19" is still
    // being typed. entryError() doesn't wait, and reports any text judged invalid.
    setOwnStyle(editor_, entry.kind == DateEntry::Kind::Invalid && complete ? QStringLiteral("color: rgb(200, 0, 0);")
                                                                            : QString());
    emit valueChanged();
}

void DateBox::checkToggled(bool on) {
    if (!on) {
        // Kept before clear() wipes it. Text erased by hand unticks the box with its signals
        // blocked, so it doesn't pass through here and the earlier date stays remembered.
        cLastText_ = editor_->text();
        editor_->clear();
    } else if (readDateEntry(ss(editor_->displayText())).kind == DateEntry::Kind::Blank) {
        const QString earlier = cLastText_;
        // Puts back the text the box had when it was turned off, even an invalid one; if there is
        // none, it proposes today. It is left selected so that typing replaces it.
        editor_->setText(readDateEntry(ss(earlier)).kind == DateEntry::Kind::Blank ? qs(dateToText(today())) : earlier);
        editor_->selectAll();
    }
    // Either way the typing goes on in the date itself.
    if (editor_->isVisible())
        editor_->setFocus(Qt::OtherFocusReason);
}

bool DateBox::eventFilter(QObject* watched, QEvent* event) {
    // A read-only box is left out here because toggle() works even on a disabled check box, so
    // Space would otherwise still change the date.
    if (watched == editor_ && check_ && event->type() == QEvent::KeyPress && !editor_->isReadOnly()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            check_->toggle();
            // Consumes the key, so that Space doesn't also act on the masked text.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

Date DateBox::date() const {
    const DateEntry entry = readDateEntry(ss(editor_->displayText()));
    // Blank and invalid both come out as the empty date; a caller that must tell them apart asks
    // entryError().
    return entry.kind == DateEntry::Kind::Valid ? entry.date : Date{};
}

QString DateBox::entryError() const {
    return readDateEntry(ss(editor_->displayText())).kind == DateEntry::Kind::Invalid
               ? QCoreApplication::translate(
                     "Kit", "It is not a valid date: type it as day/month/year, for example 15/11/1950.")
               : QString();
}

void DateBox::setDate(Date d) {
    // Setting a different text fires textChanged, so textEdited updates the tick and colour and
    // emits valueChanged, just as for typing.
    editor_->setText(d.isEmpty() ? QString() : qs(dateToText(d)));
}

void DateBox::setReadOnly(bool readOnly) {
    editor_->setReadOnly(readOnly);
    if (check_)
        check_->setEnabled(!readOnly);
}

RowsView::RowsView(QWidget* parent, std::function<void()> enter, std::function<void()> insert)
    : QTableView(parent), enter_(std::move(enter)), insert_(std::move(insert)) {}

void RowsView::keyPressEvent(QKeyEvent* event) {
    // Enter on the numeric keypad carries KeypadModifier, so that one is ignored; with Shift, Ctrl
    // or Alt the key goes to the table view.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enter_) {
        event->accept();
        // The action receives no row and has to find the current one itself. An empty function
        // never gets here: its key falls through to the view's own handling.
        enter_();
        return;
    }
    if (plain && event->key() == Qt::Key_Insert && insert_) {
        event->accept();
        insert_();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace reg
