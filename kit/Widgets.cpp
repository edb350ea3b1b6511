// The numeric box and the date box.
#include "kit/Widgets.h"

#include "core/Value.h"
#include "kit/QtKit.h"
#include "util/Rotinas.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>

namespace reg {

QString inputMaskOf(const QString& picture) {
    // Characters that mean something to Qt's masks must be escaped to stay fixed.
    static const QString special = QStringLiteral("AaNnXx90Dd#HhBb><!{}[]\\;");
    QString mask;
    for (QChar c : picture) {
        if (c == u'9')
            mask += u'0'; // one digit, which may be left out
        else if (special.contains(c))
            mask += QStringLiteral("\\") + c;
        else
            mask += c;
    }
    return mask;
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

QValidator::State TextValidator::validate(QString& input, int&) const {
    if (case_ != Case::Keep) {
        const std::string text = ss(input);
        input = qs(case_ == Case::Lower ? ZLOWER(text) : ZUPPER(text));
    }
    if (nMaxChars_ > 0 && charCount(input) > nMaxChars_)
        return Invalid;
    return Acceptable;
}

int TextValidator::limitFor(int maxChars, const QString& text) {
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
    if (!hasPicture_ || nDecimals_ == 0)
        setText(QString::number(static_cast<long long>(std::llround(n.value))));
    else
        setText(QString::number(n.value, 'f', nDecimals_));
}

// --- DateBox ---------------------------------------------------------------------------------

namespace {
// The date edit shows no date at its minimum, which no register ever holds.
const QDate kBlank(100, 1, 1);
} // namespace

DateBox::DateBox(bool allowBlank, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    if (allowBlank) {
        check_ = new QCheckBox(this);
        row->addWidget(check_);
        connect(check_, &QCheckBox::toggled, this, [this](bool on) {
            showBlank(!on);
            emit valueChanged();
        });
    }
    editor_ = new QDateEdit(this);
    editor_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    editor_->setCalendarPopup(true);
    editor_->setMinimumDate(kBlank);
    editor_->setSpecialValueText(QStringLiteral(" "));
    editor_->setDate(kBlank);
    row->addWidget(editor_, 1);
    setFocusProxy(editor_);
    connect(editor_, &QDateEdit::dateChanged, this, [this](QDate shown) {
        keepTypedDay(shown);
        emit valueChanged();
    });
    showBlank(true);
}

// A date is typed a section at a time, and on the way it may name a day that does not exist (29
// February of the year shown before the new one is typed); the editor then cuts it to the month's
// last day and keeps that, so 29/02/2024 typed over 15/12/2026 came out as 28/02/2024. The day
// typed last (or set) is put back as soon as the month and year have it.
void DateBox::keepTypedDay(const QDate& shown) {
    if (puttingBack_ || !shown.isValid() || shown == kBlank)
        return;
    if (editor_->currentSection() == QDateTimeEdit::DaySection) {
        nTypedDay_ = shown.day();
        return;
    }
    if (nTypedDay_ > shown.day() && QDate::isValid(shown.year(), shown.month(), nTypedDay_)) {
        puttingBack_ = true;
        editor_->setDate(QDate(shown.year(), shown.month(), nTypedDay_));
        puttingBack_ = false;
    }
}

void DateBox::showBlank(bool blank) {
    QSignalBlocker quiet(editor_);
    if (blank) {
        editor_->setDate(kBlank);
    } else if (editor_->date() == kBlank) {
        editor_->setDate(QDate::currentDate());
    }
    if (check_) {
        QSignalBlocker quietCheck(check_);
        check_->setChecked(!blank);
        editor_->setEnabled(!blank && !readOnly_);
    }
}

Date DateBox::date() const {
    if (check_ && !check_->isChecked())
        return Date{};
    QDate d = editor_->date();
    if (!d.isValid() || d == kBlank)
        return Date{};
    return Date::fromYmd(d.year(), d.month(), d.day());
}

void DateBox::setDate(Date d) {
    if (d.isEmpty()) {
        showBlank(true);
    } else {
        if (check_) {
            QSignalBlocker quietCheck(check_);
            check_->setChecked(true);
        }
        editor_->setEnabled(!readOnly_);
        nTypedDay_ = d.day();
        editor_->setDate(QDate(d.year(), d.month(), d.day()));
    }
    emit valueChanged();
}

void DateBox::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    editor_->setReadOnly(readOnly);
    if (check_)
        check_->setEnabled(!readOnly);
}

} // namespace reg
