// The record form's logic without widgets: layout to the pixel, and validate / store / delete
// against a fake kit that holds the form's control values.
#include "logic/FormLogic.h"

#include "support/AppDb.h"
#include "support/FakeForm.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

using test::AppDbTest;
using test::Shown;

// Returns a pointer into the layout passed in, so it stays valid only as long as that layout does.
// A name not found gives null, which the test of the hidden Matricula field relies on.
const LayoutEntry* control(const Layout& layout, const std::string& name) {
    for (const LayoutEntry& e : layout)
        if (e.cControlName == name)
            return &e;
    return nullptr;
}

// Expected place of one field, given by its caption. The row is the caption's, and expectPlaced
// derives the control's place from it.
struct Placed {
    const char* name;
    int page, row, col, width;
};

// Finds both entries of a field by name, the caption under the name with "_LBL" added. The order
// of the expected list does not matter, and fields not listed are not checked.
void expectPlaced(const Layout& layout, std::initializer_list<Placed> expected) {
    for (const Placed& p : expected) {
        const LayoutEntry* caption = control(layout, std::string(p.name) + "_LBL");
        const LayoutEntry* input = control(layout, p.name);
        // Guards the dereferences below. A failed ASSERT leaves this helper only, so the rest of
        // the list goes unchecked while the calling test runs on.
        ASSERT_TRUE(caption && input) << p.name;
        EXPECT_EQ(caption->nPage, p.page) << p.name;
        EXPECT_EQ(caption->nRow, p.row) << p.name;
        EXPECT_EQ(caption->nCol, p.col) << p.name;
        EXPECT_EQ(caption->nWidth, p.width) << p.name;
        // The control sits 20 below its caption: Name has its caption at row 40 and its text box
        // at row 60.
        EXPECT_EQ(input->nRow, p.row + 20) << p.name;
        EXPECT_EQ(input->nCol, p.col) << p.name;
        EXPECT_EQ(input->nPage, p.page) << p.name;
    }
}

using Layouts = AppDbTest;

TEST_F(Layouts, AssociateAt960By540) {
    // The window is 50 smaller than the size asked for in both directions: 960 gives 910 and 540
    // gives 490. The usable width is 20 less than the window's (890), the row limit 110 less than
    // its height (380).
    FormGeometry g = formGeometry(960, 540, 1920, 1080);
    EXPECT_EQ(g.nWindowWidth, 910);
    EXPECT_EQ(g.nWindowHeight, 490);
    EXPECT_EQ(g.nUsableWidth, 890);
    EXPECT_EQ(g.nRowLimit, 380);
    int pages = 0;
    Layout l = layoutForm(*MYDB_TABSTRUCT("Associate"), Operation::Update, g.nUsableWidth, g.nRowLimit, pages);
    EXPECT_EQ(pages, 3);
    // Columns follow from the widths, with a gap of 5: Birth starts at 20 and is 120 wide, so Age
    // starts at 145 and BloodType at 270. Rows on a page are 50 apart (40, 90, 140, 190), and a
    // new page starts again at row 40, column 20.
    expectPlaced(l, {
                        {"Name", 1, 40, 20, 400},
                        {"Gender", 1, 40, 425, 90},
                        {"Birth", 1, 90, 20, 120},
                        {"Age", 1, 90, 145, 120},
                        {"BloodType", 1, 90, 270, 120},
                        {"RG", 1, 140, 20, 150},
                        {"Cpf", 1, 140, 175, 110},
                        {"Active", 1, 190, 20, 90},
                        {"Reg_Date", 1, 190, 115, 170},
                        {"Res_Backyard", 2, 40, 20, 150},
                        {"Tel_DDD", 3, 40, 20, 110},
                    });
    EXPECT_EQ(control(l, "Matricula"), nullptr); // hidden from the form
    // Two entries for each of the 24 fields shown, caption and control.
    EXPECT_EQ(l.size(), 2u * 24);
    // Captions and controls of one field alternate, caption first.
    EXPECT_EQ(l[0].cControlName, "Name_LBL");
    EXPECT_EQ(l[1].cControlName, "Name");
    EXPECT_EQ(l[1].cControl, ControlKind::Text);
    EXPECT_EQ(l[0].nMaxLen, 40);
    EXPECT_EQ(control(l, "Gender")->cControl, ControlKind::Combo);
    EXPECT_EQ(control(l, "Age")->cControl, ControlKind::Label);
    EXPECT_TRUE(control(l, "Age")->lVirtual);
}

