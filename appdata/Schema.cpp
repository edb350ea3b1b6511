// The application schema, as one table of registrations.
#include "appdata/Schema.h"

#include "appdata/Passwords.h"
#include "appdata/SchemaActions.h"
#include "appdata/UserRules.h"
#include "core/Expr.h"
#include "util/Cep.h"
#include "util/Cpf.h"
#include "util/Rotinas.h"

namespace reg {

namespace {

List texts(std::initializer_list<const char*> items) {
    List l;
    for (const char* s : items)
        l.emplace_back(s);
    return l;
}

} // namespace

void registerSchema(DSQLite& d) {
    // The program functions its rules and actions call, before any of their texts is compiled.
    exprRegister("CALCULAIDADE", [](const List&) { return Value{CALCULAIDADE()}; });
    const List genders = texts({"Male", "Female"});
    const List bloodTypes = texts({"Uninformed", "A+", "A-", "AB+", "AB-", "B+", "B-", "O+", "O-"});
    const List streetKinds =
        texts({"Street",  "Mall",     "Avenue",  "Alley", "Path",    "Steps",   "Road",     "Farm",
               "Gallery", "Island",   "Garden",  "Slope", "Wide",    "Hill",    "Beach",    "Square",
               "Park",    "Thursday", "Highway", "Lane",  "Viaduct", "Village", "Easement", " "});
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
        return !args.empty() && CHECK_PASSWORD(args[0]) ? Value{true} : Value{"The two passwords differ."};
    };

    // A CPF (or a CEP) typed must check; one stored before the check existed is kept as it is, so
    // that no record becomes unsavable because of it.
    const auto checkedUnlessStored = [](std::string (*problem)(std::string_view)) {
        return Callable{[problem](const List& args) {
            if (args.empty() || isEmpty(args[0]))
                return Value{false};
            const std::string typed(trimView(SQL2STRING(args[0])));
            if (args.size() > 1 && !isEmpty(args[1]) && typed == trimView(SQL2STRING(args[1])))
                return Value{true};
            const std::string why = problem(typed);
            return why.empty() ? Value{true} : Value{why};
        }};
    };
    const Callable cpfRule = checkedUnlessStored(cpfProblem);
    const Callable cepRule = checkedUnlessStored(cepProblem);

