// The register's safety on the screen.
#include "ui/Safety.h"

#include "appdata/BackgroundCheck.h"
#include "appdata/Backups.h"
#include "appdata/EncryptedBackups.h"
#include "appdata/MoveRegister.h"
#include "appdata/MyDatabase.h"
#include "appdata/PrivateFiles.h"
#include "appdata/Roles.h"
#include "appdata/Settings.h"
#include "appdata/UserRules.h"
#include "core/Kit.h"
#include "core/ProgramValues.h"
#include "kit/ModalWindow.h"
#include "kit/Navigation.h"
#include "kit/Pictures.h"
#include "kit/Progress.h"
#include "kit/Text.h"
#include "kit/Widgets.h"
#include "logic/LoginLogic.h"
#include "sql/ServerTarget.h"
#include "ui/Login.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace reg {

namespace {

// Set by startSession for a register kept in a file, and cleared by the first endSession, so that
// a session which never began is neither backed up nor unmarked.
bool gStarted = false;
bool gKeepMark = false; // a damage found in this session: the next start checks again

// The titles are the messages' titles too, so they are translated under the messages' context,
// in the windows as in the messages. The windows' own words (labels, buttons, progress) are
// translated under "Backups" (the move to a server's under "Server"); the messages' texts under
// "Messages", through the kit, as every message of the program.
const char* const kBackupTitle = REG_TR_NOOP("Messages", "Backup");
const char* const kRestoreTitle = REG_TR_NOOP("Messages", "Restore a Backup");
const char* const kCheckTitle = REG_TR_NOOP("Messages", "Check the Register");
const char* const kDamagedTitle = REG_TR_NOOP("Messages", "Damaged Register");

QString titleText(const char* title) {
    return QCoreApplication::translate(kMessageContext, title);
}

// Named, not written out, where the kit translates: lupdate would take a call with the literal for
// Qt's own translate and miss the text marked inside it.
constexpr const char* kBackupsContext = "Backups";

QString backupsText(const char* text) {
    return QCoreApplication::translate("Backups", text);
}

// Groups the digits in threes with dots: 1234567 gives "1.234.567". A count that is not known
// shows as "?", so callers can pass on a failed count without testing it.
std::string counted(std::optional<std::int64_t> n) {
    if (!n)
        return "?";
    std::string digits = std::to_string(*n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes before a digit when the digits left, this one included, are a multiple of
        // three. In "1234567" that is at i = 1 (six left) and i = 4 (three left). Without the i >
        // 0 test, "123456" would begin with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

std::string contents(const FileCheck& c) {
    auto of = [](std::optional<std::int64_t> n, const char* one, const char* many) {
        return translatedWith("Backups", n == 1 ? one : many, counted(n));
    };
    return translatedWith(
        "Backups", REG_TR_NOOP("Backups", "%1, %2 and %3"),
        {of(c.associates, REG_TR_NOOP("Backups", "%1 associate"), REG_TR_NOOP("Backups", "%1 associates")),
         of(c.activities, REG_TR_NOOP("Backups", "%1 activity"), REG_TR_NOOP("Backups", "%1 activities")),
         of(c.users, REG_TR_NOOP("Backups", "%1 user"), REG_TR_NOOP("Backups", "%1 users"))});
}

// The words of the counts of one table's changes. Portuguese makes each word agree with its noun's
// gender and with the count ("1 alterado", "2 alteradas"), where English says "1 changed" of
// anything, so each noun and number has a context of its own: `one` for a count of 1, `many` for
// any other. Each holds the first count's words, noun and all ("%1 associate was added"), and the
// later counts' ("%1 changed"), for added, changed and removed in that order.
struct ChangeWords {
    const char* context;
    const char* first[3];
    const char* later[3];
};
struct TableChangeWords {
    ChangeWords one, many;
};

const TableChangeWords kAssociateChanges = {
    {"Backups.Associate",
     {REG_TR_NOOP("Backups.Associate", "%1 associate was added"),
      REG_TR_NOOP("Backups.Associate", "%1 associate was changed"),
      REG_TR_NOOP("Backups.Associate", "%1 associate was removed")},
     {REG_TR_NOOP("Backups.Associate", "%1 added"), REG_TR_NOOP("Backups.Associate", "%1 changed"),
      REG_TR_NOOP("Backups.Associate", "%1 removed")}},
    {"Backups.Associates",
     {REG_TR_NOOP("Backups.Associates", "%1 associates were added"),
      REG_TR_NOOP("Backups.Associates", "%1 associates were changed"),
      REG_TR_NOOP("Backups.Associates", "%1 associates were removed")},
     {REG_TR_NOOP("Backups.Associates", "%1 added"), REG_TR_NOOP("Backups.Associates", "%1 changed"),
      REG_TR_NOOP("Backups.Associates", "%1 removed")}}};
const TableChangeWords kActivityChanges = {
    {"Backups.Activity",
     {REG_TR_NOOP("Backups.Activity", "%1 activity was added"),
      REG_TR_NOOP("Backups.Activity", "%1 activity was changed"),
      REG_TR_NOOP("Backups.Activity", "%1 activity was removed")},
     {REG_TR_NOOP("Backups.Activity", "%1 added"), REG_TR_NOOP("Backups.Activity", "%1 changed"),
      REG_TR_NOOP("Backups.Activity", "%1 removed")}},
    {"Backups.Activities",
     {REG_TR_NOOP("Backups.Activities", "%1 activities were added"),
      REG_TR_NOOP("Backups.Activities", "%1 activities were changed"),
      REG_TR_NOOP("Backups.Activities", "%1 activities were removed")},
     {REG_TR_NOOP("Backups.Activities", "%1 added"), REG_TR_NOOP("Backups.Activities", "%1 changed"),
      REG_TR_NOOP("Backups.Activities", "%1 removed")}}};
const TableChangeWords kUserChanges = {
    {"Backups.User",
     {REG_TR_NOOP("Backups.User", "%1 user was added"), REG_TR_NOOP("Backups.User", "%1 user was changed"),
      REG_TR_NOOP("Backups.User", "%1 user was removed")},
     {REG_TR_NOOP("Backups.User", "%1 added"), REG_TR_NOOP("Backups.User", "%1 changed"),
      REG_TR_NOOP("Backups.User", "%1 removed")}},
    {"Backups.Users",
     {REG_TR_NOOP("Backups.Users", "%1 users were added"), REG_TR_NOOP("Backups.Users", "%1 users were changed"),
      REG_TR_NOOP("Backups.Users", "%1 users were removed")},
     {REG_TR_NOOP("Backups.Users", "%1 added"), REG_TR_NOOP("Backups.Users", "%1 changed"),
      REG_TR_NOOP("Backups.Users", "%1 removed")}}};

// "2 associates were added, 1 changed and 1 removed": the counts that are not 0, the noun with the
// first.
std::string changeCounts(const TableChanges& c, const TableChangeWords& words) {
    const std::int64_t each[] = {c.added, c.changed, c.removed};
    std::vector<std::string> parts;
    for (int i = 0; i < 3; ++i)
        if (const std::int64_t n = each[i]; n > 0) {
            const ChangeWords& w = n == 1 ? words.one : words.many;
            parts.push_back(translatedWith(w.context, parts.empty() ? w.first[i] : w.later[i], counted(n)));
        }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out = i == 0                  ? parts[i]
              : i + 1 == parts.size() ? translatedWith("Backups", REG_TR_NOOP("Backups", "%1 and %2"), {out, parts[i]})
                                      : out + ", " + parts[i];
    return out;
}

// What putting a backup back takes out of the register, for the confirmation: the associates and
// activities entered, changed or removed since the backup, when the register was last changed
// (the time its file keeps: changes and removals carry no date of their own), and the users,
// who stay.
std::string whatARestoreTakesOut(const ChangesSinceBackup& c) {
    std::string out;
    if (!c.ok()) {
        out = translatedWith("Backups",
                             REG_TR_NOOP("Backups", "What was entered since that backup could not be counted: %1. "
                                                    "Whatever was entered, changed or removed since then will be as "
                                                    "it was in the backup."),
                             c.problem);
    } else if (!c.associates.any() && !c.activities.any()) {
        out = kit().translate(
            kBackupsContext,
            REG_TR_NOOP("Backups", "No associate and no activity was entered, changed or removed since that backup."));
    } else {
        std::string counts;
        if (c.associates.any())
            counts = changeCounts(c.associates, kAssociateChanges);
        if (c.activities.any())
            counts += (counts.empty() ? "" : "; ") + changeCounts(c.activities, kActivityChanges);
        out = translatedWith("Backups",
                             REG_TR_NOOP("Backups", "Since that backup, %1: putting it back takes what was added or "
                                                    "changed since then out of the register, and brings back what was "
                                                    "removed. The register was last changed on %2 (the time its file "
                                                    "was last written)."),
                             {counts, stampText(stampOf(c.lastWritten))});
    }
    out +=
        "\n" + (c.ok() && c.users.any()
                    ? translatedWith("Backups",
                                     REG_TR_NOOP("Backups", "The users stay as they are now, with their passwords "
                                                            "(%1 since that backup)."),
                                     changeCounts(c.users, kUserChanges))
                    : kit().translate(kBackupsContext,
                                      REG_TR_NOOP("Backups", "The users stay as they are now, with their passwords.")));
    return out;
}

// After a damaged register was replaced: whose users the register has now, when they are the backup's.
std::string backupsUsersNote() {
    return replacementHasBackupsUsers()
               ? "\n" +
                     kit().translate(kMessageContext,
                                     REG_TR_NOOP("Messages", "The users of the damaged register could not be read: "
                                                             "the users and their passwords are those of the backup."))
               : "";
}

// From 1024 * 1024 bytes up the size is in MB with one decimal, below that in whole KB: 1572864
// bytes give "1,5 MB" and 300 bytes give "0 KB".
std::string sizeText(std::uintmax_t bytes) {
    char text[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024 * 1024));
    else
        std::snprintf(text, sizeof text, "%.0f KB", double(bytes) / 1024);
    std::string s = text;
    // The decimal sign becomes a comma because counted uses the dot between thousands, and both
    // stand side by side in the grid of backups.
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

// A backup with its progress window, under `text`; false after one message saying why it failed.
bool backUpWithProgress(const QString& text) {
    ProgressWindow progress(titleText(kBackupTitle), text);
    const SafetyOutcome out = backupRegister(progress.callback());
    if (out.ok())
        return true;
    msgWarning(translatedWith(kMessageContext,
                              REG_TR_NOOP("Messages", "The register could not be backed up: %1.\nThe register itself "
                                                      "is unchanged and nothing you entered is lost.\nFree some room "
                                                      "on the disk, or ask for help, so that the next backup "
                                                      "succeeds."),
                              out.problem),
               kBackupTitle);
    return false;
}

// The password of the user logged in, asked in a small window; true when it was typed right.
bool currentUsersPasswordGiven(const std::string& why) {
    ModalWindow window(QStringLiteral("Win_Password"));
    window.setWindowTitle(titleText(kRestoreTitle));
    window.setWindowIcon(pictureIcon(QStringLiteral("ORQ")));
    auto* text = new QLabel(
        qs(why + "\n" + translatedWith("Backups", REG_TR_NOOP("Backups", "Type your password, %1:"), _CURRENTUSER_)),
        &window);
    text->setWordWrap(true);
    // As tall as the whole text needs: what a restore takes out of the register is read before
    // the password is typed, not cut short.
    const int width = 530;
    const int height =
        std::max(50, text->fontMetrics().boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text->text()).height());
    window.setFixedClientSize(width + 30, height + 100);
    text->setGeometry(15, 10, width, height);
    auto* box = new QLineEdit(&window);
    box->setObjectName(QStringLiteral("Txt_Pswd"));
    box->setEchoMode(QLineEdit::Password);
    box->setGeometry(15, height + 15, 250, 26);
    auto* ok = new QPushButton(backupsText(QT_TRANSLATE_NOOP("Backups", "Ok")), &window);
    ok->setObjectName(QStringLiteral("BTN_Ok"));
    ok->setGeometry(width - 170, height + 55, 90, 32);
    auto* cancel = new QPushButton(backupsText(QT_TRANSLATE_NOOP("Backups", "Cancel")), &window);
    cancel->setObjectName(QStringLiteral("BTN_Cancel"));
    cancel->setGeometry(width - 70, height + 55, 90, 32);
    bool given = false;
    auto confirm = [&] {
        given = SEARCH_KEYWORD("", ss(box->text()));
        window.release();
    };
    setEnterAction(box, confirm);
    QObject::connect(ok, &QPushButton::clicked, &window, confirm);
    window.setCancelButton(cancel);
    setTabChain({box, ok, cancel});
    window.run();
    return given;
}

// The passphrase of an encrypted backup, asked in a small window of the program's own under
// `why`: twice when a copy is to be encrypted (`twice`), held to the rule of its length; once to
// open one, where a wrong one is found by the decryption. None when the clerk cancels. A
// passphrase too short, or typed differently the second time, is told in one message and asked
// again in the same window, both boxes emptied.
std::optional<std::string> askPassphrase(const char* title, const std::string& why, bool twice) {
    ModalWindow window(QStringLiteral("Win_Passphrase"));
    window.setWindowTitle(titleText(title));
    window.setWindowIcon(pictureIcon(QStringLiteral("ORQ")));
    auto* text = new QLabel(qs(why), &window);
    text->setWordWrap(true);
    const int width = 530;
    const int height =
        std::max(40, text->fontMetrics().boundingRect(QRect(0, 0, width, 0), Qt::TextWordWrap, text->text()).height());
    text->setGeometry(15, 10, width, height);
    const int rows = twice ? 2 : 1;
    window.setFixedClientSize(width + 30, height + 60 + 36 * rows);
    QLineEdit* boxes[2] = {};
    const char* const captions[2] = {QT_TRANSLATE_NOOP("Backups", "Passphrase:"),
                                     QT_TRANSLATE_NOOP("Backups", "Type it again:")};
    const char* const names[2] = {"Txt_Passphrase", "Txt_PassphraseAgain"};
    for (int r = 0; r < rows; ++r) {
        auto* caption = new QLabel(backupsText(captions[r]), &window);
        caption->setGeometry(15, height + 18 + 36 * r, 190, 26);
        boxes[r] = new QLineEdit(&window);
        boxes[r]->setObjectName(QLatin1String(names[r]));
        boxes[r]->setEchoMode(QLineEdit::Password);
        boxes[r]->setGeometry(210, height + 18 + 36 * r, 300, 26);
        caption->setBuddy(boxes[r]);
    }
    auto* ok = new QPushButton(backupsText(QT_TRANSLATE_NOOP("Backups", "Ok")), &window);
    ok->setObjectName(QStringLiteral("BTN_Ok"));
    ok->setGeometry(width - 170, height + 20 + 36 * rows, 90, 32);
    auto* cancel = new QPushButton(backupsText(QT_TRANSLATE_NOOP("Backups", "Cancel")), &window);
    cancel->setObjectName(QStringLiteral("BTN_Cancel"));
    cancel->setGeometry(width - 70, height + 20 + 36 * rows, 90, 32);
    std::optional<std::string> given;
    auto again = [&](const char* message) {
        msgStop(message, title);
        for (QLineEdit* box : boxes)
            if (box)
                box->clear();
        boxes[0]->setFocus();
    };
    auto confirm = [&] {
        const std::string typed = ss(boxes[0]->text());
        if (twice && !passphraseLongEnough(typed))
            return again(REG_TR_NOOP("Messages", "The passphrase must have at least 8 characters."));
        if (twice && ss(boxes[1]->text()) != typed)
            return again(REG_TR_NOOP("Messages", "The two passphrases are not the same. Type them again."));
        given = typed;
        window.release();
    };
    if (twice) {
        setEnterAction(boxes[0], [&] { boxes[1]->setFocus(); });
        setEnterAction(boxes[1], confirm);
        setTabChain({boxes[0], boxes[1], ok, cancel});
    } else {
        setEnterAction(boxes[0], confirm);
        setTabChain({boxes[0], ok, cancel});
    }
    QObject::connect(ok, &QPushButton::clicked, &window, confirm);
    window.setCancelButton(cancel);
    window.run();
    return given;
}

// A backup saved elsewhere ("Back up now" to a pen drive, another folder), chosen in a file dialog
// of the program's own (found by its name, typed into as any window); none when the clerk cancels.
// Its moment is the one its name carries, else its file's last write.
std::optional<BackupFile> chooseBackupFile(QWidget* parent) {
    QFileDialog dialog(
        parent, backupsText(QT_TRANSLATE_NOOP("Backups", "Restore a Backup From")), QDir::homePath(),
        backupsText(QT_TRANSLATE_NOOP("Backups", "Register backups (*.Sqlite *.Sqlite.enc);;All files (*)")));
    dialog.setObjectName(QStringLiteral("Dlg_BackupFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const fs::path file = ss(dialog.selectedFiles().front());
    std::error_code ec;
    BackupFile chosen{file, {}, fs::file_size(file, ec)};
    // An encrypted copy's name is the backup's with its own ending after it.
    std::string name = file.filename().string();
    if (name.ends_with(kEncryptedSuffix))
        name.resize(name.size() - std::string_view(kEncryptedSuffix).size());
    if (const std::optional<Stamp> named = stampOfBackupName(name))
        chosen.stamp = *named;
    else
        chosen.stamp = stampOf(QFileInfo(dialog.selectedFiles().front()).lastModified().toSecsSinceEpoch());
    return chosen;
}

// The list of backups to choose from, with "Another file…" for one saved elsewhere; the chosen
// one, or none.
std::optional<BackupFile> chooseBackup(const std::vector<BackupFile>& backups) {
    ModalWindow window(QStringLiteral("Win_Restore"));
    window.setWindowTitle(titleText(kRestoreTitle));
    window.setWindowIcon(pictureIcon(QStringLiteral("Restaura")));
    window.setFixedClientSize(640, 420);
    auto* text = new QLabel(
        backups.empty()
            ? backupsText(QT_TRANSLATE_NOOP("Backups", "There is no backup in %1 yet. Choose Another file… to put back "
                                                       "a backup saved elsewhere."))
                  .arg(qs(backupFolder().string()))
            : backupsText(QT_TRANSLATE_NOOP("Backups", "Choose the backup to put back. The register as it is now is "
                                                       "backed up first, so nothing is lost.")),
        &window);
    text->setGeometry(15, 10, 610, 40);
    text->setWordWrap(true);
    auto* grid = new QTableWidget(static_cast<int>(backups.size()), 5, &window);
    grid->setObjectName(QStringLiteral("Grid_Backups"));
    grid->setGeometry(15, 55, 610, 300);
    grid->setHorizontalHeaderLabels({backupsText(QT_TRANSLATE_NOOP("Backups", "Date and time")),
                                     backupsText(QT_TRANSLATE_NOOP("Backups", "Associates")),
                                     backupsText(QT_TRANSLATE_NOOP("Backups", "Activities")),
                                     backupsText(QT_TRANSLATE_NOOP("Backups", "Users")),
                                     backupsText(QT_TRANSLATE_NOOP("Backups", "Size"))});
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int r = 0; r < static_cast<int>(backups.size()); ++r) {
        const BackupFile& b = backups[static_cast<size_t>(r)];
        const FileCheck c = countRecords(b.path);
        const std::string cells[] = {stampText(b.stamp), counted(c.associates), counted(c.activities), counted(c.users),
                                     sizeText(b.size)};
        for (int col = 0; col < 5; ++col) {
            auto* item = new QTableWidgetItem(qs(cells[col]));
            item->setTextAlignment(col == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, col, item);
        }
    }
    grid->selectRow(0);
    auto* restore = new QPushButton(backupsText(QT_TRANSLATE_NOOP("Backups", "Restore")), &window);
    restore->setObjectName(QStringLiteral("BTN_Restore"));
    restore->setIcon(pictureIcon(QStringLiteral("Restaura")));
    restore->setGeometry(405, 370, 110, 36);
    auto* cancel = new QPushButton(backupsText(QT_TRANSLATE_NOOP("Backups", "Cancel")), &window);
    cancel->setObjectName(QStringLiteral("BTN_Cancel"));
    cancel->setIcon(pictureIcon(QStringLiteral("Cancela")));
    cancel->setGeometry(525, 370, 100, 36);
    auto* other = new QPushButton(backupsText(QT_TRANSLATE_NOOP("Backups", "&Another file…")), &window);
    other->setObjectName(QStringLiteral("BTN_OtherFile"));
    other->setGeometry(15, 370, 150, 36);
    std::optional<BackupFile> chosen;
    auto choose = [&] {
        const int row = grid->currentRow();
        if (row >= 0 && row < static_cast<int>(backups.size()))
            chosen = backups[static_cast<size_t>(row)];
        window.release();
    };
    setEnterAction(grid, choose);
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &window, choose);
    QObject::connect(restore, &QPushButton::clicked, &window, choose);
    QObject::connect(other, &QPushButton::clicked, &window, [&] {
        // The list stays open when the file dialog is cancelled.
        if ((chosen = chooseBackupFile(&window)))
            window.release();
    });
    window.setCancelButton(cancel);
    if (backups.empty()) {
        restore->setEnabled(false);
        setTabChain({other, cancel, grid});
    } else {
        setTabChain({grid, restore, other, cancel});
    }
    window.run();
    return chosen;
}

} // namespace

namespace {

// The file's backups and checks have nothing to work on when the register is on a server, which
// keeps its own; says so, for the menu's commands.
bool keptOnServer(const char* title) {
    if (!registerOnServer())
        return false;
    msgInfo(REG_TR_NOOP("Messages",
                        "The register is kept on the database server, not in a file on this computer: it "
                        "is backed up and checked there (with pg_dump, by whoever looks after the server)."),
            title);
    return true;
}

} // namespace

namespace {

// The newest good backup (each checked in full when `thorough`) and what it holds, looked for
// under a progress window.
std::optional<BackupFile> lookForGoodBackup(bool thorough, FileCheck& counts) {
    ProgressWindow progress(titleText(kDamagedTitle),
                            backupsText(QT_TRANSLATE_NOOP("Backups", "Looking for a backup in good order…")));
    std::optional<BackupFile> good = newestGoodBackup(progress.callback(), thorough);
    if (good)
        counts = countRecords(good->path);
    return good;
}

} // namespace

bool checkRegisterAtStartUp() {
    // Files an older version made, or copied in by hand, open to every account on the computer;
    // once narrowed, the next start finds nothing to say.
    if (keepRegisterFilesPrivate(!registerOnServer()).worthTelling())
        msgInfo(REG_TR_NOOP("Messages", "The register and its backups could be read by other accounts on this "
                                        "computer; they are now kept for your account only."),
                kCheckTitle);
    if (registerOnServer())
        return true;
    // Checked at every start, not only after a crash: a file damaged while the program was not
    // running (a disk fault, a copy cut short) would otherwise be used and written to. The quick
    // check takes about a third of a second at a million associates.
    const bool crashed = !lastSessionEndedCleanly() || journalLeftBehind();
    FileCheck check;
    {
        ProgressWindow progress(
            titleText(kCheckTitle),
            crashed ? backupsText(QT_TRANSLATE_NOOP(
                          "Backups", "The program did not end properly last time: checking the register…"))
                    : backupsText(QT_TRANSLATE_NOOP("Backups", "Checking the register…")));
        check = checkRegisterAtStart(progress.callback());
    }
    if (check.ok())
        return true;
    const std::string damaged = translatedWith(
        kMessageContext, REG_TR_NOOP("Messages", "The register %1 cannot be used:\n%2.\nIt has not been changed."),
        {kRegisterFileName, check.problem});
    FileCheck goodCounts;
    const std::optional<BackupFile> good = lookForGoodBackup(false, goodCounts);
    if (!good) {
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "%1\n\nThere is no backup in good order to put back. The "
                                                       "program will end.\nDo not delete the register: ask for help "
                                                       "to rescue it."),
                               damaged),
                kDamagedTitle, check.details);
        return false;
    }
    const bool restore = msgChoose(
        translatedWith(kMessageContext,
                       REG_TR_NOOP("Messages", "%1\n\nThe newest backup in good order is of %2:\n%3. What was "
                                               "entered after it is not in it.\nThe damaged register is kept beside "
                                               "it, under a name that says so,\nfor whoever can rescue what it "
                                               "holds.\n\nPut that backup back, or end the program?"),
                       {damaged, stampText(good->stamp), contents(goodCounts)}),
        kDamagedTitle, REG_TR_NOOP("Messages", "Restore the backup"), REG_TR_NOOP("Messages", "End the program"));
    if (!restore)
        return false;
    SafetyOutcome out;
    {
        ProgressWindow progress(titleText(kDamagedTitle),
                                backupsText(QT_TRANSLATE_NOOP("Backups", "Putting the backup back…")));
        out = replaceDamagedRegister(good->path, progress.callback());
    }
    if (!out.ok()) {
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "The backup could not be put back: %1.\nThe damaged register "
                                                       "has not been changed. The program will end."),
                               out.problem),
                kDamagedTitle);
        return false;
    }
    msgInfo(translatedWith(kMessageContext,
                           REG_TR_NOOP("Messages", "The backup of %1 was put back. The damaged register is kept "
                                                   "beside it."),
                           stampText(good->stamp)) +
                backupsUsersNote(),
            kDamagedTitle);
    return true;
}

