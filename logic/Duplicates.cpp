#include "logic/Duplicates.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "logic/Widths.h"
#include "util/Rotinas.h"
#include "util/Utf8.h"

#include <algorithm>
#include <map>

namespace reg {

namespace {

constexpr std::size_t kMostShown = 20;
// The name criterion reads the names that begin with a form of the name's first letters: as many
// letters as keep the forms this many, so that each search reads a small part of the index.
constexpr std::size_t kMostForms = 256;

// Every character of Latin-1 (and ª, º) under the folded text it gives, built once.
const std::map<std::string, std::vector<std::string>>& formsByFold() {
    static const std::map<std::string, std::vector<std::string>> forms = [] {
        std::map<std::string, std::vector<std::string>> m;
        for (char32_t c = 0x20; c <= 0xFF; ++c) {
            if (c >= 0x7F && c < 0xA0)
                continue;
            std::string text;
            utf8Append(text, c);
            m[fold(text)].push_back(text);
        }
        return m;
    }();
    return forms;
}

// The text just after every text that begins with `prefix`, in byte order: its last byte raised
// (UTF-8 never ends a character in 0xFF, so there is no carry).
std::string pastPrefix(std::string prefix) {
    prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    return prefix;
}

} // namespace

std::string personKey(std::string_view name) {
    const std::string folded = fold(trimView(name));
    std::string key;
    key.reserve(folded.size());
    for (char c : folded) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && !key.empty() && key.back() == ' ')
            continue;
        key.push_back(blank ? ' ' : c);
    }
    return key;
}

std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
    if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > limit)
        return limit + 1;
    // Three rows of the table: the one two back serves the swap of neighbours.
    std::vector<std::size_t> back2(b.size() + 1), back(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        back[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        std::size_t least = row[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({back[j] + 1, row[j - 1] + 1, back[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                row[j] = std::min(row[j], back2[j - 2] + 1);
            least = std::min(least, row[j]);
        }
        if (least > limit)
            return limit + 1;
        std::swap(back2, back);
        std::swap(back, row);
    }
    return std::min(back[b.size()], limit + 1);
}

bool nearNames(std::string_view a, std::string_view b) {
    const std::size_t limit = std::max(charCount(a), charCount(b)) > 12 ? 2 : 1;
    return editDistance(a, b, limit) <= limit;
}

std::vector<std::string> foldedForms(std::string_view folded, std::size_t most) {
    std::vector<std::string> texts{""};
    for (std::size_t i = 0; i < folded.size();) {
        const std::size_t start = i;
        utf8Decode(folded, i);
        const std::string c(folded.substr(start, i - start));
        const auto found = formsByFold().find(c);
        const std::vector<std::string> one{c};
        const std::vector<std::string>& forms = found != formsByFold().end() ? found->second : one;
        if (texts.size() * forms.size() > most)
            return {};
        std::vector<std::string> longer;
        longer.reserve(texts.size() * forms.size());
        for (const std::string& t : texts)
            for (const std::string& f : forms)
                longer.push_back(t + f);
        texts = std::move(longer);
    }
    return texts;
}

std::vector<PossibleDuplicate> findDuplicates(const std::string& table, std::string_view name, const Value& birth,
                                              std::string_view cpf) {
    const TableDesc* t = MYDB_GETTABLE(table);
    if (!t || t->duplicates.cKey.empty())
        return {};
    const DuplicateFields& f = t->duplicates;
    const std::string key = personKey(name);
    std::vector<PossibleDuplicate> found;
    std::vector<Value> seen;
    const std::string columns = f.cKey + "," + f.cName + "," + f.cBirth + "," + f.cCpf;
    // Rows read as key, name, birth, CPF; each record once, under the first reason it meets.
    auto take = [&](const RowList& rows, const char* reason, auto&& keeps) {
        for (std::size_t r = 0; r < rows.size() && found.size() < kMostShown; ++r) {
            const Value k = rows.value(r, 0);
            if (std::find(seen.begin(), seen.end(), k) != seen.end() || !keeps(rows, r))
                continue;
            seen.push_back(k);
            found.push_back({k, SQL2STRING(rows.value(r, 1)), rows.value(r, 2), SQL2STRING(rows.value(r, 3)), reason});
        }
    };
    const Dialect dialect = registerDialect();
    const std::string typedCpf(trimView(cpf));
    if (!typedCpf.empty()) {
        const std::optional<RowList> rows = MYDB_SELECT(table, columns, f.cCpf + "=" + C2SQL(Value{typedCpf}, dialect));
        if (!rows)
            return {};
        take(*rows, REG_TR_NOOP("Messages", "Same CPF"), [](const RowList&, std::size_t) { return true; });
    }
    if (!key.empty()) {
        // The names that begin with a form of the key's first letters, from the name index alone;
        // of those, the ones whose key is the same.
        std::vector<std::string> forms;
        for (std::size_t i = 0, letters = 0; i < key.size();) {
            utf8Decode(key, i);
            std::vector<std::string> more = foldedForms(std::string_view(key).substr(0, i), kMostForms);
            if (more.empty() || ++letters > 4)
                break;
            forms = std::move(more);
        }
        std::string ranges;
        for (const std::string& form : forms)
            ranges += (ranges.empty() ? "(" : " OR (") + f.cName + ">=" + C2SQL(Value{form}, dialect) + " AND " +
                      f.cName + "<" + C2SQL(Value{pastPrefix(form)}, dialect) + ")";
        const std::optional<RowList> names =
            ranges.empty() ? std::optional<RowList>(RowList{}) : MYDB_SELECT(table, f.cKey + "," + f.cName, ranges);
        if (!names)
            return {};
        std::string keys;
        for (std::size_t r = 0; r < names->size(); ++r)
            if (personKey(names->textView(r, 1)) == key) {
                if (!keys.empty())
                    keys += ',';
                keys += C2SQL(names->value(r, 0), dialect);
            }
        if (!keys.empty()) {
            const std::optional<RowList> rows = MYDB_SELECT(table, columns, f.cKey + " IN (" + keys + ")");
            if (!rows)
                return {};
            take(*rows, REG_TR_NOOP("Messages", "Same name"), [](const RowList&, std::size_t) { return true; });
        }
    }
    if (!isEmpty(birth) && !key.empty()) {
        const std::optional<RowList> rows = MYDB_SELECT(table, columns, f.cBirth + "=" + C2SQL(birth, dialect));
        if (!rows)
            return {};
        take(*rows, REG_TR_NOOP("Messages", "Same birth date, similar name"),
             [&](const RowList& r, std::size_t i) { return nearNames(personKey(r.textView(i, 1)), key); });
    }
    return found;
}

} // namespace reg
