// Passwords are kept as salted Argon2id hashes: the hash and its check, how a stored value is
// told from a password as typed, the record operations that hash every password they write, and
// the user form that never shows a stored password.
#include "appdata/Passwords.h"

#include "logic/FormLogic.h"

#include "support/AppDb.h"
#include "support/FakeForm.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdio>
#include <optional>

namespace reg {
namespace {

using test::AppDbTest;
using test::Shown;

TEST(PasswordHash, IsASaltedArgon2idStringOfTheWholePasswordBlanksIncluded) {
    const std::string hash = hashPassword(" secret ");
    EXPECT_TRUE(hash.starts_with("$argon2id$v=19$")) << hash;
    EXPECT_TRUE(isPasswordHash(hash));
    EXPECT_NE(hash, hashPassword(" secret ")); // a fresh salt each time
    unsigned kib = 0, passes = 0;
    ASSERT_EQ(std::sscanf(hash.c_str(), "$argon2id$v=19$m=%u,t=%u,", &kib, &passes), 2) << hash;
    EXPECT_GE(kib * 1024ull, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    EXPECT_GE(passes, crypto_pwhash_OPSLIMIT_INTERACTIVE);

    struct Case {
        const char* typed;
        bool matches;
    } cases[] = {
        {" secret ", true}, {"secret", false}, {"  secret\t", false}, {" Secret ", false},
        {" secret", false}, {"", false},       {"   ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verifyPassword(hash, c.typed), c.matches) << '"' << c.typed << '"';
}

// A hash made before blanks counted is of the trimmed text: typed with blanks around, as the clerk
// always typed it, it still opens; a longer text than the box then took is never trimmed.
TEST(PasswordHash, AHashOfATrimmedPasswordFromBeforeStillMatchesItTypedWithBlanks) {
    const std::string older = hashPassword("secret");
    const std::string longer = hashPassword("a long phrase");
    struct Case {
        const std::string* stored;
        const char* typed;
        std::optional<std::string> matched;
        unsigned long verifications;
    } cases[] = {
        {&older, "secret", "secret", 1},
        {&older, "  secret ", "secret", 2},
        {&older, " other ", std::nullopt, 2},
        {&older, "other", std::nullopt, 1},
        {&longer, " a long phrase ", std::nullopt, 1}, // 13 characters: never a password of before
    };
    for (const auto& c : cases) {
        const unsigned long before = passwordVerifications();
        EXPECT_EQ(matchingPassword(*c.stored, c.typed), c.matched) << '"' << c.typed << '"';
        EXPECT_EQ(passwordVerifications() - before, c.verifications) << '"' << c.typed << '"';
    }
    // Whatever is stored, the same typed text costs the same.
    const unsigned long before = passwordVerifications();
    EXPECT_FALSE(verifyWithoutUser("  secret "));
    EXPECT_EQ(passwordVerifications() - before, 2u);
}

TEST(PasswordRule, ANewPasswordHas8To64CharactersBlanksIncluded) {
    const std::string tooShort = "It is too short: a password has at least 8 characters.";
    const std::string tooLong = "It is too long: a password has at most 64 characters.";
    struct Case {
        const char* what;
        std::string password;
        std::string problem;
    } cases[] = {
        {"7 characters", "abcdefg", tooShort},
        {"8 characters", "abcdefgh", ""},
        {"7 characters and a blank", "abcdefg ", ""},
        {"blanks around count", "  pass word  ", ""},
        {"8 accented letters are 8 characters", "áéíóúãõç", ""},
        {"64 characters", std::string(64, 'x'), ""},
        {"65 characters", std::string(65, 'x'), tooLong},
        {"64 accented letters",
         [] {
             std::string s;
             for (int i = 0; i < 64; ++i)
                 s += "ç";
             return s;
         }(),
         ""},
        {"empty", "", "It must be filled in: it cannot be left empty."},
        {"blanks only", "          ", "It must be filled in: it cannot be left empty."},
        {"shaped like a stored hash", "$argon2id$v=19$m=8,t=1,p=1$c2FsdHNhbHQ$aGFzaGhhc2hoYXNoaGFzaA",
         "This text cannot be used as a password: choose another one."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passwordRuleProblem(c.password), c.problem) << c.what;
    EXPECT_TRUE(passwordPredatesRule("abcdefg"));
    EXPECT_FALSE(passwordPredatesRule("abcdefgh"));
}

TEST(PasswordHash, APasswordAsTypedIsComparedAsText) {
    struct Case {
        const char* stored;
        const char* typed;
        bool matches;
    } cases[] = {
        {"abc", "abc", true},
        {"abc", "abc ", true},
        {" abc ", "abc", true},
        {"Abc", "abc", false},
        {"abc", "ab c", false},
        {"", "", false},
        {"  ", " ", false},
        // Shaped like a hash but no hash: compared as the text it is.
        {"$argon2id$", "$argon2id$", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verifyPassword(c.stored, c.typed), c.matches) << '"' << c.stored << "\" / \"" << c.typed << '"';
}

// What makes a login take as long for a name that is not registered as for one that is.
TEST(PasswordHash, EveryCheckOfATypedPasswordCostsOneVerificationAtTheCostOfAStoredHash) {
    const std::string hash = hashPassword("secret");
    // Algorithm, version and limits: everything before the salt.
    auto limits = [](std::string_view h) {
        size_t at = 0;
        for (int dollars = 0; dollars < 3 && at != std::string_view::npos; ++dollars)
            at = h.find('$', at + 1);
        return h.substr(0, at);
    };
    EXPECT_TRUE(isPasswordHash(dummyPasswordHash()));
    EXPECT_EQ(limits(dummyPasswordHash()), limits(hash));
    EXPECT_EQ(limits(hash), std::string_view("$argon2id$v=19$m=65536,t=2,p=1"));

    enum class Stored { Hash, AsTyped, NoUser };
    struct Case {
        const char* what;
        Stored stored;
        const char* typed;
        bool matches;
        unsigned long verifications;
    } cases[] = {
        {"a stored hash", Stored::Hash, "secret", true, 1},
        {"a stored hash, another password", Stored::Hash, "other", false, 1},
        {"a value as typed", Stored::AsTyped, "secret", true, 1},
        {"a value as typed, another password", Stored::AsTyped, "x", false, 1},
        {"no user", Stored::NoUser, "secret", false, 1},
        {"a blank password", Stored::Hash, "  ", false, 0},
        {"a blank password, a value as typed", Stored::AsTyped, " ", false, 0},
        {"no user, a blank password", Stored::NoUser, " ", false, 0},
    };
    for (const auto& c : cases) {
        const unsigned long before = passwordVerifications();
        const bool matched = c.stored == Stored::NoUser
                                 ? verifyWithoutUser(c.typed)
                                 : verifyPassword(c.stored == Stored::Hash ? hash : std::string("secret"), c.typed);
        EXPECT_EQ(matched, c.matches) << c.what;
        EXPECT_EQ(passwordVerifications() - before, c.verifications) << c.what;
    }
}

TEST(PasswordHash, OnlyWholeArgon2StringsCountAsHashes) {
    struct Case {
        const char* stored;
        bool hash;
    } cases[] = {
        {"$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNo", true},
        {"$argon2i$v=19$m=32768,t=4,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNo", true},
        {"$argon2id$", false}, // ten characters: a password a user could type
        {"$argon2id$v=19$m=65536,t=2,p=1$c2FsdA", false},
        {"$2y$10$abcdefghijklmnopqrstuv", false},
        {"secret", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isPasswordHash(c.stored), c.hash) << c.stored;
}

// What the User table holds after the record operations have written a user.
class StoredPasswords : public AppDbTest {
protected:
    void setUser(const char* login, const Value& password, const Value& confirm = Value{""}) {
        MYDB_FIELDVALUE("User", "Login", Value{login});
        MYDB_FIELDVALUE("User", "Password", password);
        MYDB_FIELDVALUE("User", "Confirm_Password", confirm);
    }
    std::string stored(const char* login) {
        auto rows = query(std::string("SELECT Password FROM User WHERE Login='") + login + "'");
        return rows && rows->size() == 1 ? rows->value(0, 0).text() : std::string("<no row>");
    }
};

TEST_F(StoredPasswords, InsertAndUpdateWriteTheHashNeverTheTypedText) {
    setUser("ANA", Value{"secret"}, Value{"secret"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    const std::string first = stored("ANA");
    EXPECT_TRUE(isPasswordHash(first)) << first;
    EXPECT_TRUE(first.starts_with("$argon2id$"));
    EXPECT_TRUE(verifyPassword(first, "secret"));
    EXPECT_EQ(first.find("secret"), std::string::npos);

    // A record read back and written again keeps its hash as it is.
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='ANA'"));
    ASSERT_TRUE(MYDB_OPERATION("Update", "User", "Login='ANA'"));
    EXPECT_EQ(stored("ANA"), first);

    // A new password typed into the buffer is hashed on its way out.
    MYDB_FIELDVALUE("User", "Password", Value{"other"});
    ASSERT_TRUE(MYDB_OPERATION("Update", "User", "Login='ANA'"));
    EXPECT_TRUE(verifyPassword(stored("ANA"), "other"));
    EXPECT_FALSE(verifyPassword(stored("ANA"), "secret"));

    // Nothing to protect in a blank password; other tables are written as before.
    setUser("BIA", Value{"  "});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    EXPECT_EQ(stored("BIA"), "");
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"$argon2id$"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Table"));
    EXPECT_EQ(query("SELECT Actv_Description FROM Activity_Table")->value(0, 0), Value{"$argon2id$"});
    EXPECT_TRUE(kit.shown.empty());
}

// The user form on the fake kit: its controls open with what the layout pass gives them.
class UserForm : public StoredPasswords {
protected:
    Layout open(const std::string& op) { return test::openFakeForm(kit, "User", op); }
    Value shown(const char* control) { return kit.controlValue("Win_Edit", control); }
    void type(const char* control, const char* text) { test::typeIntoFakeForm(kit, control, Value{text}); }
    std::string save(const Layout& l) { return SAVEDATA(l, *MYDB_TABSTRUCT("User"), "User", "Update"); }
    static Shown passwordsDiffer(const std::string& caption) {
        return Shown{MessageKind::Plain, "The field  '" + caption + "' is invalid!\nThe two passwords differ.",
                     "Validation"};
    }
};

TEST_F(UserForm, AChangeOpensWithEmptyPasswordsThatKeepTheStoredOneOrTakeANewOneTwice) {
    setUser("ANA", Value{"secret"}, Value{"secret"}); // the confirmation stays in the buffer
    ASSERT_TRUE(MYDB_OPERATION("Insert", "User"));
    const std::string hash = stored("ANA");
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='ANA'"));

    Layout l = open("Update");
    EXPECT_EQ(shown("Login"), Value{"ANA"});
    EXPECT_EQ(shown("Password"), Value{""});
    EXPECT_EQ(shown("Confirm_Password"), Value{""});

    // Saved as opened, the stored password stays as it was.
    EXPECT_EQ(save(l), "Update");
    EXPECT_TRUE(kit.shown.empty());
    EXPECT_EQ(stored("ANA"), hash);

    // Typed once, the change is refused; typed twice, it is the new password.
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='ANA'"));
    type("Password", "newpass1");
    EXPECT_EQ(save(l), "");
    EXPECT_EQ(kit.shown, std::vector<Shown>{passwordsDiffer("Confirm Password")});
    EXPECT_EQ(stored("ANA"), hash);

    type("Confirm_Password", "newpass1");
    EXPECT_EQ(save(l), "Update");
    EXPECT_TRUE(verifyPassword(stored("ANA"), "newpass1"));
}

TEST_F(UserForm, APasswordStoredAsTypedIsShownMaskedAsItWas) {
    exec("INSERT INTO User VALUES ('JOHN', 'abc')");
    ASSERT_TRUE(MYDB_OPERATION("Read", "User", "Login='JOHN'"));
    Layout l = open("Update");
    EXPECT_EQ(shown("Password"), Value{"abc"});
    EXPECT_EQ(shown("Confirm_Password"), Value{""});
    type("Confirm_Password", "abc");
    EXPECT_EQ(save(l), "Update");
    EXPECT_TRUE(verifyPassword(stored("JOHN"), "abc"));
    EXPECT_NE(stored("JOHN"), "abc");
}

} // namespace
} // namespace reg
