// The browse and its record form without widgets: the form's word read into its typed answer,
// with the key from the record buffer, and what the browse decides on that answer (follow the
// change in place or load the list again, which row to select then, or open another record).
#include "logic/BrowseForm.h"
#include "logic/FormLogic.h"

#include "support/AppDb.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace reg {
namespace {

using Step = FormFollowUp::Step;

struct FollowCall {
    std::optional<Value> oldKey;
    std::optional<Value> newKey;
    std::size_t oldRow;
    bool operator==(const FollowCall&) const = default;
};

// Every kind of answer, with the keys known or not and the list able to follow or not: the step
// decided, the change the list is asked to follow (if any), and the row selected afterwards in a
// list of 5, 2 and 0 rows.
TEST(FollowUp, EachAnswerIsFollowedReloadedOpenedOrLeftAlone) {
    const Value k7{Number{7, 0}}, k9{Number{9, 0}};
    const std::optional<Value> none;
    struct Case {
        const char* name;
        FormResult result;
        std::optional<Value> answerKey;
        std::optional<Value> openedKey;
        std::size_t selectedRow;
        bool canFollow;
        Step step;
        std::optional<FollowCall> asked; // the change handed to the list, if any
        std::size_t rowOf5, rowOf2, rowOf0;
    };
    const Case cases[] = {
        {"cancelled insert", FormResult::Cancelled, none, none, 0, true, Step::Nothing, {}, 0, 0, 0},
        {"cancelled update", FormResult::Cancelled, none, k7, 3, true, Step::Nothing, {}, 0, 0, 0},
        {"insert followed", FormResult::Inserted, k9, none, 0, true, Step::Followed, FollowCall{none, k9, 0}, 1, 1, 0},
        {"insert the list cannot follow", FormResult::Inserted, k9, none, 3, false, Step::Reload,
         FollowCall{none, k9, 2}, 1, 1, 0},
        {"insert of an unknown key", FormResult::Inserted, none, none, 3, true, Step::Reload, {}, 1, 1, 0},
        {"insert takes no record out", FormResult::Inserted, k9, k7, 3, true, Step::Followed, FollowCall{none, k9, 2},
         1, 1, 0},
        {"update followed", FormResult::Updated, k9, k7, 3, true, Step::Followed, FollowCall{k7, k9, 2}, 3, 2, 0},
        {"update the list cannot follow", FormResult::Updated, k9, k7, 3, false, Step::Reload, FollowCall{k7, k9, 2}, 3,
         2, 0},
        {"update of a row without key", FormResult::Updated, k9, none, 3, true, Step::Reload, {}, 3, 2, 0},
        {"update to an unknown key", FormResult::Updated, none, k7, 3, true, Step::Reload, {}, 3, 2, 0},
        {"delete followed", FormResult::Deleted, none, k7, 4, true, Step::Followed, FollowCall{k7, none, 3}, 1, 1, 0},
        {"delete the list cannot follow", FormResult::Deleted, none, k7, 4, false, Step::Reload,
         FollowCall{k7, none, 3}, 1, 1, 0},
        {"delete of a row without key", FormResult::Deleted, none, none, 4, true, Step::Reload, {}, 1, 1, 0},
        {"open existing", FormResult::OpenExisting, k9, k7, 2, true, Step::OpenExisting, {}, 0, 0, 0},
        {"open existing without a key", FormResult::OpenExisting, none, k7, 2, true, Step::Nothing, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FollowCall> calls;
        const FormFollowUp next =
            followUpForm(FormOutcome{c.result, c.answerKey}, c.openedKey, c.selectedRow,
                         [&](const std::optional<Value>& oldKey, const std::optional<Value>& newKey, std::size_t row) {
                             calls.push_back({oldKey, newKey, row});
                             return c.canFollow;
                         });
        EXPECT_EQ(next.step, c.step);
        EXPECT_EQ(calls, c.asked ? std::vector<FollowCall>{*c.asked} : std::vector<FollowCall>{});
        EXPECT_EQ(next.openKey, c.step == Step::OpenExisting ? c.answerKey : none);
        if (c.step == Step::Followed || c.step == Step::Reload) {
            EXPECT_EQ(next.rowToSelect(5), c.rowOf5);
            EXPECT_EQ(next.rowToSelect(2), c.rowOf2);
            EXPECT_EQ(next.rowToSelect(0), c.rowOf0);
        }
    }
}

using Answer = test::AppDbTest;

// Each word a form gives, read with the same buffer: an insert into a table that numbers its own
// keys answers with the number SQLite gave the row, not the buffer's; an update and "open
// existing" with the buffer's key; a table keyed by a text with the text in the buffer.
TEST_F(Answer, TheWordAndTheBufferGiveTheTypedAnswer) {
    exec("INSERT INTO Activity_Table(Actv_Description) VALUES ('CHESS'), ('DANCE'), ('YOGA')");
    ASSERT_TRUE(MYDB_OPERATION("Start", "Activity_Table"));
    MYDB_FIELDVALUE("Activity_Table", "Actv_Description", Value{"ART"});
    ASSERT_TRUE(MYDB_OPERATION("Insert", "Activity_Table"));
    ASSERT_EQ(lastInsertedRowid(), 4);
    ASSERT_TRUE(MYDB_OPERATION("Read", "Activity_Table", "Actv_Cod=2"));
    MYDB_FIELDVALUE("User", "Login", Value{"ANA"});

    const Value inserted{integerNumber(4)}, read{MYDB_FIELDVALUE("Activity_Table", "Actv_Cod")};
    ASSERT_EQ(read.number().value, 2);
    const std::optional<Value> none;
    struct Case {
        const char* table;
        const char* word;
        FormResult result;
        std::optional<Value> key;
    };
    const Case cases[] = {
        {"Activity_Table", "", FormResult::Cancelled, none},
        {"Activity_Table", "Insert", FormResult::Inserted, inserted},
        {"Activity_Table", "Update", FormResult::Updated, read},
        {"Activity_Table", "Delete", FormResult::Deleted, none},
        {"Activity_Table", kOpenExisting, FormResult::OpenExisting, read},
        {"User", "Insert", FormResult::Inserted, Value{"ANA"}},
        {"User", "Update", FormResult::Updated, Value{"ANA"}},
        {"Nowhere", "Insert", FormResult::Inserted, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.word);
        const FormOutcome outcome = formOutcome(c.table, c.word);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.key, c.key);
    }
    EXPECT_TRUE(kit.shown.empty());
}

} // namespace
} // namespace reg
