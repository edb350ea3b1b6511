// The application schema, as one table of registrations.
#include "appdata/Schema.h"

#include "appdata/Attendance.h"
#include "appdata/Audit.h"
#include "appdata/Enrolment.h"
#include "appdata/Passwords.h"
#include "appdata/Roles.h"
#include "appdata/SchemaActions.h"
#include "appdata/UserRules.h"
#include "core/Expr.h"
#include "core/Kit.h"
#include "util/Cep.h"
#include "util/Cpf.h"
#include "util/Rotinas.h"

namespace reg {

namespace {

// The captions of the fields that have none of their own, which the dictionary shows by the field's
// name: marked here so that the translation has them beside the others.
[[maybe_unused]] constexpr const char* kCaptionsByName[] = {
    REG_TR_NOOP("Dictionary", "Gender"),
    REG_TR_NOOP("Dictionary", "Birth"),
    REG_TR_NOOP("Dictionary", "Email"),
};

// The reason the user name's rule gives, from its Lua text, marked here for the translation.
[[maybe_unused]] constexpr const char* kBlankInsideName =
    REG_TR_NOOP("Messages", "It has a blank inside: a user name is one word.");

// Builds the choice list of a column from its texts, in the order given. The integer columns that
// use such a list hold a place in it counted from one, so a text added or moved in the middle
// changes what stored records mean.
List texts(std::initializer_list<const char*> items) {
    List l;
    for (const char* s : items)
        l.emplace_back(s);
    return l;
}

} // namespace

// What members take part in: the classes an activity runs as, who is enrolled in each (or waits for
// a place), the sessions held and who was present. Each row names the records it is about by their
// keys, which the register keeps sound (a class of an activity that is there, an enrolment of a member
// who is there); the tables come after those they name, so that they are made, copied and moved after
// them.
void registerParticipation(DSQLite& d) {
    // A callable reads today() each time it is called; a plain Value here would fix the date at
    // the moment of registration, which is wrong for a program left open past midnight.
    const Callable currentDate = [](const List&) { return Value{today()}; };
    const Callable emptyDate = [](const List&) { return Value{Date{}}; };
    const char* c = "Activity_Class";
    // The second list names the pages of the form. Pages are counted from one, so the rows that
    // _RowsOnPage puts on page 2 of this table further down appear under "Members".
    d._Table(c, REG_TR_NOOP("Dictionary", "Classes"),
             {REG_TR_NOOP("Dictionary", "Class"), REG_TR_NOOP("Dictionary", "Members")});
    d._Field(c, {.cName = "Class_Cod",
                 .cType = "I",
                 .lNotNull = true,
                 .lAutoInc = true,
                 .lPrimaryKey = true,
                 .lHideInForm = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Class Code"),
                 .lReadOnly = true,
                 .lInGrid = true});
    d._Field(c, {.cName = "Actv_Cod",
                 .cType = "I",
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Activity"),
                 .cControl = "C",
                 .lInGrid = true,
                 .cRefTable = "Activity_Table"});
    d._Field(c, {.cName = "Class_Name",
                 .cType = "C",
                 .nLen = 40,
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Class"),
                 .lInGrid = true});
    const std::pair<const char*, const char*> days[] = {
        {"Week_Mon", REG_TR_NOOP("Dictionary", "Mon")}, {"Week_Tue", REG_TR_NOOP("Dictionary", "Tue")},
        {"Week_Wed", REG_TR_NOOP("Dictionary", "Wed")}, {"Week_Thu", REG_TR_NOOP("Dictionary", "Thu")},
        {"Week_Fri", REG_TR_NOOP("Dictionary", "Fri")}, {"Week_Sat", REG_TR_NOOP("Dictionary", "Sat")},
        {"Week_Sun", REG_TR_NOOP("Dictionary", "Sun")}};
    // A class that meets on Monday and Wednesday holds true in two of these columns. Only Week_Mon
    // starts a row, and the name is compared as a string_view because == between two const char*
    // would compare addresses, not letters.
    for (const auto& [day, caption] : days)
        d._Field(c, {.cName = day,
                     .cType = "L",
                     .xDefault = false,
                     .cLabel = caption,
                     .lNewRow = std::string_view(day) == "Week_Mon",
                     .aItems = texts({REG_TR_NOOP("Dictionary", "Yes"), REG_TR_NOOP("Dictionary", "No")}),
                     .lInGrid = false});
    // Five characters, as many as the picture has: "14:00" is kept with its colon. Contrast Cpf,
    // whose picture adds signs that its length leaves out.
    d._Field(c, {.cName = "Class_Time",
                 .cType = "C",
                 .nLen = 5,
                 .cLabel = REG_TR_NOOP("Dictionary", "Time"),
                 .cPicture = "99:99",
                 .lNewRow = true,
                 .lInGrid = true});
    d._Field(
        c, {.cName = "Place", .cType = "C", .nLen = 40, .cLabel = REG_TR_NOOP("Dictionary", "Place"), .lInGrid = true});
    d._Field(c, {.cName = "Instructor",
                 .cType = "C",
                 .nLen = 40,
                 .cLabel = REG_TR_NOOP("Dictionary", "Instructor"),
                 .lNewRow = true,
                 .lInGrid = false});
    // A whole number, declared without a length: a column "decimal(4)" reads back as text.
    d._Field(c, {.cName = "Capacity",
                 .cType = "I",
                 .xDefault = 0,
                 .cLabel = REG_TR_NOOP("Dictionary", "Places (0: no limit)"),
                 .lInGrid = true});
    d._Field(c, {.cName = "Start_Date",
                 .cType = "D",
                 .lNotNull = true,
                 .xDefault = currentDate,
                 .cLabel = REG_TR_NOOP("Dictionary", "Start"),
                 .lNewRow = true,
                 .lDateBlank = true,
                 .lInGrid = false});
    d._Field(c, {.cName = "End_Date",
                 .cType = "D",
                 .xDefault = emptyDate,
                 .cLabel = REG_TR_NOOP("Dictionary", "End"),
                 .lDateBlank = true,
                 .lInGrid = false});
    // Unique over the pair: two activities may each have a class "A", but one activity cannot have
    // two. Since Actv_Cod comes first, the index also finds the classes of one activity.
    d._Index(c, "Activity_Class_Name", std::vector<std::string>{"Actv_Cod", "Class_Name"}, true);
    // A class is read by its activity's name and its own ("CORAL - TER 14:00"), on the forms and lists
    // that name it; an activity's form lists its classes, a class's its members and its waiting list.
    d._ShownBy("Activity_Table", {"Actv_Description"});
    // Actv_Cod is itself a reference, so its number is replaced through Activity_Table's own
    // _ShownBy: a class of activity 3 reads as the description of activity 3, then the class's
    // name.
    d._ShownBy(c, {"Actv_Cod", "Class_Name"});
    d._ShownBy("Associate", {"Name"});
    // Page 2 of Activity_Table is "Classes", the second page named at its _Table call, and the
    // link is the class's Actv_Cod. A page put before it there means changing this number.
    d._RowsOnPage("Activity_Table", 2, c, "Actv_Cod", {"Class_Name", "Class_Time", "Place", "Capacity"}, "Class_Name");

    const char* e = "Enrolment";
    d._Table(e, REG_TR_NOOP("Dictionary", "Enrolments"), {REG_TR_NOOP("Dictionary", "Enrolment")});
    d._Field(e, {.cName = "Enrol_Cod",
                 .cType = "I",
                 .lNotNull = true,
                 .lAutoInc = true,
                 .lPrimaryKey = true,
                 .lHideInForm = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Enrolment Code"),
                 .lReadOnly = true,
                 .lInGrid = false});
    // No unique index covers a member and a class, so the tables themselves accept several
    // enrolments of one member in the same class, for instance one ended and a later one. Any
    // stricter limit has to come from the rules given to _RecordRules.
    d._Field(e, {.cName = "Matricula",
                 .cType = "I",
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Matriculation"),
                 .lInGrid = true,
                 .cRefTable = "Associate"});
    d._Field(e, {.cName = "Class_Cod",
                 .cType = "I",
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Class"),
                 .lNewRow = true, // the member's name beside the matriculation
                 .cControl = "C",
                 .lInGrid = true,
                 .cRefTable = "Activity_Class"});
    d._Field(e, {.cName = "Since",
                 .cType = "D",
                 .lNotNull = true,
                 .xDefault = currentDate,
                 .cLabel = REG_TR_NOOP("Dictionary", "Since"),
                 .lNewRow = true,
                 .lDateBlank = true,
                 .lInGrid = true});
    d._Field(e, {.cName = "Until",
                 .cType = "D",
                 .xDefault = emptyDate,
                 .cLabel = REG_TR_NOOP("Dictionary", "Until"),
                 .lDateBlank = true,
                 .lInGrid = true});
    // 1 is Enrolled and 2 is Waiting, by their places in aItems. The sort "State, Enrol_Cod" on
    // the class's page relies on that: swapped, the waiting list would come before the members.
    d._Field(e, {.cName = "State",
                 .cType = "I",
                 .lNotNull = true,
                 .xDefault = 1,
                 .cLabel = REG_TR_NOOP("Dictionary", "State"),
                 .cControl = "C",
                 .aItems = texts({REG_TR_NOOP("Dictionary", "Enrolled"), REG_TR_NOOP("Dictionary", "Waiting")}),
                 .lInGrid = true});
    // A member's enrolments, and a class's in the order they were asked for (its waiting list).
    d._Index(e, "Enrolment_Member", std::vector<std::string>{"Matricula", "Class_Cod"}, false);
    // The column order follows the page of a class: Class_Cod picks its rows, then State and
    // Enrol_Cod give them already sorted, for example 1/12, 1/30, 2/15, 2/28.
    d._Index(e, "Enrolment_Class", std::vector<std::string>{"Class_Cod", "State", "Enrol_Cod"}, false);
    d._BelongsTo(e, "Matricula", "Associate", false);
    // A member's enrolments, newest first, on the page "Activities" of their form; a class's members,
    // then its waiting list in the order they asked, on its form.
    d._RowsOnPage("Associate", 4, e, "Matricula", {"Class_Cod", "State", "Since", "Until"},
                  "Since DESC, Enrol_Cod DESC", [](const Value& owner) {
                      // num() is asked only of a number; an owner whose key is not one gets an
                      // empty summary.
                      return owner.isNumber() ? attendanceSummary(static_cast<std::int64_t>(owner.num())) : "";
                  });
    d._RowsOnPage(
        c, 2, e, "Class_Cod", {"Matricula", "State", "Since", "Until"}, "State, Enrol_Cod", [](const Value& owner) {
            // The text is made when the callable runs, with that day's date, so it follows the
            // calendar and is not stored. The count goes in at %1, which leaves its place in the
            // sentence to each translation.
            return owner.isNumber() ? translatedWith("Classes", REG_TR_NOOP("Classes", "Enrolled today: %1"),
                                                     classCountText(static_cast<long long>(owner.num()), today()))
                                    : "";
        });
    d._RecordRules("Enrolment", enrolmentRules());

    const char* s = "Class_Session";
    d._Table(s, REG_TR_NOOP("Dictionary", "Sessions"), {REG_TR_NOOP("Dictionary", "Session")});
    d._Field(s, {.cName = "Session_Cod",
                 .cType = "I",
                 .lNotNull = true,
                 .lAutoInc = true,
                 .lPrimaryKey = true,
                 .lHideInForm = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Session Code"),
                 .lReadOnly = true,
                 .lInGrid = false});
    d._Field(s, {.cName = "Class_Cod",
                 .cType = "I",
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Class"),
                 .cControl = "C",
                 .lInGrid = true,
                 .cRefTable = "Activity_Class"});
    d._Field(s, {.cName = "Session_Date",
                 .cType = "D",
                 .lNotNull = true,
                 .xDefault = currentDate,
                 .cLabel = REG_TR_NOOP("Dictionary", "Date"),
                 .lDateBlank = true,
                 .lInGrid = true});
    // One session of a class a day: a sheet typed twice opens the one saved.
    d._Index(s, "Class_Session_Date", std::vector<std::string>{"Class_Cod", "Session_Date"}, true);
    // Three steps lead to a readable text: the session's Class_Cod reads as its class, whose
    // Actv_Cod reads as its activity, and the date follows.
    d._ShownBy(s, {"Class_Cod", "Session_Date"});

    const char* p = "Attendance";
    // The row itself is the presence. No column says "absent": a member who did not come has no
    // row for that session.
    d._Table(p, REG_TR_NOOP("Dictionary", "Attendance"), {REG_TR_NOOP("Dictionary", "Presence")});
    d._Field(p, {.cName = "Attend_Cod",
                 .cType = "I",
                 .lNotNull = true,
                 .lAutoInc = true,
                 .lPrimaryKey = true,
                 .lHideInForm = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Presence Code"),
                 .lReadOnly = true,
                 .lInGrid = false});
    // The day and the class are reached through the session and are not repeated here, so a
    // session's date corrected once holds for its whole sheet.
    d._Field(p, {.cName = "Session_Cod",
                 .cType = "I",
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Session"),
                 .lInGrid = true,
                 .cRefTable = "Class_Session"});
    d._Field(p, {.cName = "Matricula",
                 .cType = "I",
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Matriculation"),
                 .lInGrid = true,
                 .cRefTable = "Associate"});
    // A sheet's presences by its session, each member once; a member's history by the member.
    d._Index(p, "Attendance_Session", std::vector<std::string>{"Session_Cod", "Matricula"}, true);
    // The same two columns the other way round: an index that starts with Session_Cod does not
    // help to find the rows of one member across sessions.
    d._Index(p, "Attendance_Member", std::vector<std::string>{"Matricula", "Session_Cod"}, false);
    d._BelongsTo(p, "Matricula", "Associate", false);
}

// Order matters throughout. The shared lists and rules come first, because the field declarations
// use them. Within a table the fields follow the layout of its form: lNewRow and lNewPage break at
// the field that carries them, so moving a field can put it, and those after it, on another row or
// page.
void registerSchema(DSQLite& d) {
    // The program functions its rules and actions call, before any of their texts is compiled.
    exprRegister("CALCULAIDADE", [](const List&) { return Value{CALCULAIDADE()}; });
    const List genders = texts({REG_TR_NOOP("Dictionary", "Male"), REG_TR_NOOP("Dictionary", "Female")});
    // The blood types read the same in every language; "Uninformed" alone is translated.
    const List bloodTypes =
        texts({REG_TR_NOOP("Dictionary", "Uninformed"), "A+", "A-", "AB+", "AB-", "B+", "B-", "O+", "O-"});
    // There are twenty-four choices, and Res_Backyard starts at 1, "Street". The last, place 24,
    // is a single blank for an address that none of the words fits; it is not marked, as there is
    // nothing to translate.
    const List streetKinds = texts({REG_TR_NOOP("Dictionary", "Street"),   REG_TR_NOOP("Dictionary", "Mall"),
                                    REG_TR_NOOP("Dictionary", "Avenue"),   REG_TR_NOOP("Dictionary", "Alley"),
                                    REG_TR_NOOP("Dictionary", "Path"),     REG_TR_NOOP("Dictionary", "Steps"),
                                    REG_TR_NOOP("Dictionary", "Road"),     REG_TR_NOOP("Dictionary", "Farm"),
                                    REG_TR_NOOP("Dictionary", "Gallery"),  REG_TR_NOOP("Dictionary", "Island"),
                                    REG_TR_NOOP("Dictionary", "Garden"),   REG_TR_NOOP("Dictionary", "Slope"),
                                    REG_TR_NOOP("Dictionary", "Wide"),     REG_TR_NOOP("Dictionary", "Hill"),
                                    REG_TR_NOOP("Dictionary", "Beach"),    REG_TR_NOOP("Dictionary", "Square"),
                                    REG_TR_NOOP("Dictionary", "Park"),     REG_TR_NOOP("Dictionary", "Thursday"),
                                    REG_TR_NOOP("Dictionary", "Highway"),  REG_TR_NOOP("Dictionary", "Lane"),
                                    REG_TR_NOOP("Dictionary", "Viaduct"),  REG_TR_NOOP("Dictionary", "Village"),
                                    REG_TR_NOOP("Dictionary", "Easement"), " "});
    // Res_UF stores the place in this list, not the letters: its default of 20 is "RJ-Rio de
    // Janeiro", and "SP-São Paulo" is 27. The list is alphabetical, so a state added in its
    // alphabetical place would shift those after it in the records already saved.
    const List states = texts({"AC-Acre",
                               "AL-Alagoas",
                               "AM-Amazonas",
                               "AP-Amapá",
                               "BA-Bahia",
                               "CE-Ceará",
                               "DF-Distrito Federal",
                               "ES-Espírito Santo",
                               "FN-Fernando de Noronha",
                               "GO-Goiás",
                               "MA-Maranhão",
                               "MG-Minas Gerais",
                               "MS-Mato Grosso do Sul",
                               "MT-Mato Grosso",
                               "PA-Pará",
                               "PB-Paraíba",
                               "PE-Pernambuco",
                               "PI-Piauí",
                               "PR-Paraná",
                               "RJ-Rio de Janeiro",
                               "RN-Rio Grande do Norte",
                               "RO-Rondônia",
                               "RR-Roraima",
                               "RS-Rio Grande do Sul",
                               "SC-Santa Catarina",
                               "SE-Sergipe",
                               "SP-São Paulo",
                               "TO-Tocantins"});
    const Callable emptyDate = [](const List&) { return Value{Date{}}; };
    const Callable currentDate = [](const List&) { return Value{today()}; };
    const Callable ageAction = [](const List&) { return Value{CALCULAIDADE()}; };
    // A rule may answer with its reason instead of false; the form shows it under its message.
    const Callable confirmation = [](const List& args) {
        // The empty check comes first because an empty list has no args[0]; with no argument the
        // answer is the same text as for two passwords that differ. A text answer is a refusal;
        // Value{true} accepts.
        return !args.empty() && CHECK_PASSWORD(args[0]) ? Value{true}
                                                        : Value{REG_TR_NOOP("Messages", "The two passwords differ.")};
    };

    // A new password keeps the rule, as typed (blanks count); a password stored as typed before
    // hashing, shown and left as it was, is kept as it is.
    const Callable passwordRule = [](const List& args) {
        // args[0] is what is typed and args[1], when given, what the record holds. A value that is
        // not text is refused without a reason.
        if (args.empty() || !args[0].isText())
            return Value{false};
        const std::string& typed = args[0].text();
        // A stored "abc" left untouched passes here, though its three characters are below the
        // eight of the rule; changed to "abd" it goes on and is refused. A stored hash does not
        // take this way out: typed back as text, it meets passwordRuleProblem(), which refuses
        // that shape.
        if (args.size() > 1 && args[1].isText() && !isPasswordHash(args[1].text()) && typed == args[1].text())
            return Value{true};
        const std::string why = passwordRuleProblem(typed);
        return why.empty() ? Value{true} : Value{why};
    };
    // Both boxes take the longest password the rule allows, and their tooltips say the rule.
    const Callable passwordBoxes = [](const List&) {
        using Box = std::pair<const char*, const char*>; // the control and its caption
        // The captions repeat the cLabel of the two fields, since dictionaryText() is given the
        // marked text; a label changed there has to be changed here. The boxes then take 64
        // characters, not the nLen of 10 declared for both fields.
        for (const auto& [box, caption] :
             {Box{"Password", "Access Password"}, Box{"Confirm_Password", "Confirm Password"}})
            kit().setTextLimit("Win_Edit", box, kPasswordMaxChars,
                               dictionaryText(caption) + " - " + kit().translate(kMessageContext, kPasswordRuleText));
        return Value{true};
    };

    // A CPF (or a CEP) typed must check; one stored before the check existed is kept as it is, so
    // that no record becomes unsavable because of it.
    const auto checkedUnlessStored = [](std::string (*problem)(std::string_view)) {
        // The pointer to the check is captured by value: the callable outlives this function call,
        // and a reference to the parameter would be left dangling.
        return Callable{[problem](const List& args) {
            if (args.empty() || isEmpty(args[0]))
                return Value{false};
            // Copied into a string of its own: trimView() gives a view into another text, and a
            // view into a temporary would dangle once this statement ends.
            const std::string typed(trimView(SQL2STRING(args[0])));
            // Both sides are trimmed, so blanks around a stored value do not make an untouched
            // number look changed. A number that fails the check passes while it equals the stored
            // one; change one digit and problem() judges it.
            if (args.size() > 1 && !isEmpty(args[1]) && typed == trimView(SQL2STRING(args[1])))
                return Value{true};
            const std::string why = problem(typed);
            return why.empty() ? Value{true} : Value{why};
        }};
    };
    const Callable cpfRule = checkedUnlessStored(cpfProblem);
    const Callable cepRule = checkedUnlessStored(cepProblem);

    // lNewPage spreads the fields over these pages: "Registration" runs from Matricula to
    // Reg_Date, "Address" begins at Res_Backyard and "Phone" at Tel_DDD. "Activities" has no field
    // of its own; it is page 4, filled by _RowsOnPage in registerParticipation(). Another lNewPage
    // needs another name in this list at the matching place.
    d._Table("Associate", REG_TR_NOOP("Dictionary", "Register of Members"),
             {REG_TR_NOOP("Dictionary", "Registration"), REG_TR_NOOP("Dictionary", "Address"),
              REG_TR_NOOP("Dictionary", "Phone"), REG_TR_NOOP("Dictionary", "Activities")});
    const char* a = "Associate";
    d._Field(a, {.cName = "Matricula",
                 .cType = "I",
                 .lNotNull = true,
                 .lAutoInc = true,
                 .lPrimaryKey = true,
                 .lHideInForm = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Matriculation"),
                 .cPicture = "999999",
                 .lReadOnly = true,
                 .lInGrid = true});
    // Associate_Name below is unique over this column, so two members cannot have exactly the same
    // name. It binds anonymised members too: one neutral text for all of them would be refused at
    // the second, so the neutral name has to differ from record to record.
    d._Field(a, {.cName = "Name",
                 .cType = "C",
                 .nLen = 40,
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Full Name"),
                 .lInGrid = true,
                 .eAnonymised = Anonymised::NeutralName});
    d._Field(a,
             {.cName = "Gender", .cType = "I", .lNotNull = true, .cControl = "C", .aItems = genders, .lInGrid = true});
    // The age is worked out at two moments: by bOnInit when the field is set up, and by
    // cOnChangeText when the date changes. The second is a text compiled as an expression, which
    // is why CALCULAIDADE is registered at the top of this function. Anonymising keeps the year,
    // so a rough age can still be told.
    d._Field(a, {.cName = "Birth",
                 .cType = "D",
                 .lNotNull = true,
                 .xDefault = emptyDate,
                 .lNewRow = true,
                 .bOnInit = ageAction,
                 .cOnChangeText = "CALCULAIDADE()",
                 .lDateBlank = true,
                 .lInGrid = true,
                 .eAnonymised = Anonymised::YearOnly});
    // Virtual, like Confirm_Password and Role: the Associate table has no such column. A stored
    // age would become wrong at the next birthday, and there is nothing here to anonymise.
    d._Field(a, {.cName = "Age",
                 .cType = "H",
                 .nLen = 8,
                 .lVirtual = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Age"),
                 .lInGrid = false});
    // Defaulted sends an anonymised member back to xDefault, 1, which is "Uninformed" because that
    // text is first in bloodTypes. Were "A+" put first, new and anonymised members alike would be
    // recorded as A+.
    d._Field(a, {.cName = "BloodType",
                 .cType = "I",
                 .xDefault = 1,
                 .cLabel = REG_TR_NOOP("Dictionary", "Blood Type"),
                 .cControl = "C",
                 .aItems = bloodTypes,
                 .lInGrid = true,
                 .lSensitive = true,
                 .eAnonymised = Anonymised::Defaulted}); // health data
    d._Field(a, {.cName = "RG",
                 .cType = "C",
                 .nLen = 15,
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Identity"),
                 .lNewRow = true,
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    // The length is 11 because digits alone are kept: the picture shows 14 characters, eleven
    // digits with two points and a dash, and @R marks those signs as display only.
    d._Field(a, {.cName = "Cpf",
                 .cType = "C",
                 .nLen = 11,
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "CPF"),
                 .cPicture = "@R 999.999.999-99",
                 .bValid = cpfRule,
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    // Offered as true, so a new member counts as active. _ActiveFlag below names this column for
    // the lists of active members only.
    d._Field(a, {.cName = "Active",
                 .cType = "L",
                 .xDefault = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Active"),
                 .lNewRow = true,
                 .aItems = texts({REG_TR_NOOP("Dictionary", "Yes"), REG_TR_NOOP("Dictionary", "No")}),
                 .lInGrid = true});
    d._Field(a, {.cName = "Reg_Date",
                 .cType = "D",
                 .lNotNull = true,
                 .xDefault = currentDate,
                 .cLabel = REG_TR_NOOP("Dictionary", "Registration Date"),
                 .lDateBlank = true,
                 .lInGrid = false});
    d._Field(a, {.cName = "Res_Backyard",
                 .cType = "I",
                 .lNotNull = true,
                 .xDefault = 1,
                 .cLabel = REG_TR_NOOP("Dictionary", "Backyard"),
                 .lNewPage = true,
                 .cControl = "C",
                 .aItems = streetKinds,
                 .lInGrid = false});
    d._Field(a, {.cName = "Res_Address",
                 .cType = "C",
                 .nLen = 40,
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "Address"),
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Res_Number",
                 .cType = "C",
                 .nLen = 10,
                 .cLabel = REG_TR_NOOP("Dictionary", "Number"),
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Res_Complement",
                 .cType = "C",
                 .nLen = 40,
                 .cLabel = REG_TR_NOOP("Dictionary", "Complement"),
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Res_District",
                 .cType = "C",
                 .nLen = 30,
                 .lNotNull = true,
                 .cLabel = REG_TR_NOOP("Dictionary", "District"),
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    // City and state name no anonymising, while address, number, complement, district and Cep are
    // emptied: what is left places the member in a town, not at a door.
    d._Field(a, {.cName = "Res_City",
                 .cType = "C",
                 .nLen = 30,
                 .lNotNull = true,
                 .xDefault = "VALMORA",
                 .cLabel = REG_TR_NOOP("Dictionary", "City"),
                 .lInGrid = false});
    d._Field(a, {.cName = "Res_UF",
                 .cType = "I",
                 .lNotNull = true,
                 .xDefault = 20,
                 .cLabel = REG_TR_NOOP("Dictionary", "UF"),
                 .cControl = "C",
                 .aItems = states,
                 .lInGrid = false});
    // Eight digits, as the default "55550000" has; the dash of the picture is display only, as in
    // Cpf. A new record starts with city, state and Cep filled in, so a register for another town
    // needs all three defaults changed.
    d._Field(a, {.cName = "Res_Cep",
                 .cType = "C",
                 .nLen = 8,
                 .lNotNull = true,
                 .xDefault = "55550000",
                 .cLabel = REG_TR_NOOP("Dictionary", "Cep"),
                 .cPicture = "@R 99999-999",
                 .bValid = cepRule,
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    // The two digits of the area code have a field of their own, so the ten characters of the
    // number beside it need not hold them. The cell phone is split the same way.
    d._Field(a, {.cName = "Tel_DDD",
                 .cType = "C",
                 .nLen = 2,
                 .cLabel = REG_TR_NOOP("Dictionary", "DDD Phone"),
                 .lNewPage = true,
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Phone",
                 .cType = "C",
                 .nLen = 10,
                 .cLabel = REG_TR_NOOP("Dictionary", "Nº Telefone"),
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Cel_DDD",
                 .cType = "C",
                 .nLen = 2,
                 .cLabel = REG_TR_NOOP("Dictionary", "DDD Celular"),
                 .lNewRow = true,
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Celular",
                 .cType = "C",
                 .nLen = 10,
                 .cLabel = REG_TR_NOOP("Dictionary", "No. Celular"),
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Num_Voip",
                 .cType = "C",
                 .nLen = 10,
                 .cLabel = REG_TR_NOOP("Dictionary", "Nº Voip"),
                 .lNewRow = true,
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Op_Voip",
                 .cType = "C",
                 .nLen = 30,
                 .cLabel = REG_TR_NOOP("Dictionary", "Operadora Voip"),
                 .lInGrid = false,
                 .eAnonymised = Anonymised::Emptied});
    d._Field(a, {.cName = "Email", .cType = "C", .nLen = 40, .lInGrid = false, .eAnonymised = Anonymised::Emptied});
    d._Index("Associate", "Associate_Name", "Name", true);
    // "Active only" lists from this index alone, in name order, as the whole list does from the other.
    d._Index("Associate", "Associate_Active_Name", std::vector<std::string>{"Active", "Name"}, false);
    // The flag named here is the first column of Associate_Active_Name; the two have to stay on
    // the same column for the active list to be read from that index.
    d._ActiveFlag("Associate", "Active");
    // The look for a person already registered reads these two, and the Name index.
    d._Index("Associate", "Associate_Cpf", "Cpf", false);
    // Neither this index nor the one on Cpf is unique. Birthdays are shared, and anonymised
    // members have their Cpf emptied, so a unique index would refuse the second of them.
    d._Index("Associate", "Associate_Birth", "Birth", false);
    d._DuplicateCheck("Associate", {.cKey = "Matricula", .cName = "Name", .cBirth = "Birth", .cCpf = "Cpf"});

    d._Table("Activity_Table", REG_TR_NOOP("Dictionary", "Activity Table"),
             {REG_TR_NOOP("Dictionary", "Cadastro"), REG_TR_NOOP("Dictionary", "Classes")});
    d._Field("Activity_Table", {.cName = "Actv_Cod",
                                .cType = "I",
                                .lNotNull = true,
                                .lAutoInc = true,
                                .lPrimaryKey = true,
                                .lHideInForm = true,
                                .cLabel = REG_TR_NOOP("Dictionary", "Activity Code"),
                                .cPicture = "999",
                                .lReadOnly = true,
                                .lInGrid = true});
    d._Field("Activity_Table", {.cName = "Actv_Description",
                                .cType = "C",
                                .nLen = 40,
                                .lNotNull = true,
                                .cLabel = REG_TR_NOOP("Dictionary", "Description of Activity"),
                                .lInGrid = true});
    d._Index("Activity_Table", "Description", "Actv_Description", true);

    // The rule of Login below is Lua. string.find looks for a plain blank from the first character
    // on: for "AB C" it gives 3, "not 3" is false and the "or" answers with the reason; for "ABC"
    // it gives nil and the answer is true. The reason must stay letter for letter the text marked
    // as kBlankInsideName, so that the marked text and the one shown are the same.
    d._Table("User", REG_TR_NOOP("Dictionary", "Table Users"), {REG_TR_NOOP("Dictionary", "Login & Password")});
    // A user name holds no blank once its surrounding blanks are removed.
    d._Field("User", {.cName = "Login",
                      .cType = "C",
                      .nLen = 10,
                      .lNotNull = true,
                      .lPrimaryKey = true,
                      .lUpper = true,
                      .cLabel = REG_TR_NOOP("Dictionary", "User Name"),
                      .bValid = "not string.find(ALLTRIM(tostring(value)), ' ', 1, true) "
                                "or 'It has a blank inside: a user name is one word.'",
                      .lInGrid = true});
    // The column keeps its declared length (it holds the hash); only the boxes take the rule's
    // length, and say the rule.
    d._Field("User", {.cName = "Password",
                      .cType = "C",
                      .nLen = 10,
                      .lNotNull = true,
                      .lPassword = true,
                      .cLabel = REG_TR_NOOP("Dictionary", "Access Password"),
                      .bValid = passwordRule,
                      .bOnInit = passwordBoxes,
                      .lInGrid = false});
    // Virtual, so the second typing is compared but has no column in the User table. Its box gets
    // its limit and tooltip from passwordBoxes, which runs as the bOnInit of the Password field
    // and serves both boxes.
    d._Field("User", {.cName = "Confirm_Password",
                      .cType = "C",
                      .nLen = 10,
                      .lVirtual = true,
                      .lPassword = true,
                      .cLabel = REG_TR_NOOP("Dictionary", "Confirm Password"),
                      .bValid = confirmation,
                      .lInGrid = false});
    // The user's role lives in User_Role (the User table stays as it was); the record operations
    // read it into this field with the user and write it back in the same transaction as the user.
    const List roles = texts({REG_TR_NOOP("Dictionary", "Administrator"), REG_TR_NOOP("Dictionary", "Clerk"),
                              REG_TR_NOOP("Dictionary", "Reader")});
    // The default is a callable because it counts the users: in an empty register it gives 1,
    // Administrator, and once the first user is saved 3, Reader. The cast is needed since an enum
    // class does not turn into a number by itself.
    d._Field("User", {.cName = "Role",
                      .cType = "I",
                      .lVirtual = true,
                      .xDefault = Callable{[](const List&) { return Value{static_cast<int>(newUsersRole())}; }},
                      .cLabel = REG_TR_NOOP("Dictionary", "Role"),
                      .lNewRow = true,
                      .cControl = "C",
                      .aItems = roles,
                      .lInGrid = false});
    // The login looks names up trimmed, and the lock needs the current user's own record.
    d._RecordRules("User", userRecordRules());

    // Each user's role, by the user's Login; a user without a row is a Reader.
    d._Table(kRoleTable, REG_TR_NOOP("Dictionary", "Roles of Users"), {REG_TR_NOOP("Dictionary", "Role")});
    // Declared as the Login of User is, ten upper-case characters, since rows of the two tables
    // are matched and copied by that text.
    d._Field(kRoleTable, {.cName = "Login",
                          .cType = "C",
                          .nLen = 10,
                          .lNotNull = true,
                          .lPrimaryKey = true,
                          .lUpper = true,
                          .cLabel = REG_TR_NOOP("Dictionary", "User Name"),
                          .lInGrid = true});
    // Reader is 3, the last place in the list roles. That list has to follow the numbers of the
    // enum Role, as this column stores the number and roleOfNumber() reads it back.
    d._Field(kRoleTable, {.cName = "Role",
                          .cType = "I",
                          .lNotNull = true,
                          .xDefault = static_cast<int>(Role::Reader),
                          .cLabel = REG_TR_NOOP("Dictionary", "Role"),
                          .cControl = "C",
                          .aItems = roles,
                          .lInGrid = true});

    // The audit trail: appended to by the program, never changed or deleted (appdata/Audit). Its
    // browse is the Administrator's window on it, read-only.
    List actions;
    // The list follows auditActionNames() in its order, and the Action column holds a place in it:
    // a name inserted in the middle there would change what old entries say.
    for (const char* name : auditActionNames())
        actions.emplace_back(name);
    d._Table(kAuditTable, REG_TR_NOOP("Dictionary", "Audit Trail"), {REG_TR_NOOP("Dictionary", "Entry")});
    d._Field(kAuditTable, {.cName = "Entry",
                           .cType = "I",
                           .lNotNull = true,
                           .lAutoInc = true,
                           .lPrimaryKey = true,
                           .cLabel = REG_TR_NOOP("Dictionary", "Entry"),
                           .lReadOnly = true,
                           .lInGrid = true});
    // A text, not a date type, so the index on it sorts by characters; entries come in time order
    // as long as the time is written with the year first and in fixed widths.
    d._Field(kAuditTable, {.cName = "At",
                           .cType = "C",
                           .nLen = 20,
                           .lNotNull = true,
                           .cLabel = REG_TR_NOOP("Dictionary", "When (UTC)"),
                           .lReadOnly = true,
                           .lInGrid = true});
    // It has neither cRefTable nor lNotNull: an entry may name no user, and the login is kept as
    // plain text, not as a reference to a row of User.
    d._Field(kAuditTable, {.cName = "Login",
                           .cType = "C",
                           .nLen = 10,
                           .cLabel = REG_TR_NOOP("Dictionary", "User Name"),
                           .lReadOnly = true,
                           .lInGrid = true});
    d._Field(kAuditTable, {.cName = "Workstation",
                           .cType = "C",
                           .nLen = 64,
                           .cLabel = REG_TR_NOOP("Dictionary", "Workstation"),
                           .lReadOnly = true,
                           .lInGrid = true});
    d._Field(kAuditTable, {.cName = "Action",
                           .cType = "I",
                           .lNotNull = true,
                           .cLabel = REG_TR_NOOP("Dictionary", "Action"),
                           .lReadOnly = true,
                           .cControl = "C",
                           .aItems = actions,
                           .lInGrid = true});
    d._Field(kAuditTable, {.cName = "Table_Name",
                           .cType = "C",
                           .nLen = 30,
                           .cLabel = REG_TR_NOOP("Dictionary", "Table"),
                           .lReadOnly = true,
                           .lInGrid = true});
    // Text, because the keys of the tables differ in type: a member's is a number, a user's is the
    // login.
    d._Field(kAuditTable, {.cName = "Record_Key",
                           .cType = "C",
                           .nLen = 60,
                           .cLabel = REG_TR_NOOP("Dictionary", "Record"),
                           .lReadOnly = true,
                           .lInGrid = true});
    d._Field(kAuditTable, {.cName = "Details",
                           .cType = "M",
                           .cLabel = REG_TR_NOOP("Dictionary", "Details"),
                           .lReadOnly = true,
                           .lInGrid = true});
    // A record's history is looked up by its table and key; the window lists by time.
    d._Index(kAuditTable, "Audit_Trail_Record", std::vector<std::string>{"Table_Name", "Record_Key"}, false);
    d._Index(kAuditTable, "Audit_Trail_At", "At", false);

    // Last, because it refers to Associate and Activity_Table, both in its cRefTable columns and
    // in its _ShownBy and _RowsOnPage calls.
    registerParticipation(d);
}

} // namespace reg
