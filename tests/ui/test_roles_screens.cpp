// What each role is offered on the real windows: the main window built before the login, as the
// program builds it, then following the role of the user who logs in; the browse's and the record
// form's commands. A command the role lacks is disabled, its tooltip saying why, a click on it does
// nothing, and its key is refused with the plain message.
#include "app/ORQ_KAVET.h"
#include "appdata/Backups.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "appdata/UserRules.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"
#include "ui/Rot_Form.h"
#include "ui/Rot_Grid.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace reg;

namespace {

const QString kWhy = QStringLiteral("Your profile does not allow this. Ask an administrator.");

bool addUser(const std::string& login, Role role) {
    MYDB_OPERATION("Start", "User");
    MYDB_FIELDVALUE("User", "Login", Value{login});
    MYDB_FIELDVALUE("User", "Password", Value{"Segredo-1"});
    MYDB_FIELDVALUE("User", "Role", Value{static_cast<int>(role)});
    return MYDB_OPERATION("Insert", "User");
}

} // namespace

class TestRolesScreens : public QObject {
    Q_OBJECT

private:
    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

    // A control offered when `allowed`, else disabled with the reason as its tooltip.
    static void checkOffered(QWidget* w, bool allowed, const char* name) {
        QVERIFY2(w, name);
        QVERIFY2(w->isEnabled() == allowed, name);
        if (!allowed)
            QCOMPARE(w->toolTip(), kWhy);
        else
            QVERIFY2(w->toolTip() != kWhy, name);
    }
    static void checkOffered(QAction* a, bool allowed, const char* name) {
        QVERIFY2(a, name);
        QVERIFY2(a->isEnabled() == allowed, name);
        if (!allowed)
            QCOMPARE(a->toolTip(), kWhy);
    }

    static void showActive(QWidget* w) {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

private slots:
    void initTestCase() { createProgramValues(); }
    void init() {
        fixture.fresh();
        kit = std::make_unique<test::QtTestKit>();
        _CURRENTUSER_.clear();
        QVERIFY(addUser("ADMIN", Role::Administrator));
        QVERIFY(addUser("CLERK", Role::Clerk));
        QVERIFY(addUser("READER", Role::Reader));
        QVERIFY(fixture.exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('CORAL')"));
        MYDB_OPERATION("Start", "Associate");
        for (const auto& [field, value] : {std::pair{"Name", Value{"MARIA DA SILVA"}},
                                           {"Birth", Value{Date::fromYmd(1950, 6, 15)}},
                                           {"RG", Value{"123"}},
                                           {"Cpf", Value{"52998224725"}},
                                           {"Res_Address", Value{"RUA DA PAZ"}},
                                           {"Res_District", Value{"CENTRO"}},
                                           {"Celular", Value{"987654321"}}})
            MYDB_FIELDVALUE("Associate", field, value);
        QVERIFY(MYDB_OPERATION("Insert", "Associate"));
        kit->shown.clear();
    }
    void cleanup() {
        _CURRENTUSER_.clear();
        kit.reset();
    }

    void eachRoleIsOfferedItsCommandsOnly_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("enters"); // insert and change records, print and export
        QTest::newRow("Administrator") << "ADMIN" << true << true;
        QTest::newRow("Clerk") << "CLERK" << false << true;
        QTest::newRow("Reader") << "READER" << false << false;
    }
    void eachRoleIsOfferedItsCommandsOnly() {
        QFETCH(QString, login);
        QFETCH(bool, admin);
        QFETCH(bool, enters);
        int usersOpened = 0;
        MainCommands commands;
        commands.users = [&] { ++usersOpened; };
        // Built before the login, as the program builds it; the login then decides what it offers.
        MainWindow w(1920, 1080, commands);
        becomeCurrentUser(login.toStdString());
        checkOffered(w.findChild<QToolButton*>("btn_Users"), admin, "btn_Users");
        checkOffered(w.findChild<QToolButton*>("Btn_Settings"), admin, "Btn_Settings");
        const QList<QAction*> backups = w.findChild<QMenu*>("Menu_Backups")->actions();
        checkOffered(backups.at(0), admin, "back up now");
        checkOffered(backups.at(1), admin, "restore");
        checkOffered(backups.at(2), true, "check");
        checkOffered(backups.at(3), admin, "move");
        checkOffered(backups.at(4), admin, "audit trail");
        checkOffered(w.findChild<QToolButton*>("btn_Associates"), true, "btn_Associates");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.findChild<QToolButton*>("btn_Users"), Qt::LeftButton);
        QCOMPARE(usersOpened, admin ? 1 : 0);

        for (const char* table : {"Associate", "Activity_Table", "User"}) {
            const bool users = std::string(table) == "User";
            BrowseWindow b(table, std::nullopt, "", users ? "Login" : "", std::nullopt, std::nullopt, 1);
            const bool writes = users ? admin : enters;
            checkOffered(test::child<QToolButton>(b, "BTN_Inclui"), writes, "BTN_Inclui");
            checkOffered(test::child<QToolButton>(b, "BTN_Altera"), writes, "BTN_Altera");
            checkOffered(test::child<QToolButton>(b, "BTN_Exclui"), admin, "BTN_Exclui");
            checkOffered(test::child<QToolButton>(b, "BTN_Imprime"), enters, "BTN_Imprime");
            checkOffered(test::child<QToolButton>(b, "BTN_Exporta"), enters, "BTN_Exporta");
            checkOffered(test::child<QToolButton>(b, "BTN_Atualiza"), true, "BTN_Atualiza");
            // Anonymise, beside Delete, for a table that keeps people only, and as Delete is.
            auto* anonymise = b.window()->findChild<QToolButton*>(QStringLiteral("BTN_Anonimiza"));
            QMenu* menu = test::child<QTableView>(b, "Meu_Grid")->findChild<QMenu*>();
            QAction* item = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == QLatin1String("Anonymise"))
                    item = a;
            if (std::string(table) != "Associate") {
                QVERIFY(!anonymise && !item);
                continue;
            }
            checkOffered(anonymise, admin, "BTN_Anonimiza");
            checkOffered(item, admin, "Anonymise in the list's menu");
        }

