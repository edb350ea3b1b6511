// Realistic register files for the benchmarks: associates with unique, often accented Portuguese
// names and the other columns filled the way the record form stores them, written through the
// program's own schema (MYDATABASE) with a fixed seed, so a given size always gives the same file.
// Files are cached: a size already generated under the cache folder is reused as it is.
#pragma once

#include <cstddef>
#include <filesystem>

namespace reg::bench {

// The folder holding the register file (KAVET_Idosos.Sqlite) of `rows` associates under
// `cacheDir`, generating it when it is missing. Generation happens in a scratch folder that is
// renamed into place only when complete, so an interrupted run leaves nothing to reuse. Aborts the
// process, after a message on standard error, when the file cannot be written.
std::filesystem::path associateFolder(const std::filesystem::path& cacheDir, std::size_t rows);

} // namespace reg::bench