TEST_F(Layouts, AssociateAt683By384NeedsSixPages) {
    FormGeometry g = formGeometry(683, 384, 1366, 768);
    EXPECT_EQ(g.nWindowWidth, 633);
    // 384 less 50 is a window 334 high, and 110 less than that is 224.
    EXPECT_EQ(g.nRowLimit, 224);
    int pages = 0;
    Layout l = layoutForm(*MYDB_TABSTRUCT("Associate"), Operation::Insert, g.nUsableWidth, g.nRowLimit, pages);
    EXPECT_EQ(pages, 6);
    // With the row limit of 380 these two stay on page 1 at row 190; the limit of 224 sends both
    // to page 2.
    EXPECT_EQ(control(l, "Active")->nPage, 2);
    EXPECT_EQ(control(l, "Reg_Date")->nPage, 2);
    EXPECT_EQ(control(l, "Active_LBL")->nRow, 40); // a row break into a page break lands on row 40
}

TEST_F(Layouts, ASizeLargerThanTheDesktopIsCutFirst) {
    // Cut to 1024 by 768 before the usual 50 is taken off. Without the cut the width would come
    // out as 4950.
    FormGeometry g = formGeometry(5000, 5000, 1024, 768);
    EXPECT_EQ(g.nWindowWidth, 974);
    EXPECT_EQ(g.nWindowHeight, 718);
}

// Each kind letter names its width rule exactly; an unknown letter, or one in the wrong case,
// keeps the width of the field before it.
TEST(LayoutEdges, WidthByControlKindLetter) {
    const struct {
        const char* letter;
        int width;
    } cases[] = {
        {"", 100}, {"T", 100}, {"N", 100}, {"D", 120}, {"L", 90}, {"C", 90},  {"B", 90},
        {"S", 90}, {"H", 60},  {"M", 60},  {"X", 60},  {"t", 60}, {"TT", 60},
    };
    for (const auto& c : cases) {
        // The first field names no control and comes out 60 wide. No letter's own rule gives 60,
        // so a second field of that width shows that it kept the one before it.
        FieldList fields = {FieldDesc{.cName = "ab", .cType = "C", .nLen = 5},
                            FieldDesc{.cName = "abcdef", .cType = "C", .nLen = 5, .cControl = c.letter}};
        int pages = 0;
        Layout l = layoutForm(fields, Operation::Insert, 890, 380, pages);
        // Four entries for two fields, so l[0] is the first caption and l[3] the second control.
        ASSERT_EQ(l.size(), 4u);
        EXPECT_EQ(l[0].nWidth, 60);
        EXPECT_EQ(l[3].nWidth, c.width) << '"' << c.letter << '"';
    }
}

TEST(LayoutEdges, FirstFieldBreaks) {
    // Breaks count even for the very first field: a row break moves it from row 40 to 90, and a
    // page break puts it on page 2 though page 1 is still empty.
    struct Case {
        const char* name;
        FieldDesc first;
        int page, row;
    } cases[] = {
        {"new row", FieldDesc{.cName = "a", .cType = "C", .nLen = 5, .lNewRow = true}, 1, 90},
        {"memo", FieldDesc{.cName = "a", .cType = "M"}, 1, 90},
        {"new page", FieldDesc{.cName = "a", .cType = "C", .nLen = 5, .lNewPage = true}, 2, 40},
        {"plain", FieldDesc{.cName = "a", .cType = "C", .nLen = 5}, 1, 40},
    };
    for (const auto& c : cases) {
        FieldList fields = {c.first, FieldDesc{.cName = "b", .cType = "C", .nLen = 5}};
        int pages = 0;
        Layout l = layoutForm(fields, Operation::Insert, 890, 380, pages);
        EXPECT_EQ(l[0].nPage, c.page) << c.name;
        EXPECT_EQ(l[0].nRow, c.row) << c.name;
    }
    // The field after a memo takes a row break too.
    FieldList memo = {FieldDesc{.cName = "m", .cType = "M"}, FieldDesc{.cName = "b", .cType = "C", .nLen = 5}};
    int pages = 0;
    Layout l = layoutForm(memo, Operation::Insert, 890, 380, pages);
    // Entry 2 is the caption of the second field. The memo already sits at row 90 because of its
    // own break, and the next break adds another 50.
    EXPECT_EQ(l[2].nRow, 140);
    // A memo takes the whole usable width passed in.
    EXPECT_EQ(l[0].nWidth, 890);
    // A display-only first field has its caption's width; nothing shown gives one page.
    FieldList display = {FieldDesc{.cName = "h", .cType = "H", .lVirtual = true, .cLabel = "Caption"}};
    l = layoutForm(display, Operation::Insert, 890, 380, pages);
    EXPECT_EQ(l[0].nWidth, 70);
    FieldList hidden = {FieldDesc{.cName = "h", .cType = "C", .lHideInForm = true}};
    // Even an empty layout must report one page.
    EXPECT_TRUE(layoutForm(hidden, Operation::Insert, 890, 380, pages).empty());
    EXPECT_EQ(pages, 1);
}

