// A damaged register met by the program as a clerk meets it: damaged while the program was
// closed (cut short, a page zeroed) and offered its newest good backup at the next start; its Name
// index damaged, found by the full check after the login and offered the backup then; a record
// typed into the form and saved into the damaged register, kept in the form with one plain
// message. Every file is damaged for real and read back afterwards.
#include "appdata/BackgroundCheck.h"
#include "appdata/Backups.h"
#include "ui/Rot_Form.h"
#include "ui/Safety.h"

#include "kit/ModalWindow.h"
#include "support/Controls.h"
#include "support/FormWindow.h"
#include "support/QtTestKit.h"
#include "support/RegisterDamage.h"
#include "support/ScreenFixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <filesystem>

using reg::test::child;

using namespace reg;

namespace {

const char* const kFile = "KAVET_Idosos.Sqlite";

// The register's associates, read with a connection of its own.
std::int64_t associatesIn(const std::string& file) {
    return countRecords(file).associates.value_or(-1);
}

// The files beside the register set aside as damaged.
std::vector<std::filesystem::path> setAside() {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator("."))
        if (e.path().filename().string().starts_with(std::string(kFile) + ".damaged-"))
            out.push_back(e.path());
    return out;
}

} // namespace

class TestRegisterDamage : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    std::unique_ptr<test::QtTestKit> kit;

    // A register of `n` associates with its backup, closed, its last session ended cleanly.
    void registerWithBackup(int n, int addressLength) {
        fixture.fresh();
        QVERIFY(test::insertAssociatesInBulk(kFile, 1, n, addressLength));
        QVERIFY(backupRegister().ok());
        resetMyDatabaseForTests();
        markSessionClosed();
    }

