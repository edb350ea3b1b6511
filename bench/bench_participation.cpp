// What members take part in, measured on a register of a given size with ten years of classes,
// enrolments, sessions and presences (bench/ParticipationData.h): a class's sheet of a day opened,
// a sheet of 40 saved on a new day and saved again with five marks changed, a member's history, each
// against its floor, the least SQLite must read or write for it, by prepared statements over the
// indexes on the program's own connection. Every figure and its floor run in the same rounds of one
// process (bench/Rounds.h), each round in a new random order of the groups. A reading figure and its
// floor read the same sheets, members or month in a round, the processor's caches filled with other
// memory before each, so that neither finds the other's rows there; a save and its floor write on
// neighbouring days of the same class, each day saved once. Each figure's result is checked against
// its floor's statement afterwards, untimed. The saves write, so the run works on a copy of the
// generated file.
// Usage: bench_participation --rows=N [--data=FOLDER] [--rounds=N] [--seed=N] [--only=NAME,...]
// [--samples] [--smoke].
#include "Measure.h"
#include "appdata/Attendance.h"
#include "appdata/MyDatabase.h"
#include "bench/Options.h"
#include "bench/ParticipationData.h"
#include "bench/Rounds.h"
#include "core/Kit.h"
#include "logic/Reports.h"
#include "sql/Statements.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace reg::bench {

namespace {

namespace fs = std::filesystem;

// A sheet, as the office feels it, is there at once under this.
constexpr double kSheetFeel = 0.050;
constexpr int kChangedMarks = 5;
// Saves a sample: its fsyncs' jitter, and the pages each save happens to touch, even out.
constexpr int kSaves = 25;
// Members a history sample reads.
constexpr std::size_t kHistories = 10;

CountingKit gKit;

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "bench_participation: %s\n", why.c_str());
    std::exit(1);
}

struct Finalize {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

sqlite3* gDb = nullptr;

Statement prepare(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(gDb, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        fail(std::string(sqlite3_errmsg(gDb)) + " in " + sql);
    return Statement(st);
}

void bindText(sqlite3_stmt* st, int at, const std::string& s) {
    sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

// Steps a statement that writes; the rows it changed, or -1 on failure.
int stepWrite(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? sqlite3_changes(gDb) : -1;
}

// One number of a query of the program's connection, untimed.
std::int64_t oneNumber(const std::string& sql) {
    Statement st = prepare(sql);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        fail("no row from " + sql);
    return sqlite3_column_int64(st.get(), 0);
}

std::string iso(Date d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return buf;
}

// The file system written out, untimed, before every save and its floor: an fsync also writes what
// other programs left dirty, and would charge it to whichever save came first.
void settleDisk() {
    static const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
        ::syncfs(folder);
}

// The processor's caches filled with other memory, untimed, before every reading figure and floor:
// the sheets of a size are all of the same few classes of 40 places, and whichever sample came after
// another one's reading of those rows found them in the caches (a sheet read 0.86 x its floor at a
// million associates in a first run). A clerk's sheet opens after the screen's own work, the
// register's rows in memory but not in the processor's caches: so is every sample here, and a
// figure and its floor can then read the same rows. Three passes over 128 MiB, four times the last
// level's 32 MiB on this machine: one pass over 64 MiB left there the rows read twice or three times
// before (the last level keeps lines used more than once against a sweep), and the second of a
// figure and its floor read a sheet 0.2 ms quicker than the first, whichever it was.
void coolCaches() {
    static std::vector<std::uint64_t> other(std::size_t{128} << 20 >> 3, 1);
    static volatile std::uint64_t sink = 0;
    std::uint64_t sum = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < other.size(); i += 8) // a line of 64 bytes at a time
            sum += other[i]++;
    sink = sink + sum;
}

// The sheet floor's statement: the members enrolled in the class on the day (by Enrolment_Class,
// then each enrolment's row for its dates), their names by the key, their presence at the day's
// session (found once) by Attendance_Session. No order: the least reading does not sort.
constexpr const char* kSheetFloor =
    "SELECT e.Matricula, m.Name, p.Matricula IS NOT NULL FROM Enrolment e INDEXED BY Enrolment_Class "
    "JOIN Associate m ON m.Matricula = e.Matricula LEFT JOIN Attendance p ON p.Session_Cod = "
    "(SELECT Session_Cod FROM Class_Session WHERE Class_Cod = ?1 AND Session_Date = ?2) AND p.Matricula = "
    "e.Matricula WHERE e.Class_Cod = ?1 AND e.State = 1 AND e.Since <= ?2 AND (e.Until = '' OR e.Until >= ?2)";

// The history floor's statement: the member's enrolled stays by Enrolment_Member, each class's
// captions by their keys, the sessions of the stay by the range of Class_Session_Date, and the
// member's presences by Attendance_Member, each presence's session by its key.
constexpr const char* kHistoryFloor =
    "SELECT e.Class_Cod, a.Actv_Description, c.Class_Name, (SELECT count(*) FROM Class_Session s WHERE "
    "s.Class_Cod = e.Class_Cod AND s.Session_Date BETWEEN e.Since AND CASE e.Until WHEN '' THEN '9999-12-31' "
    "ELSE e.Until END), (SELECT count(*) FROM Attendance p INDEXED BY Attendance_Member JOIN Class_Session s ON "
    "s.Session_Cod = p.Session_Cod WHERE p.Matricula = e.Matricula AND s.Class_Cod = e.Class_Cod AND "
    "s.Session_Date BETWEEN e.Since AND CASE e.Until WHEN '' THEN '9999-12-31' ELSE e.Until END) FROM Enrolment e "
    "INDEXED BY Enrolment_Member JOIN Activity_Class c ON c.Class_Cod = e.Class_Cod JOIN Activity_Table a ON "
    "a.Actv_Cod = c.Actv_Cod WHERE e.Matricula = ?1 AND e.State = 1";

// The report floor's statement: the month's sessions of each class by the range of
// Class_Session_Date, their presences by Attendance_Session, counted per class (sessions, presences,
// distinct members) with the class's and its activity's names by their keys.
constexpr const char* kReportFloor =
    "SELECT c.Class_Cod, a.Actv_Description, c.Class_Name, c.Capacity, count(DISTINCT s.Session_Cod), "
    "count(p.Matricula), count(DISTINCT p.Matricula) FROM Activity_Class c JOIN Activity_Table a ON a.Actv_Cod = "
    "c.Actv_Cod JOIN Class_Session s ON s.Class_Cod = c.Class_Cod AND s.Session_Date >= ?1 AND s.Session_Date < ?2 "
    "LEFT JOIN Attendance p ON p.Session_Cod = s.Session_Cod GROUP BY c.Class_Cod";

// Of each class with a session in the month: its sessions, presences and distinct members.
using MonthFigures = std::map<std::int64_t, std::array<std::int64_t, 3>>;

MonthFigures floorReport(sqlite3_stmt* st, int year, int month) {
    const std::string from = iso(Date::fromYmd(year, month, 1)),
                      to = iso(month == 12 ? Date::fromYmd(year + 1, 1, 1) : Date::fromYmd(year, month + 1, 1));
    bindText(st, 1, from);
    bindText(st, 2, to);
    MonthFigures out;
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        out[sqlite3_column_int64(st, 0)] = {sqlite3_column_int64(st, 4), sqlite3_column_int64(st, 5),
                                            sqlite3_column_int64(st, 6)};
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, 1) + sqlite3_column_bytes(st, 2));
    }
    sqlite3_reset(st);
    return bytes > 0 ? out : MonthFigures{};
}