TEST_F(Layouts, ADeleteFormIsReadOnlyEverywhere) {
    int pages = 0;
    Layout l = layoutForm(*MYDB_TABSTRUCT("Associate"), Operation::Delete, 890, 380, pages);
    for (const LayoutEntry& e : l) {
        // Entries of type "H" are left out, so nothing is claimed here about their flag.
        if (e.cType != "H") {
            EXPECT_TRUE(e.lReadOnly) << e.cName;
        }
    }
}

// A form "open" on the fake kit: its control values are the fake kit's.
class FormLogic : public AppDbTest {
protected:
    // The layout returned goes on to save or DELETERECORD, while the values typed stay in the kit.
    // For an update or a delete, read the record first: the form opens with what the table's
    // buffer holds.
    Layout open(const std::string& table, const std::string& op) { return test::openFakeForm(kit, table, op); }
    void type(const std::string& control, const Value& v) { test::typeIntoFakeForm(kit, control, v); }
    // Gives back the operation's name when the record was stored, an empty string when it was
    // refused or the write failed, and kOpenExisting when the user chose the associate already
    // registered.
    std::string save(const Layout& l, const std::string& table, const std::string& op) {
        return SAVEDATA(l, *MYDB_TABSTRUCT(table), table, op);
    }
    // Begins with a line break because it is appended to the first sentence built by invalid().
    static constexpr const char* kEmpty = "\nIt must be filled in: it cannot be left empty.";
    // Builds the whole message box expected. The two blanks after "field" belong to the text, and
    // the kit's messages are compared exactly.
    static Shown invalid(const std::string& caption, const std::string& more = "") {
        return Shown{MessageKind::Plain, "The field  '" + caption + "' is invalid!" + more, "Validation"};
    }
    // Writes the row directly, past the form's rules, so a password as short as "pw" can be there.
    // A test that updates this user has to type the same password as confirmation.
    void addUser(const char* login) { exec(std::string("INSERT INTO User VALUES ('") + login + "', 'pw')"); }
    // Every field an associate must have, typed into the open form.
    void typeAssociate(const char* name, const char* cpf) {
        type("Name", Value{name});
        // A list field holds the position of its item, counted from 1.
        type("Gender", Value{1});
        type("Birth", Value{Date::fromYmd(1950, 1, 1)});
        type("RG", Value{"1"});
        type("Cpf", Value{cpf});
        type("Res_Address", Value{"RUA"});
        type("Res_District", Value{"CENTRO"});
    }
};

