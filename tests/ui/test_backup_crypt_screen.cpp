// Encrypted backups through the real windows, typed into as a clerk would: "Back up now" onto a
// pen drive with its offer taken, the passphrase typed too short, then differently, then right
// twice; that copy put back with "Another file…", first with a wrong passphrase (nothing changes),
// then with the right one; the register read back with a connection of its own each time. And the
// offer declined, or not made for a copy into the Backups folder, leaving a plain copy as before.
#include "app/Language.h"
#include "app/ORQ_KAVET.h"
#include "appdata/BackupCrypt.h"
#include "appdata/Backups.h"
#include "appdata/EncryptedBackups.h"
#include "appdata/Settings.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "ui/Safety.h"

#include "support/AppDb.h"
#include "support/Faults.h"
#include "support/QtTestKit.h"
#include "support/ReadBack.h"
#include "support/ScreenFixture.h"
#include "support/Typing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <functional>
#include <set>

using namespace reg;
using test::associatesIn;
using test::filesIn;

namespace {

constexpr const char* kPassphrase = "pato no lago 42";

bool isFileDialog(QWidget* w) {
    return qobject_cast<QFileDialog*>(w) != nullptr;
}

// The texts of a window's labels and buttons, top to bottom, and those its control cuts short.
struct WindowTexts {
    QStringList texts, cut;
};
WindowTexts textsOf(QWidget* window) {
    WindowTexts out;
    QList<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
            shown << w;
    std::stable_sort(shown.begin(), shown.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (QWidget* w : shown) {
        const auto* label = qobject_cast<QLabel*>(w);
        const QString text = label ? label->text() : qobject_cast<QAbstractButton*>(w)->text();
        out.texts << text;
        const bool fits = label && label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                     : w->sizeHint().width() <= w->width();
        if (!fits)
            out.cut << text;
    }
    return out;
}

} // namespace

class BackupCryptScreen : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;
    QStringList failures;

    // Runs `step` on the modal window that `matches` once it is shown and has the focus, from
    // inside its modal loop; notes a failure and releases the modal window when it never comes.
    void whenShown(std::function<bool(QWidget*)> matches, const QString& what, std::function<void()> step) {
        auto* timer = new QTimer(this);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        connect(timer, &QTimer::timeout, this, [this, timer, started, matches, what, step] {
            QWidget* w = QApplication::activePopupWidget();
            if (!w)
                w = QApplication::activeModalWidget();
            const bool ready = w && (w == QApplication::activePopupWidget() || QApplication::activeWindow() == w);
            if (ready && matches(w) && w->isVisible() && QApplication::focusWidget()) {
                timer->stop();
                timer->deleteLater();
                step();
            } else if (started->elapsed() > 5000) {
                timer->stop();
                timer->deleteLater();
                failures << QStringLiteral("%1 was never shown").arg(what);
                if (auto* modal = qobject_cast<ModalWindow*>(QApplication::activeModalWidget()))
                    modal->release();
            }
        });
        timer->start(20);
    }
    void whenShown(const char* name, std::function<void()> step) {
        whenShown([name](QWidget* w) { return w->objectName() == QLatin1String(name); }, QLatin1String(name),
                  std::move(step));
    }

    // A register with its user logged in and two associates.
    void registerWithTwoAssociates() {
        fixture.fresh();
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{"ADMIN"});
        MYDB_FIELDVALUE("User", "Password", Value{"secret1"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        _CURRENTUSER_ = "ADMIN";
        for (const char* name : {"ANA", "BIA"})
            QVERIFY(test::insertAssociate(name));
    }

    // "Back up now" from the Backups menu, the file's path typed into the save dialog; `passphrase`
    // then runs in the passphrase window, when one is to come.
    void backUpNowTo(MainWindow& w, const fs::path& target, std::function<void()> passphrase) {
        whenShown("Menu_Backups", [this, target, passphrase] {
            whenShown(isFileDialog, QStringLiteral("the save dialog"), [this, target, passphrase] {
                if (passphrase)
                    whenShown("Win_Passphrase", passphrase);
                test::press(Qt::Key_A, Qt::ControlModifier); // over the name it suggests
                test::typeText(QString::fromStdString(target.string()));
                test::press(Qt::Key_Return);
            });
            test::press(Qt::Key_Down); // Back up now…
            test::press(Qt::Key_Return);
        });
        QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("btn_Backups")), Qt::LeftButton);
    }

    // Restore → Another file… → the file's path typed; `passphrase` is typed into the passphrase
    // window, and `password`, when not null, into the user's password window after it.
    void restoreFrom(MainWindow& w, const fs::path& file, const QString& passphrase, const char* password) {
        whenShown("Menu_Backups", [=, this] {
            whenShown("Win_Restore", [=, this] {
                whenShown("Dlg_BackupFile", [=, this] {
                    whenShown("Win_Passphrase", [=, this] {
                        if (password)
                            whenShown("Win_Password", [password] {
                                test::typeText(QString::fromLatin1(password));
                                test::press(Qt::Key_Return);
                            });
                        test::typeText(passphrase);
                        test::press(Qt::Key_Return);
                    });
                    test::typeText(QString::fromStdString(file.string()));
                    test::press(Qt::Key_Return);
                });
                test::press(Qt::Key_A, Qt::AltModifier); // Another file…
            });
            test::press(Qt::Key_Down);
            test::press(Qt::Key_Down); // Restore a backup…
            test::press(Qt::Key_Return);
        });
        QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("btn_Backups")), Qt::LeftButton);
    }

