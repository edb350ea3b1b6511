// Who is enrolled in a class, and who waits for a place in it: the rules an enrolment is stored
// under (the Enrolment table's write rule, which the record operations run for a form's save and for
// any other write alike), enrolling and ending an enrolment from code that is not a form, the offer of
// a freed place to the first member waiting, and a class's members on a date. Every change goes
// through the record operations, which check the role and write the audit trail; the screens that
// show these (a class's "Members" page) live above and only call here.
#pragma once

#include "core/Value.h"
#include "dictionary/DSQLite.h"

#include <string>
#include <vector>

namespace reg {

// The states an enrolment is stored with, numbered as the Enrolment form's combo stores them.
enum class EnrolState { Enrolled = 1, Waiting = 2 };

// The Enrolment table's rules (registered by the schema). An "Insert" or "Update" is refused, with a
// message saying why and naming the class, when Until is before Since, when the class ended before
// Since, or when the member already has another enrolment in the class, enrolled or waiting, whose
// days meet the new one's (a member is in a class at most once at a time). A new enrolment asked as
// Enrolled in a class that is full on Since (Capacity above 0, and as many members enrolled on that
// day) is stored as Waiting instead, and the clerk is told its number on the waiting list. A class
// not in the register is left to the register's own refusal.
RecordRules enrolmentRules();

// What enrolMember did.
struct EnrolOutcome {
    enum class Result { Refused, Enrolled, Waiting };
    Result result = Result::Refused;
    long long enrolCod = 0; // the enrolment stored; 0 when refused
    int waitingNumber = 0;  // its place on the waiting list (from 1) when Waiting, else 0
};

// Enrols the member in the class from `since`, open-ended, through the record operations (so under
// the rules above, the role's check and the audit trail): Enrolled, or Waiting when the class is full
// on that day (the clerk told its number). Refused, after the message saying why (the rule's, the
// role's, or the register's for a member or class that is not there), when nothing was stored.
EnrolOutcome enrolMember(long long matricula, long long classCod, Date since);

// Ends the enrolment on `until` (its last day) through the record operations. When it was Enrolled
// and that frees a place in its class (no limit, or fewer members enrolled than the places the day
// after), the first member still waiting then (in the order they asked) is offered the place with a
// question naming the member and the class; Yes makes that enrolment Enrolled from the day after
// `until` (or from the day it was asked from, when that is later), through the record operations;
// No leaves it waiting. False when Until was not stored (after the message saying why: the record
// gone, Until before Since, the role); true otherwise, whatever the answer.
bool endEnrolment(long long enrolCod, Date until);

// A member of a class on a day, as the class's "Members" page lists them.
struct ClassMember {
    long long matricula = 0;
    std::string name;
    EnrolState state = EnrolState::Enrolled;
    Date since;
    long long enrolCod = 0;
};

// The class's members on `on`: those enrolled (State Enrolled, Since on or before it, Until empty or
// on or after it), by name as a phone book orders them, then those waiting on it (State Waiting,
// the same days) in the order they asked. Empty for a class without any, and after a failed query
// (its message shown).
std::vector<ClassMember> classMembers(long long classCod, Date on);

// How many members are enrolled in the class on `on`; 0 after a failed query (its message shown).
int enrolledCount(long long classCod, Date on);

// The count of a class's members on `on` against its places, in the program's language: "12 of 20",
// or "12 (no limit)" for a class without a limit; "" for a class not in the register.
std::string classCountText(long long classCod, Date on);

} // namespace reg