// A member on a sheet, as the floor reads it.
using Marks = std::map<std::int64_t, bool>; // matricula, present

Marks floorSheet(sqlite3_stmt* st, std::int64_t classCod, const std::string& day, std::size_t* nameBytes = nullptr) {
    sqlite3_bind_int64(st, 1, classCod);
    bindText(st, 2, day);
    Marks marks;
    std::size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        marks[sqlite3_column_int64(st, 0)] = sqlite3_column_int(st, 2) != 0;
        bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, 1));
    }
    sqlite3_reset(st);
    if (nameBytes)
        *nameBytes = bytes;
    return marks;
}

// A member's sessions and presences per class, as the floor reads them.
using History = std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>>;

History floorHistory(sqlite3_stmt* st, std::int64_t matricula) {
    sqlite3_bind_int64(st, 1, matricula);
    History h;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto& [sessions, presences] = h[sqlite3_column_int64(st, 0)];
        sessions += sqlite3_column_int64(st, 3);
        presences += sqlite3_column_int64(st, 4);
    }
    sqlite3_reset(st);
    return h;
}

// Where a sample works: a class and a day.
struct Place {
    std::int64_t classCod = 0;
    Date day;
};

// One save of a sample: its place, the sheet as saved before, the marks to save, and for a save
// again the marks taken out and put in, and the day's session.
struct SaveWork {
    Place place;
    std::string day;
    Marks before;
    std::vector<std::int64_t> marks;
    std::vector<std::int64_t> gone, come;
    std::int64_t session = 0;
};