namespace {

// The full check under way, the connection it checks, and what came of it.
std::unique_ptr<BackgroundCheck> gCheck;
std::uint64_t gCheckedConnection = 0;
std::string gDamage;        // the full check's finding, in a clerk's words; "" while none
std::string gDamageDetails; // what SQLite found, shown behind the message's details
bool gDamageTold = false;   // the clerk was told of it
bool gOfferDue = false;     // the newest good backup is to be offered once the main window is free
bool gInsideOffer = false;  // a message of the offer is open: the timer does not start another
QTimer* gCheckTimer = nullptr;

// The newest backup that passes the full check offered in place of the damaged register, which is
// closed, set aside and replaced (replaceDamagedRegister) when the clerk agrees.
void offerBackupForDamage() {
    const std::string damaged = translatedWith(
        kMessageContext,
        REG_TR_NOOP("Messages", "The register %1 is damaged:\n%2.\nNothing more is written to it in this session."),
        {kRegisterFileName, gDamage});
    FileCheck goodCounts;
    const std::optional<BackupFile> good = lookForGoodBackup(true, goodCounts);
    if (!good) {
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "%1\n\nThere is no backup in good order to put back.\nDo not "
                                                       "delete the register: ask for help to rescue it."),
                               damaged),
                kDamagedTitle, gDamageDetails);
        return;
    }
    const bool restore = msgChoose(
        translatedWith(kMessageContext,
                       REG_TR_NOOP("Messages", "%1\n\nThe newest backup in good order is of %2:\n%3. What was "
                                               "entered after it is not in it.\nThe damaged register is kept beside "
                                               "it, under a name that says so,\nfor whoever can rescue what it "
                                               "holds.\n\nPut that backup back now?"),
                       {damaged, stampText(good->stamp), contents(goodCounts)}),
        kDamagedTitle, REG_TR_NOOP("Messages", "Restore the backup"), REG_TR_NOOP("Messages", "Not now"));
    if (!restore)
        return;
    const std::string user = sessionUser();
    resetMyDatabaseForTests(); // the register closed, so that it can be set aside
    SafetyOutcome out;
    {
        ProgressWindow progress(titleText(kDamagedTitle),
                                backupsText(QT_TRANSLATE_NOOP("Backups", "Putting the backup back…")));
        out = replaceDamagedRegister(good->path, progress.callback());
    }
    if (!MYDATABASE() || !out.ok()) {
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "The backup could not be put back: %1.\nThe damaged register "
                                                       "has not been changed. End the program and ask for help."),
                               out.problem),
                kDamagedTitle);
        return;
    }
    if (!user.empty())
        becomeCurrentUser(user); // the session goes on, with the role the register put in place gives
    gDamage.clear();
    gDamageDetails.clear();
    gKeepMark = false;
    msgInfo(translatedWith(kMessageContext,
                           REG_TR_NOOP("Messages", "The backup of %1 was put back. The damaged register is kept "
                                                   "beside it."),
                           stampText(good->stamp)) +
                backupsUsersNote(),
            kDamagedTitle);
}

