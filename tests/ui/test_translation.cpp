// The program in Brazilian Portuguese: the translators installed as the start-up installs them for
// pt_BR, and the key texts read back from the real windows (the exit question and its buttons, the
// login window's heading, captions and buttons, the dictionary's titles, captions and items in the
// record form and the browse, the main window's toolbars, menus and status bar, the browse's and the
// form's own buttons and texts, the discard and delete questions, a refused field's message, the
// print and export windows and the printed list), each against the Portuguese a clerk reads; and
// a choice made in Portuguese stored as the same position it has in English.
#include "app/Language.h"
#include "app/ORQ_KAVET.h"
#include "appdata/Settings.h"
#include "appdata/UserRules.h"
#include "core/Kit.h"
#include "kit/ModalWindow.h"
#include "kit/QtKit.h"
#include "logic/BrowseLoad.h"
#include "logic/BrowseSearch.h"
#include "logic/ListExport.h"
#include "logic/PrintLayout.h"
#include "ui/ExportWindow.h"
#include "ui/Login.h"
#include "ui/Printing.h"
#include "ui/Rot_Form.h"
#include "ui/Rot_Grid.h"

#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/TranslatingKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using reg::test::child;

using namespace reg;
using reg::test::TranslatingKit;

namespace {

// The text of a button as it reads, without the mark of its access key.
QString shown(const QString& text) {
    // Works on a copy, since remove() changes the string it is called on. It takes out the
    // ampersands wherever they stand, so "&Sim" and "Si&m" both read "Sim".
    QString s = text;
    return s.remove(QLatin1Char('&'));
}

// One associate with every field the register requires, and nothing the form would refuse.
bool addAssociate(test::ScreenFixture& fixture) {
    // Matricula is not given here; on a fresh register this row gets 1, the number the tests read
    // it back by. The coded fields hold positions counted from 1 in their lists: Gender 2 shows as
    // "Feminino", BloodType 1 as "Não informado", Active 1 as "Sim", Res_UF 20 as "RJ-Rio de
    // Janeiro". The two dates go through C2SQL so that they are written for the register's
    // dialect.
    return fixture.exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,"
                        "Res_Address,Res_District,Res_City,Res_UF,Res_Cep) VALUES ('MARIA DA SILVA',2," +
                        C2SQL(Value{Date::fromYmd(1953, 8, 2)}, registerDialect()) + ",1,1,'1','2'," +
                        C2SQL(Value{Date::fromYmd(2025, 1, 3)}, registerDialect()) +
                        ",1,'RUA A','CENTRO','VALMORA',20,'55550000')");
}

// What a modal window shows, read once it is up, then closed with nothing chosen: its title, and the
// texts of the buttons named, in order, without their access keys. `open` brings the window up and
// returns once it has gone.
struct ModalTexts {
    QString title;
    // Holds the buttons that were found; a name the window lacks adds nothing, so the list comes
    // out shorter and a comparison with the expected texts fails.
    QStringList buttons;
};
// Works from inside the window's own modal loop: a look is queued first, then open() blocks while
// the queued look finds the window, reads it and closes it. The window named must come up before
// open() returns, because the look refers to this function's locals and queues itself again until
// it sees that window.
ModalTexts readModal(const char* window, const std::vector<const char*>& buttons, const std::function<void()>& open) {
    ModalTexts read;
    // A std::function with a name, not a plain lambda, because it has to pass itself to the timer
    // again.
    std::function<void()> look = [&] {
        // The cast gives null both when no modal window is up and when the one on top is of
        // another type; the name then tells this window from other modal windows.
        auto* w = qobject_cast<ModalWindow*>(QApplication::activeModalWidget());
        if (!w || w->objectName() != QString::fromLatin1(window)) {
            QTimer::singleShot(20, look);
            return;
        }
        // The texts are copied before release(), after which open() can return and the window may
        // be gone.
        read.title = w->windowTitle();
        for (const char* name : buttons)
            if (auto* button = w->findChild<QAbstractButton*>(QString::fromLatin1(name)))
                read.buttons << shown(button->text());
        w->release();
    };
    // Queued before open(), since nothing after that call runs until the window has closed.
    QTimer::singleShot(0, look);
    open();
    return read;
}

