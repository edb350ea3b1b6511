// The audit trail's windows: the browse over Audit_Trail, by the column chosen, or one record's.
#include "ui/AuditWindow.h"

#include "appdata/Audit.h"
#include "appdata/MyDatabase.h"
#include "appdata/Roles.h"
#include "kit/ModalWindow.h"
#include "kit/QtKit.h"
#include "ui/Rot_Grid.h"

#include <QCoreApplication>
#include <QInputDialog>

namespace reg {

namespace {

// The columns the trail is looked up by, with the words the choice shows them by.
struct LookUp {
    const char* column;
    const char* words;
};
constexpr LookUp kLookUps[] = {
    {"At", QT_TRANSLATE_NOOP("Audit", "When it was done")},
    {"Login", QT_TRANSLATE_NOOP("Audit", "User")},
    {"Action", QT_TRANSLATE_NOOP("Audit", "Action")},
    {"Record_Key", QT_TRANSLATE_NOOP("Audit", "Record (an associate's registration number, a user's name)")},
    {"Details", QT_TRANSLATE_NOOP("Audit", "Details (a name, a value)")},
};

QString translated(const char* text) {
    return QCoreApplication::translate("Audit", text);
}

} // namespace

void showAuditTrail() {
    if (!allowedOrTold(Command::Audit))
        return;
    QStringList choices;
    for (const LookUp& l : kLookUps)
        choices << translated(l.words);
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(activeWindowForMessages(), translated(QT_TRANSLATE_NOOP("Audit", "Audit Trail")),
                              translated(QT_TRANSLATE_NOOP("Audit", "Look the trail up by:")), choices, 0, false, &ok);
    if (!ok)
        return;
    const qsizetype at = choices.indexOf(chosen);
    ROT_GRID(kAuditTable, std::nullopt, "", kLookUps[at < 0 ? 0 : at].column);
}

void showRecordHistory(const std::string& table, const std::string& key) {
    ROT_GRID(kAuditTable, std::vector<std::string>{"Entry", "At", "Login", "Workstation", "Action", "Details"},
             historyCondition(table, key), "Entry");
}

} // namespace reg
