// The register's safety on the screen.
#include "ui/Safety.h"

#include "appdata/BackgroundCheck.h"
#include "appdata/Backups.h"
#include "appdata/MoveRegister.h"
#include "appdata/MyDatabase.h"
#include "appdata/Settings.h"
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

bool gStarted = false;
bool gKeepMark = false; // a damage found in this session: the next start checks again

const char* const kBackupTitle = "Backup";
const char* const kRestoreTitle = "Restore a Backup";
const char* const kCheckTitle = "Check the Register";
const char* const kDamagedTitle = "Damaged Register";

std::string counted(std::optional<std::int64_t> n) {
    if (!n)
        return "?";
    std::string digits = std::to_string(*n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += '.';
        out += digits[i];
    }
    return out;
}

std::string contents(const FileCheck& c) {
    auto of = [](std::optional<std::int64_t> n, const char* one, const char* many) {
        return counted(n) + " " + (n == 1 ? one : many);
    };
    return of(c.associates, "associate", "associates") + ", " + of(c.activities, "activity", "activities") + " and " +
           of(c.users, "user", "users");
}

// "2 associates were added, 1 changed and 1 removed": the counts that are not 0, the noun with the
// first.
std::string changeCounts(const TableChanges& c, const char* one, const char* many) {
    const std::pair<std::int64_t, const char*> each[] = {
        {c.added, "added"}, {c.changed, "changed"}, {c.removed, "removed"}};
    std::vector<std::string> parts;
    for (const auto& [n, what] : each)
        if (n > 0) {
            const std::string noun = n == 1 ? std::string(" ") + one + " was" : std::string(" ") + many + " were";
            parts.push_back(counted(n) + (parts.empty() ? noun : "") + " " + what);
        }
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return out;
}

// What putting a backup back takes out of the register, for the confirmation: the associates and
// activities entered, changed or removed since the backup, when the register was last changed
// (the time its file keeps: changes and removals carry no date of their own), and the users,
// who stay.
std::string whatARestoreTakesOut(const ChangesSinceBackup& c) {
    std::string out;
    if (!c.ok()) {
        out = "What was entered since that backup could not be counted: " + c.problem +
              ". Whatever was entered, changed or removed since then will be as it was in the backup.";
    } else if (!c.associates.any() && !c.activities.any()) {
        out = "No associate and no activity was entered, changed or removed since that backup.";
    } else {
        std::string counts;
        if (c.associates.any())
            counts = changeCounts(c.associates, "associate", "associates");
        if (c.activities.any())
            counts += (counts.empty() ? "" : "; ") + changeCounts(c.activities, "activity", "activities");
        out = "Since that backup, " + counts +
              ": putting it back takes what was added or changed since then out of the register, and brings back "
              "what was removed. The register was last changed on " +
              stampText(stampOf(c.lastWritten)) + " (the time its file was last written).";
    }
    out += c.ok() && c.users.any() ? "\nThe users stay as they are now, with their passwords (" +
                                         changeCounts(c.users, "user", "users") + " since that backup)."
                                   : "\nThe users stay as they are now, with their passwords.";
    return out;
}

// After a damaged register was replaced: whose users the register has now, when they are the backup's.
std::string backupsUsersNote() {
    return replacementHasBackupsUsers() ? "\nThe users of the damaged register could not be read: the users and "
                                          "their passwords are those of the backup."
                                        : "";
}

std::string sizeText(std::uintmax_t bytes) {
    char text[32];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024 * 1024));
    else
        std::snprintf(text, sizeof text, "%.0f KB", double(bytes) / 1024);
    std::string s = text;
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

// A backup with its progress window; false after one message saying why it failed.
bool backUpWithProgress(const std::string& why) {
    ProgressWindow progress(QString::fromUtf8(kBackupTitle), qs("Backing up the register" + why + "…"));
    const SafetyOutcome out = backupRegister(progress.callback());
    if (out.ok())
        return true;
    msgWarning("The register could not be backed up: " + out.problem +
                   ".\nThe register itself is unchanged and nothing you entered is lost.\n"
                   "Free some room on the disk, or ask for help, so that the next backup succeeds.",
               kBackupTitle);
    return false;
}