// True when no window is open over the main one (a record form, a list, the login, a message):
// the register can then be closed and replaced without pulling records from under a window.
bool mainWindowFree() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QDialog*>(w))
            return false;
    return QApplication::activeModalWidget() == nullptr;
}

// The timer's look at the check: its finding told once, and the offer made once the main window
// is free (no record window or list open over it, whose records would go with the register).
void followBackgroundCheck() {
    if (gInsideOffer)
        return;
    if (gCheck) {
        const std::optional<FileCheck> result = gCheck->result();
        if (!result)
            return;
        gCheck.reset();
        DSQLite* d = MYDATABASE();
        // A register restored meanwhile is another register: its check was of what is gone.
        if (!result->ok() && d && d->oDb_ && d->oDb_->serial() == gCheckedConnection) {
            // The check's own words ("it is damaged") would only repeat the sentence they go into.
            gDamage =
                result->problem == kit().translate(kBackupsContext, "it is damaged")
                    ? kit().translate(kBackupsContext, REG_TR_NOOP("Backups", "the check made at every start found "
                                                                              "damage in it"))
                    : result->problem;
            gDamageDetails = result->details;
            gKeepMark = true;
            gOfferDue = true;
            noteDamageFound();
        }
    }
    if (gDamage.empty()) {
        gCheckTimer->stop();
        return;
    }
    const bool free = mainWindowFree();
    gInsideOffer = true;
    if (!gDamageTold && !free)
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "The register %1 is damaged: %2.\nNothing more is written to "
                                                       "it, so that nothing you enter is lost in it. What you typed "
                                                       "stays on the screen.\nClose the open windows: the program then "
                                                       "offers to put back the newest backup in good order."),
                               {kRegisterFileName, gDamage}),
                kDamagedTitle, gDamageDetails);
    gDamageTold = true;
    if (free && gOfferDue) {
        gOfferDue = false;
        offerBackupForDamage();
    }
    gInsideOffer = false;
    if (gDamage.empty() || !gOfferDue)
        gCheckTimer->stop();
}

} // namespace