private slots:
    void init() { kit = std::make_unique<test::QtTestKit>(); }
    void cleanup() { kit.reset(); }

    void aRegisterDamagedWhileClosedIsOfferedItsNewestGoodBackupAtTheNextStart_data() {
        QTest::addColumn<int>("damage");
        QTest::addColumn<bool>("restore");
        QTest::newRow("cut to 60 %, restored") << 0 << true;
        QTest::newRow("a page zeroed in the middle, restored") << 1 << true;
        QTest::newRow("a page zeroed in the middle, the program ended") << 1 << false;
    }
    void aRegisterDamagedWhileClosedIsOfferedItsNewestGoodBackupAtTheNextStart() {
        QFETCH(int, damage);
        QFETCH(bool, restore);
        registerWithBackup(600, 200);
        if (damage == 0)
            test::cutFile(kFile, 60);
        else
            test::zeroMiddlePage(kFile);
        const std::string damaged = test::fileBytes(kFile);
        QVERIFY(lastSessionEndedCleanly());

        kit->answers = {restore};
        QCOMPARE(checkRegisterAtStartUp(), restore);
        QCOMPARE(kit->questions.size(), size_t(1));
        QCOMPARE(kit->questions[0].title, std::string("Damaged Register"));
        const std::string& asked = kit->questions[0].text;
        QVERIFY2(asked.starts_with("The register KAVET_Idosos.Sqlite cannot be used:\nit is damaged"), asked.c_str());
        QVERIFY2(asked.find("The newest backup in good order is of") != std::string::npos, asked.c_str());
        QVERIFY2(asked.find("Query") == std::string::npos && asked.find("SELECT") == std::string::npos, asked.c_str());
        if (!restore) {
            QCOMPARE(test::fileBytes(kFile), damaged);
            QVERIFY(setAside().empty());
            return;
        }
        QCOMPARE(associatesIn(kFile), std::int64_t(600));
        QCOMPARE(test::integrityOf(kFile), std::string("ok"));
        const auto aside = setAside();
        QCOMPARE(aside.size(), size_t(1));
        QCOMPARE(test::fileBytes(aside[0].string()), damaged);
        QVERIFY(MYDATABASE());
        QCOMPARE(*MYDB_COUNT("Associate"), size_t(600));
    }

    // Only the Name index is damaged, which the quick check at start passes. The full check after
    // the login finds it: the offer comes while no window is open; a record typed and saved
    // afterwards stays in its form with one plain message, and a Yes there brings the offer back
    // once the form is closed.
    void theFullCheckFindsADamagedIndexAndASaveKeepsTheFormAndItsInput() {
        registerWithBackup(40, 10);
        QVERIFY(test::damageNameIndex(kFile, "MANY 9"));
        QVERIFY(checkRegisterAtStartUp());
        QVERIFY(kit->questions.empty());
        QVERIFY(MYDATABASE());

        kit->answers = {false}; // not now
        checkRegisterInBackground();
        QTRY_COMPARE_WITH_TIMEOUT(kit->questions.size(), size_t(1), 10000);
        QCOMPARE(kit->questions[0].title, std::string("Damaged Register"));
        QVERIFY2(kit->questions[0].text.find("Put that backup back now?") != std::string::npos,
                 kit->questions[0].text.c_str());
        QVERIFY(registerDamaged());
        const std::string damaged = test::fileBytes(kFile);

        kit->answers = {true}; // the save's offer: yes
        {
            MYDB_OPERATION("Start", "Activity_Table");
            RecordForm f("Activity_Table", "Insert", 960, 540);
            test::showForm(f);
            QLineEdit* box = child<QLineEdit>(f, "Actv_Description");
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SWIMMING"));
            QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);
            QCOMPARE(kit->questions.size(), size_t(2));
            QVERIFY2(kit->questions[1].text.starts_with("The register is damaged, so this record was not saved: "
                                                        "nothing was written to it."),
                     kit->questions[1].text.c_str());
            QVERIFY2(kit->shown.empty(), kit->shown.empty() ? "" : kit->shown[0].text.c_str());
            QVERIFY(f.window()->isVisible());
            QCOMPARE(box->text(), QStringLiteral("SWIMMING"));
            QCOMPARE(f.result(), std::string(""));
            QCOMPARE(test::fileBytes(kFile), damaged);
            // Not while the form is open: its records would go from under it.
            QTest::qWait(300);
            QCOMPARE(kit->questions.size(), size_t(2));
            kit->answers = {true}; // the offer, once the form is closed: restore
            f.window()->release();
            f.window()->hide();
        }
        QTRY_COMPARE_WITH_TIMEOUT(kit->questions.size(), size_t(3), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!kit->shown.empty(), 5000);
        QVERIFY2(kit->shown.back().text.find("was put back") != std::string::npos, kit->shown.back().text.c_str());
        QVERIFY(!registerDamaged());
        QCOMPARE(setAside().size(), size_t(1));
        QCOMPARE(test::fileBytes(setAside()[0].string()), damaged);
        QCOMPARE(test::integrityOf(kFile), std::string("ok"));
        QCOMPARE(*MYDB_COUNT("Associate"), size_t(40));
        MYDB_OPERATION("Start", "Activity_Table");
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"SWIMMING"});
        QVERIFY(MYDB_OPERATION("Insert", "Activity_Table"));
    }

    // The damage comes while the program runs (the activities table's page zeroed under it), so
    // that SQLite itself finds it in the save: the form keeps what was typed, nothing is written,
    // and the plain message with the offer of the backup comes then and there.
    void aSaveThatFindsTheDamageItselfKeepsTheFormAndOffersTheBackup() {
        registerWithBackup(40, 10);
        QVERIFY(MYDATABASE());
        MYDB_OPERATION("Start", "Activity_Table");
        MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"DANCE"});
        QVERIFY(MYDB_OPERATION("Insert", "Activity_Table"));
        const std::optional<RowList> root =
            fixture.query("SELECT rootpage FROM sqlite_master WHERE name='Activity_Table'");
        QVERIFY(root && root->size() == 1);
        const size_t page = static_cast<size_t>(root->value(0, 0).number().value);
        std::string bytes = test::fileBytes(kFile);
        bytes.replace((page - 1) * 4096, 4096, std::string(4096, '\0'));
        resetMyDatabaseForTests(); // no page of it in memory: the next read comes from the disk
        test::writeFile(kFile, bytes);
        QVERIFY(MYDATABASE());
        QVERIFY(!registerDamaged());

        kit->answers = {false}; // not now
        MYDB_OPERATION("Start", "Activity_Table");
        RecordForm f("Activity_Table", "Insert", 960, 540);
        test::showForm(f);
        QLineEdit* box = child<QLineEdit>(f, "Actv_Description");
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("SWIMMING"));
        QTest::mouseClick(child<QToolButton>(f, "Btn_Save"), Qt::LeftButton);
        QVERIFY(registerDamaged());
        QVERIFY(f.window()->isVisible());
        QCOMPARE(box->text(), QStringLiteral("SWIMMING"));
        QCOMPARE(f.result(), std::string(""));
        QVERIFY(test::fileBytes(kFile) == bytes);
        QVERIFY(!kit->questions.empty());
        QCOMPARE(kit->questions.back().title, std::string("Damaged Register"));
        QVERIFY2(kit->questions.back().text.starts_with("The register is damaged, so this record was not saved"),
                 kit->questions.back().text.c_str());
        // Before it, only the SQL layer's own word on the failed statement: no "Failed Recording
        // Registry" box.
        QCOMPARE(kit->shown.size(), size_t(1));
        f.window()->release();
    }
};

QTEST_MAIN(TestRegisterDamage)
#include "test_register_damage.moc"