// The password of the user logged in, asked in a small window; true when it was typed right.
bool currentUsersPasswordGiven(const std::string& why) {
    ModalWindow window(QStringLiteral("Win_Password"));
    window.setWindowTitle(QString::fromUtf8(kRestoreTitle));
    window.setWindowIcon(pictureIcon(QStringLiteral("ORQ")));
    auto* text = new QLabel(qs(why + "\nType your password, " + _CURRENTUSER_ + ":"), &window);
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
    auto* ok = new QPushButton(QStringLiteral("Ok"), &window);
    ok->setObjectName(QStringLiteral("BTN_Ok"));
    ok->setGeometry(width - 170, height + 55, 90, 32);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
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

// A backup saved elsewhere ("Back up now" to a pen drive, another folder), chosen in a file dialog
// of the program's own (found by its name, typed into as any window); none when the clerk cancels.
// Its moment is the one its name carries, else its file's last write.
std::optional<BackupFile> chooseBackupFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Restore a Backup From"), QDir::homePath(),
                       QStringLiteral("Register backups (*.Sqlite);;All files (*)"));
    dialog.setObjectName(QStringLiteral("Dlg_BackupFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const fs::path file = ss(dialog.selectedFiles().front());
    std::error_code ec;
    BackupFile chosen{file, {}, fs::file_size(file, ec)};
    if (const std::optional<Stamp> named = stampOfBackupName(file.filename().string()))
        chosen.stamp = *named;
    else
        chosen.stamp = stampOf(QFileInfo(dialog.selectedFiles().front()).lastModified().toSecsSinceEpoch());
    return chosen;
}

// The list of backups to choose from, with "Another file…" for one saved elsewhere; the chosen
// one, or none.
std::optional<BackupFile> chooseBackup(const std::vector<BackupFile>& backups) {
    ModalWindow window(QStringLiteral("Win_Restore"));
    window.setWindowTitle(QString::fromUtf8(kRestoreTitle));
    window.setWindowIcon(pictureIcon(QStringLiteral("Restaura")));
    window.setFixedClientSize(640, 420);
    auto* text = new QLabel(
        backups.empty()
            ? qs("There is no backup in " + backupFolder().string() +
                 " yet. Choose Another file… to put back a backup saved elsewhere.")
            : QStringLiteral("Choose the backup to put back. The register as it is now is backed up first, so nothing "
                             "is lost."),
        &window);
    text->setGeometry(15, 10, 610, 40);
    text->setWordWrap(true);
    auto* grid = new QTableWidget(static_cast<int>(backups.size()), 5, &window);
    grid->setObjectName(QStringLiteral("Grid_Backups"));
    grid->setGeometry(15, 55, 610, 300);
    grid->setHorizontalHeaderLabels({QStringLiteral("Date and time"), QStringLiteral("Associates"),
                                     QStringLiteral("Activities"), QStringLiteral("Users"), QStringLiteral("Size")});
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
    auto* restore = new QPushButton(QStringLiteral("Restore"), &window);
    restore->setObjectName(QStringLiteral("BTN_Restore"));
    restore->setIcon(pictureIcon(QStringLiteral("Restaura")));
    restore->setGeometry(405, 370, 110, 36);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
    cancel->setObjectName(QStringLiteral("BTN_Cancel"));
    cancel->setIcon(pictureIcon(QStringLiteral("Cancela")));
    cancel->setGeometry(525, 370, 100, 36);
    auto* other = new QPushButton(QStringLiteral("&Another file…"), &window);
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
    msgInfo("The register is kept on the database server, not in a file on this computer: it is backed up and "
            "checked there (with pg_dump, by whoever looks after the server).",
            title);
    return true;
}

} // namespace

namespace {

// The newest good backup (each checked in full when `thorough`) and what it holds, looked for
// under a progress window.
std::optional<BackupFile> lookForGoodBackup(bool thorough, FileCheck& counts) {
    ProgressWindow progress(QString::fromUtf8(kDamagedTitle), QStringLiteral("Looking for a backup in good order…"));
    std::optional<BackupFile> good = newestGoodBackup(progress.callback(), thorough);
    if (good)
        counts = countRecords(good->path);
    return good;
}

} // namespace