// Each case breaks one rule and keeps the others, so the single message expected can come from
// that rule alone. The confirmation with a trailing blank shows that passwords are compared
// without trimming.
TEST_F(FormLogic, UserFormRefusesBadNamesAndMismatchedConfirmation) {
    struct Case {
        const char* name;
        const char* login;
        const char* password;
        const char* confirm;
        Shown message;
        const char* focus;
    } cases[] = {
        {"empty name", "", "secret99", "secret99", invalid("User Name", kEmpty), "Login"},
        {"blank inside", "ANA MARIA", "secret99", "secret99",
         invalid("User Name", "\nIt has a blank inside: a user name is one word."), "Login"},
        {"taken name", "JOHN", "secret99", "secret99", invalid("User Name", "\nKey field already exists!"), "Login"},
        {"trailing blank in confirmation", "ANA", "secret99", "secret99 ",
         invalid("Confirm Password", "\nThe two passwords differ."), "Confirm_Password"},
        {"empty password", "ANA", "", "", invalid("Access Password", kEmpty), "Password"},
    };
    // Needed by the "taken name" case. It is also the one user counted at the end, which proves
    // that no refused form was stored.
    addUser("JOHN");
    for (const auto& c : cases) {
        // The kit collects messages across cases, and the comparison below expects exactly one.
        kit.shown.clear();
        Layout l = open("User", "Insert"); // the first-user path: nothing in the buffer
        type("Login", Value{c.login});
        type("Password", Value{c.password});
        type("Confirm_Password", Value{c.confirm});
        EXPECT_EQ(save(l, "User", "Insert"), "") << c.name;
        EXPECT_EQ(kit.shown, std::vector<Shown>{c.message}) << c.name;
        EXPECT_EQ(kit.focus, std::make_pair(std::string("Win_Edit"), std::string(c.focus))) << c.name;
        // A refusal must leave the window open, so that the user can correct the input.
        EXPECT_TRUE(kit.released.empty()) << c.name;
    }
    EXPECT_EQ(MYDB_COUNT("User"), 1u);
}

TEST_F(FormLogic, AnAssociateWithoutNameReportsItsCaptionAndPage) {
    MYDB_OPERATION("Start", "Associate");
    Layout l = open("Associate", "Insert");
    // Nothing has been typed, yet a single message is expected: the check stops at the first field
    // that fails.
    EXPECT_EQ(save(l, "Associate", "Insert"), "");
    EXPECT_EQ(kit.shown, std::vector<Shown>{invalid("Full Name", kEmpty)});
    // The tab control's value is the number of the page selected, counted from 1.
    EXPECT_EQ(kit.controlValue("Win_Edit", "Win_Tab"), Value{1});
    // A field of page 2 that fails selects page 2.
    type("Name", Value{"ANA"});
    type("Gender", Value{1});
    type("Birth", Value{Date::fromYmd(1950, 1, 1)});
    type("RG", Value{"1"});
    // The last two digits check. The first nine, weighted 10 down to 2, add up to 295; 295 mod 11
    // is 9, and 11 - 9 gives 2. The first ten, weighted 11 down to 2, add up to 347; the remainder
    // is 6, which gives 5.
    type("Cpf", Value{"52998224725"});
    kit.shown.clear();
    EXPECT_EQ(save(l, "Associate", "Insert"), "");
    EXPECT_EQ(kit.shown, std::vector<Shown>{invalid("Address", kEmpty)});
    EXPECT_EQ(kit.controlValue("Win_Edit", "Win_Tab"), Value{2});
    EXPECT_EQ(kit.focus.second, "Res_Address");

    // Text that the box cannot read as a value of its kind is refused with the box's reason
    // before the rule sees it, even where the rule would take what the box gives.
    kit.entryErrors[{"Win_Edit", "Birth"}] = "It is not a valid date.";
    // The address is still missing, but Birth comes earlier in the form and is now the first to
    // fail. Its control still holds the valid date typed before, so only the entry error can cause
    // this refusal.
    kit.shown.clear();
    EXPECT_EQ(save(l, "Associate", "Insert"), "");
    EXPECT_EQ(kit.shown, std::vector<Shown>{invalid("Birth", "\nIt is not a valid date.")});
    EXPECT_EQ(kit.focus.second, "Birth");
    EXPECT_EQ(MYDB_COUNT("Associate"), 0u);
}

