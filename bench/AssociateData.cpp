// The benchmark data generator. Names are drawn from Portuguese given names and surnames (many of
// them accented) by a fixed-seed generator of our own, so that the same size gives the same file
// on every machine and library; the unique index on Name is honoured by drawing again on a clash.
#include "bench/AssociateData.h"

#include "appdata/MyDatabase.h"
#include "util/Rotinas.h"
#include "util/Utf8.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

namespace reg::bench {

namespace {

// Fills a register file with `rows` made-up associates and keeps it in a cache folder named after
// the row count. associateFolder returns a finished folder at once; otherwise it makes a scratch
// folder current, lets generate create and fill the file there through MYDATABASE, and renames the
// folder into place. One Random, started from this seed, feeds every value, so adding, dropping or
// moving a draw changes all that is drawn after it. A cached folder is known by its name and file
// alone: after a change here, delete the old ones or they go on being used.
constexpr std::uint64_t kSeed = 20261215;
// Counted in characters by utf8Length, not in bytes: "José" is 4 characters but 5 bytes.
constexpr std::size_t kNameChars = 40; // the Name field's length

// splitmix64: small, fast and the same everywhere, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        // The state only ever grows by this step, wrapping at 64 bits as unsigned numbers may; the
        // mixing below works on the copy.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From 0 to n - 1; n must not be 0, which would divide by zero.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // below(100) gives 0 to 99, so percent(25) holds for 0 to 24. One number is drawn whatever p
    // is.
    bool percent(unsigned p) { return below(100) < p; }
    // The table's length is taken from its type, so a longer table needs no count changed, but the
    // same draw then picks another entry.
    template <std::size_t N> std::string_view pick(const std::string_view (&a)[N]) { return a[below(N)]; }

private:
    std::uint64_t state_;
};

constexpr std::string_view kMen[] = {
    "José",     "João",     "Antônio",  "Francisco", "Sebastião", "Luís",     "Manoel",    "Raimundo", "Joaquim",
    "Pedro",    "Paulo",    "Carlos",   "Geraldo",   "Benedito",  "Cícero",   "Severino",  "Mário",    "Sérgio",
    "Márcio",   "Otávio",   "Aurélio",  "Inácio",    "Osvaldo",   "Valdir",   "Jorge",     "Roberto",  "Edson",
    "Expedito", "Damião",   "Tomé",     "Simão",     "Fábio",     "Júlio",    "Cláudio",   "Rogério",  "Nélson",
    "Wilson",   "Zacarias", "Arlindo",  "Orlando",   "Anísio",    "Moacir",   "Ubiratan",  "Lázaro",   "Vicente",
    "Bento",    "Caetano",  "Domingos", "Eurico",    "Felício",   "Gervásio", "Hélio",     "Irineu",   "Jonas",
    "Leônidas", "Milton",   "Nivaldo",  "Olímpio",   "Plínio",    "Quirino",  "Rubens",    "Sílvio",   "Teodoro",
    "Valdemar", "Wagner",   "Amâncio",  "Baltazar",  "Gilberto",  "Honório",  "Ildefonso", "Jurandir", "Zenóbio"};

constexpr std::string_view kWomen[] = {
    "Maria",     "Ana",       "Conceição", "Lúcia",     "Inês",    "Fátima",    "Antônia",  "Sebastiana",  "Josefa",
    "Francisca", "Luzia",     "Terezinha", "Aparecida", "Lourdes", "Benedita",  "Raimunda", "Júlia",       "Cecília",
    "Márcia",    "Vitória",   "Glória",    "Irene",     "Zuleide", "Zilda",     "Neusa",    "Iracema",     "Jandira",
    "Odete",     "Rosângela", "Sônia",     "Vânia",     "Célia",   "Dalva",     "Elza",     "Noêmia",      "Amélia",
    "Efigênia",  "Genoveva",  "Hermínia",  "Laura",     "Marlene", "Nair",      "Olga",     "Quitéria",    "Rita",
    "Socorro",   "Tânia",     "Ursulina",  "Valquíria", "Alzira",  "Bernadete", "Carmélia", "Dirce",       "Edite",
    "Filomena",  "Graça",     "Helena",    "Ivone",     "Jussara", "Leonor",    "Mercedes", "Nazaré",      "Otília",
    "Penha",     "Rosália",   "Salete",    "Tereza",    "Violeta", "Yolanda",   "Zenaide",  "Auxiliadora", "Cândida"};

// Particles belong to the entry, so one pick may add several words ("Xavier de Brito"), all
// counted in the name's length.
constexpr std::string_view kSurnames[] = {
    "da Silva",   "dos Santos",      "de Oliveira",  "de Souza",   "Pereira",       "Lima",
    "Ferreira",   "Costa",           "Rodrigues",    "Almeida",    "do Nascimento", "Araújo",
    "Gonçalves",  "Magalhães",       "da Conceição", "Assunção",   "Brandão",       "Falcão",
    "Leão",       "Simões",          "Guimarães",    "Peixoto",    "Ribeiro",       "Carvalho",
    "Gomes",      "Martins",         "Rocha",        "Barbosa",    "Melo",          "Cardoso",
    "Teixeira",   "Moreira",         "Mendes",       "de Freitas", "Cavalcanti",    "Monteiro",
    "Dias",       "Vieira",          "Batista",      "Nunes",      "Moura",         "Lopes",
    "da Cunha",   "Macêdo",          "Sampaio",      "Aragão",     "Bezerra",       "Tavares",
    "da Fonseca", "de Azevedo",      "Siqueira",     "Queiroz",    "Medeiros",      "Nóbrega",
    "Brito",      "Amorim",          "Pinheiro",     "de Sá",      "Farias",        "Xavier",
    "Antunes",    "Barros",          "Bastos",       "Benício",    "Cabral",        "Campos",
    "Castro",     "Coelho",          "Correia",      "Cruz",       "Duarte",        "Esteves",
    "Fagundes",   "Figueiredo",      "Galvão",       "Garcia",     "Godói",         "Henriques",
    "Jesus",      "Leite",           "Lins",         "Lustosa",    "Machado",       "Maia",
    "Marques",    "Matos",           "Miranda",      "Montenegro", "Neves",         "Nogueira",
    "Pacheco",    "Paiva",           "Pimentel",     "Pinto",      "Porto",         "Prado",
    "Quaresma",   "Ramos",           "Rebouças",     "Resende",    "Sales",         "Santana",
    "Serrão",     "Soares",          "Tenório",      "Torres",     "Valença",       "Vasconcelos",
    "Veloso",     "Xavier de Brito", "Albuquerque",  "Bandeira",   "Caldas",        "Damasceno",
    "Espínola",   "Feitosa",         "Gusmão",       "Holanda",    "Jucá",          "Lacerda"};

// Used by generate only from the ninth try for a row's name.
constexpr std::string_view kEndings[] = {"Filho",   "Neto",     "Júnior", "Sobrinho",
                                         "Segundo", "Terceiro", "Primo",  "Bisneto"};

constexpr std::string_view kStreets[] = {
    "das Flores",   "Sete de Setembro", "São José",     "Quinze de Novembro",  "da Matriz",      "do Sol",
    "Dom Pedro II", "Tiradentes",       "da Conceição", "Barão do Rio Branco", "das Mangueiras", "Padre Cícero",
    "Frei Caneca",  "da Aurora",        "do Hospício",  "Getúlio Vargas"};

constexpr std::string_view kDistricts[] = {"Centro",         "Boa Vista",     "São Francisco", "Alto do Cruzeiro",
                                           "Várzea",         "Santo Antônio", "Nossa Senhora", "Cohab",
                                           "Jardim América", "Vila Operária", "Prado",         "Encruzilhada"};

// A name of at most 40 characters: one or two given names and one or two surnames.
std::string drawName(Random& r, bool female) {
    std::string name(female ? r.pick(kWomen) : r.pick(kMen));
    if (r.percent(25)) {
        // The second given name comes from the same table and may repeat the first.
        name += ' ';
        name += female ? r.pick(kWomen) : r.pick(kMen);
    }
    name += ' ';
    name += r.pick(kSurnames);
    if (r.percent(80)) {
        name += ' ';
        name += r.pick(kSurnames);
    }
    // The length is not checked here: generate measures the name, with any ending added, and draws
    // again when it is too long.
    return name;
}

// `head` followed by n random digits.
std::string digits(Random& r, int n, std::string_view head = "") {
    // Kept as text, since the digits may begin with zeros. n counts only the random ones: 4 after
    // the head "5555" give 8 characters.
    std::string s(head);
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('0' + r.below(10));
    return s;
}

// Both years are included: 1926 to 1966 draws below(41), so 0 to 40 is added to 1926. firstYear
// must not be after lastYear.
std::string isoDate(Random& r, int firstYear, int lastYear) {
    // One draw after the other: the order in which arguments are evaluated is the compiler's.
    const int year = firstYear + static_cast<int>(r.below(static_cast<std::size_t>(lastYear - firstYear + 1)));
    const int month = 1 + static_cast<int>(r.below(12));
    // Stops at 28 so that the day exists in every month, without a rule for leap years.
    const int day = 1 + static_cast<int>(r.below(28));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// Ends the process with code 2. The scratch folder stays behind, and the next call for the same
// size clears it.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "associate data: %s\n", what.c_str());
    std::exit(2);
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(std::string(sqlite3_errmsg(db)) + " in " + sql);
}

// Writes `rows` associates into the register file of the current folder, created by MYDATABASE.
void generate(std::size_t rows) {
    // Works on the current folder, so the caller must have changed to the scratch folder and
    // dropped any database opened before.
    DSQLite* d = MYDATABASE();
    if (!d)
        fail("the register file could not be created");
    sqlite3* db = sqliteHandle(d->oDb_.get());
    // A tool, not a program path: no journal and no syncing, and a page cache that holds the index.
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-262144;");
    // A column's place here, from 1, is its parameter number in the binds below: a column put in
    // the middle renumbers all after it. Matricula is not listed, so the table assigns the key.
    static constexpr const char* kColumns[] = {
        "Name",         "Gender",      "Birth",      "BloodType",      "RG",           "Cpf",      "Active", "Reg_Date",
        "Res_Backyard", "Res_Address", "Res_Number", "Res_Complement", "Res_District", "Res_City", "Res_UF", "Res_Cep",
        "Tel_DDD",      "Phone",       "Cel_DDD",    "Celular",        "Num_Voip",     "Op_Voip",  "Email"};
    std::string insert = "INSERT INTO Associate (";
    std::string marks;
    for (const char* c : kColumns) {
        insert += c;
        insert += ',';
        marks += "?,";
    }
    // Both loops leave a comma at the end, which becomes the closing bracket: "Name,Gender," turns
    // into "Name,Gender)" and "?,?," into "?,?)".
    insert.back() = ')';
    marks.back() = ')';
    insert += " VALUES (" + marks;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));

    // Bound without a copy: each text must live until the row is stepped.
    const std::string kDdd = "81";
    const std::string kNone;
    Random r(kSeed);
    // Mirrors the unique index, so a clash is found before the insert, which would end the run.
    std::unordered_set<std::string> names;
    names.reserve(rows);
    // One transaction for all rows; otherwise each insert would be a transaction of its own.
    exec(db, "BEGIN");
    for (std::size_t i = 0; i < rows; ++i) {
        // Drawn once, outside the retries, so the given names and the Gender column agree however
        // often the name is redrawn.
        const bool female = r.percent(58);
        std::string name;
        for (int attempt = 0;; ++attempt) {
            // Replaces the whole name, so an ending from the try before is not kept.
            name = drawName(r, female);
            if (attempt >= 8) // a crowded corner of the name space: a family ending sets it apart
                name += ' ' + std::string(r.pick(kEndings));
            // Tested after the ending is added. There is no limit on tries: the loop ends only
            // with a name that is free and fits.
            if (utf8Length(name) <= kNameChars && !names.contains(name))
                break;
        }
        names.insert(name);
        // Must outlive the step below, as the statement holds pointers into these strings. The
        // numeric columns are missing here, so indexes and parameter numbers drift apart: Birth is
        // texts[1] but parameter 3.
        const std::string texts[] = {
            name,
            isoDate(r, 1926, 1966),
            digits(r, 7) + "-" + digits(r, 1),
            digits(r, 11),
            isoDate(r, 2005, 2026),
            std::string(r.pick(kStreets)),
            std::to_string(1 + r.below(2000)),
            r.percent(20) ? "Apto " + std::to_string(1 + r.below(400)) : std::string(),
            std::string(r.pick(kDistricts)),
            r.percent(90) ? std::string("VALMORA") : std::string("SERRA ALTA"),
            digits(r, 4, "5555"),
            r.percent(60) ? digits(r, 8) : std::string(),
            digits(r, 8, "9"),
            r.percent(15) ? ZLOWER(EAC(name.substr(0, name.find(' ')))) + "." + digits(r, 4) + "@correio.br"
                          : std::string(),
        };
        // Pass only strings that live until the step: a temporary would be accepted here and be
        // gone by then. The size given is in bytes.
        auto text = [&](int at, const std::string& s) {
            sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        };
        auto number = [&](int at, std::int64_t n) { sqlite3_bind_int64(st, at, n); };
        text(1, texts[0]);
        number(2, female ? 2 : 1);
        text(3, texts[1]);
        // Drawn after all the texts of the row, as are the other numbers below.
        number(4, static_cast<std::int64_t>(1 + r.below(9)));
        text(5, texts[2]);
        text(6, texts[3]);
        number(7, r.percent(90) ? 1 : 0);
        text(8, texts[4]);
        number(9, static_cast<std::int64_t>(1 + r.below(23)));
        text(10, texts[5]);
        text(11, texts[6]);
        text(12, texts[7]);
        text(13, texts[8]);
        text(14, texts[9]);
        number(15, 20);
        text(16, texts[10]);
        text(17, kDdd);
        text(18, texts[11]);
        text(19, kDdd);
        text(20, texts[12]);
        text(21, kNone);
        text(22, kNone);
        text(23, texts[13]);
        // An insert returns no rows, so anything but SQLITE_DONE is a failure.
        if (sqlite3_step(st) != SQLITE_DONE)
            fail(std::string(sqlite3_errmsg(db)) + " at row " + std::to_string(i + 1));
        // Readies the statement but keeps its old bindings, which point into this row's texts;
        // every row must therefore bind all the parameters again.
        sqlite3_reset(st);
    }
    exec(db, "COMMIT");
    // Must come before the database is closed, since SQLite does not fully close a connection that
    // still has statements.
    sqlite3_finalize(st);
    resetMyDatabaseForTests(); // closes the file
}

} // namespace

std::filesystem::path associateFolder(const std::filesystem::path& cacheDir, std::size_t rows) {
    namespace fs = std::filesystem;
    const fs::path folder = cacheDir / ("associates-" + std::to_string(rows));
    // The file's presence is enough, because a folder gets this name only after its file is
    // complete.
    if (fs::exists(folder / "KAVET_Idosos.Sqlite"))
        return folder;
    // Beside the final folder, so that the rename moves nothing between file systems.
    const fs::path scratch = cacheDir / ("associates-" + std::to_string(rows) + ".partial");
    std::error_code ec;
    // Clears what an interrupted run left, so that generate starts from an empty folder. An error
    // here is ignored.
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);
    const fs::path previous = fs::current_path();
    fs::current_path(scratch);
    // Drops a database opened earlier in another folder, so that MYDATABASE opens one in the
    // scratch folder.
    resetMyDatabaseForTests();
    generate(rows);
    // Goes back before the paths are used again: a relative cacheDir is resolved against the
    // folder the caller was in.
    fs::current_path(previous);
    // A folder without the register file may still be there, and a rename cannot replace one that
    // is not empty.
    fs::remove_all(folder, ec);
    fs::rename(scratch, folder);
    return folder;
}

} // namespace reg::bench
