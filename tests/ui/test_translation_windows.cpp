// The program's own windows in Brazilian Portuguese: the lock window, the settings window with its
// choice of language, the About window, the two messages that end the start-up, and a date the
// date box refuses, each read back from the real window against the Portuguese a clerk reads; the
// language chosen by the keyboard in the settings window is what the settings file then says; and
// a date keeps its dd/mm/yyyy under the Portuguese locale.
#include "app/Language.h"
#include "app/ORQ_KAVET.h"
#include "app/Rot_About.h"
#include "appdata/Settings.h"
#include "appdata/UserRules.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "kit/Widgets.h"
#include "ui/Login.h"
#include "ui/SettingsWindow.h"

#include "support/Controls.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/TranslatingKit.h"
#include "support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <cstring>
#include <fstream>
#include <sstream>

using reg::test::child;

using namespace reg;
using reg::test::TranslatingKit;

namespace {

// Turns a narrow literal into a QString by its UTF-8 bytes, so an accented letter such as "ã", two
// bytes in the literal, is one character and compares equal with what a widget gives back.
QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Runs `step` inside the modal loop of the window of that name, once it is up and active.
void whenShown(const char* name, std::function<void(QWidget*)> step) {
    // The timer fires once an event loop runs, which is the modal loop of the window opened next.
    // So call whenShown before the call that blocks. The name is kept as a bare pointer and must
    // outlive the wait, as a string literal does.
    QTimer::singleShot(0, [name, step] {
        QWidget* w = QApplication::activeModalWidget();
        // No modal window, another one in front, or one not visible yet all lead to a new look on
        // the next turn of the event loop.
        if (!w || w->objectName() != QLatin1String(name) || !w->isVisible()) {
            whenShown(name, step); // not up yet
            return;
        }
        // QApplication::focusWidget(), which a step may read, is null until a window of the
        // program is active, so being visible is not enough.
        QVERIFY(QTest::qWaitForWindowActive(w));
        step(w);
    });
}

// Activation is granted by the window system some time after it is asked for. qWaitFor keeps the
// events going until the window is the active one, and gives false when its time runs out.
bool showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
}

std::string fileText(const std::filesystem::path& file) {
    // A file that can't be opened gives "" and no error, so a check that a word is absent from the
    // settings also holds when there is no settings file.
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Whether the label's text shows whole in its box: its one line as wide, its wrapped lines as high.
bool fits(const QLabel* label) {
    // A wrapping label is asked how high its text gets at the width it has now; a single line is
    // measured with the label's own font. The "&" of an access key is measured too, which errs
    // towards too wide.
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height();
    return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->width();
}

} // namespace

// The language is installed once for the whole class, and the register is made fresh before each
// test. The lock, About and main windows are built and read directly, while the settings window
// blocks in its own modal loop and is driven from inside it by whenShown. The messages told
// meanwhile are collected in the test's TranslatingKit and compared afterwards.
class TestTranslationWindows : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;