// Draws, for every sample, a place of its own: `count` distinct places that fit, none in `taken`.
// With `pairs`, every second place is in the class of the one before, on the next day after it
// that fits: a save and its floor then write rows of the same members into the same pages of the
// indexes, and differ only by what the program does beyond the least writes.
std::vector<Place> drawPlaces(std::mt19937_64& random, const std::vector<std::int64_t>& classes, Date first, Date last,
                              const std::function<bool(std::int64_t, Date)>& fits, std::size_t count,
                              std::set<std::pair<std::int64_t, int>>& taken, bool pairs = false) {
    const int span = static_cast<int>((last.days() - first.days()).count()) + 1;
    const auto dayNumber = [](Date d) { return static_cast<int>(d.days().time_since_epoch().count()); };
    std::vector<Place> out;
    while (out.size() < count) {
        const std::int64_t c = classes[random() % classes.size()];
        const Date d = first.plusDays(static_cast<int>(random() % static_cast<std::uint64_t>(span)));
        if (!fits(c, d) || taken.contains({c, dayNumber(d)}))
            continue;
        Date partner = d.plusDays(1);
        while (pairs && partner <= last && (!fits(c, partner) || taken.contains({c, dayNumber(partner)})))
            partner = partner.plusDays(1);
        if (pairs && partner > last)
            continue;
        taken.emplace(c, dayNumber(d));
        out.push_back({c, d});
        if (pairs) {
            taken.emplace(c, dayNumber(partner));
            out.push_back({c, partner});
        }
    }
    return out;
}

// Every second place of `places`, from the `from`th (0 or 1).
std::vector<Place> everySecond(const std::vector<Place>& places, std::size_t from) {
    std::vector<Place> out;
    for (std::size_t i = from; i < places.size(); i += 2)
        out.push_back(places[i]);
    return out;
}

void printPlans(const char* what, const std::string& sql) {
    Statement st = prepare("EXPLAIN QUERY PLAN " + sql);
    std::printf("  plan of %s:\n", what);
    while (sqlite3_step(st.get()) == SQLITE_ROW)
        std::printf("    %s\n", reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 3)));
}

// The program's queries while `work` runs, each with its plan, for the notes on where time goes.
void printProgramPlans(const char* what, const std::function<void()>& work) {
    std::vector<std::string> seen;
    const SqlObserver old = setSqlObserver([&seen](const std::string& sql) { seen.push_back(sql); });
    work();
    setSqlObserver(old);
    for (const std::string& sql : seen) {
        std::string text = sql;
        while (!text.empty() && (text.back() == ';' || text.back() == ' '))
            text.pop_back();
        if (text.rfind("SELECT", 0) != 0)
            continue;
        std::printf("  %s: %s\n", what, text.c_str());
        printPlans("it", text);
    }
}

} // namespace

} // namespace reg::bench

