// Enrolments under their rules, the waiting list of a full class, and a class's members on a day.
#include "appdata/Enrolment.h"

#include "appdata/MyDatabase.h"
#include "core/Kit.h"
#include "util/Rotinas.h"

#include <algorithm>
#include <cassert>
#include <optional>

namespace reg {

namespace {

const char* const kTable = "Enrolment";
// The context of the texts a class's page shows beside its members.
const char* const kClassContext = "Classes";

const char* const kUntilBeforeSince =
    REG_TR_NOOP("Messages", "The enrolment cannot end before it begins: Until is before Since.");
const char* const kClassEnded =
    REG_TR_NOOP("Messages", "The class %1 ended on %2: nobody can be enrolled in it from %3.");
const char* const kAlreadyIn =
    REG_TR_NOOP("Messages", "The member is already enrolled in the class %1, or on its waiting list, on those dates.");
const char* const kFull = REG_TR_NOOP("Messages", "The class is full: the member is on its waiting list, number %1.");
const char* const kOffer =
    REG_TR_NOOP("Messages", "A place is free in the class %1.\nEnrol %2, the first on its waiting list, from %3?");
const char* const kWaitingList = REG_TR_NOOP("Messages", "Waiting List");

// A class as its enrolments' rules need it; `name` as a clerk reads it ("CORAL - TER 14:00").
struct ClassInfo {
    std::string name;
    long long capacity = 0; // 0: no limit
    Date end;               // empty: open
};

long long wholeAt(const RowList& rows, size_t r, size_t c) {
    return static_cast<long long>(countAt(rows, r, c));
}

Date dateAt(const RowList& rows, size_t r, size_t c) {
    const Value v = rows.value(r, c);
    return v.isDate() ? v.date() : v.isText() ? dateFromIso(v.text()) : Date{};
}

Date dateIn(FieldList& fields, const char* name) {
    const FieldDesc* f = MYDB_TABFIELD(fields, name);
    return f && f->xValue.isDate() ? f->xValue.date() : Date{};
}

long long wholeIn(FieldList& fields, const char* name) {
    const FieldDesc* f = MYDB_TABFIELD(fields, name);
    return f && f->xValue.isNumber() ? static_cast<long long>(f->xValue.num()) : 0;
}

std::string literal(const Value& v) {
    return C2SQL(v, registerDialect());
}

std::string table(const char* name) {
    return sqlName(name, registerDialect());
}

// "the column's day is on or after `d`, or it has none", as the dialect stores an empty date (an
// empty text on the file, no value on a server).
std::string openOn(const std::string& column, Date d) {
    const std::string none = registerDialect() == Dialect::Postgres ? column + " IS NULL"
                                                                    : "(" + column + " IS NULL OR " + column + " = '')";
    return "(" + none + " OR " + column + " >= " + literal(Value{d}) + ")";
}

// The enrolments of the class in that state on day `d` (Since on or before it, Until empty or on or
// after it), as a condition on the Enrolment table named `e`.
std::string inStateOn(long long classCod, EnrolState state, Date d, const std::string& e = "") {
    const std::string p = e.empty() ? "" : e + ".";
    return p + "Class_Cod = " + std::to_string(classCod) + " AND " + p +
           "State = " + std::to_string(static_cast<int>(state)) + " AND " + p + "Since <= " + literal(Value{d}) +
           " AND " + openOn(p + "Until", d);
}

// How many enrolments of the class are in that state on `d` (of those asked before `beforeKey`
// when it is not 0); none after a failed query (its message shown).
std::optional<long long> countOn(long long classCod, EnrolState state, Date d, long long beforeKey = 0) {
    std::string where = inStateOn(classCod, state, d);
    if (beforeKey != 0)
        where += " AND Enrol_Cod < " + std::to_string(beforeKey);
    const std::optional<RowList> rows = MYDB_SELECT(kTable, "count(*)", where);
    if (!rows || rows->empty())
        return std::nullopt;
    return wholeAt(*rows, 0, 0);
}

// The class of that key; none when it is not in the register, and `failed` when it could not be
// asked (the query's message shown).
std::optional<ClassInfo> classInfo(long long classCod, bool& failed) {
    const std::optional<RowList> rows =
        MYDB_EXECQUERY("SELECT t.Actv_Description, c.Class_Name, c.Capacity, c.End_Date FROM " +
                       table("Activity_Class") + " c LEFT JOIN " + table("Activity_Table") +
                       " t ON t.Actv_Cod = c.Actv_Cod WHERE c.Class_Cod = " + std::to_string(classCod));
    failed = !rows;
    if (!rows || rows->empty())
        return std::nullopt;
    const std::string activity = trim(SQL2STRING(rows->value(0, 0)));
    const std::string name = trim(SQL2STRING(rows->value(0, 1)));
    return ClassInfo{.name = activity.empty() ? name : activity + " - " + name,
                     .capacity = wholeAt(*rows, 0, 2),
                     .end = dateAt(*rows, 0, 3)};
}

RecordRules::WriteRuling refused(std::string why = "") {
    return {.refused = true, .refusal = std::move(why), .note = ""};
}

// The Enrolment table's write rule (see enrolmentRules).
RecordRules::WriteRuling ruleOnWrite(bool update, FieldList& fields) {
    const Date since = dateIn(fields, "Since");
    const Date until = dateIn(fields, "Until");
    if (!since.isEmpty() && !until.isEmpty() && until < since)
        return refused(kit().translate(kMessageContext, kUntilBeforeSince));
    const long long classCod = wholeIn(fields, "Class_Cod");
    bool failed = false;
    const std::optional<ClassInfo> cls = classInfo(classCod, failed);
    if (failed)
        return refused();
    if (!cls || since.isEmpty())
        return {}; // the register refuses a class that is not there, the form an empty Since
    if (!cls->end.isEmpty() && cls->end < since)
        return refused(
            translatedWith(kMessageContext, kClassEnded, {cls->name, dateToText(cls->end), dateToText(since)}));

    // Another enrolment of the member in the class, enrolled or waiting, whose days meet these.
    std::string other = "Matricula = " + std::to_string(wholeIn(fields, "Matricula")) +
                        " AND Class_Cod = " + std::to_string(classCod) + " AND State IN (1, 2) AND " +
                        openOn("Until", since);
    if (!until.isEmpty())
        other += " AND Since <= " + literal(Value{until});
    if (update)
        other += " AND Enrol_Cod <> " + std::to_string(wholeIn(fields, "Enrol_Cod"));
    const std::optional<RowList> met = MYDB_SELECT(kTable, "count(*)", other);
    if (!met || met->empty())
        return refused();
    if (wholeAt(*met, 0, 0) > 0)
        return refused(translatedWith(kMessageContext, kAlreadyIn, cls->name));

    // Only a new enrolment is put on the waiting list: a change keeps the state it has.
    if (update || cls->capacity <= 0 || wholeIn(fields, "State") != static_cast<int>(EnrolState::Enrolled))
        return {};
    const std::optional<long long> enrolled = countOn(classCod, EnrolState::Enrolled, since);
    if (!enrolled)
        return refused();
    if (*enrolled < cls->capacity)
        return {};
    const std::optional<long long> waiting = countOn(classCod, EnrolState::Waiting, since);
    if (!waiting)
        return refused();
    MYDB_FIELDVALUE(fields, "State", Value{static_cast<int>(EnrolState::Waiting)});
    return {
        .refused = false, .refusal = "", .note = translatedWith(kMessageContext, kFull, std::to_string(*waiting + 1))};
}

std::string enrolmentCondition(long long enrolCod) {
    return "Enrol_Cod = " + std::to_string(enrolCod);
}

// Offers the place that is free in the class from `from` to the first member still waiting then,
// and enrols them on Yes (see endEnrolment).
void offerFreedPlace(long long classCod, Date from) {
    bool failed = false;
    const std::optional<ClassInfo> cls = classInfo(classCod, failed);
    if (!cls || (!cls->end.isEmpty() && cls->end < from))
        return;
    const std::optional<RowList> first =
        MYDB_EXECQUERY("SELECT e.Enrol_Cod, a.Name, e.Since FROM " + table(kTable) + " e JOIN " + table("Associate") +
                       " a ON a.Matricula = e.Matricula WHERE e.Class_Cod = " + std::to_string(classCod) +
                       " AND e.State = " + std::to_string(static_cast<int>(EnrolState::Waiting)) + " AND " +
                       openOn("e.Until", from) + " ORDER BY e.Enrol_Cod LIMIT 1");
    if (!first || first->empty())
        return;
    const long long enrolCod = wholeAt(*first, 0, 0);
    // A member who asked for a later start is enrolled from that day, never before it.
    const Date start = std::max(from, dateAt(*first, 0, 2));
    if (cls->capacity > 0) {
        const std::optional<long long> enrolled = countOn(classCod, EnrolState::Enrolled, start);
        if (!enrolled || *enrolled >= cls->capacity)
            return;
    }
    if (!msgYesNo(translatedWith(kMessageContext, kOffer,
                                 {cls->name, trim(SQL2STRING(first->value(0, 1))), dateToText(start)}),
                  kWaitingList))
        return;
    if (!recordOperation(Operation::Read, kTable, enrolmentCondition(enrolCod))) {
        msgStop(kNoLongerThere, REG_TR_NOOP("Messages", "Attention"));
        return;
    }
    MYDB_FIELDVALUE(kTable, "State", Value{static_cast<int>(EnrolState::Enrolled)});
    MYDB_FIELDVALUE(kTable, "Since", Value{start});
    recordOperation(Operation::Update, kTable, MYDB_MOUNTWHERE(kTable));
}

// A change in the enrolment's form that ends it (an Until typed where there was none, on an enrolment
// that held a place) frees the place: once stored, the first member waiting is offered it, as
// endEnrolment offers it. The form's record is left as stored, whatever the offer reads and writes.
RecordRules::AfterStore offerOnEnd(bool update, const std::vector<FieldDesc>& asRead) {
    FieldList read = asRead;
    if (!update || !dateIn(read, "Until").isEmpty() || wholeIn(read, "State") != static_cast<int>(EnrolState::Enrolled))
        return {};
    return [](const std::vector<FieldDesc>& stored) {
        FieldList now = stored;
        const Date until = dateIn(now, "Until");
        if (until.isEmpty())
            return;
        FieldList* buffer = MYDB_TABSTRUCT(kTable);
        const FieldList kept = buffer ? *buffer : FieldList{};
        offerFreedPlace(wholeIn(now, "Class_Cod"), until.plusDays(1));
        if (buffer)
            for (size_t i = 0; i < buffer->size() && i < kept.size(); ++i)
                (*buffer)[i].xValue = kept[i].xValue;
    };
}

} // namespace

RecordRules enrolmentRules() {
    return {.beforeSave = offerOnEnd, .refusesDelete = {}, .beforeWrite = ruleOnWrite};
}

EnrolOutcome enrolMember(long long matricula, long long classCod, Date since) {
    assert(!since.isEmpty() && "an enrolment starts on a day");
    if (!recordOperation(Operation::Start, kTable))
        return {};
    MYDB_FIELDVALUE(kTable, "Matricula", Value{matricula});
    MYDB_FIELDVALUE(kTable, "Class_Cod", Value{classCod});
    MYDB_FIELDVALUE(kTable, "Since", Value{since});
    MYDB_FIELDVALUE(kTable, "Until", Value{Date{}});
    MYDB_FIELDVALUE(kTable, "State", Value{static_cast<int>(EnrolState::Enrolled)});
    if (!recordOperation(Operation::Insert, kTable))
        return {};
    EnrolOutcome out{.result = EnrolOutcome::Result::Enrolled, .enrolCod = lastInsertedRowid(), .waitingNumber = 0};
    const Value state = MYDB_FIELDVALUE(kTable, "State");
    if (state.isNumber() && static_cast<int>(state.num()) == static_cast<int>(EnrolState::Waiting)) {
        out.result = EnrolOutcome::Result::Waiting;
        const std::optional<long long> ahead = countOn(classCod, EnrolState::Waiting, since, out.enrolCod);
        out.waitingNumber = ahead ? static_cast<int>(*ahead) + 1 : 0;
    }
    return out;
}

bool endEnrolment(long long enrolCod, Date until) {
    assert(!until.isEmpty() && "an enrolment ends on a day");
    if (!recordOperation(Operation::Read, kTable, enrolmentCondition(enrolCod))) {
        msgStop(kNoLongerThere, REG_TR_NOOP("Messages", "Attention"));
        return false;
    }
    FieldList& fields = *MYDB_TABSTRUCT(kTable);
    const long long classCod = wholeIn(fields, "Class_Cod");
    const bool wasEnrolled = wholeIn(fields, "State") == static_cast<int>(EnrolState::Enrolled);
    MYDB_FIELDVALUE(fields, "Until", Value{until});
    if (!recordOperation(Operation::Update, kTable, MYDB_MOUNTWHERE(kTable)))
        return false;
    // The question comes once the end is stored and its transaction over.
    if (wasEnrolled)
        offerFreedPlace(classCod, until.plusDays(1));
    return true;
}

std::vector<ClassMember> classMembers(long long classCod, Date on) {
    std::vector<ClassMember> members;
    const std::optional<RowList> rows =
        MYDB_EXECQUERY("SELECT e.Enrol_Cod, e.Matricula, a.Name, e.State, e.Since FROM " + table(kTable) + " e JOIN " +
                       table("Associate") + " a ON a.Matricula = e.Matricula WHERE (" +
                       inStateOn(classCod, EnrolState::Enrolled, on, "e") + ") OR (" +
                       inStateOn(classCod, EnrolState::Waiting, on, "e") + ") ORDER BY e.Enrol_Cod");
    if (!rows)
        return members;
    for (size_t r = 0; r < rows->size(); ++r)
        members.push_back({.matricula = wholeAt(*rows, r, 1),
                           .name = trim(SQL2STRING(rows->value(r, 2))),
                           .state = wholeAt(*rows, r, 3) == static_cast<int>(EnrolState::Waiting)
                                        ? EnrolState::Waiting
                                        : EnrolState::Enrolled,
                           .since = dateAt(*rows, r, 4),
                           .enrolCod = wholeAt(*rows, r, 0)});
    // The enrolled first, by name; the waiting after them, kept in the order they asked.
    const auto waiting = std::stable_partition(members.begin(), members.end(),
                                               [](const ClassMember& m) { return m.state == EnrolState::Enrolled; });
    std::stable_sort(members.begin(), waiting, [](const ClassMember& a, const ClassMember& b) {
        const std::string fa = fold(a.name), fb = fold(b.name);
        return fa != fb ? fa < fb : a.name < b.name;
    });
    return members;
}

int enrolledCount(long long classCod, Date on) {
    const std::optional<long long> n = countOn(classCod, EnrolState::Enrolled, on);
    return n ? static_cast<int>(*n) : 0;
}

std::string classCountText(long long classCod, Date on) {
    bool failed = false;
    const std::optional<ClassInfo> cls = classInfo(classCod, failed);
    if (!cls)
        return "";
    const std::string n = std::to_string(enrolledCount(classCod, on));
    return cls->capacity > 0
               ? translatedWith(kClassContext, REG_TR_NOOP("Classes", "%1 of %2"), {n, std::to_string(cls->capacity)})
               : translatedWith(kClassContext, REG_TR_NOOP("Classes", "%1 (no limit)"), n);
}

} // namespace reg
