// The wait after wrong passwords and the new password asked of a password older than the rule,
// without their windows: the login's and the lock's Ok on a fake kit that holds the windows'
// control values, a clock the test moves on (nothing waits for real), and the new password read
// back from the register, on the SQLite file and on a PostgreSQL server.
#include "logic/LoginLogic.h"

#include "appdata/Passwords.h"
#include "core/ProgramValues.h"
#include "logic/LoginThrottle.h"
#include "util/Rotinas.h"

#include "support/AppDb.h"
#include "support/PgServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace reg {
namespace {

using namespace std::chrono_literals;
using test::Shown;

const char* const kNoMatch = "Login name and password do not match";

Shown stop(const std::string& text) {
    return Shown{MessageKind::Stop, text, "Attention"};
}

std::string waitOf(int seconds) {
    return "Too many wrong passwords. Try again in " + std::to_string(seconds) + " seconds.";
}

TEST(LoginWait, FiveWrongPasswordsAreFreeThenTheWaitDoublesUpToFiveMinutes) {
    struct Case {
        int failures;
        std::chrono::seconds wait;
    } cases[] = {
        {0, 0s},  {4, 0s},    {5, 5s},    {6, 10s},   {7, 20s},    {8, 40s},
        {9, 80s}, {10, 160s}, {11, 300s}, {12, 300s}, {100, 300s}, {1000000, 300s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(waitAfterFailures(c.failures), c.wait) << c.failures << " wrong passwords";
}

// The login's and the lock's windows on the fake kit, the clock in the test's hands.
class Throttle : public test::AppDbTest {
protected:
    Throttle() {
        createProgramValues();
        forgetLoginFailures();
        setLoginClock([this] { return now_; });
        MYDATABASE();
    }
    ~Throttle() override {
        setLoginClock({});
        forgetLoginFailures();
        createProgramValues();
    }

    void addUser(const char* login, const char* password) {
        MYDB_OPERATION("Start", "User");
        MYDB_FIELDVALUE("User", "Login", Value{login});
        MYDB_FIELDVALUE("User", "Password", Value{password});
        ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    }
    // The login's Ok with that name and password; the messages shown for it.
    std::vector<Shown> logIn(const char* name, const char* password) {
        kit.shown.clear();
        kit.setControlValue("frm_Login", "Txt_Login", Value{name});
        kit.setControlValue("frm_Login", "Txt_Pswd", Value{password});
        CONFIRM_LOGIN();
        return kit.shown;
    }
    // The lock's Ok with that password; the messages shown for it.
    std::vector<Shown> unlock(const char* password) {
        kit.shown.clear();
        kit.released.clear();
        kit.setControlValue("Frm_Block", "Txt_Pswd", Value{password});
        UNBLOCK();
        return kit.shown;
    }
    void pass(std::chrono::seconds time) { now_ += time; }

    std::chrono::steady_clock::time_point now_ = std::chrono::steady_clock::time_point{} + 1000h;
};

TEST_F(Throttle, TheSixthAttemptWaitsAndIsNotEvenCheckedThenTheRightPasswordIsTaken) {
    addUser("JOHN", "right-pass");
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(logIn("JOHN", "wrong-pass"), std::vector<Shown>{stop(kNoMatch)}) << "attempt " << n;
        pass(1s);
    }
    // A second after the fifth, four to wait; three later, one more, whatever is typed, and no hash
    // work spent on it.
    EXPECT_EQ(loginWait("JOHN"), 4s);
    EXPECT_EQ(logIn("JOHN", "right-pass"), std::vector<Shown>{stop(waitOf(4))});
    pass(3s);
    const unsigned long verifications = passwordVerifications();
    EXPECT_EQ(loginWait("JOHN"), 1s);
    EXPECT_EQ(logIn("JOHN", "right-pass"),
              std::vector<Shown>{stop("Too many wrong passwords. Try again in 1 second.")});
    EXPECT_EQ(passwordVerifications(), verifications);
    EXPECT_EQ(_CURRENTUSER_, "");
    // The same name however it is typed.
    EXPECT_EQ(logIn(" john ", "right-pass"),
              std::vector<Shown>{stop("Too many wrong passwords. Try again in 1 second.")});

    pass(1s);
    EXPECT_EQ(loginWait("JOHN"), 0s);
    EXPECT_TRUE(logIn("JOHN", "right-pass").empty());
    EXPECT_EQ(_CURRENTUSER_, "JOHN");
    // The right password starts the count again: five more are free.
    for (int n = 1; n <= 4; ++n)
        logIn("JOHN", "wrong-pass");
    EXPECT_EQ(loginWait("JOHN"), 0s);
}

TEST_F(Throttle, EachFurtherWrongPasswordDoublesTheWaitWhichAlwaysEnds) {
    addUser("ADMIN", "right-pass");
    for (int n = 1; n <= 5; ++n)
        logIn("ADMIN", "wrong-pass");
    for (int seconds : {5, 10, 20, 40, 80, 160, 300, 300}) {
        EXPECT_EQ(loginWait("ADMIN"), std::chrono::seconds(seconds));
        EXPECT_EQ(logIn("ADMIN", "wrong-pass"), std::vector<Shown>{stop(waitOf(seconds))});
        pass(std::chrono::seconds(seconds) - 1s);
        EXPECT_EQ(loginWait("ADMIN"), 1s);
        pass(1s);
        EXPECT_EQ(logIn("ADMIN", "wrong-pass"), std::vector<Shown>{stop(kNoMatch)});
    }
    // However many wrong passwords came before, five minutes later the right one opens.
    pass(300s);
    EXPECT_TRUE(logIn("ADMIN", "right-pass").empty());
    EXPECT_EQ(_CURRENTUSER_, "ADMIN");
}

TEST_F(Throttle, ANameNobodyRegisteredWaitsAsARegisteredOneWouldAndOtherNamesDoNot) {
    addUser("JOHN", "right-pass");
    for (int n = 1; n <= 5; ++n) {
        logIn("MARY", "any-pass");
        logIn("JOHN", n < 5 ? "wrong-pass" : "right-pass");
    }
    EXPECT_EQ(logIn("MARY", "any-pass"), std::vector<Shown>{stop(waitOf(5))});
    EXPECT_EQ(_CURRENTUSER_, "JOHN");
    // Blank passwords are refused before the password is looked at, and count nothing.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(logIn("JOHN", "  "), std::vector<Shown>{stop("The password is not valid")});
    EXPECT_EQ(loginWait("JOHN"), 0s);
}

TEST_F(Throttle, TheLockCountsWithTheLoginUnderTheCurrentUsersName) {
    addUser("JOHN", "right-pass");
    ASSERT_TRUE(logIn("JOHN", "right-pass").empty());
    // Two wrong passwords at the login of another session of the same name, three at the lock.
    logIn("JOHN", "wrong-pass");
    logIn("JOHN", "wrong-pass");
    _CURRENTUSER_ = "JOHN";
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(unlock("wrong-pass"), std::vector<Shown>{stop(kNoMatch)});
        EXPECT_EQ(kit.focus, (std::pair<std::string, std::string>{"Frm_Block", "Txt_Pswd"}));
    }
    kit.focus = {};
    EXPECT_EQ(unlock("right-pass"), std::vector<Shown>{stop(waitOf(5))});
    EXPECT_TRUE(kit.released.empty());
    EXPECT_EQ(kit.focus, (std::pair<std::string, std::string>{"Frm_Block", "Txt_Pswd"}));
    pass(5s);
    EXPECT_TRUE(unlock("right-pass").empty());
    EXPECT_EQ(kit.released, std::vector<std::string>{"Frm_Block"});
    EXPECT_EQ(loginWait("JOHN"), 0s);
}

// A password from before the rule, on either register: it opens, and its user is asked for a new
// one, stored as a hash through the record operations.
class OlderPassword : public test::AppDbTest, public ::testing::WithParamInterface<Dialect> {
protected:
    void SetUp() override {
        createProgramValues();
        forgetLoginFailures();
        if (GetParam() == Dialect::Postgres) {
            REG_NEED_TEST_SERVER();
            server_ = std::make_unique<test::TestDatabase>();
            ASSERT_TRUE(server_->ok()) << server_->error();
            setRegisterTarget(parseRegisterTarget(server_->target()));
        }
        ASSERT_NE(MYDATABASE(), nullptr);
        EXPECT_EQ(MYDATABASE()->oDb_->dialect(), GetParam());
    }
    void TearDown() override {
        resetMyDatabaseForTests();
        setRegisterTarget({});
        server_.reset();
        createProgramValues();
    }
    std::string stored(const char* login) {
        const std::optional<RowList> rows = MYDB_SELECT("User", "Password", std::string("Login = '") + login + "'");
        return rows && rows->size() == 1 ? SQL2STRING(rows->value(0, 0)) : std::string("<no row>");
    }
    void logIn(const char* name, const char* password) {
        kit.setControlValue("frm_Login", "Txt_Login", Value{name});
        kit.setControlValue("frm_Login", "Txt_Pswd", Value{password});
        CONFIRM_LOGIN();
    }
    void typeNew(const char* typed, const char* confirmed) {
        kit.shown.clear();
        kit.released.clear();
        kit.setControlValue("Win_NewPassword", "Txt_New", Value{typed});
        kit.setControlValue("Win_NewPassword", "Txt_Confirm", Value{confirmed});
        CONFIRM_NEW_PASSWORD();
    }