// The items in list order: index 0 here is the position stored as 1.
QStringList itemsOf(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

// The language is installed once for the whole run and the register is made afresh for each test,
// so a test adds the rows it needs itself. Most tests work through a TranslatingKit, which keeps
// the questions and messages for reading back; the exit question goes through the real QtKit, as
// its message box is what is examined. Comparisons are exact, down to blanks and punctuation.
class TestTranslation : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;

private slots:
    // Comes before any window is built, so that their texts are looked up in Portuguese from the
    // start. Should it fail, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(installLanguage(kPortuguese)); }
    // An empty register for each test is what makes the first associate added number 1.
    void init() { fixture.fresh(); }

    // ENDPROGAM blocks in the box's modal loop, so the box is read and answered by a timer set
    // beforehand, and the values it collected are compared once the call has returned.
    void theExitQuestionAsksInPortugueseWithSimAndNao() {
        QtKit kit;
        // The kit set before is kept and put back ahead of the first comparison: a failing
        // QCOMPARE leaves the function at once, and would otherwise leave the program pointing at
        // this local kit after it is destroyed.
        Kit* previous = setKit(&kit);
        QString text, title;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Read before the click, which closes the box.
            text = box->text();
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons << shown(b->text());
            // Answered No, so the program is not ended and the test can go on to its comparisons.
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        ENDPROGAM();
        setKit(previous);
        QCOMPARE(text, QStringLiteral("Deseja encerrar o programa?"));
        QCOMPARE(title, QStringLiteral("Atenção"));
        // The order of a message box's buttons depends on the platform's style, so they are sorted
        // before they are compared: "Não" comes before "Sim".
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    }

    // The window is built but not run; its controls already carry their texts, and are found by
    // name.
    void theLoginWindowSpeaksPortuguese() {
        LoginWindow login;
        const struct {
            const char* control;
            const char* text;
        } labels[] = {
            {"TOP01", "Acesso ao Programa"},
            {"LBL_USUARIO", "Usuário (nome de acesso)"},
            {"LBL_SENHA", "Senha"},
            {"LBL_CAPS", "Caps Lock ativado"},
        };
        for (const auto& l : labels)
            QCOMPARE(child<QLabel>(login, l.control)->text(), QString::fromUtf8(l.text));
        const struct {
            const char* control;
            const char* text;
            const char* tooltip;
        } buttons[] = {
            {"BTNEX_OK", "Ok", "Confirma o acesso"},
            {"BTNEX_CANCELA", "Cancelar", "Cancela o acesso e encerra o programa"},
        };
        // The captions are compared without going through shown(), so a mark for an access key in
        // them would count as a difference.
        for (const auto& b : buttons) {
            auto* button = child<QPushButton>(login, b.control);
            QCOMPARE(button->text(), QString::fromUtf8(b.text));
            QCOMPARE(button->toolTip(), QString::fromUtf8(b.tooltip));
        }
    }

    void theRecordFormShowsTheDictionaryInPortuguese() {
        // Declared ahead of the form, so it is destroyed after it and is there for as long as the
        // form lives.
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
        // The form is opened for "Update" on the record read here, so the read has to come first.
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Update", 960, 540);
        QCOMPARE(f.window()->windowTitle(), QStringLiteral("Cadastro de Associados"));
        QVERIFY(child<QToolButton>(f, "_DB_Option")->text().startsWith(QStringLiteral("Cadastro de Associados - ")));
        auto* tab = child<QTabWidget>(f, "Win_Tab");
        QCOMPARE(tab->tabText(0), QStringLiteral("Cadastro"));
        QCOMPARE(tab->tabText(1), QString::fromUtf8("Endereço"));
        QCOMPARE(tab->tabText(2), QStringLiteral("Telefone"));
        const struct {
            const char* control;
            const char* text;
        } captions[] = {
            {"Name_LBL", "Nome completo"},
            {"Gender_LBL", "Sexo"},
            {"Birth_LBL", "Data de nascimento"},
            {"BloodType_LBL", "Tipo sanguíneo"},
            {"RG_LBL", "RG"},
            {"Active_LBL", "Ativo"},
            {"Res_Backyard_LBL", "Logradouro"},
            {"Res_District_LBL", "Bairro"},
            {"Res_Cep_LBL", "CEP"},
            {"Email_LBL", "E-mail"},
        };
        // Each caption is shown whole: its label as wide as its Portuguese text, at 10 pixels a character.
        for (const auto& c : captions) {
            // For example "Data de nascimento" has 18 characters and needs a label of at least 180
            // pixels. The size is counted on the QString, where an accented letter is one
            // character, and not on its UTF-8 bytes, where it is two.
            auto* label = child<QLabel>(f, c.control);
            QCOMPARE(label->text(), QString::fromUtf8(c.text));
            QVERIFY2(label->width() >= 10 * label->text().size(), c.control);
        }
        // The part before the first " - " is the caption; a hint may follow it, as in "Sexo -
        // Selecione uma opção".
        QCOMPARE(child<QLineEdit>(f, "Name")->toolTip().section(QStringLiteral(" - "), 0, 0),
                 QStringLiteral("Nome completo"));
        QCOMPARE(itemsOf(child<QComboBox>(f, "Gender")),
                 (QStringList{QStringLiteral("Masculino"), QStringLiteral("Feminino")}));
        // The stored 2 selects the second item, index 1 of the combo.
        QCOMPARE(child<QComboBox>(f, "Gender")->currentText(), QStringLiteral("Feminino"));
        QCOMPARE(child<QComboBox>(f, "BloodType")->itemText(0), QString::fromUtf8("Não informado"));
        // Checked for containing these kinds, not for being equal to them, so the list may hold
        // others. "Quinta" stands for the dictionary's "Thursday", which the next test relies on.
        const QStringList kinds = itemsOf(child<QComboBox>(f, "Res_Backyard"));
        for (const char* kind : {"Rua", "Avenida", "Travessa", "Alameda", "Quinta"})
            QVERIFY2(kinds.contains(QString::fromUtf8(kind)), kind);
        QCOMPARE(child<QComboBox>(f, "Res_UF")->currentText(), QStringLiteral("RJ-Rio de Janeiro"));
        test::showForm(f); // the age is worked out by the opening actions
        // The birth date given in addAssociate makes 73 right while the program's today lies
        // between her birthdays in 2026 and 2027.
        QCOMPARE(child<QLabel>(f, "Age")->text(), QStringLiteral("73 anos"));
    }

    // The street kind chosen by its Portuguese name is stored as the position of its English one.
    void aChoiceMadeInPortugueseIsStoredAsItsPosition() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
        // The dictionary's own list stays in English whatever the language, so the expected
        // position is worked out from it and not written as a number, which would go stale if
        // items were added before this one.
        const FieldDesc* field = MYDB_TABFIELD("Associate", "Res_Backyard");
        QVERIFY(field && field->aItems.isList());
        const List& english = field->aItems.list();
        const auto thursday = std::find(english.begin(), english.end(), Value{"Thursday"});
        // Checked before the subtraction below: an item not found would give one more than the
        // size of the list, a position that belongs to no item.
        QVERIFY(thursday != english.end());
        // Positions count from 1 and iterators from 0, hence the 1 added: the first item gives 1,
        // the fifth 5. It is a double to match how the register's numbers are read back.
        const Value position{double(thursday - english.begin() + 1)};

        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Update", 960, 540);
        auto* combo = child<QComboBox>(f, "Res_Backyard");
        // findText gives -1 for a name that is not in the list, which would clear the choice and
        // fail the next comparison.
        combo->setCurrentIndex(combo->findText(QStringLiteral("Quinta")));
        // Compared twice, here as the control's value and below as the stored column, so a failure
        // tells whether the choice or the saving went wrong.
        QCOMPARE(kit.controlValue("Win_Edit", "Res_Backyard"), position);
        QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);
        QCOMPARE(f.result(), std::string("Update"));
        auto rows = fixture.query("SELECT Res_Backyard FROM Associate WHERE Matricula = 1");
        QVERIFY(rows && rows->size() == 1);
        QCOMPARE(rows->value(0, 0), position);
    }

    void theBrowseShowsTheDictionaryInPortuguese() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
        BrowseWindow b("Associate", std::nullopt, "", "Name", 1000, 600);
        QVERIFY(b.window());
        QCOMPARE(b.window()->windowTitle(), QStringLiteral("Cadastro de Associados"));
        auto* grid = child<QTableView>(b, "Meu_Grid");
        QStringList headers;
        // Headers are gathered over all the model's columns, so a column added, dropped or moved
        // fails the comparison as well as a wrong caption.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{QString::fromUtf8("Matrícula"), QStringLiteral("Nome completo"),
                                       QStringLiteral("Sexo"), QStringLiteral("Data de nascimento"),
                                       QString::fromUtf8("Tipo sanguíneo"), QStringLiteral("Ativo")}));
        // Each column is as wide as its Portuguese caption, at 10 pixels a character.
        for (int c = 0; c < headers.size(); ++c)
            QVERIFY2(b.state().aWidths[std::size_t(c)] >= 10 * headers[c].size(), qPrintable(headers[c]));
        // Row 0 is the one associate added above. Columns count from 0 in the order of the
        // headers: 2 is "Sexo", 4 "Tipo sanguíneo" and 5 "Ativo".
        const auto cell = [&](int col) { return grid->model()->index(0, col).data().toString(); };
        QCOMPARE(cell(2), QStringLiteral("Feminino"));
        QCOMPARE(cell(4), QString::fromUtf8("Não informado"));
        QCOMPARE(cell(5), QStringLiteral("Sim"));

        // On paper as on the screen.
        const PrintTable paper = listTable(b.state());
        // The printed table is built from the browse's state, and its rows and columns count from
        // 0 as the grid's do, so cell(0, 2) is the same "Feminino" read above. One row gives the
        // singular "1 linha".
        QCOMPARE(QString::fromStdString(paper.cTitle), QStringLiteral("Cadastro de Associados"));
        QCOMPARE(paper.aSubtitle, std::vector<std::string>{"1 linha"});
        QCOMPARE(QString::fromStdString(paper.aColumns.at(1).cCaption), QStringLiteral("Nome completo"));
        QCOMPARE(QString::fromStdString(paper.cell(0, 2)), QStringLiteral("Feminino"));
        // Needs no printed list: the two numbers are set straight into the translated wording.
        QCOMPARE(QString::fromStdString(pageOfPages(3, 12)), QString::fromUtf8("Página 3 de 12"));
    }

    void theMainWindowSpeaksPortuguese() {
        TranslatingKit kit;
        MainWindow w(1920, 1080, {});
        const struct {
            const char* button;
            const char* caption;
            const char* tooltip;
        } buttons[] = {
            {"btn_Associates", "Associados", "Cadastro de Associados"},
            {"btn_Activities", "Atividades", "Tabela de Atividades"},
            {"btn_Users", "Usuários", "Tabela de Usuários"},
            {"btn_Backups", "Cópias", "Copiar, restaurar ou verificar o cadastro"},
            {"btn_Reports", "Relatórios", "Aniversariantes, associados por idade, inscrições"},
            {"Btn_Block", "Bloquear o programa", "Bloquear o programa"},
            {"btn_Exit", "Sair do programa", "Sair do programa"},
        };
        for (const auto& b : buttons) {
            // A button that is missing is reported by its name before its texts are read.
            auto* button = w.findChild<QToolButton*>(b.button);
            QVERIFY2(button, b.button);
            QCOMPARE(button->text(), QString::fromUtf8(b.caption));
            QCOMPARE(button->toolTip(), QString::fromUtf8(b.tooltip));
        }
        // The entries are compared as a whole list, so their order and number are checked too; a
        // report added to the menu has to be added here.
        QStringList reports;
        for (QAction* a : w.findChild<QMenu*>("Menu_Reports")->actions())
            reports << a->text();
        QCOMPARE(
            reports,
            (QStringList{
                QString::fromUtf8("Aniversariantes do mês…"), QString::fromUtf8("Associados por faixa etária e sexo…"),
                QString::fromUtf8("Novas inscrições por mês…"), QString::fromUtf8("Frequência por atividade…"),
                QString::fromUtf8("Associados por turma…"), QString::fromUtf8("Listas de espera…"),
                QString::fromUtf8("Participação de um associado…"),
                QString::fromUtf8("Frequência por faixa etária e sexo…"), QString::fromUtf8("Dados incompletos…"),
                QString::fromUtf8("Folha de presença de uma turma…")}));
        QCOMPARE(w.findChild<QMenu*>("Menu_Backups")->actions().at(0)->text(), QString::fromUtf8("Fazer cópia agora…"));
        // The blank at the end belongs to the text and is compared with it.
        QCOMPARE(w.findChild<QLabel*>("StatusBar_Item2")->text(), QStringLiteral("Sobre o programa "));
        // Done after the window is built, so the status bar that is read has to follow a change of
        // user while the window is up.
        becomeCurrentUser("ANA");
        QCOMPARE(kit.controlValue("Main_Win", "StatusBar_Item1"), Value{"Usuário: ANA"});
    }

    void theBrowseAndTheFormSpeakPortuguese() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
        BrowseWindow b("Associate", std::nullopt, "", "Name", 1000, 600);
        QVERIFY(b.window());
        const struct {
            const char* button;
            const char* caption;
        } browseButtons[] = {
            {"BTN_Inclui", "Incluir"},     {"BTN_Altera", "Alterar"},   {"BTN_Exclui", "Excluir"},
            {"BTN_Atualiza", "Atualizar"}, {"BTN_Imprime", "Imprimir"}, {"BTN_Voltar", "Voltar"},
        };
        for (const auto& c : browseButtons)
            QCOMPARE(child<QToolButton>(b, c.button)->text(), QString::fromUtf8(c.caption));
        QCOMPARE(child<QLabel>(b, "Lbl_Count")->text(), QStringLiteral("1 de 1"));
        // The search caption and the hint are looked for among the texts of all the window's
        // labels, so the test does not depend on what those labels are named. The blank that opens
        // the hint is part of its text.
        QStringList labels;
        for (QLabel* l : b.window()->findChildren<QLabel*>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("Buscar por Nome completo")));
        QVERIFY(labels.contains(QStringLiteral(" Para alterar use <Enter> ou clique duas vezes numa linha da tabela, "
                                               "<Esc> sai")));

        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Update", 960, 540);
        QCOMPARE(child<QToolButton>(f, "_DB_Option")->text(), QString::fromUtf8("Cadastro de Associados - Alteração"));
        QCOMPARE(child<QToolButton>(f, "Btn_Save")->text(), QStringLiteral("Gravar"));
        QCOMPARE(child<QToolButton>(f, "Btn_Close")->text(), QStringLiteral("Cancelar"));
        QCOMPARE(child<QToolButton>(f, "Btn_Print")->text(), QStringLiteral("Imprimir"));
        QCOMPARE(child<QComboBox>(f, "Gender")->toolTip(), QString::fromUtf8("Sexo - Selecione uma opção"));
        test::showForm(f);
        // Typing makes the form differ from the stored record, so that Close has something to ask
        // about.
        QTest::keyClicks(child<QLineEdit>(f, "Name"), " SOUZA");
        QTest::mouseClick(child<QToolButton>(f, "Btn_Close"), Qt::LeftButton);
        // The comparison with a list of one text also shows that the question was put once, with
        // No as its default. Its title is the same text as the form's _DB_Option button.
        QCOMPARE(kit.noByDefault, std::vector<std::string>{"Descartar as alterações deste registro?"});
        QCOMPARE(kit.questions.back().title, std::string("Cadastro de Associados - Alteração"));
    }

    // A field refused at Save is told in Portuguese: the words, its caption as the form shows it, and
    // the reason.
    void aRefusedFieldIsToldInPortuguese() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Update", 960, 540);
        test::showForm(f);
        // Emptied after the form is shown, so it is the clerk's change that Save refuses and not a
        // record that was already incomplete.
        child<QLineEdit>(f, "Name")->clear();
        QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);
        // Guards the reads below, as back() on an empty list is undefined.
        QVERIFY(!kit.shown.empty());
        QCOMPARE(QString::fromStdString(kit.shown.back().text),
                 QString::fromUtf8("O campo 'Nome completo' é inválido!\n"
                                   "É de preenchimento obrigatório: não pode ficar em branco."));
        QCOMPARE(QString::fromStdString(kit.shown.back().title), QString::fromUtf8("Validação"));
    }

    void theDeleteQuestionAsksInPortuguese() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Delete", 960, 540);
        // The answer, No, has to be ready before the form is shown: the question is put as the
        // form opens, and has been recorded by the time showForm returns.
        kit.answers = {false};
        test::showForm(f);
        QCOMPARE(kit.questions.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(kit.questions[0].text),
                 QString::fromUtf8("Deseja realmente EXCLUIR o registro?"));
        // Here the operation comes before the table's title, the other way round from "Cadastro de
        // Associados - Alteração" on a form opened for "Update".
        QCOMPARE(QString::fromStdString(kit.questions[0].title),
                 QString::fromUtf8("Exclusão - Cadastro de Associados"));
    }

    // A list ordered by a column of items is searched and filtered by the words it shows: in
    // Portuguese "masc" finds the man, the English "male" nothing; the stored positions are untouched.
    void aColumnOfItemsIsSearchedByItsPortugueseWords() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture)); // MARIA, female
        // The second associate copies the first one's row, with a name, RG and Cpf of his own and
        // Gender 1, so the two differ in the column the list is ordered by.
        QVERIFY(fixture.exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,"
                             "Res_Address,Res_District,Res_City,Res_UF,Res_Cep) SELECT 'JOSE DOS SANTOS',1,Birth,"
                             "BloodType,Active,'3','4',Reg_Date,Res_Backyard,Res_Address,Res_District,Res_City,Res_UF,"
                             "Res_Cep FROM Associate WHERE Matricula=1"));
        BrowseState s;
        QVERIFY(openBrowse(s, "Associate", {}, "", "Gender", {}, {}, {}, 1920, 1080));
        // The rows are fetched into the state here, as searching and filtering both work on what
        // it holds.
        s._ARETURN_SQL = queryRows(s);
        // The row found is counted from 1, as GRID_QUERY takes it. Its columns count from 1 too: 2
        // is the name and 3 the gender.
        const std::optional<std::size_t> man = searchRow(s, "masc");
        QVERIFY(man);
        QCOMPARE(GRID_QUERY(s, *man, 2), std::string("JOSE DOS SANTOS"));
        QCOMPARE(GRID_QUERY(s, *man, 3), std::string("Masculino"));
        // "male" is part of neither "Masculino" nor "Feminino", though it would be found in the
        // English "Female".
        QVERIFY(!searchRow(s, "male"));
        // The filter cuts down the state's own rows, from two to one, so the row number found
        // above no longer applies and the woman is now row 1.
        filterRows(s, "femi");
        QCOMPARE(s._ARETURN_SQL.size(), std::size_t(1));
        QCOMPARE(GRID_QUERY(s, 1, 2), std::string("MARIA DA SILVA"));
        // Counted from 0 here, unlike GRID_QUERY: value(0, 2) is the gender of the first row, and
        // _AGRIDFIELDS[2] describes that same column. The export writes the word and not the
        // stored 2.
        QCOMPARE(exportText(s._ARETURN_SQL.value(0, 2), s._AGRIDFIELDS[2], ';'), std::string("Feminino"));
        auto stored = fixture.query("SELECT Gender FROM Associate ORDER BY Matricula");
        QVERIFY(stored && stored->size() == 2);
        // By Matricula the woman comes first with 2, then the man with 1: the numbers inserted,
        // not the words shown.
        QCOMPARE(stored->value(0, 0), Value{2.0});
        QCOMPARE(stored->value(1, 0), Value{1.0});
    }

    // The browse's two windows of their own, each closed with nothing chosen.
    void thePrintAndExportWindowsSpeakPortuguese() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
        BrowseWindow b("Associate", std::nullopt, "", "Name", 1000, 600);
        QVERIFY(b.window());
        const struct {
            const char* window;
            // Runs in step with `texts` below: the first name's button must read as the first
            // text, and so on.
            std::vector<const char*> buttons;
            // Blocks until the window has closed, as readModal needs. It refers to the browse
            // above, which outlives the table.
            std::function<void()> open;
            const char* title;
            std::vector<const char*> texts;
        } cases[] = {
            {"Win_Print",
             {"Btn_Print", "Btn_Pdf", "Btn_Portrait", "Btn_Landscape", "Btn_Close"},
             [&] { printPreview(listTable(b.state())); },
             "Imprimir - Cadastro de Associados",
             {"Imprimir…", "Salvar como PDF…", "Retrato", "Paisagem", "Fechar"}},
            {"Win_Export",
             {"Opt_Semicolon", "Opt_Comma", "Chk_Bom", "Btn_Export", "Btn_Close"},
             [&] { exportBrowse(b.state()); },
             "Exportar a lista",
             {"Ponto e vírgula ( ; ), com vírgula decimal: planilhas em português", "Vírgula ( , ), com ponto decimal",
              "Marcar o arquivo como UTF-8, para a planilha ler os acentos corretamente", "Exportar…", "Cancelar"}},
        };
        for (const auto& c : cases) {
            // Returns once the window is closed, so the export window is opened with the print
            // window already gone.
            const ModalTexts read = readModal(c.window, c.buttons, c.open);
            QCOMPARE(read.title, QString::fromUtf8(c.title));
            QStringList expected;
            for (const char* t : c.texts)
                expected << QString::fromUtf8(t);
            QCOMPARE(read.buttons, expected);
        }
    }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file and not in a header, so the code moc makes for it is included after it.
QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
