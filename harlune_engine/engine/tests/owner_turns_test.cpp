/*
 * Checks two things done with an owner's turn: drafting a call from the model's reply, and
 * approving tool actions. A reply is searched for a CALL_TASK line, the JSON after the marker is
 * saved as a draft row stamped by the clock, and a log line follows a successful save. Approval is
 * a function built from the mode and the conversation so far, then asked about each tool. Callers
 * and outbound calls get neither drafts nor approvals.
 */
#include "harlune_core/data/db.h"
#include "harlune_core/services/llm/not_yet.h"
#include "harlune_engine/caller/tests/conversation.h"
#include "harlune_engine/engine/owner_turns.h"
#include "platform/async/clock.h"
#include "platform/testing/run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace harlune::testing {
namespace {

using platform::testing::runTask;

class OwnerTurnsTest : public ::testing::Test {
protected:
    // Ordered by id, so rows come back in the order they were saved.
    QList<DbRow> drafts() {
        return db->select(QStringLiteral("SELECT to_name, number, goal, status, created_at FROM call_tasks "
                                         "ORDER BY id"));
    }

    // Declared before the database so that the file is closed before its folder is removed. The
    // owner object comes last because it holds references to the database and the clock.
    QTemporaryDir dir;
    std::unique_ptr<Db> db = Db::openFile(dir.filePath(QStringLiteral("harlune.db")));
    platform::ManualClock clock{1'750'000'000'000};
    QStringList logged;
    OwnerTurns owner{*db, clock, [this](QString what) -> QCoro::Task<void> {
                         logged << what;
                         co_return;
                     }};
};

TEST_F(OwnerTurnsTest, AnOwnersCallTaskLineBecomesADraftAndALogLine) {
    // The marker stands on its own line after the spoken words, and the blanks around the number
    // are trimmed before it is saved.
    runTask(owner.saveTask(
        QStringLiteral("owner"),
        QStringLiteral("Sure, I'll call Dana about the delivery.\nCALL_TASK {\"to\": \"Dana\", \"number\": "
                       "\"  +447700900456 \", \"goal\": \"Move Friday's delivery to Monday\"}")));
    const QList<DbRow> rows = drafts();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].text(QStringLiteral("to_name")), QStringLiteral("Dana"));
    EXPECT_EQ(rows[0].text(QStringLiteral("number")), QStringLiteral("+447700900456"));
    EXPECT_EQ(rows[0].text(QStringLiteral("goal")), QStringLiteral("Move Friday's delivery to Monday"));
    EXPECT_EQ(rows[0].text(QStringLiteral("status")), QStringLiteral("draft"));
    // The exact start value of the manual clock, which this test never advances.
    EXPECT_EQ(rows[0].integer(QStringLiteral("created_at")), 1'750'000'000'000);
    EXPECT_EQ(logged, QStringList{QStringLiteral("Drafted a call to Dana by voice")});
}