bool checkRegisterAtStartUp() {
    if (registerOnServer())
        return true;
    // Checked at every start, not only after a crash: a file damaged while the program was not
    // running (a disk fault, a copy cut short) would otherwise be used and written to. The quick
    // check takes about a third of a second at a million associates.
    const bool crashed = !lastSessionEndedCleanly() || journalLeftBehind();
    FileCheck check;
    {
        ProgressWindow progress(
            QString::fromUtf8(kCheckTitle),
            crashed ? QStringLiteral("The program did not end properly last time: checking the register…")
                    : QStringLiteral("Checking the register…"));
        check = checkRegisterAtStart(progress.callback());
    }
    if (check.ok())
        return true;
    const std::string damaged = "The register " + std::string(kRegisterFileName) + " cannot be used:\n" +
                                check.problem + ".\nIt has not been changed.";
    FileCheck goodCounts;
    const std::optional<BackupFile> good = lookForGoodBackup(false, goodCounts);
    if (!good) {
        msgStop(damaged + "\n\nThere is no backup in good order to put back. The program will end.\n"
                          "Do not delete the register: ask for help to rescue it.",
                kDamagedTitle, check.details);
        return false;
    }
    const bool restore = msgChoose(
        damaged + "\n\nThe newest backup in good order is of " + stampText(good->stamp) + ":\n" + contents(goodCounts) +
            ". What was entered after it is not in it.\n"
            "The damaged register is kept beside it, under a name that says so,\n"
            "for whoever can rescue what it holds.\n\nPut that backup back, or end the program?",
        kDamagedTitle, "Restore the backup", "End the program");
    if (!restore)
        return false;
    SafetyOutcome out;
    {
        ProgressWindow progress(QString::fromUtf8(kDamagedTitle), QStringLiteral("Putting the backup back…"));
        out = replaceDamagedRegister(good->path, progress.callback());
    }
    if (!out.ok()) {
        msgStop("The backup could not be put back: " + out.problem +
                    ".\nThe damaged register has not been changed. The program will end.",
                kDamagedTitle);
        return false;
    }
    msgInfo("The backup of " + stampText(good->stamp) + " was put back. The damaged register is kept beside it." +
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
    const std::string damaged = "The register " + std::string(kRegisterFileName) + " is damaged:\n" + gDamage +
                                ".\nNothing more is written to it in this session.";
    FileCheck goodCounts;
    const std::optional<BackupFile> good = lookForGoodBackup(true, goodCounts);
    if (!good) {
        msgStop(damaged + "\n\nThere is no backup in good order to put back.\n"
                          "Do not delete the register: ask for help to rescue it.",
                kDamagedTitle, gDamageDetails);
        return;
    }
    const bool restore = msgChoose(damaged + "\n\nThe newest backup in good order is of " + stampText(good->stamp) +
                                       ":\n" + contents(goodCounts) +
                                       ". What was entered after it is not in it.\n"
                                       "The damaged register is kept beside it, under a name that says so,\n"
                                       "for whoever can rescue what it holds.\n\nPut that backup back now?",
                                   kDamagedTitle, "Restore the backup", "Not now");
    if (!restore)
        return;
    resetMyDatabaseForTests(); // the register closed, so that it can be set aside
    SafetyOutcome out;
    {
        ProgressWindow progress(QString::fromUtf8(kDamagedTitle), QStringLiteral("Putting the backup back…"));
        out = replaceDamagedRegister(good->path, progress.callback());
    }
    if (!MYDATABASE() || !out.ok()) {
        msgStop("The backup could not be put back: " + out.problem +
                    ".\nThe damaged register has not been changed. End the program and ask for help.",
                kDamagedTitle);
        return;
    }
    gDamage.clear();
    gDamageDetails.clear();
    gKeepMark = false;
    msgInfo("The backup of " + stampText(good->stamp) + " was put back. The damaged register is kept beside it." +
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
            gDamage = result->problem == "it is damaged" ? "the check made at every start found damage in it"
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
        msgStop("The register " + std::string(kRegisterFileName) + " is damaged: " + gDamage +
                    ".\nNothing more is written to it, so that nothing you enter is lost in it. What you "
                    "typed stays on the screen.\nClose the open windows: the program then offers to put back "
                    "the newest backup in good order.",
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
                gDamage = "it was found damaged while the program was using it";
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
        backUpWithProgress(" (the first backup of the day)");
}

void endSession() {
    if (!std::exchange(gStarted, false))
        return;
    gCheck.reset(); // the full check ends before the register is closed
    // A register found damaged is not backed up: its copy could pass the quick check of the
    // backups and be offered later as a good one.
    if (sessionWrote() && !gKeepMark)
        backUpWithProgress("");
    if (!gKeepMark)
        markSessionClosed();
}

void backUpNow() {
    DSQLite* d = MYDATABASE();
    if (!d || keptOnServer("Back Up the Register"))
        return;
    const std::string name = backupName(stampOf(backupNow()));
    const QString target =
        QFileDialog::getSaveFileName(activeWindowForMessages(), QStringLiteral("Back Up the Register To"),
                                     QDir::home().filePath(qs(name)), QStringLiteral("Register backups (*.Sqlite)"),
                                     nullptr, QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    if (target.isEmpty())
        return;
    SafetyOutcome out;
    {
        ProgressWindow progress(QString::fromUtf8(kBackupTitle), QStringLiteral("Backing up the register…"));
        out = backupDatabase(d->oDb_.get(), ss(target), progress.callback());
    }
    if (!out.ok()) {
        msgWarning("The register could not be backed up to " + ss(target) + ": " + out.problem +
                       ".\nChoose another place or name, and try again.",
                   kBackupTitle);
        return;
    }
    msgInfo("The register was backed up to " + ss(target) + " (" + contents(countRecords(ss(target))) + ").",
            kBackupTitle);
}

void restoreBackup() {
    if (keptOnServer(kRestoreTitle))
        return;
    const std::optional<BackupFile> chosen = chooseBackup(listBackups(backupFolder()));
    if (!chosen)
        return;
    FileCheck check;
    {
        ProgressWindow progress(QString::fromUtf8(kRestoreTitle), QStringLiteral("Checking the backup…"));
        check = checkRegisterFile(chosen->path, true, progress.callback());
    }
    if (!check.ok()) {
        msgStop("The backup of " + stampText(chosen->stamp) + " cannot be put back: " + check.problem +
                    ".\nNothing was changed.",
                kRestoreTitle);
        return;
    }
    ChangesSinceBackup changes;
    {
        ProgressWindow progress(QString::fromUtf8(kRestoreTitle),
                                QStringLiteral("Comparing the register with the backup…"));
        changes = changesSinceBackup(chosen->path);
    }
    if (!currentUsersPasswordGiven("The register will be replaced by the backup of " + stampText(chosen->stamp) + " (" +
                                   contents(check) + ").\n" + whatARestoreTakesOut(changes) +
                                   "\nThe register as it is now is first kept as a backup in " +
                                   backupFolder().string() + ", where this list shows it.")) {
        msgStop("The password was not given right. Nothing was changed.", kRestoreTitle);
        return;
    }
    SafetyOutcome out;
    {
        ProgressWindow progress(QString::fromUtf8(kRestoreTitle), QStringLiteral("Putting the backup back…"));
        out = restoreRegister(chosen->path, progress.callback());
    }
    if (!out.ok()) {
        msgStop("The backup could not be put back: " + out.problem + ".\nNothing was changed.", kRestoreTitle);
        return;
    }
    const std::vector<BackupFile> now = listBackups(backupFolder());
    msgInfo("The backup of " + stampText(chosen->stamp) + " was put back.\nThe register as it was before is kept as " +
                "the backup of " + (now.empty() ? std::string("now") : stampText(now.front().stamp)) + ".",
            kRestoreTitle);
}

void checkRegisterNow() {
    if (keptOnServer(kCheckTitle))
        return;
    FileCheck check;
    {
        ProgressWindow progress(QString::fromUtf8(kCheckTitle), QStringLiteral("Checking the register…"));
        check = checkRegisterFile(registerFile(), true, progress.callback());
    }
    if (check.ok()) {
        msgInfo("The register is in good order: " + contents(check) + "." +
                    (check.foreign.empty() ? std::string() : "\n\n" + foreignObjectsMessage(check.foreign)),
                kCheckTitle);
        return;
    }
    gKeepMark = true;
    noteDamageFound();
    msgStop("The register cannot be used safely: " + check.problem +
                ".\nDo not enter anything more. End the program and start it again:\n"
                "it will offer to put back the newest backup in good order.",
            kCheckTitle, check.details);
}

void moveToServer() {
    const char* const title = "Move the Register to a Database Server";
    DSQLite* d = MYDATABASE();
    if (!d)
        return;
    if (registerOnServer()) {
        msgInfo("The register is already kept on a database server.", title);
        return;
    }
    bool ok = false;
    const QString typed = QInputDialog::getText(
        activeWindowForMessages(), QString::fromUtf8(title),
        QStringLiteral("The database on the server to copy the register into (it must hold no register yet):\n"
                       "a postgresql:// address, or the name of a service of the service file."),
        QLineEdit::Normal, QStringLiteral("postgresql://"), &ok);
    if (!ok)
        return;
    const std::string entered = typed.toStdString();
    const std::string target(trimView(entered));
    const ServerTarget server = parseServerTarget(target);
    if (!server.readable) {
        msgStop("\"" + target + "\" names no database server the program can read.", title);
        return;
    }
    if (server.namesPassword) {
        msgStop("Leave the password out of the address: it is asked for, or read from the password file (~/.pgpass).",
                title);
        return;
    }
    const DbConnection db = connectToServer(server, title, "");
    if (!db)
        return;
    MoveResult result;
    {
        ProgressWindow progress(QString::fromUtf8(title), QStringLiteral("Copying the register to the server…"));
        result = moveRegister(d->oDb_.get(), db.get(), progress.callback());
    }
    if (!result.ok) {
        msgStop(result.message + "\n\n" + moveSummary(result), title);
        return;
    }
    if (!msgYesNo("The register was copied to the server, and the counts agree:\n\n" + moveSummary(result) +
                      "\nKeep the register on the server from the next start of the program on? (The file stays "
                      "where it is, as it was.)",
                  title))
        return;
    ProgramSettings settings = readSettings(settingsFile());
    settings.registerTarget = {RegisterTarget::Server, target, "", server};
    if (const std::string why = writeSettings(settingsFile(), settings); !why.empty())
        msgStop("The setting could not be saved: " + why, title);
    else
        msgInfo("From the next start on, the program opens the register on the server. Every user of this "
                "workstation then logs in with the users moved there.",
                title);
}

} // namespace reg