void checkRegisterInBackground() {
    DSQLite* d = MYDATABASE();
    if (registerOnServer() || gCheck || !d || !d->oDb_)
        return;
    gDamage.clear();
    gDamageDetails.clear();
    gDamageTold = false;
    gOfferDue = false;
    gCheckedConnection = d->oDb_->serial();
    gCheck = std::make_unique<BackgroundCheck>(registerFile(), d->oDb_->damageMark());
    if (!gCheckTimer) {
        gCheckTimer = new QTimer(qApp);
        gCheckTimer->setObjectName(QStringLiteral("Timer_RegisterCheck"));
        QObject::connect(gCheckTimer, &QTimer::timeout, qApp, followBackgroundCheck);
        // A save refused for damage asks for the offer; it comes once the form is closed.
        setBackupOfferForDamage([] {
            gOfferDue = true;
            gDamageTold = true;
            if (gDamage.empty())
                gDamage = kit().translate(
                    kBackupsContext, REG_TR_NOOP("Backups", "it was found damaged while the program was using it"));
            gCheckTimer->start(100);
        });
    }
    gCheckTimer->start(100);
}

void startSession() {
    if (registerOnServer())
        return;
    gStarted = true;
    markSessionOpen();
    if (dailyBackupDue())
        backUpWithProgress(
            backupsText(QT_TRANSLATE_NOOP("Backups", "Backing up the register (the first backup of the day)…")));
}

