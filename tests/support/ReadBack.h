// What a test reads back after the program wrote: the associates' names in a register file, read
// with a connection of its own (never the program's), and the files a folder holds, temporary ones
// included, so that a test sees what a failed or finished write left behind.
#pragma once

#include "sql/Rot_SqLite.h"
#include "sql/Statements.h"

#include <filesystem>
#include <set>
#include <string>

namespace reg::test {

inline std::set<std::string> associatesIn(const std::filesystem::path& file) {
    DbConnection db = CONNECT2DB(file.string());
    std::set<std::string> out;
    if (std::optional<RowList> rows = SQL(db.get(), "SELECT Name FROM Associate"))
        for (size_t r = 0; r < rows->size(); ++r)
            out.insert(std::string(rows->textView(r, 0)));
    return out;
}

// Every name in the folder; none for a folder that is not there.
inline std::set<std::string> filesIn(const std::filesystem::path& folder) {
    std::set<std::string> out;
    std::error_code ec;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder, ec))
        out.insert(e.path().filename().string());
    return out;
}

} // namespace reg::test