TEST_F(OwnerTurnsTest, OnlyTheFirstWholeLineOfAnOwnersReplyIsDrafted) {
    struct Case {
        const char* mode;
        const char* reply;
        // The drafted row's to_name (null when missing), number and goal; none when nothing is drafted.
        std::optional<std::tuple<QVariant, QString, QString>> row;
    };
    // The JSON must be complete on the marker's line: split over two lines, the first part does
    // not parse and nothing is saved. A number given as a JSON number is stored as its digits. Of
    // two task lines, the first is taken.
    const Case cases[] = {
        {"caller", R"(Okay. CALL_TASK {"to": "Dana", "number": "1", "goal": "g"})", std::nullopt},
        {"outbound#4", R"(Okay. CALL_TASK {"to": "Dana", "number": "1", "goal": "g"})", std::nullopt},
        {"owner", "Okay.\nCALL_TASK {\"to\": \"Dana\",\n\"goal\": \"g\"}", std::nullopt},
        {"owner", R"(Okay. CALL_TASK {"to": "Dana", "goal": })", std::nullopt},
        {"owner", "No task here.", std::nullopt},
        {"owner", R"(CALL_TASK {"to": "Dana", "goal": "Ask about rota"})",
         std::tuple(QVariant(QStringLiteral("Dana")), QString(), QStringLiteral("Ask about rota"))},
        {"owner", R"(CALL_TASK {"number": 447700900123})",
         std::tuple(QVariant(), QStringLiteral("447700900123"), QString())},
        {"owner", "CALL_TASK {\"to\": \"First\"}\nCALL_TASK {\"to\": \"Second\"}",
         std::tuple(QVariant(QStringLiteral("First")), QString(), QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // All cases share one database, so earlier rows must go or the count of one would be
        // wrong.
        db->execute(QStringLiteral("DELETE FROM call_tasks"));
        runTask(owner.saveTask(QString::fromUtf8(c.mode), QString::fromUtf8(c.reply)));
        const QList<DbRow> rows = drafts();
        if (!c.row) {
            EXPECT_TRUE(rows.isEmpty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1);
        const auto& [to, number, goal] = *c.row;
        // Compared separately because a NULL name also reads back as empty text, which the next
        // check cannot tell apart.
        EXPECT_EQ(rows[0].value(QStringLiteral("to_name")).isNull(), to.isNull());
        EXPECT_EQ(rows[0].text(QStringLiteral("to_name")), to.toString());
        EXPECT_EQ(rows[0].text(QStringLiteral("number")), number);
        EXPECT_EQ(rows[0].text(QStringLiteral("goal")), goal);
    }
}

TEST_F(OwnerTurnsTest, ABrokenLineOrAFailedSaveLogsNothingAndDoesNotFail) {
    // The trailing comma makes the JSON invalid. The table still exists at this point, so the
    // silence comes from the parsing and not from a failed save.
    runTask(owner.saveTask(QStringLiteral("owner"), QStringLiteral(R"(CALL_TASK {"to": "Dana",})")));
    // Makes the next insert fail. The error must stay inside saveTask, and the log line must not
    // claim a draft that was never stored.
    db->execute(QStringLiteral("DROP TABLE call_tasks"));
    EXPECT_NO_THROW(
        runTask(owner.saveTask(QStringLiteral("owner"), QStringLiteral(R"(CALL_TASK {"to": "Dana"})"))));
    EXPECT_TRUE(logged.isEmpty());
}

TEST(OwnerApproval, OwnersConfirmIrreversibleActionsAndCallersApproveNothing) {
    const ToolBindingPtr remove = customerTool("delete_order");
    const ToolBindingPtr list = customerTool("list_orders");
    // The conversation holds just the request. That is enough for listing, but deleting throws
    // NotYet, because asking for an action does not confirm it.
    const ToolLoop::Approve asked =
        OwnerTurns::approvalFor(QStringLiteral("owner"), talk({{'u', u"delete order 12"}}));
    EXPECT_TRUE(runTask(asked(list, Json::object())));
    EXPECT_THROW(runTask(asked(remove, Json::object())), NotYet);
    // Here the assistant has asked and the owner has said yes, so the same deletion is approved.
    const Conversation agreed =
        talk({{'u', u"delete order 12"}, {'a', u"Shall I delete order 12?"}, {'u', u"yes please"}});
    EXPECT_TRUE(runTask(OwnerTurns::approvalFor(QStringLiteral("owner"), agreed)(remove, Json::object())));
    // Even with the agreed conversation, these modes get a plain false and not NotYet, for the
    // harmless listing as well.
    for (const char* mode : {"caller", "outbound#3"}) {
        const ToolLoop::Approve approve = OwnerTurns::approvalFor(QString::fromLatin1(mode), agreed);
        EXPECT_FALSE(runTask(approve(list, Json::object()))) << mode;
        EXPECT_FALSE(runTask(approve(remove, Json::object()))) << mode;
    }
}

} // namespace
} // namespace harlune::testing
