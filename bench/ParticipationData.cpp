// The participation data generator. Classes are kept full: each place of a class is a chain of
// enrolments back to back (the next member enrolled from the day after the last one left, as the
// waiting list is offered a freed place), the last still open, so a class has exactly its capacity
// of members enrolled on every day of its ten years. Members enter those chains as long as there are
// enough of them for spells of a quarter of a year on average; every other enrolment is on a
// waiting list (most still waiting, some given up). So the presences are bound by the places, not by
// the associates: a session has 80 % of its class's places present, at every size. Enrolments are
// written in the order members asked (by Since), sessions day by day across the classes and each
// session's presences after it by matriculation, as the sheets would have been typed. The random
// source is std::mt19937_64, whose numbers the standard fixes, read without its distributions.
#include "bench/ParticipationData.h"

#include "appdata/MyDatabase.h"
#include "bench/AssociateData.h"
#include "core/Value.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace reg::bench {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = 20270104;
constexpr int kMeanSpellDays = 91; // the shortest average stay in a class the chains are given
constexpr unsigned kPresentPercent = 80;

using Day = int; // days from the first day of the sessions
constexpr Day kOpen = -1;

class Random {
public:
    explicit Random(std::uint64_t seed) : gen_(seed) {}
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(gen_() % n); }
    bool percent(unsigned p) { return below(100) < p; }
    template <class T, std::size_t N> const T& pick(const T (&a)[N]) { return a[below(N)]; }

private:
    std::mt19937_64 gen_;
};

constexpr std::string_view kActivityNames[kActivities] = {
    "CORAL",   "DANÇA DE SALÃO", "HIDROGINÁSTICA", "IOGA",      "PILATES",  "ALONGAMENTO",   "INFORMÁTICA",
    "PINTURA", "ARTESANATO",     "TEATRO",         "VIOLÃO",    "CAPOEIRA", "TAI CHI CHUAN", "CAMINHADA",
    "BOCHA",   "XADREZ",         "JARDINAGEM",     "CULINÁRIA", "BORDADO",  "MEMÓRIA ATIVA"};
constexpr std::string_view kPlaces[] = {"SALÃO PAROQUIAL",
                                        "CENTRO DE CONVIVÊNCIA",
                                        "GINÁSIO MUNICIPAL",
                                        "PISCINA MUNICIPAL",
                                        "ESCOLA JOSÉ DE ALENCAR",
                                        "PRAÇA DA MATRIZ",
                                        "SALA 1",
                                        "SALA 2"};
constexpr std::string_view kInstructors[] = {"CLÁUDIA BEZERRA",  "JOÃO PAULO LIMA", "MÁRCIA NÓBREGA",  "SÉRGIO FALCÃO",
                                             "HELENA MAGALHÃES", "RAIMUNDO ARAÚJO", "LÚCIA GONÇALVES", "OTÁVIO SIMÕES"};
constexpr std::string_view kWeekdayNames[] = {"SEG", "TER", "QUA", "QUI", "SEX"};
// The two weekdays of a class, Monday 0: never two days running.
constexpr int kWeekdayPairs[][2] = {{0, 2}, {1, 3}, {2, 4}, {0, 3}, {1, 4}};

struct ClassRow {
    int activity = 0; // 1 to kActivities
    std::string name;
    int first = 0, second = 0; // weekdays, Monday 0
    std::string time;
    std::string_view place, instructor;
    int capacity = 0;
    bool meets(Day d) const { return d % 7 == first || d % 7 == second; } // day 0 is a Monday
};

struct EnrolmentRow {
    std::int64_t member = 0;
    int cls = 0; // 0-based
    Day since = 0;
    Day until = kOpen;
    int state = 1; // 1 enrolled, 2 waiting
};

// One member's stay in one place of a class.
struct Spell {
    Day since = 0;
    Day until = kOpen;
    std::int64_t member = 0;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "participation data: %s\n", what.c_str());
    std::exit(2);
}

void exec(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(std::string(sqlite3_errmsg(db)) + " in " + sql);
}

sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        fail(std::string(sqlite3_errmsg(db)) + " in " + sql);
    return st;
}

void step(sqlite3* db, sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE)
        fail(sqlite3_errmsg(db));
    sqlite3_reset(st);
}

void text(sqlite3_stmt* st, int at, std::string_view s) {
    sqlite3_bind_text(st, at, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

std::vector<ClassRow> drawClasses(Random& r) {
    std::vector<ClassRow> classes;
    for (int k = 0; k < kClasses; ++k) {
        ClassRow c;
        c.activity = 1 + k / (kClasses / kActivities);
        const int j = k % (kClasses / kActivities);
        const int* pair = kWeekdayPairs[(j + c.activity) % 5];
        c.first = pair[0];
        c.second = pair[1];
        // Within an activity the pair of weekdays repeats every five classes, and the hour then differs.
        char time[8];
        std::snprintf(time, sizeof time, "%02d:00", 7 + (c.activity + 3 * (j / 5)) % 10);
        c.time = time;
        c.name = std::string(kWeekdayNames[c.first]) + "/" + std::string(kWeekdayNames[c.second]) + " " + c.time;
        c.place = r.pick(kPlaces);
        c.instructor = r.pick(kInstructors);
        c.capacity = k % kLargestEvery == 0 ? kLargestCapacity : 15 + static_cast<int>(r.below(26));
        classes.push_back(std::move(c));
    }
    return classes;
}

// `count` spells back to back over the days [0, days), the last one open.
std::vector<Spell> chainOf(Random& r, std::size_t count, Day days) {
    assert(count >= 1 && count <= static_cast<std::size_t>(days));
    std::vector<Day> starts{0};
    while (starts.size() < count) {
        const Day d = 1 + static_cast<Day>(r.below(static_cast<std::size_t>(days - 1)));
        if (std::find(starts.begin(), starts.end(), d) == starts.end())
            starts.push_back(d);
    }
    std::sort(starts.begin(), starts.end());
    std::vector<Spell> chain;
    for (std::size_t i = 0; i < starts.size(); ++i)
        chain.push_back({starts[i], i + 1 < starts.size() ? starts[i + 1] - 1 : kOpen, 0});
    return chain;
}

// The register file of the current folder, opened by MYDATABASE, given its participation.
void generate(std::size_t rows) {
    DSQLite* d = MYDATABASE();
    if (!d)
        fail("the register file could not be opened");
    sqlite3* db = sqliteHandle(d->oDb_.get());
    // A tool, not a program path: no journal and no syncing, a page cache that holds the presences'
    // member index (written in random order), and no look-up of the rows each row names, which are
    // there by construction (a fifth of the generation's time).
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-1048576; PRAGMA foreign_keys=OFF;");
    const Date first = Date::fromYmd(kFirstYear, kFirstMonth, kFirstDay);
    const Day days =
        static_cast<Day>((Date::fromYmd(kLastYear, kLastMonth, kLastDay).days() - first.days()).count()) + 1;
    assert(std::chrono::weekday{first.days()}.iso_encoding() == 1 && "day 0 is a Monday");
    std::vector<std::string> dayText;
    for (Day i = 0; i < days; ++i) {
        const Date t = first.plusDays(i);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.year(), t.month(), t.day());
        dayText.emplace_back(buf);
    }
    const std::string none;
    auto dayOf = [&](Day i) -> const std::string& { return i == kOpen ? none : dayText[static_cast<std::size_t>(i)]; };

    Random r(kSeed);
    const std::vector<ClassRow> classes = drawClasses(r);
    exec(db, "BEGIN");
    sqlite3_stmt* activity = prepare(db, "INSERT INTO Activity_Table (Actv_Cod, Actv_Description) VALUES (?,?)");
    for (int a = 0; a < kActivities; ++a) {
        sqlite3_bind_int(activity, 1, a + 1);
        text(activity, 2, kActivityNames[a]);
        step(db, activity);
    }
    sqlite3_finalize(activity);
    sqlite3_stmt* cls = prepare(db, "INSERT INTO Activity_Class (Class_Cod, Actv_Cod, Class_Name, Week_Mon, Week_Tue, "
                                    "Week_Wed, Week_Thu, Week_Fri, Week_Sat, Week_Sun, Class_Time, Place, Instructor, "
                                    "Capacity, Start_Date, End_Date) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    for (int k = 0; k < kClasses; ++k) {
        const ClassRow& c = classes[static_cast<std::size_t>(k)];
        sqlite3_bind_int(cls, 1, k + 1);
        sqlite3_bind_int(cls, 2, c.activity);
        text(cls, 3, c.name);
        for (int w = 0; w < 7; ++w)
            sqlite3_bind_int(cls, 4 + w, w == c.first || w == c.second ? 1 : 0);
        text(cls, 11, c.time);
        text(cls, 12, c.place);
        text(cls, 13, c.instructor);
        sqlite3_bind_int(cls, 14, c.capacity);
        text(cls, 15, dayText.front());
        text(cls, 16, none);
        step(db, cls);
    }
    sqlite3_finalize(cls);

    // The places, and how many stays each holds: as many as the members allow, a quarter of a year
    // on average at the least, shared out evenly over the places in a drawn order.
    std::vector<std::pair<int, std::size_t>> places; // class, stays
    for (int k = 0; k < kClasses; ++k)
        for (int q = 0; q < classes[static_cast<std::size_t>(k)].capacity; ++q)
            places.emplace_back(k, 0);
    const std::size_t slots = 2 * rows;
    const std::size_t stays = std::min(slots * 9 / 10, places.size() * static_cast<std::size_t>(days / kMeanSpellDays));
    std::vector<std::size_t> placeOrder(places.size());
    for (std::size_t i = 0; i < placeOrder.size(); ++i)
        placeOrder[i] = i;
    for (std::size_t i = placeOrder.size(); i > 1; --i)
        std::swap(placeOrder[i - 1], placeOrder[r.below(i)]);
    for (std::size_t i = 0; i < stays; ++i)
        ++places[placeOrder[i % places.size()]].second;

    // Each associate asks twice, in two different classes: the asks in a drawn order, the first ones
    // taking the places' stays and the rest the waiting lists.
    std::vector<std::int64_t> asks(slots);
    for (std::size_t i = 0; i < slots; ++i)
        asks[i] = static_cast<std::int64_t>(i / 2 + 1);
    for (std::size_t i = asks.size(); i > 1; --i)
        std::swap(asks[i - 1], asks[r.below(i)]);
    std::vector<int> classOfMember(rows + 1, -1); // the class of the member's first ask
    std::size_t next = 0;
    auto takeAsk = [&](int k) {
        for (int attempt = 0; classOfMember[static_cast<std::size_t>(asks[next])] == k; ++attempt) {
            if (attempt == 16 || next + 1 == asks.size())
                fail("no member left for a place of class " + std::to_string(k + 1));
            std::swap(asks[next], asks[next + 1 + r.below(asks.size() - next - 1)]);
        }
        const std::int64_t m = asks[next++];
        if (classOfMember[static_cast<std::size_t>(m)] < 0)
            classOfMember[static_cast<std::size_t>(m)] = k;
        return m;
    };
    std::vector<std::vector<std::vector<Spell>>> chains(kClasses); // class, place, stays
    std::vector<EnrolmentRow> enrolments;
    enrolments.reserve(slots);
    for (const auto& [k, count] : places) {
        if (count == 0)
            continue;
        std::vector<Spell> chain = chainOf(r, count, days);
        for (Spell& s : chain) {
            s.member = takeAsk(k);
            enrolments.push_back({s.member, k, s.since, s.until, 1});
        }
        chains[static_cast<std::size_t>(k)].push_back(std::move(chain));
    }
    while (next < asks.size()) {
        const std::int64_t m = asks[next++];
        const int other = classOfMember[static_cast<std::size_t>(m)];
        int k;
        do
            k = static_cast<int>(r.below(kClasses));
        while (k == other);
        classOfMember[static_cast<std::size_t>(m)] = k;
        const Day since = static_cast<Day>(r.below(static_cast<std::size_t>(days)));
        // Three in ten gave up waiting after a month to two years.
        const Day until = r.percent(30) ? std::min<Day>(days - 1, since + 30 + static_cast<Day>(r.below(700))) : kOpen;
        enrolments.push_back({m, k, since, until, 2});
    }
    std::stable_sort(enrolments.begin(), enrolments.end(),
                     [](const EnrolmentRow& a, const EnrolmentRow& b) { return a.since < b.since; });
    sqlite3_stmt* enrol =
        prepare(db, "INSERT INTO Enrolment (Matricula, Class_Cod, Since, Until, State) VALUES (?,?,?,?,?)");
    for (const EnrolmentRow& e : enrolments) {
        sqlite3_bind_int64(enrol, 1, e.member);
        sqlite3_bind_int(enrol, 2, e.cls + 1);
        text(enrol, 3, dayOf(e.since));
        text(enrol, 4, dayOf(e.until));
        sqlite3_bind_int(enrol, 5, e.state);
        step(db, enrol);
    }
    sqlite3_finalize(enrol);

    // Day by day, each class that meets holds its session, with the members of its places present
    // four times in five.
    sqlite3_stmt* session = prepare(db, "INSERT INTO Class_Session (Class_Cod, Session_Date) VALUES (?,?)");
    sqlite3_stmt* presence = prepare(db, "INSERT INTO Attendance (Session_Cod, Matricula) VALUES (?,?)");
    std::vector<std::vector<std::size_t>> at(kClasses); // each place's current stay
    for (int k = 0; k < kClasses; ++k)
        at[static_cast<std::size_t>(k)].assign(chains[static_cast<std::size_t>(k)].size(), 0);
    std::vector<std::int64_t> present;
    for (Day day = 0; day < days; ++day) {
        for (int k = 0; k < kClasses; ++k) {
            if (!classes[static_cast<std::size_t>(k)].meets(day))
                continue;
            sqlite3_bind_int(session, 1, k + 1);
            text(session, 2, dayText[static_cast<std::size_t>(day)]);
            step(db, session);
            const std::int64_t sessionCod = sqlite3_last_insert_rowid(db);
            present.clear();
            auto& chainsOfClass = chains[static_cast<std::size_t>(k)];
            for (std::size_t q = 0; q < chainsOfClass.size(); ++q) {
                std::size_t& i = at[static_cast<std::size_t>(k)][q];
                while (chainsOfClass[q][i].until != kOpen && chainsOfClass[q][i].until < day)
                    ++i;
                assert(chainsOfClass[q][i].since <= day && "the stays of a place follow one another");
                if (r.percent(kPresentPercent))
                    present.push_back(chainsOfClass[q][i].member);
            }
            std::sort(present.begin(), present.end());
            for (std::int64_t m : present) {
                sqlite3_bind_int64(presence, 1, sessionCod);
                sqlite3_bind_int64(presence, 2, m);
                step(db, presence);
            }
        }
    }
    sqlite3_finalize(session);
    sqlite3_finalize(presence);
    exec(db, "COMMIT");
    resetMyDatabaseForTests(); // closes the file
}

} // namespace

fs::path participationFolder(const fs::path& cacheDir, std::size_t rows) {
    const std::string name = "participation-" + std::to_string(rows);
    const fs::path folder = cacheDir / name;
    if (fs::exists(folder / kRegisterFileName))
        return folder;
    const auto started = std::chrono::steady_clock::now();
    const fs::path scratch = cacheDir / (name + ".partial");
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);
    // Associates of their own, made afresh, so that the file depends on the size alone and not on
    // when the associate register beside it was made.
    const fs::path made = associateFolder(scratch, rows);
    const fs::path previous = fs::current_path();
    fs::current_path(made);
    resetMyDatabaseForTests();
    generate(rows);
    fs::current_path(previous);
    fs::remove_all(folder, ec);
    fs::rename(made, folder);
    fs::remove_all(scratch, ec);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("participation data: %s generated in %.1f s\n", name.c_str(), seconds);
    return folder;
}

} // namespace reg::bench
