#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinHubSettingsTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    // The account of app 12; tests that need another app or network spell out their own path.
    const QString social = QStringLiteral("/api/t/biz_bakery/social/12/instagram");
};

TEST_F(CloudStandinHubSettingsTest, AnAccountIsSavedByHandleOrInstagramLinkAndCleared) {
    const QString owner = access("acct_owner");
    const Answer empty = calls.call("GET", social, std::nullopt, owner);
    ASSERT_EQ(empty.status, 200) << empty.body.constData();
    // Compares the whole object, so a stray "username" or "feed" on an account with no saved name
    // would fail too.
    EXPECT_EQ(empty.json, (Json{{"network", "instagram"}, {"name", "Instagram"}}));

    struct Case {
        const char* sent;
        const char* kept;
    };
    // Each form comes down to the bare name: the leading @ goes, and so do the scheme, the host
    // and the closing slash of a link. The second row, for example, is kept as olivias_bakery.
    for (const Case& item : {Case{"@olivias.bakery", "olivias.bakery"},
                             Case{"https://www.instagram.com/olivias_bakery/", "olivias_bakery"},
                             Case{"instagram.com/olivia", "olivia"}}) {
        SCOPED_TRACE(item.sent);
        const Answer saved = calls.call("PUT", social, Json{{"username", item.sent}}, owner);
        ASSERT_EQ(saved.status, 200) << saved.body.constData();
        EXPECT_EQ(saved.json["username"], item.kept);
        // No posts have been laid in this test, so a saved name shows an empty feed rather than no
        // feed at all.
        EXPECT_EQ(saved.json["feed"]["items"], Json::array());
    }
    // A space can't be part of a name, a link counts only when its host is Instagram and not when
    // instagram.com merely appears in its path, and a lone @ leaves no name once it is stripped.
    for (const char* refused : {"two words", "https://evil.example/instagram.com/olivia", "@"}) {
        SCOPED_TRACE(refused);
        const Answer answer = calls.call("PUT", social, Json{{"username", refused}}, owner);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.code(), QStringLiteral("invalid_username"));
    }
    // An empty name is refused and does not clear the account; clearing is left to DELETE.
    EXPECT_EQ(calls.call("PUT", social, Json{{"username", ""}}, owner).status, 400);
    // The last accepted name is still there, so none of the four refused saves touched it.
    EXPECT_EQ(calls.call("GET", social, std::nullopt, owner).json["username"], "olivia");

    EXPECT_EQ(calls.call("DELETE", social, std::nullopt, owner).status, 200);
    // Clearing drops the member altogether instead of leaving it null or empty.
    EXPECT_FALSE(calls.call("GET", social, std::nullopt, owner).json.contains("username"));
    // Only Instagram is known, only for a numbered app.
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/social/12/tiktok"), std::nullopt, owner).status,
        404);
    EXPECT_EQ(
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/social/x/instagram"), std::nullopt, owner).status,
        404);
}

TEST_F(CloudStandinHubSettingsTest, TheLaidFeedAndTroubleShowOnceANameIsSaved) {
    const QString owner = access("acct_owner");
    const Json posts = Json::array({Json{{"id", "p1"}, {"image", "https://cdn.example/p1.jpg"}}});
    cloud.control("POST", QStringLiteral("/_standin/social"),
                  Json{{"business", "biz_bakery"}, {"app", 12}, {"items", posts}});
    // The posts are already laid, but without a saved name the answer has no feed to put them in.
    EXPECT_FALSE(calls.call("GET", social, std::nullopt, owner).json.contains("feed"));
    calls.call("PUT", social, Json{{"username", "olivia"}}, owner);
    EXPECT_EQ(calls.call("GET", social, std::nullopt, owner).json["feed"]["items"], posts);

    // The items laid earlier are not sent again. A laid problem takes the place of the whole feed,
    // so a reader of the answer finds one or the other.
    cloud.control("POST", QStringLiteral("/_standin/social"),
                  Json{{"business", "biz_bakery"}, {"app", 12}, {"problem", "not_found"}});
    const Answer troubled = calls.call("GET", social, std::nullopt, owner);
    EXPECT_EQ(troubled.json["problem"], "not_found");
    EXPECT_FALSE(troubled.json.contains("feed"));
    // Another app of the business has its own account.
    EXPECT_FALSE(
        calls.call("GET", QStringLiteral("/api/t/biz_bakery/social/13/instagram"), std::nullopt, owner)
            .json.contains("username"));
}

