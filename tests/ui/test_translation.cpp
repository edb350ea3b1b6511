// The program in Brazilian Portuguese: the translators installed as the start-up installs them for
// pt_BR, and the key texts read back from the real windows (the exit question and its buttons, the
// login window's heading, captions and buttons, the dictionary's titles, captions and items in the
// record form and the browse), each against the Portuguese a clerk reads; and a choice made in
// Portuguese stored as the same position it has in English.
#include "app/Language.h"
#include "app/ORQ_KAVET.h"
#include "appdata/Settings.h"
#include "core/Kit.h"
#include "kit/QtKit.h"
#include "ui/Login.h"
#include "ui/Rot_Form.h"
#include "ui/Rot_Grid.h"

#include "support/Controls.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

namespace {

// The text of a button as it reads, without the mark of its access key.
QString shown(const QString& text) {
    QString s = text;
    return s.remove(QLatin1Char('&'));
}

// The screen tests' kit, translating as the program's own kit does (the screen tests' kit keeps
// the English texts, which the other screen tests assert).
class TranslatingKit : public test::QtTestKit {
public:
    std::string translate(const char* context, const std::string& text) override {
        return QtKit::translate(context, text);
    }
};

// One associate with every field the register requires, and nothing the form would refuse.
bool addAssociate(test::ScreenFixture& fixture) {
    return fixture.exec("INSERT INTO Associate(Name,Gender,Birth,BloodType,Active,RG,Cpf,Reg_Date,Res_Backyard,"
                        "Res_Address,Res_District,Res_City,Res_UF,Res_Cep) VALUES ('MARIA DA SILVA',2," +
                        C2SQL(Value{Date::fromYmd(1953, 8, 2)}, registerDialect()) + ",1,1,'1','2'," +
                        C2SQL(Value{Date::fromYmd(2025, 1, 3)}, registerDialect()) +
                        ",1,'RUA A','CENTRO','VALMORA',20,'55550000')");
}

QStringList itemsOf(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

} // namespace

class TestTranslation : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;

private slots:
    void initTestCase() { QVERIFY(installLanguage(kPortuguese)); }
    void init() { fixture.fresh(); }

    void theExitQuestionAsksInPortugueseWithSimAndNao() {
        QtKit kit;
        Kit* previous = setKit(&kit);
        QString text, title;
        QStringList buttons;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->text();
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons << shown(b->text());
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        ENDPROGAM();
        setKit(previous);
        QCOMPARE(text, QStringLiteral("Deseja encerrar o programa?"));
        QCOMPARE(title, QStringLiteral("Atenção"));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Não"), QStringLiteral("Sim")}));
    }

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
        for (const auto& b : buttons) {
            auto* button = child<QPushButton>(login, b.control);
            QCOMPARE(button->text(), QString::fromUtf8(b.text));
            QCOMPARE(button->toolTip(), QString::fromUtf8(b.tooltip));
        }
    }

    void theRecordFormShowsTheDictionaryInPortuguese() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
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
        for (const auto& c : captions)
            QCOMPARE(child<QLabel>(f, c.control)->text(), QString::fromUtf8(c.text));
        QCOMPARE(child<QLineEdit>(f, "Name")->toolTip().section(QStringLiteral(" - "), 0, 0),
                 QStringLiteral("Nome completo"));
        QCOMPARE(itemsOf(child<QComboBox>(f, "Gender")),
                 (QStringList{QStringLiteral("Masculino"), QStringLiteral("Feminino")}));
        QCOMPARE(child<QComboBox>(f, "Gender")->currentText(), QStringLiteral("Feminino"));
        QCOMPARE(child<QComboBox>(f, "BloodType")->itemText(0), QString::fromUtf8("Não informado"));
        const QStringList kinds = itemsOf(child<QComboBox>(f, "Res_Backyard"));
        for (const char* kind : {"Rua", "Avenida", "Travessa", "Alameda", "Quinta"})
            QVERIFY2(kinds.contains(QString::fromUtf8(kind)), kind);
        QCOMPARE(child<QComboBox>(f, "Res_UF")->currentText(), QStringLiteral("RJ-Rio de Janeiro"));
    }

    // The street kind chosen by its Portuguese name is stored as the position of its English one.
    void aChoiceMadeInPortugueseIsStoredAsItsPosition() {
        TranslatingKit kit;
        QVERIFY(addAssociate(fixture));
        const FieldDesc* field = MYDB_TABFIELD("Associate", "Res_Backyard");
        QVERIFY(field && field->aItems.isList());
        const List& english = field->aItems.list();
        const auto thursday = std::find(english.begin(), english.end(), Value{"Thursday"});
        QVERIFY(thursday != english.end());
        const Value position{double(thursday - english.begin() + 1)};

        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm f("Associate", "Update", 960, 540);
        auto* combo = child<QComboBox>(f, "Res_Backyard");
        combo->setCurrentIndex(combo->findText(QStringLiteral("Quinta")));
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
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{QString::fromUtf8("Matrícula"), QStringLiteral("Nome completo"),
                                       QStringLiteral("Sexo"), QStringLiteral("Data de nascimento"),
                                       QString::fromUtf8("Tipo sanguíneo"), QStringLiteral("Ativo")}));
        const auto cell = [&](int col) { return grid->model()->index(0, col).data().toString(); };
        QCOMPARE(cell(2), QStringLiteral("Feminino"));
        QCOMPARE(cell(4), QString::fromUtf8("Não informado"));
        QCOMPARE(cell(5), QStringLiteral("Sim"));
    }
};

QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
