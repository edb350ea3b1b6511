// The register's safety in Brazilian Portuguese: the translators installed as the start-up installs
// them for pt_BR, and the key texts read back from the real windows and messages of the Backups
// menu (the backup's save dialog and its done message, the restore list's title, columns and
// buttons, the password window's question with the changes since the backup counted in agreeing
// words, the check's damage message and the start-up's offer of the newest good backup), each
// against the Portuguese a clerk reads.
#include "app/Language.h"
#include "appdata/Backups.h"
#include "appdata/Settings.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "ui/Safety.h"

#include "support/AppDb.h"
#include "support/RegisterDamage.h"
#include "support/ScreenFixture.h"
#include "support/TranslatingKit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace reg;
using reg::test::TranslatingKit;

namespace {

QString shown(const QString& text) {
    QString s = text;
    return s.remove(QLatin1Char('&'));
}

// Runs `step` on the modal widget that `matches` once it is up (from inside its modal loop). Each
// look schedules the next with copies of the two functions, so nothing refers to itself and
// nothing is left behind once the step has run.
void whenModal(const std::function<bool(QWidget*)>& matches, const std::function<void(QWidget*)>& step, int delay = 0) {
    QTimer::singleShot(delay, [matches, step] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !matches(w)) {
            whenModal(matches, step, 20);
            return;
        }
        step(w);
    });
}

bool named(QWidget* w, const char* name) {
    return w->objectName() == QLatin1String(name);
}

} // namespace

class TestTranslationSafety : public QObject {
    Q_OBJECT

    test::ScreenFixture fixture;

    // A register with its user, one backup of it, and one associate entered since.
    void registerWithABackupAndOneChangeSince() {
        fixture.fresh();
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{"ADMIN"});
        MYDB_FIELDVALUE("User", "Password", Value{"secret1"});
        QVERIFY(MYDB_OPERATION("Insert", "User"));
        _CURRENTUSER_ = "ADMIN";
        QVERIFY(test::insertAssociate("ANA"));
        QVERIFY(backupRegister().ok());
        QVERIFY(test::insertAssociate("BIA"));
    }