TEST_F(CloudStandinHubSettingsTest, RecommendationStatusNeedsTheAppAndIsKeptInTheHistory) {
    const QString owner = access("acct_owner");
    const QString base = QStringLiteral("/api/t/biz_bakery/visibility/recommendations/17");
    // The audit takes its app from the query and the status change takes it from the body; both
    // are refused without it.
    EXPECT_EQ(calls.call("GET", base + QStringLiteral("/audit"), std::nullopt, owner).status, 400);
    EXPECT_EQ(calls.post(base + QStringLiteral("/status"), Json{{"status", "dismissed"}}, owner).status, 400);
    const Answer dismissed =
        calls.post(base + QStringLiteral("/status"), Json{{"app_id", 12}, {"status", "dismissed"}}, owner);
    ASSERT_EQ(dismissed.status, 200) << dismissed.body.constData();
    // The id comes back as text, although it is all digits in the path.
    EXPECT_EQ(dismissed.json, (Json{{"id", "17"}, {"status", "dismissed"}}));
    // An unknown status is refused, and the count of two audit entries below shows that it left no
    // trace.
    EXPECT_EQ(
        calls.post(base + QStringLiteral("/status"), Json{{"app_id", 12}, {"status", "gone"}}, owner).status,
        400);
    calls.post(base + QStringLiteral("/status"), Json{{"app_id", 12}, {"status", "open"}}, owner);

    const Answer audit = calls.call("GET", base + QStringLiteral("/audit?app_id=12"), std::nullopt, owner);
    ASSERT_EQ(audit.status, 200);
    ASSERT_EQ(audit.json["audit"].size(), 2u);
    // The newest entry comes first, and entries name the action rather than the status sent:
    // "open" was recorded as "reopen" and "dismissed" as "dismiss".
    EXPECT_EQ(audit.json["audit"][0]["action"], "reopen");
    EXPECT_EQ(audit.json["audit"][1]["action"], "dismiss");
    EXPECT_EQ(audit.json["audit"][1]["can_undo"], false);
    // Nothing was published, so nothing can be undone.
    EXPECT_EQ(calls
                  .post(base + QStringLiteral("/undo"),
                        Json{{"app_id", 12}, {"review_id", "rev_1"}, {"confirm", true}}, owner)
                  .code(),
              QStringLiteral("nothing_to_undo"));
    // A recommendation nobody laid is a navigation fix to Google.
    EXPECT_EQ(calls.post(base + QStringLiteral("/preview"), Json{{"app_id", 12}}, owner).json,
              (Json{{"navigate", "google"}}));
    // An unknown action under a recommendation is a missing route, while a known one without a
    // token is 401.
    EXPECT_EQ(calls.post(base + QStringLiteral("/other"), Json{{"app_id", 12}}, owner).status, 404);
    EXPECT_EQ(calls.post(base + QStringLiteral("/preview"), Json{{"app_id", 12}}, QString()).status, 401);
}

TEST_F(CloudStandinHubSettingsTest, AReviewedChangeIsPublishedOnceAndUndoneOnce) {
    const QString owner = access("acct_owner");
    const QString base = QStringLiteral("/api/t/biz_bakery/visibility/recommendations/about_1");
    // Lays no details, which is why the first preview below has an empty "before".
    cloud.control("POST", QStringLiteral("/_standin/visibility/recommendation"),
                  Json{{"business", "biz_bakery"},
                       {"id", "about_1"},
                       {"fix_action", "fill_about"},
                       {"suggestions", Json{{"about", "Fresh bread daily."}}}});
    EXPECT_EQ(
        calls.post(base + QStringLiteral("/suggest"), Json{{"app_id", 12}}, owner).json["after"]["about"],
        "Fresh bread daily.");
    // A value of blanks alone counts as no value.
    EXPECT_EQ(
        calls.post(base + QStringLiteral("/preview"), Json{{"app_id", 12}, {"value", "  "}}, owner).code(),
        QStringLiteral("invalid_value"));

    const Answer preview =
        calls.post(base + QStringLiteral("/preview"), Json{{"app_id", 12}, {"value", "Sourdough"}}, owner);
    ASSERT_EQ(preview.status, 200) << preview.body.constData();
    EXPECT_EQ(preview.json["before"], Json::object());
    EXPECT_EQ(preview.json["after"], (Json{{"about", "Sourdough"}}));
    const Json reviewId = preview.json["review_id"];
    ASSERT_TRUE(reviewId.is_string());

    const Json publish{{"app_id", 12}, {"review_id", reviewId}, {"confirm", true}};
    // Leaving out "confirm" is refused without using up the review, since the same id is applied
    // successfully just below.
    EXPECT_EQ(
        calls.post(base + QStringLiteral("/apply"), Json{{"app_id", 12}, {"review_id", reviewId}}, owner)
            .status,
        400);
    const Answer applied = calls.post(base + QStringLiteral("/apply"), publish, owner);
    ASSERT_EQ(applied.status, 200) << applied.body.constData();
    EXPECT_EQ(applied.json["status"], "fixed");
    // Applying consumes the review, so sending the identical body again finds nothing and gives a
    // conflict instead of publishing twice.
    const Answer again = calls.post(base + QStringLiteral("/apply"), publish, owner);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.code(), QStringLiteral("review_not_found"));

    // The next preview starts from the published value, under a new review id.
    const Answer next =
        calls.post(base + QStringLiteral("/preview"), Json{{"app_id", 12}, {"value", "Rye"}}, owner);
    EXPECT_EQ(next.json["before"], (Json{{"about", "Sourdough"}}));
    EXPECT_NE(next.json["review_id"], reviewId);

    const Answer history = calls.call("GET", base + QStringLiteral("/audit?app_id=12"), std::nullopt, owner);
    // One entry only: the previews, the apply without confirmation and the repeated apply are not
    // recorded.
    ASSERT_EQ(history.json["audit"].size(), 1u);
    // Refers into history, which lives to the end of the test, so the later calls don't disturb
    // it.
    const Json& entry = history.json["audit"][0];
    EXPECT_EQ(entry["action"], "apply");
    EXPECT_EQ(entry["review_id"], reviewId);
    EXPECT_EQ(entry["after_data"], (Json{{"about", "Sourdough"}}));
    EXPECT_EQ(entry["can_undo"], true);
    EXPECT_TRUE(entry["created_at"].is_string());

    // Undo takes the same body as apply and names the published change by its review id. It works
    // once; the second call has nothing left to take back.
    EXPECT_EQ(calls.post(base + QStringLiteral("/undo"), publish, owner).status, 200);
    EXPECT_EQ(calls.post(base + QStringLiteral("/undo"), publish, owner).code(),
              QStringLiteral("nothing_to_undo"));
    const Answer undone = calls.call("GET", base + QStringLiteral("/audit?app_id=12"), std::nullopt, owner);
    EXPECT_EQ(undone.json["audit"][0]["action"], "undo");
    // Undoing took the description away again.
    EXPECT_EQ(calls.post(base + QStringLiteral("/preview"), Json{{"app_id", 12}, {"value", "Rye"}}, owner)
                  .json["before"],
              Json::object());
}

