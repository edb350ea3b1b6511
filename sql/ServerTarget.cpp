// Reading where the register is: the file's prefix, a server's target read by libpq's own parser
// (never by ours, so that quoting hides no keyword), the keywords a setting may give, and the
// target in words for messages.
#include "sql/ServerTarget.h"

#include "core/Value.h"

#include <libpq-fe.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace reg {

namespace {

constexpr std::string_view kFilePrefix = "sqlite:";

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

// The keywords a setting may give: where the server is, which database and user, how the
// connection is secured and how long it is waited for, and names that only label the session.
// Every one of them leaves the session's own behaviour (its schema, its settings) to the server.
// The password is left to namesPassword, which refuses it with a message of its own.
constexpr std::string_view kTakenKeywords[] = {
    "host",
    "hostaddr",
    "port",
    "dbname",
    "user",
    "service",
    "sslmode",
    "sslrootcert",
    "sslcert",
    "sslkey",
    "connect_timeout",
    "application_name",
    "target_session_attrs",
    "password",
};

// The keywords of `options` (as libpq read them, so that no quoting hides one) that are given and
// not taken.
std::string refusedOf(const Options& options) {
    std::string refused;
    for (const PQconninfoOption* o = options.get(); o && o->keyword; ++o) {
        if (!o->val)
            continue; // not given
        const std::string_view keyword = o->keyword;
        if (std::find(std::begin(kTakenKeywords), std::end(kTakenKeywords), keyword) != std::end(kTakenKeywords))
            continue;
        if (!refused.empty())
            refused += ", ";
        refused += keyword;
    }
    return refused;
}

// The target in words, from its options; "the default database server" when they name nothing.
std::string display(const Options& options) {
    const std::string service = optionValue(options, "service");
    const std::string db = optionValue(options, "dbname");
    const std::string host = optionValue(options, "host");
    std::string s;
    if (!service.empty()) {
        s = "service ";
        s += service;
    }
    if (!db.empty()) {
        if (!s.empty())
            s += ", ";
        s += "database ";
        s += db;
    }
    if (!host.empty()) {
        if (!s.empty())
            s += " ";
        s += "on server ";
        s += host;
    }
    return s.empty() ? "the default database server" : s;
}

} // namespace

ServerTarget parseServerTarget(std::string_view text) {
    ServerTarget t;
    t.text = std::string(text);
    if (text.starts_with("postgresql://") || text.starts_with("postgres://"))
        t.form = ServerTarget::Uri;
    else if (text.find('=') != std::string_view::npos)
        t.form = ServerTarget::Keywords;
    else if (!text.empty())
        t.form = ServerTarget::Service;
    if (t.form == ServerTarget::Service) {
        t.connection = "service=";
        t.connection += text;
    } else {
        t.connection = t.text;
    }
    const Options options = parse(t.connection);
    t.shown = display(options);
    t.refusedKeywords = refusedOf(options);
    t.readable = options && !text.empty() &&
                 (t.form != ServerTarget::Service || text.find_first_of("'\\ \t") == std::string_view::npos) &&
                 t.refusedKeywords.empty();
    t.namesPassword = t.readable && !optionValue(options, "password").empty();
    return t;
}

RegisterTarget parseRegisterTarget(std::string_view text) {
    RegisterTarget r;
    const std::string_view t = trimView(text);
    r.text = std::string(t);
    if (t.starts_with(kFilePrefix)) {
        if (t.size() > kFilePrefix.size()) {
            r.kind = RegisterTarget::File;
            r.fileName = std::string(t.substr(kFilePrefix.size()));
        }
    } else if (!t.empty()) {
        r.kind = RegisterTarget::Server;
        r.server = parseServerTarget(t);
    }
    return r;
}

} // namespace reg