    std::unique_ptr<test::TestDatabase> server_;
};

INSTANTIATE_TEST_SUITE_P(Registers, OlderPassword, ::testing::Values(Dialect::Sqlite, Dialect::Postgres),
                         [](const auto& info) { return info.param == Dialect::Sqlite ? "SQLite" : "PostgreSQL"; });

TEST_P(OlderPassword, OpensAndItsUserChoosesANewOneThatReplacesIt) {
    // As the form stored it before the rule: "abc", hashed.
    MYDB_OPERATION("Start", "User");
    MYDB_FIELDVALUE("User", "Login", Value{"ANA"});
    MYDB_FIELDVALUE("User", "Password", Value{"abc"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    const std::string old = stored("ANA");
    ASSERT_TRUE(isPasswordHash(old));

    logIn("ANA", "abc");
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(_CURRENTUSER_, "ANA");
    EXPECT_TRUE(newPasswordDue());

    struct Refusal {
        const char* what;
        const char* typed;
        const char* confirmed;
        const char* message;
        const char* focus;
    } refused[] = {
        {"7 characters", "abcdefg", "abcdefg", "It is too short: a password has at least 8 characters.", "Txt_New"},
        {"blank", "        ", "        ", "It must be filled in: it cannot be left empty.", "Txt_New"},
        {"typed twice differently", "new secret", "new secret ", "The two passwords differ.", "Txt_Confirm"},
    };
    for (const Refusal& r : refused) {
        typeNew(r.typed, r.confirmed);
        EXPECT_EQ(kit.shown, std::vector<Shown>{stop(r.message)}) << r.what;
        EXPECT_EQ(kit.focus, (std::pair<std::string, std::string>{"Win_NewPassword", r.focus})) << r.what;
        EXPECT_TRUE(kit.released.empty()) << r.what;
        EXPECT_EQ(stored("ANA"), old) << r.what;
    }

    typeNew(" new secret", " new secret");
    EXPECT_TRUE(kit.shown.empty()) << kit.shown[0].text;
    EXPECT_EQ(kit.released, std::vector<std::string>{"Win_NewPassword"});
    EXPECT_FALSE(newPasswordDue());
    const std::string now = stored("ANA");
    EXPECT_TRUE(isPasswordHash(now)) << now;
    EXPECT_NE(now, old);
    EXPECT_TRUE(verifyPassword(now, " new secret"));
    EXPECT_FALSE(verifyPassword(now, "new secret"));
    EXPECT_FALSE(verifyPassword(now, "abc"));

    // The next login: the old password no longer opens, the new one does and asks nothing more.
    _CURRENTUSER_.clear();
    kit.shown.clear();
    logIn("ANA", "abc");
    EXPECT_EQ(kit.shown, std::vector<Shown>{stop(kNoMatch)});
    EXPECT_EQ(_CURRENTUSER_, "");
    kit.shown.clear();
    logIn("ANA", " new secret");
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(_CURRENTUSER_, "ANA");
    EXPECT_FALSE(newPasswordDue());
}

TEST_P(OlderPassword, WithoutANewOneThereIsNoSession) {
    MYDB_OPERATION("Start", "User");
    MYDB_FIELDVALUE("User", "Login", Value{"ANA"});
    MYDB_FIELDVALUE("User", "Password", Value{"abcdefgh"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    // A password of before that keeps the rule asks for nothing; a short one does.
    logIn("ANA", "abcdefgh");
    EXPECT_FALSE(newPasswordDue());
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login = 'ANA'"));
    MYDB_FIELDVALUE("User", "Password", Value{"abc"});
    ASSERT_TRUE(MYDB_OPERATION("Update", "User", "Login = 'ANA'"));
    logIn("ANA", "abc");
    EXPECT_TRUE(newPasswordDue());
    kit.released.clear();
    CANCEL_NEW_PASSWORD();
    EXPECT_EQ(_CURRENTUSER_, "");
    EXPECT_FALSE(newPasswordDue());
    EXPECT_EQ(kit.released, (std::vector<std::string>{"Win_NewPassword", "Main_Win"}));
}

} // namespace
} // namespace reg