TEST_F(CloudStandinHubSettingsTest, PreviewsOfHoursMenuItemsAndTheWebsite) {
    const QString owner = access("acct_owner");
    // The fix action decides what the preview reads from its body: "value" for hours, "items" for
    // menu descriptions and nothing beyond the app for the website. The details become the
    // "before" side.
    const auto lay = [&](const char* id, const char* fixAction, Json details) {
        cloud.control(
            "POST", QStringLiteral("/_standin/visibility/recommendation"),
            Json{{"business", "biz_bakery"}, {"id", id}, {"fix_action", fixAction}, {"details", details}});
    };
    const auto preview = [&](const char* id, Json body) {
        return calls.post(QStringLiteral("/api/t/biz_bakery/visibility/recommendations/%1/preview").arg(id),
                          body, owner);
    };
    lay("h", "fill_hours", Json::object());
    const Json period{{"days", Json::array({1, 2})}, {"opens", "09:00"}, {"closes", "17:00"}};
    EXPECT_EQ(preview("h", Json{{"app_id", 12}, {"value", Json::array({period})}}).json["after"],
              (Json{{"hours", Json::array({period})}}));
    // Differs from the accepted period only in its empty list of days, so the refusal can have no
    // other cause.
    const Json noDays{{"days", Json::array()}, {"opens", "09:00"}, {"closes", "17:00"}};
    EXPECT_EQ(preview("h", Json{{"app_id", 12}, {"value", Json::array({noDays})}}).code(),
              QStringLiteral("invalid_hours"));

    // Details are keyed by "item:" and the item's id, and the preview turns an "item_id" of "7"
    // into the same key, so before and after line up.
    lay("m", "menu_descriptions", Json{{"item:7", "Old"}});
    const Answer menu = preview(
        "m", Json{{"app_id", 12}, {"items", Json::array({Json{{"item_id", "7"}, {"description", "Warm"}}})}});
    EXPECT_EQ(menu.json["before"], (Json{{"item:7", "Old"}}));
    EXPECT_EQ(menu.json["after"], (Json{{"item:7", "Warm"}}));
    // An empty list of items is refused rather than previewed as a change of nothing.
    EXPECT_EQ(preview("m", Json{{"app_id", 12}, {"items", Json::array()}}).status, 400);

    // No value is sent; the action itself turns the laid false into true.
    lay("w", "enable_website", Json{{"website", false}});
    const Answer website = preview("w", Json{{"app_id", 12}});
    EXPECT_EQ(website.json["before"], (Json{{"website", false}}));
    EXPECT_EQ(website.json["after"], (Json{{"website", true}}));

    // Laid without the helper, which would send a fix action and details as well. An explicit null
    // for "navigate" gives an empty answer, unlike a recommendation that was never laid, which
    // points to Google.
    cloud.control("POST", QStringLiteral("/_standin/visibility/recommendation"),
                  Json{{"business", "biz_bakery"}, {"id", "n"}, {"navigate", nullptr}});
    EXPECT_EQ(preview("n", Json{{"app_id", 12}}).json, Json::object());
}

} // namespace