private slots:
    void initTestCase() { QVERIFY(installLanguage(kPortuguese)); }

    void theBackupWindowsAndItsDoneMessageSpeakPortuguese() {
        TranslatingKit kit;
        registerWithABackupAndOneChangeSince();
        const QString target = QDir::current().absoluteFilePath(QStringLiteral("copia.Sqlite"));
        QString dialogTitle;
        whenModal([](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
                  [&](QWidget* w) {
                      auto* dialog = qobject_cast<QFileDialog*>(w);
                      dialogTitle = dialog->windowTitle();
                      dialog->selectFile(target);
                      static_cast<QDialog*>(dialog)->accept();
                  });
        backUpNow();
        QCOMPARE(dialogTitle, QStringLiteral("Fazer a cópia do cadastro em"));
        QCOMPARE(kit.shown.size(), size_t(1));
        const struct {
            std::string what, read, expected;
        } texts[] = {
            {"title", kit.shown[0].title, "Cópia de segurança"},
            {"text", kit.shown[0].text,
             "A cópia do cadastro foi feita em " + target.toStdString() + " (2 associados, 0 atividades e 1 usuário)."},
        };
        for (const auto& t : texts)
            QVERIFY2(t.read == t.expected, (t.what + ": " + t.read).c_str());
    }

    // The list of backups, then the password window over it; its question is read and the window
    // left, which the restore tells as a password not given.
    void theRestoreListAndItsQuestionSpeakPortuguese() {
        TranslatingKit kit;
        registerWithABackupAndOneChangeSince();
        const BackupFile backup = listBackups(backupFolder()).front();
        const std::string stamp = stampText(backup.stamp);
        const std::string written = stampText(stampOf(changesSinceBackup(backup.path).lastWritten));
        QString listTitle, listText, question, passwordTitle;
        QStringList headers, buttons;
        whenModal([](QWidget* w) { return named(w, "Win_Restore"); },
                  [&](QWidget* w) {
                      listTitle = w->windowTitle();
                      listText = w->findChild<QLabel*>()->text();
                      auto* grid = w->findChild<QTableWidget*>(QStringLiteral("Grid_Backups"));
                      for (int c = 0; c < grid->columnCount(); ++c)
                          headers << grid->horizontalHeaderItem(c)->text();
                      for (const char* name : {"BTN_Restore", "BTN_Cancel", "BTN_OtherFile"})
                          buttons << shown(w->findChild<QAbstractButton*>(QLatin1String(name))->text());
                      whenModal([](QWidget* p) { return named(p, "Win_Password"); },
                                [&](QWidget* p) {
                                    passwordTitle = p->windowTitle();
                                    question = p->findChild<QLabel*>()->text();
                                    for (const char* name : {"BTN_Ok", "BTN_Cancel"})
                                        buttons << shown(p->findChild<QAbstractButton*>(QLatin1String(name))->text());
                                    qobject_cast<ModalWindow*>(p)->release();
                                });
                      w->findChild<QAbstractButton*>(QStringLiteral("BTN_Restore"))->click();
                  });
        restoreBackup();
        const struct {
            const char* what;
            QString read;
            QString expected;
        } texts[] = {
            {"the list's title", listTitle, QStringLiteral("Restaurar uma cópia de segurança")},
            {"the list's text", listText,
             QStringLiteral("Escolha a cópia a restaurar. Antes, é feita uma cópia do cadastro como está agora, para "
                            "que nada se perca.")},
            {"the list's columns", headers.join(QLatin1Char('|')),
             QStringLiteral("Data e hora|Associados|Atividades|Usuários|Tamanho")},
            {"the buttons", buttons.join(QLatin1Char('|')),
             QStringLiteral("Restaurar|Cancelar|Outro arquivo…|Ok|Cancelar")},
            {"the password window's title", passwordTitle, QStringLiteral("Restaurar uma cópia de segurança")},
            {"the restore question", question,
             QString::fromStdString(
                 "O cadastro será substituído pela cópia de " + stamp +
                 " (1 associado, 0 atividades e 1 usuário).\nDesde essa cópia, 1 associado foi incluído: restaurá-la "
                 "retira do cadastro o que foi incluído ou alterado desde então, e traz de volta o que foi excluído. "
                 "A última alteração do cadastro foi em " +
                 written +
                 " (a hora da última gravação do seu arquivo).\nOs usuários ficam como estão agora, com as suas "
                 "senhas.\nAntes, o cadastro como está agora é guardado como cópia em " +
                 backupFolder().string() + ", onde esta lista o mostra.\nInforme a sua senha, ADMIN:")},
        };
        for (const auto& t : texts)
            QVERIFY2(t.read == t.expected, qPrintable(QStringLiteral("%1: %2").arg(t.what, t.read)));
        QCOMPARE(kit.shown.size(), size_t(1));
        QCOMPARE(kit.shown[0].text, std::string("A senha não foi informada corretamente. Nada foi alterado."));
    }

    // A damaged register: the check of the menu says so, and the next start offers the newest good
    // backup.
    void theChecksDamageAndTheOfferOfABackupSpeakPortuguese() {
        TranslatingKit kit;
        fixture.fresh();
        QVERIFY(test::insertAssociatesInBulk("KAVET_Idosos.Sqlite", 1, 600, 200));
        QVERIFY(backupRegister().ok());
        resetMyDatabaseForTests();
        markSessionClosed();
        test::zeroMiddlePage("KAVET_Idosos.Sqlite");

        checkRegisterNow();
        kit.answers = {false};
        QVERIFY(!checkRegisterAtStartUp());
        QCOMPARE(kit.shown.size(), size_t(1));
        QCOMPARE(kit.questions.size(), size_t(1));
        const std::string opening = "O cadastro KAVET_Idosos.Sqlite não pode ser usado:\nestá danificado.\nEle não foi "
                                    "alterado.\n\nA cópia mais recente em bom estado é de ";
        const struct {
            const char* what;
            std::string read, expected;
        } texts[] = {
            {"the check's title", kit.shown[0].title, "Verificar o cadastro"},
            {"the check's damage", kit.shown[0].text,
             "O cadastro não pode ser usado com segurança: está danificado.\nNão registre mais nada. Encerre o "
             "programa e abra-o de novo:\nele oferecerá restaurar a cópia mais recente em bom estado."},
            {"the offer's title", kit.questions[0].title, "Cadastro danificado"},
            {"the offer's opening", kit.questions[0].text.substr(0, opening.size()), opening},
        };
        for (const auto& t : texts)
            QVERIFY2(t.read == t.expected, (std::string(t.what) + ": " + t.read).c_str());
    }
};

QTEST_MAIN(TestTranslationSafety)
#include "test_translation_safety.moc"