// A CPF typed must check; a stored one that does not is still shown and saved unchanged.
TEST_F(FormLogic, ACpfTypedMustCheckButOneStoredIsKept) {
    const std::string wrongDigits =
        "\nThe last two digits of this CPF do not check with the others: the number was typed wrong.";
    // The first case is a valid number with its last digit changed. Eleven ones would pass the
    // check digits (54 and 65 both leave 10, which gives 1), so repetition needs a rule of its
    // own. The last case has eleven characters but nine digits: counting characters would let it
    // through to the wrong message.
    const struct {
        const char* cpf;
        std::string why;
    } refused[] = {
        {"52998224724", wrongDigits},
        {"11111111111", "\nA CPF cannot be one digit repeated."},
        {"5299822472", "\nA CPF has 11 digits, typed without dots or dashes."},
        {"529.982.247", "\nA CPF has 11 digits, typed without dots or dashes."},
    };
    MYDB_OPERATION("Start", "Associate");
    Layout l = open("Associate", "Insert");
    // The other mandatory fields are filled once; the loop then replaces the CPF alone, so no
    // other field can cause the refusal.
    typeAssociate("ANA", "");
    for (const auto& c : refused) {
        kit.shown.clear();
        type("Cpf", Value{c.cpf});
        EXPECT_EQ(save(l, "Associate", "Insert"), "") << c.cpf;
        EXPECT_EQ(kit.shown, std::vector<Shown>{invalid("CPF", c.why)}) << c.cpf;
        EXPECT_EQ(kit.focus.second, "Cpf") << c.cpf;
    }
    kit.shown.clear();
    type("Cpf", Value{"52998224725"});
    // The same open form saves after four refusals, once the number checks.
    EXPECT_EQ(save(l, "Associate", "Insert"), "Insert");

    // An old record whose CPF does not check: changed elsewhere, it saves; its CPF changed to
    // another that does not check, it is refused.
    exec("UPDATE Associate SET Cpf='12345678900'");
    // Loads the altered row into the buffer from which the update form opens.
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Name='ANA'"));
    kit.released.clear();
    l = open("Associate", "Update");
    EXPECT_EQ(kit.controlValue("Win_Edit", "Cpf"), Value{"12345678900"});
    type("Cpf", Value{"12345678901"});
    kit.shown.clear();
    EXPECT_EQ(save(l, "Associate", "Update"), "");
    EXPECT_EQ(kit.shown, std::vector<Shown>{invalid("CPF", wrongDigits)});
    // Typing the stored number again lifts the refusal. What counts is whether the value differs
    // from the stored one, not whether the control was touched.
    type("Cpf", Value{"12345678900"});
    type("Name", Value{"ANA MARIA"});
    EXPECT_EQ(save(l, "Associate", "Update"), "Update");
    EXPECT_EQ(query("SELECT Name, Cpf FROM Associate")->row(0), (List{Value{"ANA MARIA"}, Value{"12345678900"}}));
}

// Before a new associate is written, the people it may be are shown; the user registers it
// anyway, opens the one registered instead (its key left in the buffer), or goes back to the
// form with everything typed. An update is never asked about.
TEST_F(FormLogic, ANewAssociateWhoMayBeRegisteredIsAskedAbout) {
    MYDB_OPERATION("Start", "Associate");
    Layout l = open("Associate", "Insert");
    typeAssociate("JOSÉ DA SILVA", "52998224725");
    ASSERT_EQ(save(l, "Associate", "Insert"), "Insert");
    // With no associate registered yet there is nobody to show, so no list appears.
    EXPECT_TRUE(kit.lists.empty());
    const Value first = query("SELECT Matricula FROM Associate")->value(0, 0);
    kit.released.clear();

    // Counts the rows in the table afresh at each call, so it can be used between saves.
    const auto count = [&] { return query("SELECT Matricula FROM Associate")->size(); };
    MYDB_OPERATION("Start", "Associate");
    l = open("Associate", "Insert");
    // Differs from the first name in accent, case and a doubled blank, and carries another valid
    // CPF. The match must therefore come from the name, compared without regard to those
    // differences.
    typeAssociate("Jose  da Silva", "11144477735");
    // One answer for each of the next three saves: 2 goes back to the form, -1 is Esc, 1 opens the
    // associate registered. An answer of 0, used further down, registers anyway.
    kit.listAnswers = {{2, 0}, {-1, 0}, {1, 0}};
    EXPECT_EQ(save(l, "Associate", "Insert"), ""); // back to the form
    EXPECT_EQ(kit.focus.second, "Name");
    EXPECT_EQ(save(l, "Associate", "Insert"), ""); // Esc: the same
    EXPECT_EQ(count(), 1u);
    EXPECT_TRUE(kit.released.empty());
    EXPECT_EQ(save(l, "Associate", "Insert"), kOpenExisting); // the one registered, instead
    // The buffer now holds the key of the associate found, ready for opening that record.
    EXPECT_EQ(MYDB_FIELDVALUE("Associate", "Matricula"), first);
    // One release after three saves: the two that went back to the form left it open.
    EXPECT_EQ(kit.released, std::vector<std::string>{"Win_Edit"});
    EXPECT_EQ(count(), 1u);
    ASSERT_EQ(kit.lists.size(), 3u);
    EXPECT_EQ(kit.lists[0].first, "Possible Duplicate");
    EXPECT_EQ(kit.lists[0].second, (std::vector<std::vector<std::string>>{
                                       {"1", "JOSÉ DA SILVA", "01/01/1950", "52998224725", "Same name"}}));

    MYDB_OPERATION("Start", "Associate");
    l = open("Associate", "Insert");
    // Now the name differs and the CPF is the one already registered, so the reason listed changes
    // to "Same CPF".
    typeAssociate("JOSÉ DA SILVA JR", "52998224725");
    kit.listAnswers = {{0, 0}};
    EXPECT_EQ(save(l, "Associate", "Insert"), "Insert"); // registered anyway
    EXPECT_EQ(kit.lists.back().second[0][4], "Same CPF");
    EXPECT_EQ(count(), 2u);
    // The question went through the kit's lists; no message box was shown in the whole exchange.
    EXPECT_TRUE(kit.shown.empty());

    // Saving an existing record asks nothing, though another holds its CPF.
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Name='JOSÉ DA SILVA'"));
    l = open("Associate", "Update");
    type("Res_Number", Value{"12"});
    // The lists add up over the test, so the count is taken just before the save and must not
    // grow.
    const std::size_t asked = kit.lists.size();
    EXPECT_EQ(save(l, "Associate", "Update"), "Update");
    EXPECT_EQ(kit.lists.size(), asked);
}

