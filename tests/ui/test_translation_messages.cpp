// The core's messages in Brazilian Portuguese: each made to appear for real, with the program in
// pt_BR (a search refused as too complex, a required field left empty, a key already registered, a
// record changed by someone else meanwhile, the user logged in refused deletion, a database server
// that cannot be reached, the list that could not be exported, a rule of the dictionary that does
// not compile), and its text and title compared with what a clerk reads. The technical words inside
// (the path, libpq's and Lua's own findings) stay as they were said, so those cases compare the
// translated sentence up to them.
#include "app/Language.h"
#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "dictionary/DSQLite.h"
#include "kit/QtKit.h"
#include "logic/ListExport.h"
#include "sql/ServerTarget.h"
#include "ui/Rot_Form.h"
#include "ui/Rot_Grid.h"

#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/TranslatingKit.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

using reg::test::child;

using namespace reg;
using reg::test::TranslatingKit;

namespace {

// A database server nobody listens at: the connection is refused at once, without a wait.
constexpr const char* kNoServer = "postgresql://127.0.0.1:1/register";

// Associate 1, complete, saved through the record operations.
bool addAssociate() {
    MYDB_OPERATION("Start", "Associate");
    const std::pair<const char*, Value> fields[] = {
        {"Name", Value{"MARIA DA SILVA"}},
        {"Gender", Value{2}},
        {"Birth", Value{Date::fromYmd(1953, 8, 2)}},
        {"RG", Value{"1"}},
        {"Cpf", Value{"52998224725"}},
        {"Res_Address", Value{"RUA A"}},
        {"Res_District", Value{"CENTRO"}},
    };
    for (const auto& [field, value] : fields)
        MYDB_FIELDVALUE("Associate", field, value);
    return MYDB_OPERATION("Insert", "Associate");
}

bool addUser(test::ScreenFixture& fixture, const char* login) {
    return fixture.exec(std::string("INSERT INTO \"User\"(Login,Password) VALUES ('") + login + "','secret')");
}

void save(RecordForm& f) {
    QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);
}

} // namespace

class TestTranslationMessages : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;