private slots:
    void anEncryptedCopyOnAPenDriveIsPutBackOnlyWithItsPassphrase() {
        test::QtTestKit kit;
        failures.clear();
        registerWithTwoAssociates();
        std::time_t now = std::time(nullptr);
        setBackupClock([&] { return now; });
        const fs::path penDrive = fixture.dir().path() / "pen drive";
        fs::create_directories(penDrive);
        MainWindow w(1920, 1080, programCommands());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));

        kit.answers = {true}; // the offer: Encrypt
        backUpNowTo(w, penDrive / "copia.Sqlite", [] {
            test::typeText(QStringLiteral("curta"));
            test::press(Qt::Key_Return); // on to the second box
            test::typeText(QStringLiteral("curta"));
            test::press(Qt::Key_Return);
            test::typeText(QString::fromLatin1(kPassphrase));
            test::press(Qt::Key_Return);
            test::typeText(QStringLiteral("pato no lago 24"));
            test::press(Qt::Key_Return);
            test::typeText(QString::fromLatin1(kPassphrase));
            test::press(Qt::Key_Return);
            test::typeText(QString::fromLatin1(kPassphrase));
            test::press(Qt::Key_Return);
        });
        QTRY_VERIFY_WITH_TIMEOUT(kit.shown.size() == 3, 10000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(kit.questions.size(), size_t(1));
        QVERIFY(kit.questions[0].text.find("anyone who holds the file can open it") != std::string::npos);
        QCOMPARE(kit.shown[0].text, std::string("The passphrase must have at least 8 characters."));
        QCOMPARE(kit.shown[1].text, std::string("The two passphrases are not the same. Type them again."));
        const fs::path sealed = penDrive / "copia.Sqlite.enc";
        QCOMPARE(kit.shown[2].text,
                 "The register was backed up to " + sealed.string() +
                     " (2 associates, 0 activities and 1 user), encrypted with its passphrase.\nKeep the passphrase "
                     "apart from the copy: without it the copy cannot be put back.");
        QCOMPARE(filesIn(penDrive), (std::set<std::string>{"copia.Sqlite.enc"}));
        QVERIFY(isEncryptedBackup(sealed));
        QVERIFY(test::fileBytes(sealed.string()).find("SQLite format 3") == std::string::npos);
        struct stat st {};
        QCOMPARE(::stat(sealed.c_str(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QVERIFY(listBackups(backupFolder()).empty());

        now += 60;
        QVERIFY(test::insertAssociate("CAIO"));
        const std::set<std::string> before = filesIn(backupFolder());

        // A wrong passphrase: refused, nothing restored, no plain copy left.
        kit.shown.clear();
        failures.clear();
        restoreFrom(w, sealed, QStringLiteral("pato no lago 43"), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!kit.shown.empty(), 10000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(kit.shown.back().text, std::string("The passphrase is not right, or the file was changed or cut "
                                                    "short. Nothing was restored."));
        QCOMPARE(associatesIn(registerFile()), (std::set<std::string>{"ANA", "BIA", "CAIO"}));
        QCOMPARE(filesIn(backupFolder()), before);

        // The right one: the restore goes on as for any backup, the user's password asked.
        kit.shown.clear();
        failures.clear();
        restoreFrom(w, sealed, QString::fromLatin1(kPassphrase), "secret1");
        QTRY_VERIFY_WITH_TIMEOUT(!kit.shown.empty(), 10000);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QVERIFY2(kit.shown.back().text.find("was put back") != std::string::npos, kit.shown.back().text.c_str());
        QCOMPARE(associatesIn(registerFile()), (std::set<std::string>{"ANA", "BIA"}));
        // The register as it was is kept first; the decrypted copy is gone.
        const std::vector<BackupFile> kept = listBackups(backupFolder());
        QCOMPARE(kept.size(), size_t(1));
        QCOMPARE(associatesIn(kept.front().path), (std::set<std::string>{"ANA", "BIA", "CAIO"}));
        QCOMPARE(filesIn(backupFolder()), (std::set<std::string>{kept.front().path.filename().string()}));
        QVERIFY(isEncryptedBackup(sealed));
        setBackupClock(nullptr);
    }

    // Declined, the copy outside is plain, as before, after a question that said who can read it;
    // into the Backups folder, nothing is asked.
    void aPlainCopyIsMadeWhenDeclinedOrInsideTheBackups() {
        const struct {
            const char* what;
            bool intoBackups;
            size_t questions;
        } cases[] = {
            {"outside, declined", false, 1},
            {"inside the Backups folder", true, 0},
        };
        for (const auto& c : cases) {
            test::QtTestKit kit;
            failures.clear();
            registerWithTwoAssociates();
            const fs::path folder = c.intoBackups ? backupFolder() : fixture.dir().path() / "pen drive";
            fs::create_directories(folder);
            MainWindow w(1920, 1080, programCommands());
            w.show();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            kit.answers = {false};
            backUpNowTo(w, folder / "copia.Sqlite", nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(!kit.shown.empty(), 10000);
            QVERIFY2(failures.isEmpty(), qPrintable(QLatin1String(c.what) + ": " + failures.join("; ")));
            QVERIFY2(kit.questions.size() == c.questions, c.what);
            const fs::path copy = folder / "copia.Sqlite";
            QCOMPARE(kit.shown.back().text,
                     "The register was backed up to " + copy.string() + " (2 associates, 0 activities and 1 user).");
            QVERIFY2(!isEncryptedBackup(copy), c.what);
            QCOMPARE(associatesIn(copy), (std::set<std::string>{"ANA", "BIA"}));
            QVERIFY2(!fs::exists(fs::path(copy.string() + kEncryptedSuffix)), c.what);
        }
    }

    // Last, as the translators stay: both passphrase windows in Portuguese, each text whole in its
    // control; left with Esc, the backup's makes no copy.
    void inPortugueseThePassphraseWindowsShowTheirWholeText() {
        QVERIFY(installLanguage(kPortuguese));
        test::QtTestKit kit;
        kit.translating = true;
        failures.clear();
        registerWithTwoAssociates();
        const fs::path penDrive = fixture.dir().path() / "pen drive";
        fs::create_directories(penDrive);
        QVERIFY(backupDatabaseEncrypted(MYDATABASE()->oDb_.get(), penDrive / "antiga.Sqlite.enc", kPassphrase, {},
                                        nullptr, cheapestKeyCostForTests())
                    .ok());
        MainWindow w(1920, 1080, programCommands());
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        WindowTexts twice, once;
        const auto read = [](WindowTexts& into) {
            return [&into] {
                into = textsOf(QApplication::activeModalWidget());
                test::press(Qt::Key_Escape);
            };
        };
        kit.answers = {true};
        backUpNowTo(w, penDrive / "nova.Sqlite", read(twice));
        QTRY_VERIFY_WITH_TIMEOUT(!twice.texts.isEmpty(), 10000);
        whenShown("Win_Restore", [&] {
            whenShown("Dlg_BackupFile", [&] {
                whenShown("Win_Passphrase", read(once));
                test::typeText(QString::fromStdString((penDrive / "antiga.Sqlite.enc").string()));
                test::press(Qt::Key_Return);
            });
            // Its access key is the translation's own letter.
            test::click(QApplication::activeModalWidget()->findChild<QWidget*>(QStringLiteral("BTN_OtherFile")));
        });
        restoreBackup();
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        QCOMPARE(twice.texts.join(QLatin1Char('|')),
                 QStringLiteral("Escolha a senha da cópia (no mínimo 8 caracteres) e digite-a duas vezes. Guarde-a "
                                "separada da cópia: sem ela, a cópia não pode ser restaurada, e ninguém consegue "
                                "recuperá-la.|Senha da cópia:|Repita a senha:|Ok|Cancelar"));
        QCOMPARE(
            once.texts.join(QLatin1Char('|')),
            QStringLiteral("Esta cópia está criptografada. Informe a senha da cópia:|Senha da cópia:|Ok|Cancelar"));
        QVERIFY2(twice.cut.isEmpty() && once.cut.isEmpty(), qPrintable((twice.cut + once.cut).join("; ")));
        QCOMPARE(kit.questions.size(), size_t(1));
        QVERIFY2(kit.questions[0].text.starts_with("Esta cópia fica fora da pasta Backups"),
                 kit.questions[0].text.c_str());
        QVERIFY(kit.shown.empty());
        QCOMPARE(filesIn(penDrive), (std::set<std::string>{"antiga.Sqlite.enc"}));
        QCOMPARE(associatesIn(registerFile()), (std::set<std::string>{"ANA", "BIA"}));
    }
};

QTEST_MAIN(BackupCryptScreen)
#include "test_backup_crypt_screen.moc"