TEST_F(FormLogic, AnUpdateThatChangesNothingWritesTheWholeRecord) {
    addUser("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='ANA'"));
    Layout l = open("User", "Update");
    // The confirmation is not stored with the user, so reading the record cannot fill it; it must
    // be typed even when nothing changes.
    type("Confirm_Password", Value{"pw"});
    EXPECT_EQ(save(l, "User", "Update"), "Update");
    EXPECT_EQ(kit.released, std::vector<std::string>{"Win_Edit"});
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(MYDB_COUNT("User"), 1u);
}

TEST_F(FormLogic, AVirtualFieldIsValidatedAndBufferedButNeverWritten) {
    Layout l = open("User", "Insert");
    type("Login", Value{"ANA"});
    type("Password", Value{"secret99"});
    type("Confirm_Password", Value{"secret99"});
    EXPECT_EQ(save(l, "User", "Insert"), "Insert");
    // The buffer keeps the confirmation after the save, although the table has no column for it.
    EXPECT_EQ(MYDB_FIELDVALUE("User", "Confirm_Password"), Value{"secret99"});
    EXPECT_EQ(query("PRAGMA table_info('User')")->size(), 2u);
    EXPECT_EQ(MYDB_COUNT("User"), 1u);
}

TEST_F(FormLogic, DeleteAsksAndOnlyYesDeletes) {
    addUser("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='ANA'"));
    Layout l = open("User", "Delete");
    // One answer per call below: first No, then Yes.
    kit.answers = {false, true};
    // A No gives the same empty result as a refused save, but unlike that it also closes the form.
    EXPECT_EQ(DELETERECORD(l, *MYDB_TABSTRUCT("User"), "User", "Delete", "Table Users"), "");
    EXPECT_EQ(MYDB_COUNT("User"), 1u);
    EXPECT_EQ(DELETERECORD(l, *MYDB_TABSTRUCT("User"), "User", "Delete", "Table Users"), "Delete");
    EXPECT_EQ(MYDB_COUNT("User"), 0u);
    EXPECT_EQ(kit.questions,
              (std::vector<Shown>{{MessageKind::Plain, "Really DELETE registry?", "Delete - Table Users"},
                                  {MessageKind::Plain, "Really DELETE registry?", "Delete - Table Users"}}));
    EXPECT_EQ(kit.released.size(), 2u); // either answer closes the form
}