void endSession() {
    if (!std::exchange(gStarted, false))
        return;
    gCheck.reset(); // the full check ends before the register is closed
    // A register found damaged is not backed up: its copy could pass the quick check of the
    // backups and be offered later as a good one.
    if (sessionWrote() && !gKeepMark)
        backUpWithProgress(backupsText(QT_TRANSLATE_NOOP("Backups", "Backing up the register…")));
    if (!gKeepMark)
        markSessionClosed();
}

void backUpNow() {
    DSQLite* d = MYDATABASE();
    if (!d || keptOnServer(REG_TR_NOOP("Messages", "Back Up the Register")))
        return;
    const std::string name = backupName(stampOf(backupNow()));
    const QString target = QFileDialog::getSaveFileName(
        activeWindowForMessages(), backupsText(QT_TRANSLATE_NOOP("Backups", "Back Up the Register To")),
        QDir::home().filePath(qs(name)), backupsText(QT_TRANSLATE_NOOP("Backups", "Register backups (*.Sqlite)")),
        nullptr, QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (target.isEmpty())
        return;
    // A copy outside the Backups folder may leave the computer, with every associate's personal
    // data in it: encrypting it is offered, and declining is the clerk's choice, made knowingly.
    fs::path file = ss(target);
    std::optional<std::string> passphrase;
    if (!insideBackupFolder(file) &&
        msgChoose(REG_TR_NOOP("Messages", "This copy goes outside the Backups folder and may leave this computer. "
                                          "Without a passphrase, anyone who holds the file can open it and read the "
                                          "associates' personal data.\nEncrypt the copy with a passphrase?"),
                  kBackupTitle, REG_TR_NOOP("Messages", "Encrypt"), REG_TR_NOOP("Messages", "Keep it plain"))) {
        passphrase = askPassphrase(
            kBackupTitle,
            kit().translate(kBackupsContext,
                            REG_TR_NOOP("Backups", "Choose the copy's passphrase (at least 8 characters) and type it "
                                                   "twice. Keep it apart from the copy: without it the copy cannot "
                                                   "be put back, and nobody can recover it.")),
            true);
        if (!passphrase)
            return;
        file = encryptedName(file);
    }
    SafetyOutcome out;
    FileCheck counted;
    {
        ProgressWindow progress(titleText(kBackupTitle),
                                backupsText(QT_TRANSLATE_NOOP("Backups", "Backing up the register…")));
        out = passphrase ? backupDatabaseEncrypted(d->oDb_.get(), file, *passphrase, progress.callback(), &counted)
                         : backupDatabase(d->oDb_.get(), file, progress.callback());
    }
    if (!out.ok()) {
        msgWarning(translatedWith(kMessageContext,
                                  REG_TR_NOOP("Messages", "The register could not be backed up to %1: %2.\nChoose "
                                                          "another place or name, and try again."),
                                  {file.string(), out.problem}),
                   kBackupTitle);
        return;
    }
    if (passphrase) {
        msgInfo(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "The register was backed up to %1 (%2), encrypted with its "
                                                       "passphrase.\nKeep the passphrase apart from the copy: without "
                                                       "it the copy cannot be put back."),
                               {file.string(), contents(counted)}),
                kBackupTitle);
        return;
    }
    msgInfo(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The register was backed up to %1 (%2)."),
                           {file.string(), contents(countRecords(file))}),
            kBackupTitle);
}