int main(int argc, char** argv) {
    using namespace reg::bench;
    using reg::Date;
    const Options options =
        readOptions(argc, argv, kOnlyOption | kSamplesOption, {.small = 15, .medium = 9, .large = 7});
    const std::size_t rows = options.rows;
    const bool smoke = options.smoke;
    reg::setKit(&gKit);

    fs::create_directories(options.data);
    const fs::path generated = participationFolder(options.data, rows);
    // The saves write: the run works on a copy, removed at the end.
    const fs::path folder = options.data / ("participation-saving-" + std::to_string(rows));
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    fs::copy_file(generated / reg::kRegisterFileName, folder / reg::kRegisterFileName);
    fs::current_path(folder);
    reg::DSQLite* d = reg::MYDATABASE();
    if (!d || !d->oDb_ || gKit.messages)
        fail("the register could not be opened as the program opens it");
    gDb = reg::sqliteHandle(d->oDb_.get());
    const double fileMb = static_cast<double>(fs::file_size(reg::kRegisterFileName)) / 1e6;

    const Date first = Date::fromYmd(kFirstYear, kFirstMonth, kFirstDay);
    const Date last = Date::fromYmd(kLastYear, kLastMonth, kLastDay);
    std::vector<std::int64_t> largest; // the classes of 40 places, always full
    {
        Statement st =
            prepare("SELECT Class_Cod FROM Activity_Class WHERE Capacity = " + std::to_string(kLargestCapacity) +
                    " ORDER BY Class_Cod");
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            largest.push_back(sqlite3_column_int64(st.get(), 0));
    }
    if (largest.empty())
        fail("the register has no class of " + std::to_string(kLargestCapacity) + " places");
    std::map<std::int64_t, reg::SheetClass> classInfo;
    for (std::int64_t c : largest) {
        const std::optional<reg::SheetClass> info = reg::classOf(c);
        if (!info)
            fail("class " + std::to_string(c) + " could not be read");
        classInfo[c] = *info;
    }

    Statement sheetFloor = prepare(kSheetFloor);
    Statement historyFloor = prepare(kHistoryFloor);
    Statement reportFloor = prepare(kReportFloor);
    Statement begin = prepare("BEGIN"), commit = prepare("COMMIT");
    Statement insertSession = prepare("INSERT INTO Class_Session (Class_Cod, Session_Date) VALUES (?,?)");
    Statement insertPresence = prepare("INSERT INTO Attendance (Session_Cod, Matricula) VALUES (?,?)");
    Statement deletePresence = prepare("DELETE FROM Attendance WHERE Session_Cod = ? AND Matricula = ?");
    Statement insertAudit = prepare("INSERT INTO Audit_Trail (At, Login, Workstation, Action, Table_Name, "
                                    "Record_Key, Details) VALUES (?,?,?,?,?,?,?)");

    // Every sample's place, drawn from the run's seed (the rounds' order is drawn from it too).
    const std::size_t samples = static_cast<std::size_t>(options.rounds) + 1; // and the warm-up round
    std::mt19937_64 random(options.seed ^ 0x5EA7ull);
    std::set<std::pair<std::int64_t, int>> taken;
    const auto meets = [&](std::int64_t c, Date day) { return classInfo[c].meetsOn(day); };
    const auto offDay = [&](std::int64_t c, Date day) { return classInfo[c].runsOn(day) && !meets(c, day); };
    // A sheet sample's places: every class of 40 places once, in a drawn order.
    auto sheetSample = [&] {
        std::vector<Place> out;
        for (std::int64_t c : largest)
            out.push_back(drawPlaces(random, {c}, first, last, meets, 1, taken).front());
        for (std::size_t i = out.size(); i > 1; --i)
            std::swap(out[i - 1], out[random() % i]);
        return out;
    };
    std::vector<std::vector<Place>> sheetSamples;
    for (std::size_t i = 0; i < samples; ++i)
        sheetSamples.push_back(sheetSample());
    const std::size_t saveCount = 2 * samples * kSaves;
    const std::vector<Place> saves = drawPlaces(random, largest, first, last, offDay, saveCount, taken, true);
    const std::vector<Place> resaves = drawPlaces(random, largest, first, last, meets, saveCount, taken, true);
    const std::vector<Place> saveFloorPlaces = everySecond(saves, 0), savePlaces = everySecond(saves, 1);
    const std::vector<Place> resaveFloorPlaces = everySecond(resaves, 0), resavePlaces = everySecond(resaves, 1);

    // Members of a typical history: one stay in a class, ended, of a length in the middle fifth of
    // the ended stays, beside an enrolment on a waiting list.
    std::vector<std::int64_t> members;
    {
        Statement st = prepare(
            "SELECT e.Matricula, julianday(e.Until) - julianday(e.Since) FROM Enrolment e WHERE e.State = 1 AND "
            "e.Until <> '' AND (SELECT count(*) FROM Enrolment o WHERE o.Matricula = e.Matricula AND o.State = 1) = 1 "
            "ORDER BY 2, 1");
        std::vector<std::int64_t> byLength;
        while (sqlite3_step(st.get()) == SQLITE_ROW)
            byLength.push_back(sqlite3_column_int64(st.get(), 0));
        const std::size_t from = byLength.size() * 2 / 5, to = byLength.size() * 3 / 5;
        members.assign(byLength.begin() + static_cast<std::ptrdiff_t>(from),
                       byLength.begin() + static_cast<std::ptrdiff_t>(to));
        for (std::size_t i = members.size(); i > 1; --i)
            std::swap(members[i - 1], members[random() % i]);
        if (members.size() < kHistories * samples)
            fail("too few members with a history of one stay");
    }

    // The months of the reports, each sample a month of its own.
    std::vector<std::pair<int, int>> months;
    for (int y = kFirstYear; y <= kLastYear; ++y)
        for (int m = 1; m <= 12; ++m)
            months.emplace_back(y, m);
    for (std::size_t i = months.size(); i > 1; --i)
        std::swap(months[i - 1], months[random() % i]);
    if (months.size() < samples)
        fail("too few months for the rounds asked");

    // Everything a figure or floor needs to know of its place before the sample, and its results.
    struct State {
        std::size_t next = 0;
        std::vector<SaveWork> saves;
        std::vector<Place> places;
        std::vector<std::optional<reg::AttendanceSheet>> sheets;
        std::vector<Marks> floorSheets;
        std::vector<std::int64_t> members;
        std::vector<std::optional<std::vector<reg::AttendanceRecord>>> histories;
        std::vector<History> floorHistories;
        std::int64_t auditRows = 0;
        std::pair<int, int> month;
        std::optional<reg::MonthlyAttendance> report;
        MonthFigures floorReport;
        int written = 0;
        std::size_t nameBytes = 0;
    };
    std::map<std::string, State> states;
    auto sessionOf = [&](const Place& p) {
        return oneNumber("SELECT coalesce(max(Session_Cod), 0) FROM Class_Session WHERE Class_Cod = " +
                         std::to_string(p.classCod) + " AND Session_Date = '" + iso(p.day) + "'");
    };
    auto savedMarks = [&](const Place& p) {
        Marks m = floorSheet(sheetFloor.get(), p.classCod, iso(p.day));
        for (auto it = m.begin(); it != m.end();)
            it = it->second ? std::next(it) : m.erase(it);
        return m;
    };
    auto sameMarks = [](const Marks& saved, const std::vector<std::int64_t>& marks) {
        return saved.size() == marks.size() && std::equal(marks.begin(), marks.end(), saved.begin(),
                                                          [](std::int64_t m, const auto& s) { return m == s.first; });
    };
    // A new day's sheet: every member enrolled that day marked present.
    auto newSheet = [&](SaveWork& w) {
        w.before = floorSheet(sheetFloor.get(), w.place.classCod, w.day);
        w.marks.clear();
        for (const auto& [m, present] : w.before)
            w.marks.push_back(m);
    };
    // Five marks changed on a saved sheet: two absent members marked present (as many as there are)
    // and the rest of the five present ones unmarked.
    auto changeFive = [&](SaveWork& w) {
        w.before = floorSheet(sheetFloor.get(), w.place.classCod, w.day);
        w.session = sessionOf(w.place);
        w.gone.clear();
        w.come.clear();
        for (const auto& [m, present] : w.before)
            if (!present && w.come.size() < 2)
                w.come.push_back(m);
        for (const auto& [m, present] : w.before)
            if (present && w.gone.size() + w.come.size() < kChangedMarks)
                w.gone.push_back(m);
        w.marks.clear();
        for (const auto& [m, present] : w.before)
            if ((present && std::find(w.gone.begin(), w.gone.end(), m) == w.gone.end()) ||
                std::find(w.come.begin(), w.come.end(), m) != w.come.end())
                w.marks.push_back(m);
    };
    // The entry a save appends, as long as the program's: bound without a copy, so every text lives
    // until the statement is stepped.
    const std::string auditAt = "2027-01-04T00:00:00Z", auditLogin, auditWorkstation = "bench",
                      auditTable = "Class_Session";
    auto writeAudit = [&](int action, std::int64_t session, std::size_t present, std::size_t of) {
        const std::string key = std::to_string(session);
        const std::string details =
            "Class: CORAL - SEG/QUA 08:00; Date: 04/01/2027; Presences: " + std::to_string(present) + " of " +
            std::to_string(of);
        sqlite3_stmt* a = insertAudit.get();
        bindText(a, 1, auditAt);
        bindText(a, 2, auditLogin);
        bindText(a, 3, auditWorkstation);
        sqlite3_bind_int(a, 4, action);
        bindText(a, 5, auditTable);
        bindText(a, 6, key);
        bindText(a, 7, details);
        return stepWrite(a) == 1;
    };

    std::vector<Figure> figures;
    std::vector<int> floorOf; // of each figure, the index of its floor; -1 for a floor
    // A reading figure or floor does its work once before its sample, untimed, then has the caches
    // filled with other memory: every page it reads is then mapped into the process (a page of the
    // file read for the first time costs a fault, and cost whichever of the two came first in a
    // first run 0.3 ms a sheet at a million associates), but none is in the processor's caches.
    auto reading = [](Figure f) {
        f.before = [before = std::move(f.before), run = f.run] {
            before();
            run();
            coolCaches();
        };
        return f;
    };
    auto add = [&](Figure f, int floor) {
        figures.push_back(std::move(f));
        floorOf.push_back(floor);
        return static_cast<int>(figures.size()) - 1;
    };

    // 1. A class's sheet of a day: a sheet of each class of 40 places a sample, in a drawn order, each
    // on a day of its own, so that no class's rows are in the caches from the sheet before; the
    // figure reads the floor's sheets of the round.
    auto sheetFigure = [&](const char* name, const char* label, const std::vector<std::vector<Place>>& places,
                           bool floor) {
        return Figure{
            .name = name,
            .label = label,
            .group = "sheet",
            .before =
                [&, name] {
                    State& s = states[name];
                    s.places = places[s.next++ % places.size()];
                    s.floorSheets.assign(s.places.size(), {});
                    s.sheets.assign(s.places.size(), std::nullopt);
                },
            .run =
                [&, name, floor] {
                    State& s = states[name];
                    for (std::size_t i = 0; i < s.places.size(); ++i) {
                        const Place& p = s.places[i];
                        if (floor)
                            s.floorSheets[i] = floorSheet(sheetFloor.get(), p.classCod, iso(p.day), &s.nameBytes);
                        else
                            s.sheets[i] = reg::sheetOf(p.classCod, p.day);
                    }
                },
            .after = [&, name, floor]() -> std::string {
                State& s = states[name];
                for (std::size_t i = 0; i < s.places.size(); ++i) {
                    const Place& p = s.places[i];
                    if (floor) {
                        if (s.floorSheets[i].size() != kLargestCapacity || s.nameBytes == 0)
                            return "the floor did not read a sheet's 40 members";
                        continue;
                    }
                    if (!s.sheets[i])
                        return "a sheet could not be read";
                    Marks got;
                    for (const reg::SheetMember& m : s.sheets[i]->members)
                        got[m.matricula] = m.present;
                    if (got != floorSheet(sheetFloor.get(), p.classCod, iso(p.day)) || got.size() != kLargestCapacity ||
                        s.sheets[i]->sessionCod == 0)
                        return "a sheet is not the day's members and presences";
                }
                return {};
            },
            .units = [&, name] { return double(states[name].places.size()); },
        };
    };
    const int sheetFloorAt =
        add(reading(sheetFigure("SheetFloor", "floor: the sheet's rows, prepared", sheetSamples, true)), -1);
    add(reading(sheetFigure("SheetOpen", "sheetOf(class, day)", sheetSamples, false)), sheetFloorAt);

    // 2. Sheets of 40 saved on days with no session yet, then sheets saved again with five marks
    // changed: kSaves of them a sample, so that one sync's jitter does not make the figure.
    auto saveFigure = [&](const char* name, const char* label, const char* group, const std::vector<Place>& places,
                          bool fresh, std::function<bool(SaveWork&)> save) {
        return Figure{
            .name = name,
            .label = label,
            .group = group,
            .before =
                [&, name, fresh] {
                    State& s = states[name];
                    s.saves.clear();
                    for (int i = 0; i < kSaves; ++i) {
                        SaveWork w;
                        w.place = places[s.next++ % places.size()];
                        w.day = iso(w.place.day);
                        if (fresh)
                            newSheet(w);
                        else
                            changeFive(w);
                        s.saves.push_back(std::move(w));
                    }
                    s.auditRows = oneNumber("SELECT count(*) FROM Audit_Trail");
                    settleDisk();
                },
            .run =
                [&, name, save] {
                    State& s = states[name];
                    s.written = 0;
                    for (SaveWork& w : s.saves)
                        s.written += save(w) ? 1 : 0;
                },
            .after = [&, name, fresh]() -> std::string {
                State& s = states[name];
                for (const SaveWork& w : s.saves)
                    if (fresh ? w.marks.size() != kLargestCapacity : w.gone.size() + w.come.size() != kChangedMarks)
                        return fresh ? "a new sheet had not 40 members" : "a sheet had not five marks changed";
                for (const SaveWork& w : s.saves)
                    if (!sameMarks(savedMarks(w.place), w.marks) || sessionOf(w.place) == 0)
                        return "a saved sheet is not in the register as marked";
                if (s.written != kSaves || oneNumber("SELECT count(*) FROM Audit_Trail") != s.auditRows + kSaves)
                    return "a save failed, or did not write its one entry";
                return {};
            },
            .units = [] { return double(kSaves); },
        };
    };
    // The least writes of a new sheet: its session, its presences and the entry, in one transaction.
    const int saveFloorAt =
        add(saveFigure("SaveFloor", "floor: a new sheet's writes, prepared", "save", saveFloorPlaces, true,
                       [&](SaveWork& w) {
                           bool ok = stepWrite(begin.get()) >= 0;
                           sqlite3_bind_int64(insertSession.get(), 1, w.place.classCod);
                           bindText(insertSession.get(), 2, w.day);
                           ok = stepWrite(insertSession.get()) == 1 && ok;
                           const std::int64_t session = sqlite3_last_insert_rowid(gDb);
                           for (std::int64_t m : w.marks) {
                               sqlite3_bind_int64(insertPresence.get(), 1, session);
                               sqlite3_bind_int64(insertPresence.get(), 2, m);
                               ok = stepWrite(insertPresence.get()) == 1 && ok;
                           }
                           ok = writeAudit(1, session, w.marks.size(), w.marks.size()) && ok;
                           return stepWrite(commit.get()) >= 0 && ok;
                       }),
            -1);
    add(saveFigure("SaveNew", "saveSheet: a new day, 40 present", "save", savePlaces, true,
                   [](SaveWork& w) { return reg::saveSheet(w.place.classCod, w.place.day, w.marks); }),
        saveFloorAt);
    // The least writes of five marks changed: the presences taken out and put in, and the entry.
    const int resaveFloorAt =
        add(saveFigure("ResaveFloor", "floor: 5 marks changed, prepared", "resave", resaveFloorPlaces, false,
                       [&](SaveWork& w) {
                           bool ok = stepWrite(begin.get()) >= 0;
                           for (std::int64_t m : w.gone) {
                               sqlite3_bind_int64(deletePresence.get(), 1, w.session);
                               sqlite3_bind_int64(deletePresence.get(), 2, m);
                               ok = stepWrite(deletePresence.get()) == 1 && ok;
                           }
                           for (std::int64_t m : w.come) {
                               sqlite3_bind_int64(insertPresence.get(), 1, w.session);
                               sqlite3_bind_int64(insertPresence.get(), 2, m);
                               ok = stepWrite(insertPresence.get()) == 1 && ok;
                           }
                           ok = writeAudit(2, w.session, w.marks.size(), w.before.size()) && ok;
                           return stepWrite(commit.get()) >= 0 && ok;
                       }),
            -1);
    add(saveFigure("Resave", "saveSheet: saved again, 5 changed", "resave", resavePlaces, false,
                   [](SaveWork& w) { return reg::saveSheet(w.place.classCod, w.place.day, w.marks); }),
        resaveFloorAt);

    // 3. A member's history: kHistories members a sample, the figure's those of its floor's sample.
    auto historyFigure = [&](const char* name, const char* label, bool floor) {
        return Figure{
            .name = name,
            .label = label,
            .group = "history",
            .before =
                [&, name] {
                    State& s = states[name];
                    const std::size_t at = s.next++ % samples;
                    s.members.clear();
                    for (std::size_t i = 0; i < kHistories; ++i)
                        s.members.push_back(members[at * kHistories + i]);
                    s.floorHistories.assign(kHistories, {});
                    s.histories.assign(kHistories, std::nullopt);
                },
            .run =
                [&, name, floor] {
                    State& s = states[name];
                    for (std::size_t i = 0; i < s.members.size(); ++i)
                        if (floor)
                            s.floorHistories[i] = floorHistory(historyFloor.get(), s.members[i]);
                        else
                            s.histories[i] = reg::attendanceHistory(s.members[i]);
                },
            .after = [&, name, floor]() -> std::string {
                const State& s = states[name];
                for (std::size_t i = 0; i < s.members.size(); ++i) {
                    if (floor) {
                        const History& h = s.floorHistories[i];
                        if (h.size() != 1 || h.begin()->second.first == 0)
                            return "the floor did not read a member's one stay";
                        continue;
                    }
                    if (!s.histories[i])
                        return "a history could not be read";
                    History got;
                    for (const reg::AttendanceRecord& a : *s.histories[i])
                        got[a.classCod] = {a.sessions, a.presences};
                    if (got.empty() || got != floorHistory(historyFloor.get(), s.members[i]))
                        return "a history is not the member's sessions and presences";
                }
                return {};
            },
            .units = [] { return double(kHistories); },
        };
    };
    const int historyFloorAt =
        add(reading(historyFigure("HistoryFloor", "floor: a member's history, prepared", true)), -1);
    add(reading(historyFigure("History", "attendanceHistory(matricula)", false)), historyFloorAt);

    // 4. The month's attendance per activity and class, the figure on its floor's month of the round.
    const int reportFloorAt =
        add(reading({.name = "ReportFloor",
                     .label = "floor: the month's counts, prepared",
                     .group = "report",
                     .before =
                         [&] {
                             State& s = states["ReportFloor"];
                             s.month = months[s.next++ % samples];
                         },
                     .run =
                         [&] {
                             State& s = states["ReportFloor"];
                             s.floorReport = floorReport(reportFloor.get(), s.month.first, s.month.second);
                         },
                     .after =
                         [&] {
                             const State& s = states["ReportFloor"];
                             return s.floorReport.size() == kClasses ? std::string()
                                                                     : "the floor did not count every class's month";
                         }}),
            -1);
    add(reading({.name = "Report",
                 .label = "attendancePerActivity(year, month)",
                 .group = "report",
                 .before =
                     [&] {
                         State& s = states["Report"];
                         s.month = months[s.next++ % samples];
                     },
                 .run =
                     [&] {
                         State& s = states["Report"];
                         s.report = reg::attendancePerActivity(s.month.first, s.month.second);
                     },
                 .after = [&]() -> std::string {
                     const State& s = states["Report"];
                     if (!s.report)
                         return "the report could not be made";
                     MonthFigures got;
                     for (const reg::ActivityAttendance& a : s.report->activities)
                         for (const reg::ClassAttendance& c : a.classes)
                             if (c.sessions > 0)
                                 got[c.cls.classCod] = {c.sessions, c.presences, c.members};
                     if (got != floorReport(reportFloor.get(), s.month.first, s.month.second) || s.report->members == 0)
                         return "the report's counts are not the month's sessions and presences";
                     return {};
                 }}),
        reportFloorAt);

    // --only: the figures named, with the floors of their ratios.
    if (!options.only.empty()) {
        std::set<int> kept;
        for (std::size_t i = 0; i < figures.size(); ++i)
            if (std::find(options.only.begin(), options.only.end(), figures[i].name) != options.only.end()) {
                kept.insert(static_cast<int>(i));
                kept.insert(floorOf[i]);
            }
        for (std::size_t i = 0; i < figures.size(); ++i)
            figures[i].skipped = !kept.contains(static_cast<int>(i));
    }

    const std::int64_t associates = oneNumber("SELECT count(*) FROM Associate");
    if (associates != static_cast<std::int64_t>(rows))
        fail("the register does not hold the associates asked for");
    // The plans first, so that a summary from the header on leaves them out.
    if (!smoke) {
        printPlans("the sheet floor", kSheetFloor);
        printPlans("the history floor", kHistoryFloor);
        const Place shown = drawPlaces(random, largest, first, last, meets, 1, taken).front(); // no sample's
        printProgramPlans("sheetOf", [&] { reg::sheetOf(shown.classCod, shown.day); });
        printProgramPlans("attendanceHistory", [&] { reg::attendanceHistory(members.back()); });
        printPlans("the report floor", kReportFloor);
        printProgramPlans("attendancePerActivity",
                          [&] { reg::attendancePerActivity(months.back().first, months.back().second); });
    }

    std::printf("Participation figures at %zu associates (%s; file %.1f MB)%s\n", rows,
                orderOfRounds(options.rounds, options.seed).c_str(), fileMb, smoke ? " (smoke run: not a timing)" : "");
    std::printf("  rows: %lld classes, %lld enrolments (%lld enrolled, %lld waiting), %lld sessions, %lld presences\n",
                static_cast<long long>(oneNumber("SELECT count(*) FROM Activity_Class")),
                static_cast<long long>(oneNumber("SELECT count(*) FROM Enrolment")),
                static_cast<long long>(oneNumber("SELECT count(*) FROM Enrolment WHERE State = 1")),
                static_cast<long long>(oneNumber("SELECT count(*) FROM Enrolment WHERE State = 2")),
                static_cast<long long>(oneNumber("SELECT count(*) FROM Class_Session")),
                static_cast<long long>(oneNumber("SELECT count(*) FROM Attendance")));
    const RoundsRun run = runRounds(figures, {
                                                 .program = "bench_participation",
                                                 .rounds = options.rounds,
                                                 .warmups = smoke ? 0 : 1,
                                                 .seed = options.seed,
                                                 .afterFigure =
                                                     [](const Figure& f) {
                                                         if (gKit.messages)
                                                             fail("the program showed a message during " + f.label);
                                                     },
                                             });

    std::printf("  load before: %s\n  load after:  %s\n", run.loadBefore.c_str(), run.loadAfter.c_str());
    std::printf("  run queue: %.1f %% of the timed wall time\n", run.wall > 0 ? 100 * run.queued / run.wall : 0.0);
    std::printf("  %-38s %21s %21s %19s %19s\n", "figure, ms (min / median)", "CPU", "wall", "ratio CPU", "ratio wall");
    bool fault = false, failed = false;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        if (f.skipped)
            continue;
        if (!f.failure.empty()) {
            std::printf("  %-38s refused: %s\n", f.label.c_str(), f.failure.c_str());
            failed = true;
            continue;
        }
        std::printf("  %-38s", f.label.c_str());
        printMinMedian(series(f.samples, cpuTime, 1e3), 10, 3);
        printMinMedian(series(f.samples, wallTime, 1e3), 10, 3);
        if (floorOf[i] >= 0) {
            const std::vector<Sample>& base = figures[static_cast<std::size_t>(floorOf[i])].samples;
            const std::vector<double> rc = ratioSeries(f.samples, base, cpuTime),
                                      rw = ratioSeries(f.samples, base, wallTime);
            printMinMedian(rc, 9, 3);
            printMinMedian(rw, 9, 3);
            if (minOf(rc) < 1 || minOf(rw) < 1) {
                std::printf("  BELOW ITS FLOOR");
                fault = true;
            }
        }
        std::printf("\n");
    }
    if (options.samples)
        for (const Figure& f : figures) {
            if (f.skipped || !f.failure.empty())
                continue;
            std::printf("  samples of %s, CPU / wall ms:", f.label.c_str());
            for (const Sample& x : f.samples)
                std::printf(" %.3f/%.3f", x.cpu * 1e3, x.wall * 1e3);
            std::printf("\n");
        }
    if (fault)
        std::printf("  MEASURING FAULT: a figure measured below its floor in some round; these ratios are no result\n");
    const Figure& sheet = figures[static_cast<std::size_t>(sheetFloorAt) + 1]; // per sheet
    if (!sheet.skipped && sheet.failure.empty()) {
        const double wall = medianOf(series(sheet.samples, wallTime));
        std::printf("  a sheet of 40 opens in %.2f ms (median wall): %s %.0f ms\n", wall * 1e3,
                    wall < kSheetFeel ? "within" : "NOT within", kSheetFeel * 1e3);
    }
    std::printf("  targets: each ratio <= 2 in CPU and in wall time\n");
    reg::resetMyDatabaseForTests();
    fs::current_path(options.data);
    fs::remove_all(folder, ec);
    return failed ? 1 : 0;
}
