/*
 * Sorts a target into URI, key=value string or service name by its text alone, then lets libpq
 * parse the result, so nothing here opens a connection. The parsed options sit in an owning
 * pointer that frees libpq's array, and both the password test and the display text look keywords
 * up in it. A string libpq rejects parses to null, which the lookups read as having no options.
 */
#include "sql/ServerTarget.h"

#include <libpq-fe.h>

#include <memory>

namespace reg {

namespace {

struct OptionsFree {
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

Options parse(const std::string& connection) {
    char* error = nullptr;
    Options options(PQconninfoParse(connection.c_str(), &error));
    PQfreemem(error);
    return options;
}

std::string optionValue(const Options& options, const std::string& keyword) {
    // libpq ends the array with an entry whose keyword is null. A null array skips the loop, and
    // an unset or empty value counts as absent.
    for (const PQconninfoOption* o = options.get(); o && o->keyword; ++o)
        if (keyword == o->keyword && o->val && *o->val)
            return o->val;
    return "";
}

} // namespace

std::optional<std::string> serverConnectionString(const std::string& target) {
    if (target.empty())
        return std::nullopt;
    const bool uri = target.starts_with("postgresql://") || target.starts_with("postgres://");
    // A URI may hold '=' in its query part, so it is ruled out first.
    const bool keywords = !uri && target.find('=') != std::string::npos;
    // A service's name is one plain word: nothing in it can add keywords of its own.
    if (!uri && !keywords && target.find_first_of("'\\ \t") != std::string::npos)
        return std::nullopt;
    const std::string connection = uri || keywords ? target : "service=" + target;
    if (!parse(connection))
        return std::nullopt;
    return connection;
}

bool targetNamesPassword(const std::string& connection) {
    return !optionValue(parse(connection), "password").empty();
}

std::string targetForDisplay(const std::string& connection) {
    const Options options = parse(connection);
    const std::string service = optionValue(options, "service");
    std::string db = optionValue(options, "dbname");
    std::string host = optionValue(options, "host");
    std::string s;
    if (!service.empty())
        s = "service " + service;
    if (!db.empty())
        s += (s.empty() ? "" : ", ") + std::string("database ") + db;
    if (!host.empty())
        s += (s.empty() ? "" : " ") + std::string("on server ") + host;
    return s.empty() ? "the default database server" : s;
}

} // namespace reg