    d._Table("Associate", "Register of Members", {"Registration", "Address", "Phone", "Activities"});
    const char* a = "Associate";
    d._Field(a, {.cName = "Matricula",
                 .cType = "I",
                 .lNotNull = true,
                 .lAutoInc = true,
                 .lPrimaryKey = true,
                 .lHideInForm = true,
                 .cLabel = "Matriculation",
                 .cPicture = "999999",
                 .lReadOnly = true,
                 .lInGrid = true});
    d._Field(a, {.cName = "Name", .cType = "C", .nLen = 40, .lNotNull = true, .cLabel = "Full Name", .lInGrid = true});
    d._Field(a,
             {.cName = "Gender", .cType = "I", .lNotNull = true, .cControl = "C", .aItems = genders, .lInGrid = true});
    d._Field(a, {.cName = "Birth",
                 .cType = "D",
                 .lNotNull = true,
                 .xDefault = emptyDate,
                 .lNewRow = true,
                 .bOnInit = ageAction,
                 .cOnChangeText = "CALCULAIDADE()",
                 .lDateBlank = true,
                 .lInGrid = true});
    d._Field(a, {.cName = "Age", .cType = "H", .nLen = 8, .lVirtual = true, .cLabel = "Age", .lInGrid = false});
    d._Field(a, {.cName = "BloodType",
                 .cType = "I",
                 .xDefault = 1,
                 .cLabel = "Blood Type",
                 .cControl = "C",
                 .aItems = bloodTypes,
                 .lInGrid = true});
    d._Field(a, {.cName = "RG",
                 .cType = "C",
                 .nLen = 15,
                 .lNotNull = true,
                 .cLabel = "Identity",
                 .lNewRow = true,
                 .lInGrid = false});
    d._Field(a, {.cName = "Cpf",
                 .cType = "C",
                 .nLen = 11,
                 .lNotNull = true,
                 .cLabel = "CPF",
                 .cPicture = "@R 999.999.999-99",
                 .bValid = cpfRule,
                 .lInGrid = false});
    d._Field(a, {.cName = "Active",
                 .cType = "L",
                 .xDefault = true,
                 .cLabel = "Active",
                 .lNewRow = true,
                 .aItems = texts({"Yes", "No"}),
                 .lInGrid = true});
    d._Field(a, {.cName = "Reg_Date",
                 .cType = "D",
                 .lNotNull = true,
                 .xDefault = currentDate,
                 .cLabel = "Registration Date",
                 .lDateBlank = true,
                 .lInGrid = false});
    d._Field(a, {.cName = "Res_Backyard",
                 .cType = "I",
                 .lNotNull = true,
                 .xDefault = 1,
                 .cLabel = "Backyard",
                 .lNewPage = true,
                 .cControl = "C",
                 .aItems = streetKinds,
                 .lInGrid = false});
    d._Field(
        a, {.cName = "Res_Address", .cType = "C", .nLen = 40, .lNotNull = true, .cLabel = "Address", .lInGrid = false});
    d._Field(a, {.cName = "Res_Number", .cType = "C", .nLen = 10, .cLabel = "Number", .lInGrid = false});
    d._Field(a, {.cName = "Res_Complement", .cType = "C", .nLen = 40, .cLabel = "Complement", .lInGrid = false});
    d._Field(
        a,
        {.cName = "Res_District", .cType = "C", .nLen = 30, .lNotNull = true, .cLabel = "District", .lInGrid = false});
    d._Field(a, {.cName = "Res_City",
                 .cType = "C",
                 .nLen = 30,
                 .lNotNull = true,
                 .xDefault = "VALMORA",
                 .cLabel = "City",
                 .lInGrid = false});
    d._Field(a, {.cName = "Res_UF",
                 .cType = "I",
                 .lNotNull = true,
                 .xDefault = 20,
                 .cLabel = "UF",
                 .cControl = "C",
                 .aItems = states,
                 .lInGrid = false});
    d._Field(a, {.cName = "Res_Cep",
                 .cType = "C",
                 .nLen = 8,
                 .lNotNull = true,
                 .xDefault = "55550000",
                 .cLabel = "Cep",
                 .cPicture = "@R 99999-999",
                 .bValid = cepRule,
                 .lInGrid = false});
    d._Field(a,
             {.cName = "Tel_DDD", .cType = "C", .nLen = 2, .cLabel = "DDD Phone", .lNewPage = true, .lInGrid = false});
    d._Field(a, {.cName = "Phone", .cType = "C", .nLen = 10, .cLabel = "Nº Telefone", .lInGrid = false});
    d._Field(a,
             {.cName = "Cel_DDD", .cType = "C", .nLen = 2, .cLabel = "DDD Celular", .lNewRow = true, .lInGrid = false});
    d._Field(a, {.cName = "Celular", .cType = "C", .nLen = 10, .cLabel = "No. Celular", .lInGrid = false});
    d._Field(a,
             {.cName = "Num_Voip", .cType = "C", .nLen = 10, .cLabel = "Nº Voip", .lNewRow = true, .lInGrid = false});
    d._Field(a, {.cName = "Op_Voip", .cType = "C", .nLen = 30, .cLabel = "Operadora Voip", .lInGrid = false});
    d._Field(a, {.cName = "Email", .cType = "C", .nLen = 40, .lInGrid = false});
    d._Index("Associate", "Associate_Name", "Name", true);
    // "Active only" lists from this index alone, in name order, as the whole list does from the other.
    d._Index("Associate", "Associate_Active_Name", std::vector<std::string>{"Active", "Name"}, false);
    d._ActiveFlag("Associate", "Active");
    // The look for a person already registered reads these two, and the Name index.
    d._Index("Associate", "Associate_Cpf", "Cpf", false);
    d._Index("Associate", "Associate_Birth", "Birth", false);
    d._DuplicateCheck("Associate", {.cKey = "Matricula", .cName = "Name", .cBirth = "Birth", .cCpf = "Cpf"});

    d._Table("Activity_Table", "Activity Table", {"Cadastro"});
    d._Field("Activity_Table", {.cName = "Actv_Cod",
                                .cType = "I",
                                .lNotNull = true,
                                .lAutoInc = true,
                                .lPrimaryKey = true,
                                .lHideInForm = true,
                                .cLabel = "Activity Code",
                                .cPicture = "999",
                                .lReadOnly = true,
                                .lInGrid = true});
    d._Field("Activity_Table", {.cName = "Actv_Description",
                                .cType = "C",
                                .nLen = 40,
                                .lNotNull = true,
                                .cLabel = "Description of Activity",
                                .lInGrid = true});
    d._Index("Activity_Table", "Description", "Actv_Description", true);

    d._Table("User", "Table Users", {"Login & Password"});
    // A user name holds no blank once its surrounding blanks are removed.
    d._Field("User", {.cName = "Login",
                      .cType = "C",
                      .nLen = 10,
                      .lNotNull = true,
                      .lPrimaryKey = true,
                      .lUpper = true,
                      .cLabel = "User Name",
                      .bValid = "not string.find(ALLTRIM(tostring(value)), ' ', 1, true) "
                                "or 'It has a blank inside: a user name is one word.'",
                      .lInGrid = true});
    d._Field("User", {.cName = "Password",
                      .cType = "C",
                      .nLen = 10,
                      .lNotNull = true,
                      .lPassword = true,
                      .cLabel = "Access Password",
                      .lInGrid = false});
    d._Field("User", {.cName = "Confirm_Password",
                      .cType = "C",
                      .nLen = 10,
                      .lVirtual = true,
                      .lPassword = true,
                      .cLabel = "Confirm Password",
                      .bValid = confirmation,
                      .lInGrid = false});
    // The login looks names up trimmed, and the lock needs the current user's own record.
    d._RecordRules("User", userRecordRules());
}

} // namespace reg
