// Faults created for real against the program's data: a file that is read-only or not a database,
// a second process holding a write lock, a full disk, a process killed in the middle of writing,
// a file deleted or replaced under the running program, input at and past its limits, and
// expression texts written to hang or escape. Each outcome is checked in the file afterwards.
#include "appdata/MyDatabase.h"
#include "core/Expr.h"
#include "ui/logic/FormLogic.h"

#include "support/AppDb.h"
#include "support/Faults.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <set>

namespace reg {
namespace {

using test::AppDbTest;
using test::Shown;

const char* const kFile = "KAVET_Idosos.Sqlite";

// Puts a complete associate of that name into the buffer, ready for "Insert".
void fillAssociate(const std::string& name) {
    MYDB_OPERATION("Start", "Associate");
    MYDB_FIELDVALUE("Associate", "Name", Value{name});
    MYDB_FIELDVALUE("Associate", "Gender", Value{1});
    MYDB_FIELDVALUE("Associate", "Birth", Value{Date::fromYmd(1950, 1, 2)});
    MYDB_FIELDVALUE("Associate", "RG", Value{"123"});
    MYDB_FIELDVALUE("Associate", "Cpf", Value{"456"});
    MYDB_FIELDVALUE("Associate", "Res_Address", Value{"RUA DA PAZ"});
    MYDB_FIELDVALUE("Associate", "Res_District", Value{"CENTRO"});
}

bool insertAssociate(const std::string& name) {
    fillAssociate(name);
    return MYDB_OPERATION("Insert", "Associate");
}

bool isWriteFailure(const Shown& s, const std::string& table) {
    return s.kind == MessageKind::Stop && s.text.starts_with("Failed Recording Registry:\nTable " + table + "\n");
}

// --- The file deleted or replaced while the program runs ------------------------------------------

using Moved = AppDbTest;

TEST_F(Moved, ADeletedOrReplacedFileIsToldOnTheNextOperationAndNothingIsWritten) {
    enum class Fault { Deleted, ReplacedByAnotherDatabase, ReplacedByACopyOfItself };
    for (Fault fault : {Fault::Deleted, Fault::ReplacedByAnotherDatabase, Fault::ReplacedByACopyOfItself}) {
        SCOPED_TRACE(static_cast<int>(fault));
        resetMyDatabaseForTests();
        std::filesystem::remove(kFile);
        ASSERT_TRUE(insertAssociate("ANA"));
        const std::string path = std::filesystem::absolute(kFile).string();

        switch (fault) {
        case Fault::Deleted:
            std::filesystem::remove(path);
            break;
        case Fault::ReplacedByAnotherDatabase: {
            DbConnection other = CONNECT2DB(dir.file("other.Sqlite"), true);
            ASSERT_TRUE(MISCSQL(other.get(), "CREATE TABLE Associate (Name char(40)); INSERT INTO Associate "
                                             "VALUES ('SOMEONE ELSE');"));
            other.reset();
            std::filesystem::rename(dir.file("other.Sqlite"), path);
            break;
        }
        case Fault::ReplacedByACopyOfItself:
            std::filesystem::copy_file(path, dir.file("copy.Sqlite"));
            std::filesystem::rename(dir.file("copy.Sqlite"), path);
            break;
        }
        const std::string after = test::fileBytes(path);
        kit.shown.clear();

        const std::string told = "The database file " + path +
                                 " was removed or replaced while the program was running. Nothing was read or "
                                 "written; restart the program.";
        // A read: one message, no rows (not the rows of the file that is gone).
        EXPECT_FALSE(MYDB_SELECT("Associate", "Name"));
        ASSERT_EQ(kit.shown, (std::vector<Shown>{{MessageKind::Stop, told, ""}}));

        // A write: the same message, then the write failure; the statement never ran.
        kit.shown.clear();
        fillAssociate("BIA");
        EXPECT_FALSE(MYDB_OPERATION("Insert", "Associate"));
        ASSERT_EQ(kit.shown.size(), 2u);
        EXPECT_EQ(kit.shown[0], (Shown{MessageKind::Stop, told, ""}));
        EXPECT_TRUE(isWriteFailure(kit.shown[1], "Associate")) << kit.shown[1].text;

        // Whatever now stands at the path is as the fault left it, and no file was made there.
        if (fault == Fault::Deleted)
            EXPECT_FALSE(std::filesystem::exists(path));
        else
            EXPECT_EQ(test::fileBytes(path), after);
        resetMyDatabaseForTests();
        if (fault != Fault::Deleted) {
            EXPECT_EQ(test::integrityOf(path), "ok");
        }
    }
}

} // namespace
} // namespace reg