        QVERIFY(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=1"));
        RecordForm f("Activity_Table", "Update", 960, 540);
        checkOffered(f.window()->findChild<QToolButton*>("Btn_Save"), enters, "Btn_Save");
        checkOffered(f.window()->findChild<QToolButton*>("Btn_Print"), enters, "Btn_Print");
        checkOffered(f.window()->findChild<QToolButton*>("Btn_Close"), true, "Btn_Close");
        QVERIFY(!f.window()->findChild<QToolButton*>("Btn_Dossier")); // an activity is no one
        QVERIFY(MYDB_OPERATION("Read", "Associate", "Matricula=1"));
        RecordForm person("Associate", "Update", 960, 540);
        checkOffered(person.window()->findChild<QToolButton*>("Btn_Dossier"), enters, "Btn_Dossier");
        QVERIFY(kit->shown.empty());
    }

    // An Administrator anonymises the selected associate from the list's menu, by the keyboard: the
    // question names her and what is replaced, No its default; Yes, and the list shows the neutral name
    // where hers was, selected; the message says until when the backups keep the old values.
    void anAdministratorAnonymisesFromTheListsMenu() {
        becomeCurrentUser("ADMIN");
        BrowseWindow b("Associate", std::nullopt, "", "Name", std::nullopt, std::nullopt, 1);
        showActive(b.window());
        auto* grid = test::child<QTableView>(b, "Meu_Grid");
        QCOMPARE(QApplication::focusWidget(), grid);
        kit->answers.push_back(true);
        bool picked = false;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&] {
            QWidget* menu = QApplication::activePopupWidget();
            if (picked || !menu || !menu->isVisible())
                return;
            picked = true;
            for (int i = 0; i < 4; ++i)
                test::press(Qt::Key_Down); // Insert, Update, Delete, Anonymise
            test::press(Qt::Key_Return);
        });
        timer.start(20);
        test::pressMenuKey();
        QTRY_VERIFY_WITH_TIMEOUT(!kit->shown.empty(), 10000);
        timer.stop();
        QCOMPARE(kit->questions.size(), size_t{1});
        QVERIFY2(kit->questions[0].text.starts_with("Anonymise the record of MARIA DA SILVA?\n\nReplaced by neutral "
                                                    "values, never to be brought back: Full Name, Birth (its year "
                                                    "kept), Blood Type, Identity, CPF"),
                 kit->questions[0].text.c_str());
        QCOMPARE(kit->noByDefault.size(), size_t{1});
        const Stamp until = keptAtMostUntil(stampOf(backupNow()));
        QVERIFY2(kit->shown.back().text.starts_with("The record is now \"Anonimizado 1\"."),
                 kit->shown.back().text.c_str());
        QVERIFY2(kit->shown.back().text.find("by " + stampText(until).substr(0, 10)) != std::string::npos,
                 kit->shown.back().text.c_str());
        QCOMPARE(grid->model()->index(0, 1).data().toString().trimmed(), QStringLiteral("Anonimizado 1"));
        QCOMPARE(grid->currentIndex().row(), 0);
        const std::optional<RowList> stored = fixture.query("SELECT Name, Cpf, Celular FROM Associate");
        QVERIFY(stored && stored->size() == 1);
        QCOMPARE(QString::fromStdString(std::string(stored->textView(0, 0))), QStringLiteral("Anonimizado 1"));
        QCOMPARE(QString::fromStdString(std::string(stored->textView(0, 1)) + std::string(stored->textView(0, 2))),
                 QString());
        b.window()->release();
    }

    // A record's History lists that record's own entries of the audit trail, who did what and when,
    // in a browse of the trail opened over the form; Escape closes it.
    void aRecordsHistoryListsItsOwnEntries() {
        becomeCurrentUser("CLERK");
        QVERIFY(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=1"));
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"CANTO"});
        QVERIFY(MYDB_OPERATION("Update", "Activity_Table", "Actv_Cod=1"));
        QVERIFY(MYDB_OPERATION("Start", "Activity_Table"));
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCA"});
        QVERIFY(MYDB_OPERATION("Insert", "Activity_Table")); // another record's entry, not listed
        QVERIFY(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=1"));
        RecordForm f("Activity_Table", "Update", 960, 540);
        test::showForm(f);
        QStringList rows;
        bool seen = false;
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String("Win_Grid") || !w->isVisible())
                return;
            timer->stop();
            seen = true;
            auto* grid = w->findChild<QTableView*>(QStringLiteral("Meu_Grid"));
            const QAbstractItemModel* m = grid ? grid->model() : nullptr;
            for (int r = 0; m && r < m->rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < m->columnCount(); ++c)
                    cells << m->index(r, c).data().toString().trimmed();
                rows << cells.join(u'|');
            }
            QTest::keyClick(w, Qt::Key_Escape);
        });
        timer->start(20);
        QTest::mouseClick(test::child<QToolButton>(f, "Btn_History"), Qt::LeftButton);
        timer->deleteLater();
        QVERIFY(seen);
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows[0].contains(QStringLiteral("|CLERK|")), qPrintable(rows[0]));
        QVERIFY2(rows[0].contains(QStringLiteral("|Change|")), qPrintable(rows[0]));
        QVERIFY2(rows[0].endsWith(QString::fromUtf8("Description of Activity: CORAL → CANTO")), qPrintable(rows[0]));
        QCOMPARE(QApplication::activeModalWidget(), f.window());
        f.window()->release();
    }

    // The browse's keys reach its commands without their buttons: a Reader's Ctrl+E and Ctrl+P
    // are refused in plain words, and no export or print window opens.
    void aReadersKeysForExportAndPrintAreRefused() {
        becomeCurrentUser("READER");
        BrowseWindow b("Activity_Table", std::nullopt, "", "Actv_Description", std::nullopt, std::nullopt, 2);
        showActive(b.window());
        for (Qt::Key key : {Qt::Key_E, Qt::Key_P}) {
            kit->shown.clear();
            QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
            QCOMPARE(kit->shown.size(), size_t{1});
            QCOMPARE(QString::fromStdString(kit->shown[0].text), kWhy);
            QCOMPARE(QApplication::activeModalWidget(), b.window());
        }
    }

    // A Reader's form takes no typing, and Enter on to its end stores nothing: the record stays as it
    // was, and whatever is said is the plain refusal.
    void aReadersEnterOnTheFormStoresNothing() {
        becomeCurrentUser("READER");
        QVERIFY(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=1"));
        RecordForm f("Activity_Table", "Update", 960, 540);
        test::showForm(f);
        test::typeText(QStringLiteral("X"));
        // The box takes no typing: the record is shown to be read.
        QCOMPARE(test::child<QLineEdit>(f, "Actv_Description")->text().trimmed(), QStringLiteral("CORAL"));
        for (int i = 0; i < 3 && f.window()->isVisible(); ++i)
            test::press(Qt::Key_Return);
        for (const test::Shown& m : kit->shown)
            QCOMPARE(QString::fromStdString(m.text), kWhy);
        QVERIFY(f.result().empty());
        const std::optional<RowList> rows = fixture.query("SELECT Actv_Description FROM Activity_Table");
        QVERIFY(rows && rows->size() == 1);
        QCOMPARE(QString::fromStdString(std::string(rows->textView(0, 0))), QStringLiteral("CORAL"));
        f.window()->release();
    }
};

QTEST_MAIN(TestRolesScreens)
#include "test_roles_screens.moc"
