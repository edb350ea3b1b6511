// What a clerk enters into the record form is never lost nor changed unseen: leaving a changed form
// asks first (No keeps it); pasted text is cleaned and cut as typed text is, and the box says so;
// a CPF or CEP is typed as on paper and checked when its box is left.
#include "ui/Rot_Form.h"

#include "kit/ModalWindow.h"
#include "kit/QtKit.h"
#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

using reg::test::child;

using namespace reg;
using namespace reg::test;

namespace {

const std::string kDiscard = "Discard the changes to this record?";

// Pastes a text into what has the focus as a clerk does: through the clipboard and Ctrl+V.
void paste(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    press(Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class TestFormEntry : public QObject {
    Q_OBJECT

private:
    ScreenFixture fixture;
    std::unique_ptr<QtTestKit> kit;

private slots:
    void init() {
        fixture.fresh();
        kit = std::make_unique<QtTestKit>();
    }
    void cleanup() { kit.reset(); }

    // Esc, Cancel and the window system's close, on a form untouched, typed into, or typed into
    // and put back as it was; each answer to the question.
    void leavingAChangedFormAsksAndNoKeepsWhatWasTyped() {
        enum class Leave { Escape, Cancel, Close };
        const struct {
            const char* name;
            Leave leave;
            const char* typed; // then Backspace `erased` times
            int erased;
            bool asked;
            bool answer;
        } cases[] = {
            {"untouched, Esc", Leave::Escape, "", 0, false, false},
            {"untouched, Cancel", Leave::Cancel, "", 0, false, false},
            {"typed and erased again, Esc", Leave::Escape, "AB", 2, false, false},
            {"typed, Esc, No", Leave::Escape, "DANCE", 0, true, false},
            {"typed, Esc, Yes", Leave::Escape, "DANCE", 0, true, true},
            {"typed, Cancel, No", Leave::Cancel, "SWIM", 0, true, false},
            {"typed, Cancel, Yes", Leave::Cancel, "SWIM", 0, true, true},
            {"typed, close box, No", Leave::Close, "YOGA", 0, true, false},
            {"typed, close box, Yes", Leave::Close, "YOGA", 0, true, true},
        };
        for (const auto& c : cases) {
            kit->noByDefault.clear();
            kit->answers = {c.answer};
            MYDB_OPERATION("Start", "Activity_Table");
            RecordForm f("Activity_Table", "Insert", 960, 540);
            showForm(f);
            QCOMPARE(focusName(), QStringLiteral("Actv_Description"));
            typeText(QString::fromLatin1(c.typed));
            for (int i = 0; i < c.erased; ++i)
                press(Qt::Key_Backspace);
            switch (c.leave) {
            case Leave::Escape:
                press(Qt::Key_Escape);
                break;
            case Leave::Cancel:
                click(child<QToolButton>(f, "Btn_Close"));
                break;
            case Leave::Close: {
                QCloseEvent close;
                QApplication::sendEvent(f.window(), &close);
                break;
            }
            }
            QCOMPARE(kit->noByDefault, c.asked ? std::vector<std::string>{kDiscard} : std::vector<std::string>{});
            const bool closed = !c.asked || c.answer;
            QVERIFY2(f.window()->isVisible() == !closed, c.name);
            QCOMPARE(f.result(), std::string(""));
            if (!closed) {
                QCOMPARE(child<QLineEdit>(f, "Actv_Description")->text(), QString::fromLatin1(c.typed));
                // What was typed is still there to save.
                click(child<QToolButton>(f, "Btn_Save"));
                QCOMPARE(f.result(), std::string("Insert"));
            }
            f.window()->release();
        }
        QCOMPARE(*MYDB_COUNT("Activity_Table"), size_t(3));
    }

    // On a change form the record as read counts as untouched; a changed field is asked about.
    void aChangeFormAsksOnlyWhenAFieldDiffersFromTheRecordRead() {
        MYDB_OPERATION("Start", "Activity_Table");
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCE"});
        QVERIFY(MYDB_OPERATION("Insert", "Activity_Table"));
        for (bool change : {false, true}) {
            kit->noByDefault.clear();
            QVERIFY(MYDB_OPERATION("Read", "Activity_Table", "Actv_Description='DANCE'"));
            RecordForm f("Activity_Table", "Update", 960, 540);
            showForm(f);
            if (change)
                typeText(QStringLiteral("X"));
            press(Qt::Key_Escape);
            QCOMPARE(kit->noByDefault.size(), size_t(change ? 1 : 0));
            QCOMPARE(f.window()->isVisible(), change); // unscripted, the question is answered No
            f.window()->release();
        }
    }

    // Pasted text enters as typed text would: one line, nothing invisible, at most the field's 40
    // characters, cut from the end of what came in; the box shows what it holds and says what was
    // done; Save then stores exactly what the box shows.
    void aPasteIsCleanedAndCutAsTypingWouldAndTheBoxSaysSo() {
        const QString forty(40, u'A');
        const struct {
            const char* name;
            const char* typedFirst; // then Home, so the paste goes before it
            QString pasted;
            QString shown;
            const char* note; // a part of the note at the box; "" for none
        } cases[] = {
            {"a NUL", "", QStringLiteral("DANCE") + QChar(0) + QStringLiteral("CLASS"), QStringLiteral("DANCECLASS"),
             "invisible characters"},
            {"line breaks and a tab", "", QStringLiteral("DANCE\r\nCLASS\nFOR\tALL"),
             QStringLiteral("DANCE CLASS FOR ALL"), "replaced by blanks"},
            {"other control characters", "", QStringLiteral("YO\x01GA\x1b\x7f"), QStringLiteral("YOGA"), "left out"},
            {"10,000 characters", "", QString(10000, u'A'), forty, "at most 40 characters"},
            {"before what was typed", "SWIM", QString(10000, u'B'), QString(36, u'B') + QStringLiteral("SWIM"),
             "at most 40 characters"},
            {"emoji count as one each", "", QString(10, u'X') + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(40),
             QString(10, u'X') + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(30), "at most 40 characters"},
            {"a plain text that fits", "", QStringLiteral("PAINTING"), QStringLiteral("PAINTING"), ""},
        };
        int stored = 0;
        for (const auto& c : cases) {
            QToolTip::hideText();
            MYDB_OPERATION("Start", "Activity_Table");
            RecordForm f("Activity_Table", "Insert", 960, 540);
            showForm(f);
            typeText(QString::fromLatin1(c.typedFirst));
            press(Qt::Key_Home);
            paste(c.pasted);
            auto* box = child<QLineEdit>(f, "Actv_Description");
            QVERIFY2(box->text() == c.shown, qPrintable(QStringLiteral("%1: %2").arg(c.name, box->text())));
            if (*c.note)
                QVERIFY2(QToolTip::isVisible() && QToolTip::text().contains(QLatin1String(c.note)),
                         qPrintable(QStringLiteral("%1: %2").arg(c.name, QToolTip::text())));
            else
                QVERIFY2(!QToolTip::isVisible(), c.name);
            click(child<QToolButton>(f, "Btn_Save"));
            QVERIFY2(kit->shown.empty(), kit->shown.empty() ? c.name : kit->shown.front().text.c_str());
            QCOMPARE(f.result(), std::string("Insert"));
            ++stored;
            auto rows =
                fixture.query("SELECT Actv_Description FROM Activity_Table WHERE Actv_Cod=" + std::to_string(stored));
            QVERIFY2(rows && rows->size() == 1 && rows->value(0, 0) == Value{c.shown.toStdString()}, c.name);
        }
    }

    // A CPF and a CEP typed (or pasted) as on paper, with or without the dots and the dash: the box
    // shows them in their form, gives their digits alone, and when it is left with digits that are
    // no CPF or CEP says why at once and keeps the focus; Save stores the digits.
    void aCpfAndACepAreTypedAsOnPaperAndCheckedWhenTheBoxIsLeft() {
        const struct {
            const char* name;
            const char* control;
            const char* keys;
            bool pasted;
            QString shown;
            Value value;
            const char* why; // "" when the box is left without a word
        } cases[] = {
            {"CPF with dots and dash", "Cpf", "123.456.789-09", false, QStringLiteral("123.456.789-09"),
             Value{"12345678909"}, ""},
            {"CPF digits only", "Cpf", "12345678909", false, QStringLiteral("123.456.789-09"), Value{"12345678909"},
             ""},
            {"CPF pasted as on paper", "Cpf", "529.982.247-25", true, QStringLiteral("529.982.247-25"),
             Value{"52998224725"}, ""},
            {"CPF whose check digits are wrong", "Cpf", "123.456.789-00", false, QStringLiteral("123.456.789-00"),
             Value{"12345678900"},
             "The field  'CPF' is invalid!\nThe last two digits of this CPF do not check with the others: the "
             "number was typed wrong."},
            {"CPF cut short", "Cpf", "1234", false, QStringLiteral("123.4  .   -  "), Value{"1234"},
             "The field  'CPF' is invalid!\nA CPF has 11 digits, typed without dots or dashes."},
            {"CEP with its dash", "Res_Cep", "31270-901", false, QStringLiteral("31270-901"), Value{"31270901"}, ""},
            {"CEP digits only", "Res_Cep", "31270901", false, QStringLiteral("31270-901"), Value{"31270901"}, ""},
            {"CEP cut short", "Res_Cep", "31", false, QStringLiteral("31   -   "), Value{"31"},
             "The field  'Cep' is invalid!\nA CEP has 8 digits, as in 55550-000."},
        };
        for (const auto& c : cases) {
            kit->shown.clear();
            MYDB_OPERATION("Start", "Associate");
            RecordForm f("Associate", "Insert", 960, 540);
            showForm(f);
            QVERIFY2(enterUntil(c.control), c.name);
            press(Qt::Key_A, Qt::ControlModifier);
            press(Qt::Key_Delete);
            if (c.pasted)
                paste(QString::fromLatin1(c.keys));
            else
                typeText(QString::fromLatin1(c.keys));
            auto* box = child<QLineEdit>(f, c.control);
            QVERIFY2(box->displayText() == c.shown,
                     qPrintable(QStringLiteral("%1: %2").arg(c.name, box->displayText())));
            QVERIFY2(kit->controlValue("Win_Edit", c.control) == c.value, c.name);
            press(Qt::Key_Return); // moves on, as on paper
            QCoreApplication::processEvents();
            if (*c.why) {
                QVERIFY2(kit->shown.size() == 1 && kit->shown[0].text == c.why,
                         kit->shown.empty() ? c.name : kit->shown[0].text.c_str());
                QCOMPARE(focusName(), QString::fromLatin1(c.control));
            } else {
                QVERIFY2(kit->shown.empty(), c.name);
                QVERIFY2(focusName() != QLatin1String(c.control), c.name);
            }
            f.window()->release();
        }
    }

    // What Save stores from the boxes: the digits alone.
    void aCpfAndACepTypedAsOnPaperAreStoredAsTheirDigits() {
        MYDB_OPERATION("Start", "Associate");
        RecordForm f("Associate", "Insert", 960, 540);
        showForm(f);
        const struct {
            const char* control;
            const char* keys;
        } typed[] = {{"Birth", "02081953"},      {"RG", "12345"},
                     {"Cpf", "529.982.247-25"},  {"Res_Address", "RUA DA PAZ"},
                     {"Res_District", "CENTRO"}, {"Res_Cep", "31270-901"}};
        typeText(QStringLiteral("ANA"));
        QVERIFY(enterUntil("Gender"));
        press(Qt::Key_Down);
        for (const auto& t : typed) {
            QVERIFY2(enterUntil(t.control), t.control);
            press(Qt::Key_A, Qt::ControlModifier);
            typeText(QString::fromLatin1(t.keys));
        }
        click(child<QToolButton>(f, "Btn_Save"));
        QVERIFY2(kit->shown.empty(), kit->shown.empty() ? "" : kit->shown[0].text.c_str());
        QCOMPARE(f.result(), std::string("Insert"));
        auto rows = fixture.query("SELECT Cpf, Res_Cep FROM Associate");
        QVERIFY(rows && rows->size() == 1);
        QCOMPARE(rows->value(0, 0), Value{"52998224725"});
        QCOMPARE(rows->value(0, 1), Value{"31270901"});
    }

    // The real box, answered from the keyboard: No is the default, so Enter (or Esc) keeps the form;
    // Yes must be chosen on purpose.
    void theDiscardBoxHasNoAsItsDefault() {
        const struct {
            const char* name;
            std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
            bool yes;
        } cases[] = {
            {"Enter", {{Qt::Key_Return, Qt::NoModifier}}, false},
            {"Esc", {{Qt::Key_Escape, Qt::NoModifier}}, false},
            {"Shift+Tab, Space", {{Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Space, Qt::NoModifier}}, true},
            {"Tab, Space", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier}}, true},
        };
        QtKit real;
        for (const auto& c : cases) {
            QString defaultButton;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                defaultButton = box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
                box->activateWindow();
                (void)QTest::qWaitForWindowActive(box);
                for (const auto& [key, modifiers] : c.keys)
                    if (QApplication::activeModalWidget() == box)
                        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, key,
                                        modifiers);
                if (QApplication::activeModalWidget() == box)
                    box->reject();
            });
            QVERIFY2(real.questionNoDefault(kDiscard, "Activity Table - Insert") == c.yes, c.name);
            QCOMPARE(defaultButton, QStringLiteral("No"));
        }
    }
};

QTEST_MAIN(TestFormEntry)
#include "test_form_entry.moc"
