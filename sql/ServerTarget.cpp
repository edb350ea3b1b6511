#include "sql/ServerTarget.h"

#include "core/Value.h"

#include <libpq-fe.h>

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
    for (const PQconninfoOption* o = options.get(); o && o->keyword; ++o)
        if (keyword == o->keyword && o->val && *o->val)
            return o->val;
    return "";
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
    t.readable = options && !text.empty() &&
                 (t.form != ServerTarget::Service || text.find_first_of("'\\ \t") == std::string_view::npos);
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