private slots:
    // Qt Test runs this before the other slots and skips the tests if it fails, so no test reads a
    // window in the wrong language.
    void initTestCase() { QVERIFY(installLanguage(kPortuguese)); }
    void init() { fixture.fresh(); }

    void theLockWindowSpeaksPortuguese() {
        TranslatingKit kit;
        createProgramValues(); // the program's name in the language installed, as at start
        // The wrong-password case needs a current user whose password is known: "abc" is stored
        // here and "xyz" is typed below.
        MYDB_FIELDVALUE("User", "Login", Value{"ANA"});
        MYDB_FIELDVALUE("User", "Password", Value{"abc"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        becomeCurrentUser("ANA");

        // The window is held, not run, so the test goes on without a modal loop and sends the keys
        // itself.
        LockWindow lock;
        QWidget* w = lock.window();
        QCOMPARE(w->windowTitle(), utf8("Cadastro de Associados - versão 1.0"));
        // The texts are read whether or not the labels are visible, so LBL_CAPS is compared
        // whatever the state of Caps Lock.
        const struct {
            const char* control;
            const char* text;
        } labels[] = {
            {"LBL_BLOQUEADO", "Bloqueado"},
            {"LBL_INFO", "Informe a senha para desbloquear"},
            {"LBL_CAPS", "Caps Lock ativado"},
        };
        for (const auto& l : labels) {
            auto* label = child<QLabel>(w, l.control);
            QCOMPARE(label->text(), utf8(l.text));
            // Whole inside the window, not only inside its box (which runs past the window's edge).
            QVERIFY2(label->x() + QFontMetrics(label->font()).horizontalAdvance(label->text()) <= w->width(),
                     l.control);
        }
        auto* ok = child<QPushButton>(w, "BTNEX_OK");
        QCOMPARE(ok->text(), QStringLiteral("Ok"));
        QCOMPARE(ok->toolTip(), QStringLiteral("Desbloquear o programa"));

        // The labels can be read from a window not yet shown, but from here on it must be up: the
        // keys need an active window, and the loop checks that it stays visible.
        QVERIFY(showActive(w));
        const struct {
            const char* name;
            const char* typed;
            const char* told;
        } refusals[] = {
            {"nothing typed", "", "A senha não é válida"},
            {"a wrong password", "xyz", "Usuário e senha não conferem"},
        };
        for (const auto& r : refusals) {
            // Cleared for each case, so that the count of one and shown[0] belong to this refusal
            // and not to the one before. The password box is emptied for the same reason.
            kit.shown.clear();
            child<QLineEdit>(w, "Txt_Pswd")->clear();
            test::typeText(utf8(r.typed));
            test::press(Qt::Key_Return);
            QVERIFY2(kit.shown.size() == 1, r.name);
            QCOMPARE(QString::fromStdString(kit.shown[0].text), utf8(r.told));
            QCOMPARE(QString::fromStdString(kit.shown[0].title), utf8("Atenção"));
            // A refused password must leave the program locked, so the window has to be there
            // still.
            QVERIFY2(w->isVisible(), r.name);
        }
        kit.shown.clear();
        test::press(Qt::Key_F4, Qt::AltModifier);
        QVERIFY(kit.shown.size() == 1);
        QCOMPARE(QString::fromStdString(kit.shown[0].text), utf8("Alt+F4 - Não permitido"));
        // The right password is not typed anywhere in this test, so the window is left through
        // release().
        qobject_cast<ModalWindow*>(w)->release();
    }

    void theSettingsWindowSpeaksPortuguese() {
        TranslatingKit kit;
        QString title;
        QStringList labels, buttons, languages;
        QString language;
        QStringList overflowing;
        // The step copies what it reads into the locals above, which stay alive because
        // openSettings blocks. They are compared after it returns: a QCOMPARE failing in here
        // would leave just the step, before Escape is pressed, and the modal loop would go on.
        whenShown("Win_Settings", [&](QWidget* w) {
            title = w->windowTitle();
            for (QLabel* l : w->findChildren<QLabel*>()) {
                labels << l->text();
                // Two different faults of layout are caught: a text too long for its label, and a
                // label that runs past the window's edge.
                if (!fits(l) || !QRect(QPoint(0, 0), w->size()).contains(l->geometry()))
                    overflowing << l->text();
            }
            for (const char* name : {"Btn_Save", "Btn_Close"})
                buttons << child<QPushButton>(w, name)->text();
            auto* combo = child<QComboBox>(w, "Cmb_Language");
            for (int i = 0; i < combo->count(); ++i)
                languages << combo->itemText(i);
            language = combo->currentText();
            // The style tells where the text goes inside the box, without the frame and the arrow.
            // Measuring against the whole combo box would pass a name that the arrow cuts.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field =
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
            // Both names are measured, not just the current one, since either can be chosen.
            for (const QString& name : languages)
                if (QFontMetrics(combo->font()).horizontalAdvance(name) > field.width())
                    overflowing << name;
            test::press(Qt::Key_Escape);
        });
        // Blocks until the step presses Escape; the empty result shows that the window was left
        // without saving.
        QVERIFY(!openSettings(QSize(960, 600)));
        QCOMPARE(title, QStringLiteral("Ajustes"));
        for (const char* text : {"Minutos sem uso até o programa se bloquear (0: nunca):",
                                 "Tamanho do texto e das janelas:", "&Idioma do programa:",
                                 "O novo tamanho vale a partir do próximo início do programa. Tamanhos grandes demais "
                                 "para esta tela não são oferecidos.",
                                 "O novo idioma vale a partir do próximo início do programa."})
            QVERIFY2(labels.contains(utf8(text)), text);
        QCOMPARE(buttons, (QStringList{QStringLiteral("Gravar"), QStringLiteral("Cancelar")}));
        // Each language named in itself, whatever the language spoken.
        QCOMPARE(languages, (QStringList{utf8("Português (Brasil)"), QStringLiteral("English")}));
        QCOMPARE(language, utf8("Português (Brasil)"));
        QVERIFY2(overflowing.isEmpty(), qPrintable(overflowing.join(QStringLiteral("; "))));
    }

    // The language chosen through its access key and the arrow keys, then saved with Enter on Save.
    void theLanguageChosenByTheKeyboardIsWrittenToTheSettings() {
        TranslatingKit kit;
        // The language installed stays Portuguese in the three cases; what differs is the file.
        // With "language = en" in it the box must open on English, so it shows the choice saved
        // and not the language spoken. The last case touches nothing and expects no language line
        // to appear.
        const struct {
            const char* name;
            const char* fileBefore; // the settings file's language line, "" for none
            Qt::Key arrow;          // pressed in the language box; Key_unknown for none
            const char* shownFirst;
            const char* lineAfter; // the line the file then holds, "" for no language line
        } cases[] = {
            {"English chosen", "", Qt::Key_Down, "Português (Brasil)", "language = en"},
            {"Portuguese chosen after English", "language = en\n", Qt::Key_Up, "English", "language = pt_BR"},
            {"the language spoken left as it is", "", Qt::Key_unknown, "Português (Brasil)", ""},
        };
        for (const auto& c : cases) {
            // init() runs once for the whole table, so each case needs its own fresh start, or the
            // language saved by one would be the starting point of the next. The file is written
            // after it, and before the window reads it.
            fixture.fresh();
            if (*c.fileBefore)
                std::ofstream(settingsFile()) << c.fileBefore;
            QString shownFirst, focused;
            whenShown("Win_Settings", [&](QWidget*) {
                test::press(Qt::Key_I, Qt::AltModifier);
                focused = test::focusName();
                // With the focus elsewhere the cast gives null and the text stays empty, so the
                // comparison after the window closes reports it instead of a crash here.
                shownFirst = qobject_cast<QComboBox*>(QApplication::focusWidget())
                                 ? qobject_cast<QComboBox*>(QApplication::focusWidget())->currentText()
                                 : QString();
                // The list holds Portuguese first and English second: Down goes from the first to
                // the second, Up goes back.
                if (c.arrow != Qt::Key_unknown)
                    test::press(c.arrow);
                // Tab until Save has the focus. The limit of six ends the loop when Save can't be
                // reached, and the checks below then tell.
                for (int i = 0; i < 6 && test::focusName() != QLatin1String("Btn_Save"); ++i)
                    test::press(Qt::Key_Tab);
                test::press(Qt::Key_Return);
            });
            const std::optional<ProgramSettings> saved = openSettings(QSize(960, 600));
            QVERIFY2(saved, c.name);
            QCOMPARE(focused, QStringLiteral("Cmb_Language"));
            QCOMPARE(shownFirst, utf8(c.shownFirst));
            // The line is searched with its line end, so "language = en" is not found in a longer
            // value that begins with "en".
            const std::string written = fileText(settingsFile());
            if (*c.lineAfter)
                QVERIFY2(written.find(std::string(c.lineAfter) + "\n") != std::string::npos, written.c_str());
            else
                QVERIFY2(written.find("language") == std::string::npos, written.c_str());
            // The file is also read back through readSettings. Cutting "language = " from
            // "language = pt_BR" leaves "pt_BR", and the case without a line expects an empty
            // language.
            QCOMPARE(readSettings(settingsFile()).language,
                     *c.lineAfter ? std::string(c.lineAfter).substr(std::strlen("language = ")) : std::string());
        }
        // Nothing clears the kit between the cases, so this covers the three of them.
        QCOMPARE(kit.shown.size(), size_t(0));
    }

    void theAboutWindowSpeaksPortuguese() {
        TranslatingKit kit;
        createProgramValues();
        AboutWindow about;
        QWidget* w = about.window();
        QCOMPARE(w->windowTitle(), QStringLiteral("Sobre o programa"));
        const struct {
            const char* control;
            const char* text;
        } labels[] = {
            {"lbl_Prefeitura", "Prefeitura Municipal de Valmora"},
            {"lbl_Secretaria", "SMAS - Secretaria Municipal de Assistência Social"},
            {"lbl_Developer", "Departamento de Tecnologia da Informação de Valmora"},
            {"lbl_Autor", "2026 - Equipe de TI de Valmora"},
        };
        for (const auto& l : labels) {
            auto* label = child<QLabel>(w, l.control);
            QCOMPARE(label->text(), utf8(l.text));
            QVERIFY2(fits(label), l.control);
        }
        QCOMPARE(child<QLabel>(w, "hl_sobre")->toolTip(), QStringLiteral("Clique aqui para visitar o nosso site"));
    }

    void theStartMessagesArePortuguese() {
        TranslatingKit kit;
        tellAlreadyRunning();
        tellScreenTooSmall();
        const test::Shown expected[] = {
            {MessageKind::Stop, "O programa já está em execução", ""},
            {MessageKind::Warning, "A resolução mínima da tela deve ser 1024x768, pressione ENTER", "Atenção"},
        };
        // Compared before the loop, so that the indexes below are within kit.shown. The rows stand
        // in the order of the two calls above.
        QCOMPARE(kit.shown.size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            QCOMPARE(kit.shown[i].kind, expected[i].kind);
            QCOMPARE(QString::fromStdString(kit.shown[i].text), utf8(expected[i].text.c_str()));
            QCOMPARE(QString::fromStdString(kit.shown[i].title), utf8(expected[i].title.c_str()));
        }
    }

    // The toolbars' titles (their menu in the main window) in Portuguese, and each button wide
    // enough for its Portuguese caption.
    void theMainWindowsToolbarsSpeakPortuguese() {
        TranslatingKit kit;
        MainWindow w(1920, 1080, {});
        const struct {
            const char* bar;
            const char* title;
        } bars[] = {
            {"Main_ToolBar", "Barra principal"},
            {"Tool_Register", "Barra do cadastro"},
            {"Tool_System", "Barra do sistema"},
        };
        for (const auto& b : bars) {
            auto* bar = child<QToolBar>(&w, b.bar);
            QCOMPARE(bar->windowTitle(), utf8(b.title));
            // Buttons without an object name are passed over. A caption needs its own width plus 4
            // pixels: one of 60 pixels asks for a button of at least 64.
            for (QToolButton* button : bar->findChildren<QToolButton*>())
                if (!button->objectName().isEmpty())
                    QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 4 <= button->width(),
                             qPrintable(button->text()));
        }
    }

    // Qt's locale speaks Portuguese, but a date is still typed, shown and read as day/month/year.
    void aDateKeepsItsFormAndIsRefusedInPortuguese() {
        // Confirms the premise first: under another locale the day/month/year checks below would
        // say nothing about Portuguese.
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
        DateBox box(false);
        box.setDate(Date::fromYmd(1950, 11, 15));
        auto* editor = box.findChild<QLineEdit*>();
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("15/11/1950"));
        QCOMPARE(box.date(), Date::fromYmd(1950, 11, 15));
        QCOMPARE(box.entryError(), QString());
        // The form is right but February has no day 31. The box must then give an empty date
        // together with an error text, which is how a caller tells a mistyped date from a valid
        // one.
        editor->setText(QStringLiteral("31/02/1950"));
        QCOMPARE(box.date(), Date{});
        QCOMPARE(box.entryError(), utf8("Não é uma data válida: digite-a como dia/mês/ano, por exemplo 15/11/1950."));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestTranslationWindows)
#include "test_translation_windows.moc"
