// The login and the lock without their windows: the password check against the User table, the
// messages of the login's and the lock's Ok, the login gate's way through an empty table, and the
// User form's save and delete as they concern the user logged in, all on a fake kit that holds
// the windows' control values.
#include "logic/LoginLogic.h"

#include "appdata/Passwords.h"
#include "core/ProgramValues.h"
#include "logic/FormLogic.h"

#include "support/AppDb.h"
#include "support/FakeForm.h"

#include <gtest/gtest.h>

namespace reg {
namespace {

using test::AppDbTest;
using test::Shown;

// The expected value of a message box with the Stop kind and the title "Attention". Tests compare
// the kind, text and title together, so a change in any one of them fails.
Shown stop(const std::string& text) {
    return Shown{MessageKind::Stop, text, "Attention"};
}

// Fixture for the login and the lock. Tests put text into the fake kit's controls, call the logic
// directly, then read the outcome from `kit.shown`, `kit.released`, `kit.focus`, `_CURRENTUSER_`
// and the User table.
class Login : public AppDbTest {
protected:
    Login() {
        createProgramValues();
        MYDATABASE();
        // Installed last, so statements run by MYDATABASE() are not recorded. The lambda holds
        // `this`, so it must not stay installed once the fixture is gone.
        previous_ = setSqlObserver([this](const std::string& s) { statements.push_back(s); });
    }
    // Puts the earlier observer back before `statements` is destroyed. `_CURRENTUSER_` and its
    // like live outside the fixture, so createProgramValues() runs on the way out as well as on
    // the way in.
    ~Login() override {
        setSqlObserver(previous_);
        createProgramValues();
    }

    // A user as the record form stores one (hashed), or as older files hold one (as typed).
    void addUser(const char* login, const char* password) {
        MYDB_FIELDVALUE("User", "Login", Value{login});
        MYDB_FIELDVALUE("User", "Password", Value{password});
        // Each one an Administrator, who may manage the users these tests manage.
        MYDB_FIELDVALUE("User", "Role", Value{1});
        // On failure ASSERT_TRUE leaves only addUser(), so the calling test carries on without the
        // row.
        ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    }
    // Writes the row by plain SQL, so the password stays as given instead of being hashed. Both
    // texts are joined into the statement unescaped and must hold no apostrophe.
    void addPlainUser(const char* login, const char* password) {
        exec(std::string("INSERT INTO User VALUES ('") + login + "', '" + password + "')");
    }
    // Looks up the name exactly, blanks included. A failed query, no row or several rows all give
    // "<no row>", a text that no test uses as a password.
    std::string stored(const char* login) {
        auto rows = query(std::string("SELECT Password FROM User WHERE Login='") + login + "'");
        return rows && rows->size() == 1 ? rows->value(0, 0).text() : std::string("<no row>");
    }
    bool queried() const {
        for (const std::string& s : statements)
            if (s.starts_with("SELECT"))
                return true;
        return false;
    }
    // Only fills the two controls; nothing is checked until CONFIRM_LOGIN() reads them.
    void typeLogin(const char* name, const char* password) {
        kit.setControlValue("frm_Login", "Txt_Login", Value{name});
        kit.setControlValue("frm_Login", "Txt_Pswd", Value{password});
    }
    void logIn(const char* name, const char* password) {
        typeLogin(name, password);
        CONFIRM_LOGIN();
    }
    // Whether the lock opens for that password; the lock's messages are left in `kit.shown`.
    bool unlocks(const char* password) {
        // Cleared first, so that a window released earlier cannot count. The list must then hold
        // Frm_Block and nothing else, which means that releasing a further window would also count
        // as not unlocked.
        kit.released.clear();
        kit.setControlValue("Frm_Block", "Txt_Pswd", Value{password});
        UNBLOCK();
        return kit.released == std::vector<std::string>{"Frm_Block"};
    }
    Value statusBar() { return kit.controlValue("Main_Win", "StatusBar_Item1"); }

