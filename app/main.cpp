// The program's entry point.
#include "appdata/MyDatabase.h"

#include <cstdio>

int main() {
    // Until the screens exist: prepare the register's database file in the current folder.
    reg::DSQLite* db = reg::MYDATABASE();
    if (!db)
        return 0;
    for (const reg::TableDesc& t : db->aTables) {
        auto n = reg::MYDB_COUNT(t.cTable);
        std::printf("%-16s %zu rows\n", t.cTable.c_str(), n.value_or(0));
    }
    return 0;
}
