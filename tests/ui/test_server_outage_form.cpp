// The record form on a register on a PostgreSQL server that is shut down while the clerk types:
// a server of the test's own (tests/pg/server.sh), stopped for real and started again. The Save
// typed and clicked during the outage, and again once the server is back, read back on a
// connection of its own.
#include "ui/Rot_Form.h"

#include "sql/Rot_Postgres.h"
#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/ScreenFixture.h"
#include "util/Rotinas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <cstdlib>
#include <string>

using reg::test::child;

using namespace reg;

namespace {

const std::string kDir = "/tmp/regoutf-" + std::to_string(getpid());

// Runs server.sh with the action on the test's folder (short: it holds the server's socket).
bool server(const std::string& action) {
    const std::string command =
        std::string("bash '") + REG_TEST_SOURCE_DIR + "/pg/server.sh' " + action + " " + kDir + " >/dev/null";
    return std::system(command.c_str()) == 0;
}

std::string target() {
    return "host=" + kDir + " user=postgres dbname=postgres";
}

// Types a text as a user would, one key press per character.
void type(QWidget* w, const QString& text) {
    w->setFocus(Qt::TabFocusReason);
    for (char32_t c : text.toUcs4()) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUcs4(&c, 1));
        QApplication::sendEvent(w, &press);
    }
}

} // namespace

class TestServerOutageForm : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::ScreenFixture> fixture;
    std::unique_ptr<test::QtTestKit> kit;

private slots:
    void init() {
        // The server's programs are part of what the tests need (as for the core tests' server).
        QVERIFY2(server("start"), "no PostgreSQL server could be started (tests/pg/server.sh)");
        setRegisterTarget(parseRegisterTarget(target()));
        fixture = std::make_unique<test::ScreenFixture>();
        fixture->fresh();
        QVERIFY(MYDATABASE());
        QCOMPARE(MYDATABASE()->dialect(), Dialect::Postgres);
        kit = std::make_unique<test::QtTestKit>();
    }
    void cleanup() {
        kit.reset();
        fixture.reset();
        resetMyDatabaseForTests();
        setRegisterTarget({});
        server("stop");
    }

    void aSaveDuringTheOutageKeepsTheFormAndWorksOnceTheServerIsBack() {
        MYDB_OPERATION("Start", "Activity_Table");
        RecordForm f("Activity_Table", "Insert", 960, 540);
        test::showForm(f);
        QVERIFY(server("halt"));
        type(child<QLineEdit>(f, "Actv_Description"), QStringLiteral("SWIMMING"));
        QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);

        // One box, in plain words; the form open with what was typed.
        QCOMPARE(kit->shown.size(), size_t(1));
        QVERIFY2(kit->shown[0].text.starts_with("The connection to the database server was lost"),
                 kit->shown[0].text.c_str());
        QVERIFY2(kit->shown[0].text.find("Query") == std::string::npos, kit->shown[0].text.c_str());
        QVERIFY(f.window()->isVisible());
        QCOMPARE(child<QLineEdit>(f, "Actv_Description")->text(), QStringLiteral("SWIMMING"));
        QCOMPARE(f.result(), std::string(""));

        // The server back, and the clerk having read the box: the same Save stores the record.
        QVERIFY(server("resume"));
        QTest::qWait(1100);
        kit->shown.clear();
        QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);
        QVERIFY2(kit->shown.empty(), kit->shown.empty() ? "" : kit->shown[0].text.c_str());
        QCOMPARE(f.result(), std::string("Insert"));

        ServerConnect own = connectPostgres(parseServerTarget(target()));
        QVERIFY2(own.db, own.message.c_str());
        const std::optional<RowList> rows =
            SQL(own.db.get(), "SELECT count(*) FROM Activity_Table WHERE Actv_Description = 'SWIMMING'");
        QVERIFY(rows && rows->size() == 1);
        QCOMPARE(SQL2STRING(rows->value(0, 0)), std::string("1"));
    }
};

QTEST_MAIN(TestServerOutageForm)
#include "test_server_outage_form.moc"