private slots:
    void initTestCase() { QVERIFY(installLanguage("pt_BR")); }
    void init() { fixture.fresh(); }

    // Each case brings its message up and leaves it the last one shown; `whole` says whether the
    // text is all the program's own words, or is followed by technical words kept as they are.
    void eachMessageReadsInPortuguese() {
        const struct {
            const char* name;
            std::function<void(test::ScreenFixture&, TranslatingKit&)> provoke;
            bool whole;
            const char* text;
            const char* title;
        } cases[] = {
            {"a search refused as too complex",
             [](test::ScreenFixture& fx, TranslatingKit&) {
                 // A text on which the pattern would backtrack without end.
                 QVERIFY(fx.exec("INSERT INTO Activity_Table(Actv_Description) VALUES "
                                 "('AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAB')"));
                 BrowseWindow b("Activity_Table", std::nullopt, "", "Actv_Description", 1000, 600);
                 child<QLineEdit>(b, "tbox_Search")->setText(QStringLiteral("%(a+)+$"));
                 QTest::mouseClick(child<QPushButton>(b, "Btn_Busca"), Qt::LeftButton);
             },
             true, "O texto da busca é complexo demais para procurar. Simplifique-o e busque de novo.", "Busca"},
            {"a required field left empty",
             [](test::ScreenFixture&, TranslatingKit&) {
                 RecordForm u("User", "Insert", 960, 540);
                 test::showForm(u);
                 save(u);
                 u.window()->release();
             },
             true, "O campo 'Login' é inválido!\nÉ de preenchimento obrigatório: não pode ficar em branco.",
             "Validação"},
            {"a key already registered",
             [](test::ScreenFixture& fx, TranslatingKit&) {
                 QVERIFY(addUser(fx, "ANA"));
                 RecordForm u("User", "Insert", 960, 540);
                 test::showForm(u);
                 child<QLineEdit>(u, "Login")->setText(QStringLiteral("ANA"));
                 save(u);
                 u.window()->release();
             },
             true, "O campo 'Login' é inválido!\nO valor do campo chave já existe!", "Validação"},
            {"a record changed by someone else meanwhile",
             [](test::ScreenFixture& fx, TranslatingKit&) {
                 QVERIFY(addAssociate());
                 QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
                 RecordForm f("Associate", "Update", 960, 540);
                 test::showForm(f);
                 QVERIFY(fx.exec("UPDATE Associate SET Phone='99990000' WHERE Matricula=1"));
                 child<QLineEdit>(f, "Phone")->setText(QStringLiteral("11112222"));
                 save(f);
                 f.window()->release();
             },
             true,
             "Este registro foi alterado ou excluído por outra pessoa depois de aberto, por isso as suas alterações "
             "não foram gravadas.\nCancele, abra o registro de novo para vê-lo como está agora e faça as alterações "
             "nele.",
             "Atenção"},
            {"the user logged in refused deletion",
             [](test::ScreenFixture& fx, TranslatingKit& k) {
                 QVERIFY(addUser(fx, "ANA"));
                 const std::string before = _CURRENTUSER_;
                 _CURRENTUSER_ = "ANA";
                 QVERIFY(MYDB_OPERATION("Read", "User", "Login='ANA'"));
                 RecordForm u("User", "Delete", 960, 540);
                 k.answers = {true};
                 test::showForm(u);
                 _CURRENTUSER_ = before;
                 if (u.window())
                     u.window()->release();
             },
             true, "Não é possível excluir o usuário com que você entrou no programa.", "Atenção"},
            {"a database server that cannot be reached",
             [](test::ScreenFixture&, TranslatingKit&) {
                 QVERIFY(!connectToServer(parseServerTarget(kNoServer), "Database Server", ""));
             },
             false, "Não foi possível contatar o servidor de banco de dados:\n", "Servidor de banco de dados"},
            {"the list that could not be exported",
             [](test::ScreenFixture&, TranslatingKit&) {
                 QVERIFY(addAssociate());
                 BrowseWindow b("Associate", std::nullopt, "", "Name", 1000, 600);
                 QCOMPARE(exportList(b.state(), "/nonexistent-folder/list.csv", CsvOptions{}, {}),
                          ExportResult::Failed);
             },
             false, "Não foi possível gravar a lista em\n/nonexistent-folder/list.csv:\n", ""},
            {"a rule of the dictionary that does not compile",
             [](test::ScreenFixture&, TranslatingKit&) {
                 TableDesc t;
                 t.cTable = "Visit";
                 t.aFields.push_back(FieldDesc{.cName = "Day", .cType = "C", .nLen = 10, .bValid = Value{"value >"}});
                 TABLE_CHECK(t);
             },
             false, "A regra de validação do campo Day da tabela Visit não é uma expressão válida:\n",
             "Dicionário de dados"},
        };
        for (const auto& c : cases) {
            fixture.fresh();
            TranslatingKit kit;
            c.provoke(fixture, kit);
            if (QTest::currentTestFailed())
                return;
            QVERIFY2(!kit.shown.empty(), c.name);
            const test::Shown& shown = kit.shown.back();
            const QString text = QString::fromStdString(shown.text);
            const QString expected = QString::fromUtf8(c.text);
            QVERIFY2(c.whole ? text == expected : text.startsWith(expected) && text.size() > expected.size(),
                     qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(c.name), text)));
            QCOMPARE(QString::fromStdString(shown.title), QString::fromUtf8(c.title));
        }
    }

    // The program's own kit shows the server that cannot be reached in a real message box, in Portuguese.
    void theServerUnreachableReadsInPortugueseInItsBox() {
        QtKit kit;
        Kit* previous = setKit(&kit);
        QString text, title;
        std::function<void()> look = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(20, look);
                return;
            }
            text = box->text();
            title = box->windowTitle();
            box->accept();
        };
        QTimer::singleShot(0, look);
        const DbConnection db = connectToServer(parseServerTarget(kNoServer), "Database Server", "");
        setKit(previous);
        QVERIFY(!db);
        QVERIFY2(text.startsWith(QString::fromUtf8("Não foi possível contatar o servidor de banco de dados:\n")),
                 qPrintable(text));
        QCOMPARE(title, QString::fromUtf8("Servidor de banco de dados"));
    }
};

QTEST_MAIN(TestTranslationMessages)
#include "test_translation_messages.moc"
