/*
 * Checks the recommendation routes, the reading of run details and the requests the actions send.
 * The first two tests are plain tables that need no connection. The others use a signed-in fixture
 * and run the coroutines against a test cloud, which records requests and can be told what to
 * answer, so they compare both results and what was sent.
 */
#include "brenvik_app/src/cloud/business/hub/operations/recommendation_actions.h"

#include "brenvik_app/src/cloud/business/hub/settings/tests/settings_fixture.h"
#include "brenvik_environment/api_exception.h"

#include <gtest/gtest.h>

namespace brenvik::settings_testing {
namespace {

// Each row gives the inputs and the exact path expected, or none when no path may be built.
TEST(RecommendationPath, EachSegmentIsEncodedAndOnlyTheKnownActionsAreBuilt) {
    struct Case {
        QString tenant;
        Json recommendation;
        QString action;
        std::optional<QString> path;
    };
    // The first row covers both encodings and a numeric id: the tenant "a b/c" becomes "a%20b%2Fc"
    // and 17 is written as text. Rows expecting none cover dot ids, missing or structured ids, a
    // recommendation that is no object, an empty tenant and unknown actions.
    const std::vector<Case> cases{
        {QStringLiteral("a b/c"), Json{{"id", 17}}, QStringLiteral("status"),
         QStringLiteral("/api/t/a%20b%2Fc/visibility/recommendations/17/status")},
        {QStringLiteral("biz_bakery"), Json{{"id", "rec_1"}}, QStringLiteral("audit"),
         QStringLiteral("/api/t/biz_bakery/visibility/recommendations/rec_1/audit")},
        {QStringLiteral("biz_bakery"), Json{{"id", "rec_1"}}, QStringLiteral("undo"),
         QStringLiteral("/api/t/biz_bakery/visibility/recommendations/rec_1/undo")},
        {QStringLiteral("biz_bakery"), Json{{"id", "rec_1"}}, QStringLiteral("preview"),
         QStringLiteral("/api/t/biz_bakery/visibility/recommendations/rec_1/preview")},
        // Hostile ids stay one segment.
        {QStringLiteral("biz_bakery"), Json{{"id", "../x"}}, QStringLiteral("status"),
         QStringLiteral("/api/t/biz_bakery/visibility/recommendations/..%2Fx/status")},
        {QStringLiteral("biz_bakery"), Json{{"id", "a/b"}}, QStringLiteral("status"),
         QStringLiteral("/api/t/biz_bakery/visibility/recommendations/a%2Fb/status")},
        {QStringLiteral("biz_bakery"), Json{{"id", "a?b#c"}}, QStringLiteral("status"),
         QStringLiteral("/api/t/biz_bakery/visibility/recommendations/a%3Fb%23c/status")},
        {QStringLiteral("biz_bakery"), Json{{"id", ".."}}, QStringLiteral("status"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json{{"id", "."}}, QStringLiteral("status"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json{{"id", ""}}, QStringLiteral("status"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json::object(), QStringLiteral("status"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json{{"id", Json::array()}}, QStringLiteral("status"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json("17"), QStringLiteral("status"), std::nullopt},
        {QStringLiteral(""), Json{{"id", 17}}, QStringLiteral("status"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json{{"id", "rec 1"}}, QStringLiteral("suggest"),
         QStringLiteral("/api/t/biz_bakery/visibility/recommendations/rec%201/suggest")},
        {QStringLiteral("biz_bakery"), Json{{"id", "\u202Erec"}}, QStringLiteral("apply"),
         QStringLiteral("/api/t/biz_bakery/visibility/recommendations/%E2%80%AErec/apply")},
        // Only the known action words.
        {QStringLiteral("biz_bakery"), Json{{"id", 17}}, QStringLiteral("delete"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json{{"id", 17}}, QStringLiteral("status/../../x"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json{{"id", 17}}, QStringLiteral("Status"), std::nullopt},
        {QStringLiteral("biz_bakery"), Json{{"id", 17}}, QStringLiteral(""), std::nullopt},
    };
    for (const Case& item : cases) {
        // Names the row in a failure message, since all rows share one assertion.
        SCOPED_TRACE((item.recommendation.dump() + " " + item.action.toStdString()));
        // Optionals are compared whole, so an empty path would not pass for none.
        EXPECT_EQ(recommendationPath(item.tenant, item.recommendation, item.action), item.path);
    }
}

// Missing lists, null lists and a run that is no object must all end as empty lists instead of
// throwing.
TEST(RunDetailsOfARun, MissingListsAreEmpty) {
    struct Case {
        const char* name;
        Json run;
        std::size_t calls;
        std::size_t failures;
    };
    // In the "lists" row the text "odd" still counts as a call, as an empty object, which makes
    // two; "late" stays as the single failure.
    for (const Case& item : {Case{"nothing", Json{{"id", "run_1"}}, 0, 0},
                             Case{"nulls", Json{{"calls", nullptr}, {"failures", nullptr}}, 0, 0},
                             Case{"lists",
                                  Json{{"calls", Json::array({Json{{"id", 1}}, Json("odd")})},
                                       {"failures", Json::array({"late"})}},
                                  2, 1},
                             Case{"not a run", Json("run"), 0, 0}}) {
        SCOPED_TRACE(item.name);
        const RunDetails details = RunDetails::of(item.run);
        EXPECT_EQ(details.calls.size(), item.calls);
        EXPECT_EQ(details.failures.size(), item.failures);
        // The count alone would not show whether "odd" was replaced, so the type of each call is
        // checked too.
        for (const Json& call : details.calls)
            EXPECT_TRUE(call.is_object());
    }
}

// Signs in before each test and supplies actions bound to that session, the test tenant and app
// 12.
class RecommendationActionsTest : public SettingsTest {
protected:
    void SetUp() override { enterAs(QStringLiteral("acct_owner")); }
    RecommendationActions actions() {
        RecommendationActions made;
        // Only a plain pointer is passed on; the fixture keeps ownership, so the actions must not
        // outlive it.
        made.session = session.get();
        made.tenant = kTenant;
        made.app = 12;
        return made;
    }
    // Ends in 17, so recommendations in the tests need that id for their requests to be found
    // under this path.
    const QString base = QStringLiteral("/api/t/biz_bakery/visibility/recommendations/17");
};

// Runs the actions in the order a user would meet them: toggle, toggle back, read the history,
// undo an entry from it, then preview.
TEST_F(RecommendationActionsTest, EachActionReachesItsRouteWithItsBody) {
    const Json open{{"id", 17}, {"status", "open"}};
    const Json answer = runTask(actions().toggleStatus(open));
    EXPECT_EQ(answer["status"], "dismissed");
    // Counted before the second toggle, which posts to the same route and would raise the number
    // to two. ASSERT stops the test here if nothing was sent, because front() on an empty list is
    // undefined.
    ASSERT_EQ(sent("POST", base + QStringLiteral("/status")).size(), 1u);
    EXPECT_EQ(sent("POST", base + QStringLiteral("/status")).front()["body"],
              (Json{{"app_id", 12}, {"status", "dismissed"}}));
    // A dismissed one opens again.
    EXPECT_EQ(runTask(actions().toggleStatus(Json{{"id", 17}, {"status", "dismissed"}}))["status"], "open");

    const Json applied{{"action", "apply"}, {"review_id", "rev_1"}, {"can_undo", true}};
    // Gives recommendation 17 one history entry, so the audit has something to return and the undo
    // a "review_id" to name.
    cloud->control("POST", QStringLiteral("/_standin/visibility/recommendation"),
                   Json{{"business", "biz_bakery"}, {"id", "17"}, {"audit", Json::array({applied})}});
    const std::vector<Json> audit = runTask(actions().audit(open));
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit.front()["review_id"], "rev_1");
    runTask(actions().undo(open, QStringLiteral("rev_1")));
    // The app must arrive as the number 12, not as text, and the confirmation must be present.
    EXPECT_EQ(sent("POST", base + QStringLiteral("/undo")).front()["body"],
              (Json{{"app_id", 12}, {"review_id", "rev_1"}, {"confirm", true}}));
    EXPECT_EQ(runTask(actions().preview(open)), QStringLiteral("google"));
}

// A malformed history must fail as a whole and not come back shortened or empty.
TEST_F(RecommendationActionsTest, AHistoryThatIsNoListOfObjectsFails) {
    const Json open{{"id", 17}, {"status", "open"}};
    // The three answers are an object where the list belongs, a list whose second entry is the
    // number 3, and an answer without "audit".
    for (const char* answer : {R"({"audit": {"action": "apply"}})", R"({"audit": [{"action": "apply"}, 3]})",
                               R"({"other": []})"}) {
        SCOPED_TRACE(answer);
        // Each answer comes with status 200, so the failure has to come from the shape check and
        // not from the HTTP status. The count of 1 matches the single audit request made in each
        // round.
        cloud->control("POST", QStringLiteral("/_standin/faults"),
                       Json{{"method", "GET"},
                            {"path", (base + QStringLiteral("/audit")).toStdString()},
                            {"kind", "answer"},
                            {"status", 200},
                            {"body", answer},
                            {"count", 1}});
        EXPECT_THROW(runTask(actions().audit(open)), std::runtime_error);
    }
}

// A rejected id must stop the action before the network, for POST and GET alike.
TEST_F(RecommendationActionsTest, AnIdThatIsNoSegmentSendsNothing) {
    // Clears what signing in has recorded, so the final check sees only requests made by the two
    // calls below.
    cloud->clearRequests();
    EXPECT_THROW(runTask(actions().toggleStatus(Json{{"id", ".."}})), ApiException);
    EXPECT_THROW(runTask(actions().audit(Json::object())), ApiException);
    // The exceptions alone would not prove this, since a refused request could also end in an
    // ApiException.
    EXPECT_TRUE(requestLines().empty());
}

} // namespace
} // namespace brenvik::settings_testing
