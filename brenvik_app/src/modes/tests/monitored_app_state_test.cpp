/*
 * Checks that activity lines reach monitoring as a bare level, never as their text. The first test
 * covers the rule that turns a line into "error" or "info". The second starts a real app state,
 * logs two lines through its engine and follows the levels through a callback into a monitoring
 * client whose transport only collects events.
 */
#include "brenvik_app/src/modes/monitored_app_state.h"
#include "brenvik_app/src/modes/tests/local_host_fixture.h"

#include "brenvik_observability/monitoring.h"
#include "harlune_core/data/db.h"
#include "harlune_engine/engine/app_engine.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <memory>

namespace brenvik::testing {
namespace {

using platform::testing::runTask;

TEST(MonitoredAppStateWords, OnlyWholeWordsInAnyCaseMakeAnErrorBreadcrumb) {
    struct Case {
        const char* line;
        const char* level;
    };
    // A listed word counts only when it stands alone: "failed" is an error, "unfailed" is not. An
    // underscore joins words, so "error_code" stays info. "couldn't" needs exactly one apostrophe,
    // straight or curly.
    const Case cases[] = {
        {"ERROR while saving the menu", "error"},
        {"Two errors were corrected", "info"},
        {"The unfailed job ran", "info"},
        {"Model download failed: timed out", "error"},
        {"Import failure", "error"},
        {"Three failures today", "info"},
        {"Unable to open the printer", "error"},
        {"An exception in the tool", "error"},
        {"ExceptionHandler ready", "info"},
        {"error_code 7", "info"},
        {"couldn't reach the line", "error"},
        {"Couldn’t reach the line", "error"},
        {"couldnt reach the line", "info"},
        {"couldn''t reach the line", "info"},
        {"Order 12 saved by Ana", "info"},
        {"", "info"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The curly apostrophe is not ASCII, so the line has to be decoded as UTF-8 to match.
        EXPECT_EQ(MonitoredAppState::breadcrumbLevel(QString::fromUtf8(c.line)), QLatin1String(c.level));
    }
}

class MonitoredAppStateTest : public LocalHostTest {};

TEST_F(MonitoredAppStateTest, EveryActivityLineLeavesOnlyALevelWithMonitoring) {
    std::vector<Json> events;
    ErrorReportOptions report;
    report.transport = [&events](const Json& event) { events.push_back(event); };
    Monitoring monitoring([] { return true; });
    monitoring.setClient(std::make_shared<ErrorReportClient>(report));
    QStringList levels;
    MonitoredAppState state(options().state(), [&](const QString& level) {
        levels.append(level);
        monitoring.log(level);
    });
    runTask(state.start(), std::chrono::seconds(60));
    ASSERT_EQ(state.gateKey(), QStringLiteral("setup"));
    // Start-up may log lines of its own; clearing both lists leaves just the two lines below to
    // count.
    levels.clear();
    events.clear();

    runTask(state.appEngine().log(QStringLiteral("Menu saved for table 7 by Zoreh")));
    runTask(
        state.appEngine().log(QStringLiteral("Download of tiny-model failed: token sk-live-4431 refused")));

    EXPECT_EQ(levels, QStringList({QStringLiteral("info"), QStringLiteral("error")}));
    // The text itself stays in the activity log.
    const QList<harlune::DbRow> lines = state.appEngine().db().query(QStringLiteral("audit"));
    // The newest row comes first, so the line logged last is at index 0.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0].value(QStringLiteral("what")).toString(),
              QStringLiteral("Download of tiny-model failed: token sk-live-4431 refused"));
    // The info line sends no event by itself; it travels only as a breadcrumb of the error that
    // follows.
    ASSERT_EQ(events.size(), 1u);
    const std::string event = events.front().dump();
    EXPECT_NE(event.find("Logged error"), std::string::npos);
    // Words from both lines are searched in the whole serialised event, so a leak through a
    // breadcrumb would show too.
    for (const char* word : {"Menu", "Zoreh", "Download", "tiny-model", "failed", "sk-live-4431", "refused"})
        EXPECT_EQ(event.find(word), std::string::npos) << word;
    const Json& crumbs = events.front()["breadcrumbs"];
    // Start-up may have left earlier breadcrumbs, so the two are counted from the end. The size
    // check keeps size() - 2 from wrapping below zero.
    ASSERT_GE(crumbs.size(), 2u);
    EXPECT_EQ(crumbs[crumbs.size() - 2]["level"], "info");
    EXPECT_EQ(crumbs[crumbs.size() - 1]["level"], "error");
    // Ended as the application ends it, so the work its start-up set off has ended too.
    runTask(state.appEngine().shutdown(), std::chrono::seconds(60));
}

} // namespace
} // namespace brenvik::testing
