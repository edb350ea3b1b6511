// The kit's own controls where Qt has no exact counterpart: the numeric box (plain, or shaped by
// a number picture such as "9999999.99") and the date box (a date entry that, when allowed,
// carries a check box to leave the date blank). Text masks from pictures live here too.
#pragma once

#include <QLineEdit>
#include <QTableView>
#include <QValidator>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace reg {

// Declared only: Qt's header scanner cannot read the value header's C++20 constraints.
struct Number;
class Date;

// Colours and the like for the widget itself: `declarations` ("color: ...; background-color:
// ...") apply to the widget's own kind only, so that its tooltip keeps the program's style
// instead of taking the box's colours.
void setOwnStyle(QWidget* widget, const QString& declarations);

// The Qt input mask of a text picture: each "9" accepts one digit; other characters are fixed
// (a digit typed or pasted at a fixed character's place goes on to the next "9", and the fixed
// character itself, typed there, is taken as it).
QString inputMaskOf(const QString& picture);

// Gives a text box the picture's mask; the box's "Value" (readValue) is then what it shows, or, for
// a picture that keeps what was typed only ("@R "), the characters typed at its places alone.
void setTextPicture(QLineEdit* box, const QString& picture);
// The text a box with a picture gives as its value (see setTextPicture); its text for any other box.
QString pictureValue(const QLineEdit* box);

// Shows `warning` while the letters typed into `box` come in the case Caps Lock gives them
// (capitals without Shift, small letters with it), hides it when they do not. The system tells no
// program whether Caps Lock is on, so the warning comes with the first letter typed.
void warnOfCapsLock(QLineEdit* box, QWidget* warning);

// Shows a short note at the box, under it, for a few seconds (what was done to a text pasted).
void noteAtBox(QWidget* box, const QString& note);

// What a text box takes as it is typed or pasted: at most `maxChars` characters (0: no limit),
// counted as characters, where QLineEdit::maxLength counts UTF-16 units and so takes half as many
// emoji. With a case, letters become capitals or small letters as they come, accented ones
// included. A box shows a longer text whole (see limitFor), and keeps its limit to that length.
// A text pasted (or dropped) is cleaned as typing would have entered it: a box holds one line, so
// its line breaks and tabs become blanks, and NUL and other control characters are left out; what
// goes past the limit is cut from the end of what came in, never from the text already there. The
// box then shows what it holds, and a note at the box (noteAtBox) says what was done.
class TextValidator : public QValidator {
    Q_OBJECT
public:
    enum class Case { Keep, Upper, Lower };
    TextValidator(int maxChars, Case letterCase, QObject* parent)
        : QValidator(parent), nMaxChars_(maxChars), case_(letterCase) {}
    State validate(QString& input, int& pos) const override;
    // A new limit, for a box whose field's length is not what it takes (a password box).
    void setMaxChars(int maxChars) { nMaxChars_ = maxChars; }
    // The text as a one-line box takes it, with the cursor position `pos` moved along: line breaks
    // ("\r\n" as one) and tabs as blanks, other control characters (NUL among them) left out.
    // True when anything changed.
    static bool cleanLine(QString& text, int& pos);
    // The limit in characters of a box of `maxChars` that shows `text`: a text stored longer (by
    // an earlier version, or another program) is kept whole rather than cut on the next save.
    static int limitFor(int maxChars, const QString& text);
    // The maxLength, in UTF-16 units, that lets a box hold `maxChars` characters of any kind.
    static int unitsFor(int maxChars) { return 2 * maxChars; }

private:
    int nMaxChars_;
    Case case_;
};

class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget* parent = nullptr);
    // With a picture: up to as many integer digits as it has "9"s before its ".", and as many
    // decimals as after. Without: digits, and a minus sign in first position, up to maxLength.
    void setPicture(const QString& picture);
    Number number() const;
    void setNumber(const Number& n);

private:
    int nIntegers_ = 0;
    int nDecimals_ = 0;
    bool hasPicture_ = false;
};

// A date typed as "dd/mm/yyyy", the slashes fixed in place: typing "15/11/1950" or "15111950"
// gives the same date, and what is typed is never turned into some other date. A text that names
// no day (30/02/1950, a year cut short) is kept as typed, marked in red, and reads as no date at
// all (see entryError), so that validation refuses it. When blank dates are allowed a check box
// at its left tells whether a date is given: typing a digit ticks it, clearing the text unticks
// it, and Space in the box (or a click on the check box) turns it on or off.
class DateBox : public QWidget {
    Q_OBJECT
public:
    DateBox(bool allowBlank, QWidget* parent = nullptr);
    // The date shown; the empty date when the box is blank or holds no valid date.
    Date date() const;
    void setDate(Date d);
    // "" when the box is blank or holds a date; otherwise why its text is no date.
    QString entryError() const;
    void setReadOnly(bool readOnly);
    QLineEdit* editor() const { return editor_; }
    QCheckBox* checkBox() const { return check_; }

signals:
    void valueChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited();
    void checkToggled(bool on);

    QCheckBox* check_ = nullptr;
    QLineEdit* editor_ = nullptr;
    QString cLastText_; // what a box turned off showed, put back when it is turned on again
};

// A list of rows the keyboard works: Enter (without modifiers) runs `enter` on the current row, and
// the Insert key runs `insert` when one is given, each instead of the view's own handling.
class RowsView : public QTableView {
public:
    RowsView(QWidget* parent, std::function<void()> enter, std::function<void()> insert = {});

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> enter_;
    std::function<void()> insert_;
};

} // namespace reg