    std::vector<std::string> statements;

private:
    SqlObserver previous_;
};

// Runs each case against two forms of storage. Typed blanks are trimmed ("  Abc " matches "Abc"),
// and in the second pass the stored " Abc " is trimmed too, while letter case counts in both the
// name and the password.
TEST_F(Login, SearchKeywordMatchesTrimmedCaseSensitivePasswordsOfTheNamedUser) {
    struct Case {
        const char* what;
        const char* name;
        const char* typed;
        bool found;
    } cases[] = {
        {"exact", "JOHN", "Abc", true},
        {"blanks around the typed password", "JOHN", "  Abc ", true},
        {"letter case of the password", "JOHN", "abc", false},
        {"another user's password", "JOHN", "xyz", false},
        {"letter case of the name", "john", "Abc", false},
        {"blanks around the name", " JOHN  ", "Abc", true},
        {"no such user", "MARY", "Abc", false},
        {"an apostrophe", "O'NEIL", "Abc", false},
        {"a blank password", "JOHN", "   ", false},
    };
    for (bool hashed : {true, false}) {
        exec("DELETE FROM User");
        if (hashed) {
            addUser("JOHN", "Abc");
            addUser("ANA", "xyz");
        } else {
            addPlainUser("JOHN", " Abc ");
            addPlainUser("ANA", "xyz");
        }
        for (const auto& c : cases) {
            // The first case matches and so turns JOHN's row into a hash. Without this reset the
            // remaining cases of the second pass would be checked against that hash and no longer
            // against the typed form.
            if (!hashed)
                exec("UPDATE User SET Password=' Abc ' WHERE Login='JOHN'"); // undo an upgrade
            EXPECT_EQ(SEARCH_KEYWORD(c.name, c.typed), c.found) << c.what << (hashed ? " (hashed)" : " (as typed)");
        }
    }
    // SEARCH_KEYWORD only answers true or false; the mismatch message comes from its callers.
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(Login, SearchKeywordQueriesWithTheLiteralOfTheNameAndNothingForABlankPassword) {
    addUser("JOHN", "abc");
    // Drops what addUser() caused, since the comparisons below cover the complete list of
    // statements.
    statements.clear();
    EXPECT_FALSE(SEARCH_KEYWORD("O'NEIL", "abc"));
    EXPECT_EQ(statements,
              (std::vector<std::string>{"begin transaction", "SELECT Password FROM User WHERE Login = 'O''NEIL';",
                                        "commit transaction"}));
    statements.clear();
    // JOHN's password is already a hash, so a match writes nothing and the single SELECT is all
    // the transaction holds. The name is trimmed before it goes into the query.
    EXPECT_TRUE(SEARCH_KEYWORD(" JOHN ", "abc"));
    EXPECT_EQ(statements,
              (std::vector<std::string>{"begin transaction", "SELECT Password FROM User WHERE Login = 'JOHN';",
                                        "commit transaction"}));
    statements.clear();
    // Tabs and line ends count as blanks too, and the answer is false before a transaction is even
    // begun.
    EXPECT_FALSE(SEARCH_KEYWORD("JOHN", " \t\r\n"));
    EXPECT_TRUE(statements.empty());
    // An empty name stands for the current user.
    _CURRENTUSER_ = "JOHN";
    EXPECT_TRUE(SEARCH_KEYWORD("", "abc"));
    // ANA has no row, so the same password that fitted JOHN a moment ago now fails: the lookup
    // follows `_CURRENTUSER_` at the time of the call.
    _CURRENTUSER_ = "ANA";
    EXPECT_FALSE(SEARCH_KEYWORD("", "abc"));
}

TEST_F(Login, APasswordStoredAsTypedIsReplacedByItsHashOnceItMatches) {
    addPlainUser("JOHN", "abc");
    EXPECT_FALSE(SEARCH_KEYWORD("JOHN", "ABC"));
    EXPECT_EQ(stored("JOHN"), "abc"); // a failed attempt changes nothing
    EXPECT_TRUE(SEARCH_KEYWORD("JOHN", "abc "));
    const std::string hash = stored("JOHN");
    EXPECT_TRUE(hash.starts_with("$argon2id$")) << hash;
    // The text written by the first match must itself be accepted by the next login.
    EXPECT_TRUE(SEARCH_KEYWORD("JOHN", "abc"));
    EXPECT_EQ(stored("JOHN"), hash); // a hash is not hashed again
    EXPECT_TRUE(kit.shown.empty());
}

// The name is checked before the password: with both blank, only the name's message appears. A
// wrong password and an unknown name give the same text, so the message does not tell which one it
// was.
TEST_F(Login, ConfirmChoosesOneMessageOrLogsIn) {
    addUser("JOHN", "abc");
    struct Case {
        const char* what;
        const char* name;
        const char* password;
        const char* message;
    } cases[] = {
        {"empty name", "", "abc", "This name is not valid"},
        {"blank name", "  ", "", "This name is not valid"},
        {"empty password", "JOHN", "", "The password is not valid"},
        {"blank password", "JOHN", "   ", "The password is not valid"},
        {"wrong password", "JOHN", "abd", "Login name and password do not match"},
        {"no such user", "MARY", "abc", "Login name and password do not match"},
    };
    for (const auto& c : cases) {
        // Only the messages are cleared per case. `kit.released` and `kit.focus` are left to build
        // up, because no refused attempt may touch them.
        kit.shown.clear();
        typeLogin(c.name, c.password);
        CONFIRM_LOGIN();
        EXPECT_EQ(kit.shown, std::vector<Shown>{stop(c.message)}) << c.what;
        EXPECT_EQ(_CURRENTUSER_, "") << c.what;
        EXPECT_TRUE(kit.released.empty()) << c.what;
        EXPECT_EQ(kit.focus, (std::pair<std::string, std::string>{})) << c.what; // the focus is not moved
    }
    EXPECT_TRUE(kit.controlValue("Main_Win", "StatusBar_Item1").isNone());

    kit.shown.clear();
    typeLogin("JOHN", "abc ");
    CONFIRM_LOGIN();
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(_CURRENTUSER_, "JOHN");
    EXPECT_EQ(kit.controlValue("Main_Win", "StatusBar_Item1"), Value{"User: JOHN"});
    EXPECT_EQ(kit.released, std::vector<std::string>{"frm_Login"});
}

// A query that fails counts as no match, so CONFIRM_LOGIN() goes on to its usual refusal and two
// messages appear in that order.
TEST_F(Login, AFailingQueryShowsItsErrorThenNoMatch) {
    exec("DROP TABLE User");
    typeLogin("JOHN", "abc");
    CONFIRM_LOGIN();
    // Must be an ASSERT: the lines below index the first two messages.
    ASSERT_EQ(kit.shown.size(), 2u);
    EXPECT_NE(kit.detailsOf(kit.shown[0]).find("no such table: User"), std::string::npos) << kit.shown[0].text;
    EXPECT_EQ(kit.shown[1], stop("Login name and password do not match"));
    EXPECT_TRUE(kit.released.empty());
}

TEST_F(Login, CancelClosesTheLoginThenReleasesTheMainWindow) {
    CANCEL_LOGIN();
    EXPECT_EQ(kit.released, (std::vector<std::string>{"frm_Login", "Main_Win"}));
    EXPECT_TRUE(kit.shown.empty());
}

// The lock has no name field and takes the user from `_CURRENTUSER_`, so "xyz", though valid for
// ANA, is refused while JOHN is logged in. Unlike the login, a refusal puts the focus back on the
// password control.
TEST_F(Login, OnlyTheCurrentUsersPasswordUnlocks) {
    addUser("JOHN", "abc");
    addUser("ANA", "xyz");
    _CURRENTUSER_ = "JOHN";
    struct Case {
        const char* what;
        const char* typed;
        const char* message; // nullptr: unlocked
    } cases[] = {
        {"empty", "", "The password is not valid"},
        {"blank", " \t ", "The password is not valid"},
        {"another user's password", "xyz", "Login name and password do not match"},
        {"wrong case", "ABC", "Login name and password do not match"},
        {"surrounding blanks", "  abc  ", nullptr},
    };
    for (const auto& c : cases) {
        kit.shown.clear();
        kit.focus = {};
        kit.released.clear();
        kit.setControlValue("Frm_Block", "Txt_Pswd", Value{c.typed});
        UNBLOCK();
        if (c.message) {
            EXPECT_EQ(kit.shown, std::vector<Shown>{stop(c.message)}) << c.what;
            EXPECT_EQ(kit.focus, (std::pair<std::string, std::string>{"Frm_Block", "Txt_Pswd"})) << c.what;
            EXPECT_TRUE(kit.released.empty()) << c.what;
        } else {
            EXPECT_TRUE(kit.shown.empty()) << c.what;
            EXPECT_EQ(kit.released, std::vector<std::string>{"Frm_Block"}) << c.what;
        }
    }
    EXPECT_EQ(_CURRENTUSER_, "JOHN");
}

TEST_F(Login, EveryLoginAttemptCostsOneHashVerificationWhetherTheNameIsRegisteredOrNot) {
    addUser("JOHN", "abc");
    addPlainUser("ANA", "xyz");
    struct Case {
        const char* what;
        const char* name;
        const char* password;
    } cases[] = {
        {"no such user", "MARY", "abc"},       {"no such user, blanks around the name", " MARY ", "abc"},
        {"a wrong password", "JOHN", "abd"},   {"a wrong password stored as typed", "ANA", "xyy"},
        {"the right password", "JOHN", "abc"},
    };
    for (const auto& c : cases) {
        // The counter is read before and after, so verifications made earlier do not matter. A
        // name without a row and a password stored as typed must each still cost one.
        const unsigned long before = passwordVerifications();
        logIn(c.name, c.password);
        EXPECT_EQ(passwordVerifications() - before, 1u) << c.what;
    }
    EXPECT_EQ(_CURRENTUSER_, "JOHN");
}

// Twins that a file from before names were trimmed may hold: the login opens the row of the name
// as stored, and the lock then asks for the password of that very row.
TEST_F(Login, TheLockAsksForThePasswordOfTheRowTheLoginOpened) {
    addUser("ADMIN", "first");
    // Inserting through the record buffer keeps the trailing blank; trimming happens when the User
    // form saves. That is how both rows can exist here.
    addUser("ADMIN ", "second");
    struct Case {
        const char* what;
        const char* name;
        const char* password;
        bool loggedIn;
    } cases[] = {
        {"the name as stored", "ADMIN", "first", true},
        {"a blank typed after the name", "ADMIN ", "first", true},
        {"the twin's password, its name typed", "ADMIN ", "second", false},
        {"the twin's password", "ADMIN", "second", false},
    };
    for (const auto& c : cases) {
        // Without this, a refused case would still see "ADMIN" left by an earlier successful one.
        _CURRENTUSER_.clear();
        logIn(c.name, c.password);
        EXPECT_EQ(_CURRENTUSER_, c.loggedIn ? "ADMIN" : "") << c.what;
        if (!c.loggedIn)
            continue;
        EXPECT_FALSE(unlocks("second")) << c.what;
        EXPECT_TRUE(unlocks("first")) << c.what;
    }
}

// With no row for the trimmed name, the name typed with its blank finds "ZED ". `_CURRENTUSER_`
// must keep that stored text, blank included, for the lock to find the same row. Where both forms
// exist, as with ADMIN above, the trimmed one wins.
TEST_F(Login, ANameStoredWithABlankBeforeNamesWereTrimmedStillLogsInAndUnlocks) {
    addUser("ZED ", "pw");
    logIn("ZED ", "pw");
    EXPECT_EQ(_CURRENTUSER_, "ZED ");
    EXPECT_EQ(statusBar(), Value{"User: ZED "});
    EXPECT_TRUE(unlocks("pw"));
    EXPECT_TRUE(kit.shown.empty());
}

// The User form on the fake kit, opened on the record in the buffer as the browse opens it, with
// JOHN logged in.
class UserForm : public Login {
protected:
    UserForm() {
        addUser("ANA", "xyz");
        addUser("JOHN", "abc");
        logIn("JOHN", "abc");
        // The login has just released frm_Login; tests here compare the whole list of released
        // windows.
        kit.released.clear();
    }
    // Loads the named row into the record buffer, or starts a new record when no name is given,
    // and then opens the form on it. EXPECT is used because ASSERT cannot stand in a function that
    // returns a value.
    Layout open(const std::string& op, const char* login = nullptr) {
        if (login)
            EXPECT_TRUE(MYDB_OPERATION("Read", "User", std::string("Login='") + login + "'")) << login;
        else
            EXPECT_TRUE(MYDB_OPERATION("Start", "User"));
        return test::openFakeForm(kit, "User", op);
    }
    void type(const char* control, const char* text) { test::typeIntoFakeForm(kit, control, Value{text}); }
    // Gives back the operation's name when the record was saved and an empty string when it was
    // refused.
    std::string save(const Layout& l, const std::string& op) {
        return SAVEDATA(l, *MYDB_TABSTRUCT("User"), "User", op);
    }
    std::string remove(const Layout& l) { return DELETERECORD(l, *MYDB_TABSTRUCT("User"), "User", "Delete", "Users"); }
    std::vector<std::string> logins() {
        std::vector<std::string> out;
        if (auto rows = query("SELECT Login FROM User ORDER BY Login"))
            for (size_t r = 0; r < rows->size(); ++r)
                out.push_back(rows->value(r, 0).text());
        return out;
    }
    static Shown keyTaken() {
        return Shown{MessageKind::Plain, "The field  'User Name' is invalid!\nKey field already exists!", "Validation"};
    }
};

TEST_F(UserForm, ANameTypedWithBlanksIsStoredTrimmedAndCannotStandBesideItsTwin) {
    Layout l = open("Insert");
    type("Login", "JOHN ");
    type("Password", "other-pw");
    type("Confirm_Password", "other-pw");
    EXPECT_EQ(save(l, "Insert"), "");
    EXPECT_EQ(kit.shown, std::vector<Shown>{keyTaken()});
    EXPECT_EQ(kit.controlValue("Win_Edit", "Login"), Value{"JOHN"}); // shown as it would be stored
    EXPECT_EQ(logins(), (std::vector<std::string>{"ANA", "JOHN"}));

    // The form is still open after the refusal and keeps both typed passwords. Only the name is
    // typed again, which is why BOB can log in with "other-pw" below.
    kit.shown.clear();
    type("Login", "  BOB ");
    EXPECT_EQ(save(l, "Insert"), "Insert");
    EXPECT_EQ(logins(), (std::vector<std::string>{"ANA", "BOB", "JOHN"}));
    logIn(" BOB", "other-pw");
    EXPECT_EQ(_CURRENTUSER_, "BOB");
    EXPECT_TRUE(unlocks("other-pw"));
    EXPECT_TRUE(kit.shown.empty());
}

TEST_F(UserForm, TheUserLoggedInCannotBeDeletedAndNothingIsAsked) {
    // A yes is ready in advance: if the question were asked for JOHN, it would be taken as
    // consent. The answer stays unused until ANA's delete below.
    kit.answers = {true};
    EXPECT_EQ(remove(open("Delete", "JOHN")), "");
    EXPECT_EQ(kit.shown, std::vector<Shown>{stop("You cannot delete the user you are logged in as.")});
    EXPECT_TRUE(kit.questions.empty());
    EXPECT_EQ(kit.released, std::vector<std::string>{"Win_Edit"}); // the form closes
    EXPECT_EQ(logins(), (std::vector<std::string>{"ANA", "JOHN"}));

    // Anyone else is deleted as before, after the question.
    kit.shown.clear();
    EXPECT_EQ(remove(open("Delete", "ANA")), "Delete");
    EXPECT_EQ(kit.questions.size(), 1u);
    EXPECT_EQ(logins(), std::vector<std::string>{"JOHN"});
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_TRUE(unlocks("abc"));
}

TEST_F(UserForm, RenamingTheUserLoggedInCarriesTheSessionOver) {
    // Another user's change, and a change of one's own that is refused, leave the session alone.
    Layout l = open("Update", "ANA");
    type("Login", "BIA");
    EXPECT_EQ(save(l, "Update"), "Update");
    // BIA now belongs to the row renamed above, so JOHN's change runs into a taken key.
    l = open("Update", "JOHN");
    type("Login", "BIA");
    EXPECT_EQ(save(l, "Update"), "");
    EXPECT_EQ(kit.shown, std::vector<Shown>{keyTaken()});
    EXPECT_EQ(_CURRENTUSER_, "JOHN");
    EXPECT_EQ(statusBar(), Value{"User: JOHN"});

    kit.shown.clear();
    // Saved on the same open form after the refusal. The session takes the trimmed name, "JACK",
    // as the row does.
    type("Login", " JACK ");
    EXPECT_EQ(save(l, "Update"), "Update");
    EXPECT_EQ(logins(), (std::vector<std::string>{"BIA", "JACK"}));
    EXPECT_EQ(_CURRENTUSER_, "JACK");
    EXPECT_EQ(statusBar(), Value{"User: JACK"});
    // The lock finds the row under its new name, and the password, not retyped in the form, still
    // holds.
    EXPECT_TRUE(unlocks("abc"));
    EXPECT_TRUE(kit.shown.empty());
}

// The gate with its screens recorded: the form may register a user, the login may log one in.
class Gate : public Login {
protected:
    bool run(bool formStores, bool loginSucceeds) {
        return loginGate(
            [&] {
                steps.push_back("form");
                if (formStores)
                    addUser("ANA", "secret");
            },
            [&] {
                steps.push_back("login");
                if (loginSucceeds)
                    _CURRENTUSER_ = "ANA";
            });
    }
    static Shown question() {
        return Shown{MessageKind::Plain, "No registered users!\nWant to Register user name and password?", "Attention"};
    }
    std::vector<std::string> steps;
};

TEST_F(Gate, AnEmptyTableAsksFirstAndNoEndsWithoutTheLogin) {
    kit.answers = {false};
    // Both screens would succeed if opened, so the false result comes from the No alone.
    EXPECT_FALSE(run(true, true));
    EXPECT_EQ(kit.questions, std::vector<Shown>{question()});
    EXPECT_TRUE(steps.empty());
}

TEST_F(Gate, TheFirstUserRegisteredLeadsStraightToTheLogin) {
    kit.answers = {true};
    EXPECT_TRUE(run(true, true));
    // One question in all: after the form has stored a user, the gate does not ask again.
    EXPECT_EQ(kit.questions, std::vector<Shown>{question()});
    EXPECT_EQ(steps, (std::vector<std::string>{"form", "login"}));
    EXPECT_TRUE(isPasswordHash(stored("ANA")));
}

TEST_F(Gate, AFormLeftWithoutAUserEndsWithoutTheLogin) {
    kit.answers = {true};
    // The login is set to succeed, yet it is never reached because the table is still empty after
    // the form.
    EXPECT_FALSE(run(false, true));
    EXPECT_EQ(steps, std::vector<std::string>{"form"});
}

TEST_F(Gate, WithUsersTheLoginComesAtOnceAndDecides) {
    addUser("ANA", "secret");
    EXPECT_TRUE(run(false, true));
    // The first run left ANA logged in, and the second must start without a user for its result to
    // mean anything.
    _CURRENTUSER_.clear();
    EXPECT_FALSE(run(false, false)); // the login window closed without a user
    EXPECT_TRUE(kit.questions.empty());
    EXPECT_EQ(steps, (std::vector<std::string>{"login", "login"}));
}

// A failed count is not taken for an empty table, which would have led to the offer to register.
TEST_F(Gate, UsersThatCannotBeCountedEndTheProgramWithoutAnOffer) {
    exec("DROP TABLE User");
    EXPECT_FALSE(run(true, true));
    EXPECT_TRUE(kit.questions.empty());
    EXPECT_TRUE(steps.empty());
    ASSERT_EQ(kit.shown.size(), 1u); // the SQL layer's own message
    EXPECT_NE(kit.detailsOf(kit.shown[0]).find("no such table: User"), std::string::npos);
}

} // namespace
} // namespace reg
