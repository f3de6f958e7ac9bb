// The tables step over a hosted engine: what it reads when it opens, what Next refuses and what it has the
// engine make.

#include "brenvik_app/src/cloud/business/setup/setup_tables.h"
#include "brenvik_app/src/cloud/business/setup/tests/setup_flow_fixture.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"

#include <gtest/gtest.h>

namespace brenvik::setup_testing {
namespace {

// Drives the state of the tables step against an engine hosted by the base fixture, then asks that
// engine what it holds, so a value kept only in the state cannot pass. The engine, its app and the
// flow have to exist before the state is given the flow, which starts its first read. Saving sets
// both fields as typed text and runs the coroutine to its answer. One test replaces the sending
// function with a counter, and the last shows the view in each look.
class SetupTablesTest : public SetupFlowTest {
protected:
    // The tables step of the owner's bakery, whose engine has its app.
    SetupTablesState& openTables() {
        signIn(kOwner);
        hostEngine();
        makeApp();
        openFlow(true);
        tables = std::make_unique<SetupTablesState>();
        tables->setFlow(flow.get());
        // Next is refused while loading, so tests get the state only after this wait. A fatal
        // ASSERT would not compile here, as it needs a function returning void.
        EXPECT_TRUE(waitUntil([&] { return !tables->loading(); }, std::chrono::seconds(30)));
        return *tables;
    }
    bool save(const QString& count, const QString& chairs) {
        tables->setCount(count);
        tables->setChairs(chairs);
        return runTask(tables->save(), std::chrono::seconds(30));
    }
    // Needs an opened flow, since it dereferences the overview's app.
    Json engineTables() {
        return runTask(setupTables(flow->api(), *flow->overview()->app), std::chrono::seconds(30));
    }

    // Points at the inherited flow; as a member of the derived fixture it is destroyed before the
    // base's members.
    std::unique_ptr<SetupTablesState> tables;
};

TEST_F(SetupTablesTest, AnEngineWithoutTablesLeavesTheCountEmptyAndNextMakesThem) {
    SetupTablesState& step = openTables();
    EXPECT_FALSE(step.failed());
    // No tables reads as an empty field and not as 0.
    EXPECT_EQ(step.count(), QString());
    EXPECT_EQ(step.chairs(), QStringLiteral("4"));
    // Blank chairs leave the engine's four.
    ASSERT_TRUE(save(QStringLiteral(" 12 "), QString()));
    EXPECT_EQ(engineTables()["table_count"], 12);
    EXPECT_EQ(engineTables()["chairs_per_table"], 4);
    // Persian digits read as numbers.
    ASSERT_TRUE(save(QStringLiteral("۲۰"), QStringLiteral("۶")));
    EXPECT_EQ(engineTables()["table_count"], 20);
    EXPECT_EQ(engineTables()["chairs_per_table"], 6);

    // A new visit reads what the engine holds.
    SetupTablesState again;
    again.setFlow(flow.get());
    ASSERT_TRUE(waitUntil([&] { return !again.loading(); }, std::chrono::seconds(30)));
    EXPECT_EQ(again.count(), QStringLiteral("20"));
    EXPECT_EQ(again.chairs(), QStringLiteral("6"));
}

TEST_F(SetupTablesTest, OnlyCountsInRangeGoOnAndTheRestSayWhy) {
    openTables();
    const struct {
        const char* count;
        const char* chairs;
        // The edges are tried from both sides: 200 with 40 passes, 201 or 41 does not. Only chairs
        // may be blank.
        bool accepted;
    } cases[] = {
        {"201", "", false}, {"0", "", false},    {"", "", false},  {"12", "0", false}, {"12", "41", false},
        {"12", "a", false}, {"200", "40", true}, {"1", "1", true}, {"1,2", "", false}, {" 12 ", "", true},
    };
    for (const auto& one : cases) {
        // Drops the refusal of the case before, so that hasError speaks for this case alone.
        tables->clearError();
        EXPECT_EQ(save(QString::fromUtf8(one.count), QString::fromUtf8(one.chairs)), one.accepted)
            << one.count << " / " << one.chairs;
        EXPECT_EQ(tables->hasError(), !one.accepted) << one.count << " / " << one.chairs;
    }
    tables->clearError();
    EXPECT_FALSE(save(QStringLiteral("500"), QString()));
    EXPECT_EQ(tables->errorText(),
              QStringLiteral("Enter 1–200 tables and 1–40 chairs per table, or leave chairs blank for 4."));
}

TEST_F(SetupTablesTest, NextDoesNothingWhileTheFirstReadRunsOrAfterItFailed) {
    signIn(kOwner);
    SetupTablesState step;
    int sent = 0;
    // Counts calls in place of the engine, so the one check at the end covers both saves.
    step.setSend([&sent](qint64, std::optional<qint64>, std::optional<qint64>) -> QCoro::Task<Json> {
        ++sent;
        co_return Json::object();
    });
    // No flow yet: still loading, so Next neither refuses with a message nor sends.
    step.setCount(QStringLiteral("12"));
    EXPECT_FALSE(runTask(step.save(), std::chrono::seconds(5)));
    EXPECT_FALSE(step.hasError());
    // A flow without a business engine: the read fails and Next stays refused.
    SetupFlowState noEngine;
    noEngine.setAutoOpen(false);
    step.setFlow(&noEngine);
    // A failed read ends loading too, so loading alone does not tell success from failure.
    ASSERT_TRUE(waitUntil([&] { return !step.loading(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(step.failed());
    // The count is still a valid 12, so this refusal comes from the failed read and not from the
    // range check.
    EXPECT_FALSE(runTask(step.save(), std::chrono::seconds(5)));
    EXPECT_EQ(sent, 0);
}

TEST_F(SetupTablesTest, TheTablesViewShowsItsFieldsOnceRead) {
    openTables();
    for (const StepLook& one : kStepLooks) {
        ASSERT_TRUE(showBody(QStringLiteral("SetupTablesBody"), one, 420));
        ASSERT_TRUE(waitShown(QStringLiteral("setup-table-count"))) << one.name;
        EXPECT_TRUE(shown(QStringLiteral("setup-table-chairs")));
        EXPECT_FALSE(shown(QStringLiteral("setup-tables-loading")));
        EXPECT_FALSE(shown(QStringLiteral("setup-tables-error")));
        savePicture(QStringLiteral("setup_tables_") + QLatin1String(one.name));
    }
    // The view is still in the last look of the loop, so that look has to be the Persian one for
    // this to match.
    EXPECT_EQ(harness->find(QStringLiteral("view"))->property("words").toMap().value(QStringLiteral("count")),
              QStringLiteral("چند میز دارید؟"));
}

} // namespace
} // namespace brenvik::setup_testing