TEST_F(FormLogic, ATablesOwnRulesRunAroundItsSavesAndMayRefuseItsDeletion) {
    // The save rule runs before the check, which sees what the rule typed; what it gives runs only
    // once the record is stored. A refused deletion asks nothing and closes the form.
    std::vector<std::string> calls;
    // Registers rules for this one table. The lambdas hold references to the local list of calls,
    // so they must not run after this test's body ends.
    MYDATABASE()->_RecordRules(
        "Activity_Table",
        {.beforeSave = [&](bool update, const std::vector<FieldDesc>&) -> RecordRules::AfterStore {
             calls.push_back(update ? "save Update" : "save Insert");
             // Types the description on an insert only. The update below therefore keeps its empty
             // text and is refused by the check.
             if (!update)
                 kit.setControlValue("Win_Edit", "Actv_Description", Value{"DANCE"});
             // Receives the fields as stored. Recording the description here shows that the value
             // typed by the rule reached the table.
             return [&](const std::vector<FieldDesc>& stored) {
                 for (const FieldDesc& f : stored)
                     if (f.cName == "Actv_Description")
                         calls.push_back("stored " + (f.xValue.isText() ? f.xValue.text() : std::string()));
             };
         },
         .refusesDelete =
             [&](const std::vector<FieldDesc>&) {
                 calls.push_back("delete");
                 return true;
             }});
    // The test types nothing: the save can succeed only if the rule fills the description before
    // the check looks at it.
    Layout l = open("Activity_Table", "Insert");
    EXPECT_EQ(save(l, "Activity_Table", "Insert"), "Insert");
    ASSERT_TRUE(MYDB_OPERATION("Read", "Activity_Table", "Actv_Description='DANCE'"));
    l = open("Activity_Table", "Update");
    type("Actv_Description", Value{""});
    EXPECT_EQ(save(l, "Activity_Table", "Update"), ""); // refused by the check: nothing stored
    l = open("Activity_Table", "Delete");
    // Drops the releases of the earlier steps, so that the one expected below is the refused
    // deletion's.
    kit.released.clear();
    EXPECT_EQ(DELETERECORD(l, *MYDB_TABSTRUCT("Activity_Table"), "Activity_Table", "Delete", "Activity Table"), "");
    // No "stored" entry follows "save Update", because the check refused that record before it was
    // written.
    EXPECT_EQ(calls, (std::vector<std::string>{"save Insert", "stored DANCE", "save Update", "delete"}));
    EXPECT_TRUE(kit.questions.empty());
    EXPECT_EQ(kit.released, std::vector<std::string>{"Win_Edit"});
    EXPECT_EQ(MYDB_COUNT("Activity_Table"), 1u);
}

TEST_F(FormLogic, AFailedWriteKeepsTheFormOpenAndASecondSaveWritesTheSameRow) {
    // Two associates; the file refuses one name for the second (validation cannot foresee it).
    for (const char* name : {"ANA", "BIA"}) {
        // Goes through the buffer instead of the form, so a record with nothing but a name can be
        // inserted.
        MYDB_OPERATION("Start", "Associate");
        MYDB_FIELDVALUE("Associate", "Name", Value{name});
        ASSERT_TRUE(MYDB_OPERATION("Insert", "Associate"));
    }
    ASSERT_TRUE(MYDB_OPERATION("Read", "Associate", "Name='BIA'"));
    // SQLite's RAISE(ABORT) undoes the statement and reports an error. The condition limits it to
    // the name "ANA X", so the second save, with another name, gets through.
    exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Associate WHEN NEW.Name = 'ANA X' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Layout l = open("Associate", "Update");
    // The row holds just a name so far; the other mandatory fields must be typed, or the check
    // would refuse the save before it reached the trigger.
    typeAssociate("ANA X", "52998224725");
    EXPECT_EQ(save(l, "Associate", "Update"), "");
    // Two messages for one failed write; the form's own comes second.
    ASSERT_EQ(kit.shown.size(), 2u);
    EXPECT_TRUE(kit.shown[1].text.starts_with("Failed Recording Registry:"));
    EXPECT_TRUE(kit.released.empty()); // the form stays open with the input
    EXPECT_EQ(kit.controlValue("Win_Edit", "Name"), Value{"ANA X"});

    type("Name", Value{"BEATRIZ"});
    EXPECT_EQ(save(l, "Associate", "Update"), "Update");
    // Ordered by key, ANA is row 0 and the former BIA row 1. Still two rows, with ANA unchanged,
    // means that the repeated save updated the record first read and added none.
    auto rows = query("SELECT Matricula, Name FROM Associate ORDER BY Matricula");
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ(rows->value(0, 1), Value{"ANA"});
    EXPECT_EQ(rows->value(1, 1), Value{"BEATRIZ"});
    // A single release, from the save that succeeded.
    EXPECT_EQ(kit.released, std::vector<std::string>{"Win_Edit"});
}

} // namespace
} // namespace reg