void restoreBackup() {
    if (keptOnServer(kRestoreTitle))
        return;
    std::optional<BackupFile> chosen = chooseBackup(listBackups(backupFolder()));
    if (!chosen)
        return;
    // An encrypted backup goes through a plain copy of it, on the way any backup goes; the copy is
    // removed when this command ends, however it ends.
    std::unique_ptr<DecryptedBackup> decrypted;
    if (isEncryptedBackup(chosen->path)) {
        const std::optional<std::string> passphrase = askPassphrase(
            kRestoreTitle,
            kit().translate(kBackupsContext, REG_TR_NOOP("Backups", "This backup is encrypted. Type its passphrase:")),
            false);
        if (!passphrase)
            return;
        {
            ProgressWindow progress(titleText(kRestoreTitle),
                                    backupsText(QT_TRANSLATE_NOOP("Backups", "Decrypting the backup…")));
            decrypted = std::make_unique<DecryptedBackup>(chosen->path, *passphrase);
        }
        const CryptResult& opened = decrypted->result();
        if (opened.outcome == CryptOutcome::WrongPassphraseOrDamaged) {
            msgStop(REG_TR_NOOP("Messages", "The passphrase is not right, or the file was changed or cut short. "
                                            "Nothing was restored."),
                    kRestoreTitle);
            return;
        }
        if (!opened.ok()) {
            msgStop(translatedWith(kMessageContext,
                                   REG_TR_NOOP("Messages", "The backup %1 could not be opened: %2.\nNothing was "
                                                           "restored."),
                                   {chosen->path.string(), cryptProblem(opened)}),
                    kRestoreTitle);
            return;
        }
        chosen->path = decrypted->file();
    }
    FileCheck check;
    {
        ProgressWindow progress(titleText(kRestoreTitle),
                                backupsText(QT_TRANSLATE_NOOP("Backups", "Checking the backup…")));
        check = checkRegisterFile(chosen->path, true, progress.callback());
    }
    if (!check.ok()) {
        msgStop(
            translatedWith(kMessageContext,
                           REG_TR_NOOP("Messages", "The backup of %1 cannot be put back: %2.\nNothing was changed."),
                           {stampText(chosen->stamp), check.problem}),
            kRestoreTitle);
        return;
    }
    ChangesSinceBackup changes;
    {
        ProgressWindow progress(titleText(kRestoreTitle),
                                backupsText(QT_TRANSLATE_NOOP("Backups", "Comparing the register with the backup…")));
        changes = changesSinceBackup(chosen->path);
    }
    if (!currentUsersPasswordGiven(
            translatedWith("Backups", REG_TR_NOOP("Backups", "The register will be replaced by the backup of %1 (%2)."),
                           {stampText(chosen->stamp), contents(check)}) +
            "\n" + whatARestoreTakesOut(changes) + "\n" +
            translatedWith("Backups",
                           REG_TR_NOOP("Backups", "The register as it is now is first kept as a backup in %1, where "
                                                  "this list shows it."),
                           backupFolder().string()))) {
        msgStop(REG_TR_NOOP("Messages", "The password was not given right. Nothing was changed."), kRestoreTitle);
        return;
    }
    SafetyOutcome out;
    {
        ProgressWindow progress(titleText(kRestoreTitle),
                                backupsText(QT_TRANSLATE_NOOP("Backups", "Putting the backup back…")));
        out = restoreRegister(chosen->path, progress.callback());
    }
    if (!out.ok()) {
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "The backup could not be put back: %1.\nNothing was changed."),
                               out.problem),
                kRestoreTitle);
        return;
    }
    const std::vector<BackupFile> now = listBackups(backupFolder());
    msgInfo(now.empty()
                ? translatedWith(kMessageContext,
                                 REG_TR_NOOP("Messages", "The backup of %1 was put back.\nThe register as it was "
                                                         "before is kept as the backup of now."),
                                 stampText(chosen->stamp))
                : translatedWith(kMessageContext,
                                 REG_TR_NOOP("Messages", "The backup of %1 was put back.\nThe register as it was "
                                                         "before is kept as the backup of %2."),
                                 {stampText(chosen->stamp), stampText(now.front().stamp)}),
            kRestoreTitle);
}

