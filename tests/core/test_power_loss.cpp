// A save reported as done survives a power cut. The register is opened by the program's own path
// over a VFS that keeps what the disk would still hold (each file as of its last sync, the folder's
// files as of its last sync); a loop of saves through the record operations is "cut" at random
// points and just after each save returns; each cut's disk is rebuilt in a folder of its own and
// opened with a connection of the test's own, which must find every save reported by then and a
// file in good order.
#include "appdata/MyDatabase.h"
#include "support/AppDb.h"
#include "support/PowerCutVfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>
#include <set>

namespace reg {
namespace {

// One save of the loop: a new associate, or a new district for an earlier one.
struct Save {
    bool insert = true;
    std::string name;     // of the associate inserted
    size_t target = 0;    // for an update: the index of the save that inserted the associate
    std::string district; // for an update: the district written
};

// A disk as a cut left it, and how many saves had been reported done by then.
struct Cut {
    test::PowerCutVfs::Disk disk;
    size_t savesDone = 0;
    bool justAfterSave = false; // taken as the save returned, not inside one
};

// What a fresh connection finds in a rebuilt register: SQLite's check, then each associate's
// district by name.
struct Found {
    std::string integrity;
    std::map<std::string, std::string> districtOf;
};

Found readBack(const std::filesystem::path& file) {
    Found found;
    sqlite3* db = nullptr;
    // The plain unix VFS: the journal a cut left beside the file is rolled back here, as at the
    // program's next start.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
        found.integrity = sqlite3_errmsg(db);
        sqlite3_close(db);
        return found;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        found.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    else
        found.integrity = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT Name, Res_District FROM Associate", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            found.districtOf[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return found;
}

// Why the register rebuilt from `cut` lacks a save reported done ("" when it lacks none). A save
// in flight at the cut may be there or not; an update's district may be that of a later update
// of the same associate, which was in flight.
std::string lostSave(const Found& found, const std::vector<Save>& saves, size_t savesDone) {
    if (found.integrity != "ok")
        return "integrity_check: " + found.integrity;
    for (size_t i = 0; i < savesDone; ++i) {
        const Save& s = saves[i];
        const std::string& name = s.insert ? s.name : saves[s.target].name;
        auto at = found.districtOf.find(name);
        if (at == found.districtOf.end())
            return "save " + std::to_string(i) + ": " + name + " is missing";
        if (s.insert)
            continue;
        bool later = false; // a later update of the same associate is what the file holds
        for (size_t j = i; j < saves.size() && !later; ++j)
            later = !saves[j].insert && saves[j].target == s.target && saves[j].district == at->second;
        if (!later)
            return "save " + std::to_string(i) + ": " + name + " has district " + at->second + ", not " + s.district;
    }
    return "";
}

class PowerLoss : public test::AppDbTest {};

TEST_F(PowerLoss, EverySaveReportedDoneSurvivesACut) {
    constexpr size_t kSaves = 120;
    std::mt19937_64 random(20270103);
    std::vector<Save> saves;
    std::vector<std::int64_t> keyOf; // the key of each insert's associate, by save index
    for (size_t i = 0; i < kSaves; ++i) {
        Save s;
        s.insert = i < 8 || random() % 2 == 0;
        if (s.insert) {
            s.name = "ASSOCIATE " + std::to_string(i);
        } else {
            do
                s.target = random() % i;
            while (!saves[s.target].insert);
            s.district = "DISTRICT " + std::to_string(i);
        }
        saves.push_back(s);
    }

    test::PowerCutVfs vfs;
    ASSERT_NE(MYDATABASE(), nullptr);
    vfs.syncEverything(); // the empty register, made long before the saves

    std::vector<Cut> cuts;
    size_t done = 0;
    vfs.onEvent = [&] {
        if (random() % 6 == 0)
            cuts.push_back({vfs.durable(), done, false});
    };
    keyOf.resize(kSaves);
    for (size_t i = 0; i < kSaves; ++i) {
        const Save& s = saves[i];
        bool saved;
        if (s.insert) {
            test::fillAssociate(s.name);
            saved = MYDB_OPERATION("Insert", "Associate");
            keyOf[i] = lastInsertedRowid();
        } else {
            const std::string where = "Matricula=" + std::to_string(keyOf[s.target]);
            MYDB_OPERATION("Start", "Associate");
            ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", where));
            MYDB_FIELDVALUE("Associate", "Res_District", Value{s.district});
            saved = MYDB_OPERATION("Update", "Associate", where);
        }
        ASSERT_TRUE(saved) << "save " << i;
        done = i + 1;
        cuts.push_back({vfs.durable(), done, true}); // the power goes just after the save was reported
    }
    vfs.onEvent = nullptr;
    ASSERT_TRUE(kit.shown.empty()) << kit.shown.front().text;
    resetMyDatabaseForTests(); // closes the program's connection before its VFS goes

    ASSERT_GE(cuts.size(), 200u);
    size_t lost = 0, lostJustAfter = 0;
    std::string first;
    for (size_t c = 0; c < cuts.size(); ++c) {
        const std::filesystem::path folder = dir.path() / ("cut" + std::to_string(c));
        std::filesystem::create_directory(folder);
        std::filesystem::path registerFile;
        for (const auto& [path, content] : cuts[c].disk) {
            const std::filesystem::path into = folder / std::filesystem::path(path).filename();
            std::ofstream(into, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
            if (!path.ends_with("-journal"))
                registerFile = into;
        }
        ASSERT_FALSE(registerFile.empty()) << "cut " << c << " left no register";
        const std::string why = lostSave(readBack(registerFile), saves, cuts[c].savesDone);
        if (!why.empty() && cuts[c].justAfterSave)
            ++lostJustAfter;
        if (!why.empty() && lost++ == 0)
            first = "cut " + std::to_string(c) + " after " + std::to_string(cuts[c].savesDone) + " saves: " + why;
        std::filesystem::remove_all(folder);
    }
    EXPECT_EQ(lost, 0u) << lost << " of " << cuts.size() << " cuts lost a save reported done (" << lostJustAfter
                        << " of the " << kSaves << " just after a save); the first, " << first;
}

} // namespace
} // namespace reg
