// Damage made for real to a register file, for the tests of its checks: associates written in
// bulk, the Name index's bytes changed where the quick check does not look, a page zeroed, a
// writer killed in the middle of a write with its journal then lost or cut short.
#pragma once

#include "support/AppDb.h"
#include "support/Faults.h"

#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace reg::test {

// Associates MANY <from> … MANY <to>, each with an address of `addressLength` characters, in one
// statement on a connection of its own.
inline bool insertAssociatesInBulk(const std::string& file, int from, int to, int addressLength) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    const std::string sql =
        "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(from) + " UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(to) +
        ") INSERT INTO Associate (Name, Gender, Birth, RG, Cpf, Reg_Date, Res_Backyard, Res_Address, Res_District, "
        "Res_City, Res_UF, Res_Cep) SELECT 'MANY ' || i, 1, '1950-01-02', '1', '2', '2026-01-01', 1, "
        "printf('%." +
        std::to_string(addressLength) + "c', 'R'), 'C', 'V', 1, '5' FROM n";
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The page size and the root page of the index on Associate's Name alone.
inline bool nameIndexPage(const std::string& file, long& pageSize, long& root) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT page_size FROM pragma_page_size), m.rootpage FROM sqlite_master m "
                       "WHERE m.type='index' AND m.tbl_name='Associate' AND "
                       "(SELECT group_concat(name) FROM pragma_index_info(m.name)) = 'Name'",
                       -1, &st, nullptr);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    if (found) {
        pageSize = sqlite3_column_int64(st, 0);
        root = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return found;
}

// Changes the greatest name of the Name index, when the index is one page (a register of a few
// dozen associates MANY 1 … MANY n, n < 100), to a name that still sorts last: the page stays well
// formed, so only a check that compares the index with its table sees it. False when the file is
// not of that shape.
inline bool damageNameIndex(const std::string& file, const std::string& greatestName) {
    long pageSize = 0, root = 0;
    if (!nameIndexPage(file, pageSize, root) || root < 2)
        return false;
    std::string bytes = fileBytes(file);
    const size_t page = static_cast<size_t>((root - 1) * pageSize);
    if (page + static_cast<size_t>(pageSize) > bytes.size() || bytes[page] != 0x0A) // a leaf of an index
        return false;
    const size_t at = bytes.find(greatestName, page);
    if (at == std::string::npos || at >= page + static_cast<size_t>(pageSize))
        return false;
    bytes[at + greatestName.size() - 1] = '~';
    writeFile(file, bytes);
    return true;
}

// A page of the middle of the file overwritten with zeros, as a disk fault leaves it.
inline void zeroMiddlePage(const std::string& file) {
    std::string bytes = fileBytes(file);
    const size_t page = (bytes.size() / 4096 / 2) * 4096;
    bytes.replace(page, 4096, std::string(4096, '\0'));
    writeFile(file, bytes);
}

// The file cut to `percent` of its size.
inline void cutFile(const std::string& file, int percent) {
    const std::string bytes = fileBytes(file);
    writeFile(file, bytes.substr(0, bytes.size() * static_cast<size_t>(percent) / 100));
}

// Another program that crashes in the middle of a large change: its changed pages spill into the
// file before it commits, and it is killed there (SIGKILL), leaving its hot journal beside the
// file. False when no journal was left.
inline bool crashAWriterMidWrite(const std::string& file) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        sqlite3* w = nullptr;
        sqlite3_open_v2(file.c_str(), &w, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(w,
                     "PRAGMA cache_size=20; BEGIN; UPDATE Associate SET Res_Address=printf('%.900c', 'N') "
                     "WHERE Matricula % 2 = 0;",
                     nullptr, nullptr, nullptr);
        char c = 'w';
        (void)!write(fds[1], &c, 1);
        pause();
        _exit(0);
    }
    char c = 0;
    const bool wrote = read(fds[0], &c, 1) == 1;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(fds[0]);
    close(fds[1]);
    std::error_code ec;
    return wrote && std::filesystem::exists(file + "-journal", ec);
}

} // namespace reg::test