void checkRegisterNow() {
    if (keptOnServer(kCheckTitle))
        return;
    FileCheck check;
    {
        ProgressWindow progress(titleText(kCheckTitle),
                                backupsText(QT_TRANSLATE_NOOP("Backups", "Checking the register…")));
        check = checkRegisterFile(registerFile(), true, progress.callback());
    }
    if (check.ok()) {
        msgInfo(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The register is in good order: %1."),
                               contents(check)) +
                    (check.foreign.empty() ? std::string() : "\n\n" + foreignObjectsMessage(check.foreign)),
                kCheckTitle);
        return;
    }
    gKeepMark = true;
    noteDamageFound();
    msgStop(translatedWith(kMessageContext,
                           REG_TR_NOOP("Messages", "The register cannot be used safely: %1.\nDo not enter anything "
                                                   "more. End the program and start it again:\nit will offer to put "
                                                   "back the newest backup in good order."),
                           check.problem),
            kCheckTitle, check.details);
}

void moveToServer() {
    const char* const title = REG_TR_NOOP("Messages", "Move the Register to a Database Server");
    DSQLite* d = MYDATABASE();
    if (!d)
        return;
    if (registerOnServer()) {
        msgInfo(REG_TR_NOOP("Messages", "The register is already kept on a database server."), title);
        return;
    }
    bool ok = false;
    const QString typed = QInputDialog::getText(
        activeWindowForMessages(), titleText(title),
        QCoreApplication::translate("Server", "The database on the server to copy the register into (it must hold no "
                                              "register yet):\na postgresql:// address, or the name of a service of "
                                              "the service file."),
        QLineEdit::Normal, QStringLiteral("postgresql://"), &ok);
    if (!ok)
        return;
    const std::string entered = typed.toStdString();
    const std::string target(trimView(entered));
    const ServerTarget server = parseServerTarget(target);
    if (!server.readable) {
        msgStop(translatedWith(kMessageContext,
                               REG_TR_NOOP("Messages", "\"%1\" names no database server the program can read."),
                               target),
                title);
        return;
    }
    if (server.namesPassword) {
        msgStop(REG_TR_NOOP("Messages", "Leave the password out of the address: it is asked for, or read from the "
                                        "password file (~/.pgpass)."),
                title);
        return;
    }
    const DbConnection db = connectToServer(server, title, "");
    if (!db)
        return;
    MoveResult result;
    {
        ProgressWindow progress(titleText(title),
                                QCoreApplication::translate("Server", "Copying the register to the server…"));
        result = moveRegister(d->oDb_.get(), db.get(), progress.callback());
    }
    if (!result.ok) {
        msgStop(result.message + "\n\n" + moveSummary(result), title);
        return;
    }
    if (!msgYesNo(translatedWith(kMessageContext,
                                 REG_TR_NOOP("Messages", "The register was copied to the server, and the counts "
                                                         "agree:\n\n%1\nKeep the register on the server from the "
                                                         "next start of the program on? (The file stays where it is, "
                                                         "as it was.)"),
                                 moveSummary(result)),
                  title))
        return;
    ProgramSettings settings = readSettings(settingsFile());
    settings.registerTarget = {RegisterTarget::Server, target, "", server};
    if (const std::string why = writeSettings(settingsFile(), settings); !why.empty())
        msgStop(translatedWith(kMessageContext, REG_TR_NOOP("Messages", "The setting could not be saved: %1"), why),
                title);
    else
        msgInfo(REG_TR_NOOP("Messages", "From the next start on, the program opens the register on the server. Every "
                                        "user of this workstation then logs in with the users moved there."),
                title);
}

} // namespace reg
