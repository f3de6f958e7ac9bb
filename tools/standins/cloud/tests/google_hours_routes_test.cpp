/*
 * Exercises the comparison of a business's opening hours with those on its Google profile: status,
 * conflicts, sync and the choice that settles a conflict. The tests lay a change on one side
 * through a control route, read the comparison, then sync or resolve and read again. A change on
 * Google's side to a field that Brenvik governs is a conflict, while a change on Brenvik's side is
 * carried over by a sync. A choice must bring the hash from the comparison it was made on.
 */
#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kHours = QStringLiteral("/api/t/biz_bakery/google-profile/hours");

// One opening period, Sunday from 10 to 14. It has to differ from the fixture's regular hours, or
// laying it would cause no conflict.
const Json kGoogleOpensSunday{
    {"periods", Json::array({Json{
                    {"openDay", "SUNDAY"}, {"openTime", {{"hours", 10}}}, {"closeTime", {{"hours", 14}}}}})}};

class CloudStandinGoogleHoursTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // An empty sub addresses the hours route itself, which gives the status; otherwise sub is
    // added after a slash, as in "conflicts" or "resolve".
    Answer send(const QByteArray& method, const QString& sub, const QString& token,
                const std::optional<Json>& body = std::nullopt) {
        return calls.call(method, sub.isEmpty() ? kHours : kHours + u'/' + sub, body, token);
    }
    Json lay(Json body) {
        body["business"] = "biz_bakery";
        return cloud.control("POST", QStringLiteral("/_standin/google-hours"), body);
    }
    // Takes the hash of Google's value out of the given comparison, which ties the choice to what
    // was seen at that time. An old comparison therefore makes a stale choice. The field must be
    // one that the comparison holds.
    Json resolveBody(const Json& comparison, const char* field, const char* choice) {
        return Json{{"field", field},
                    {"choice", choice},
                    {"google_hash", comparison["fields"][field]["google_hash"]}};
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

// A viewer is enough for both reads. The short status leaves out the fields, and its history
// starts with one entry.
TEST_F(CloudStandinGoogleHoursTest, InStepAtFirstAndOnlyTheComparisonCarriesFields) {
    const QString viewer = access("acct_viewer");
    const Answer status = send("GET", {}, viewer);
    ASSERT_EQ(status.status, 200) << status.body.constData();
    EXPECT_EQ(status.json["status"], "up_to_date");
    EXPECT_EQ(status.json["authority"]["regular_hours"], "brenvik");
    EXPECT_TRUE(status.json["conflicts"].empty());
    EXPECT_FALSE(status.json.contains("fields"));
    ASSERT_EQ(status.json["history"].size(), 1u);
    EXPECT_TRUE(status.json["history"][0]["created_at"].is_string());
    const Answer comparison = send("GET", QStringLiteral("conflicts"), viewer);
    ASSERT_EQ(comparison.status, 200);
    for (const char* field : {"regular_hours", "special_hours", "open_info"}) {
        SCOPED_TRACE(field);
        const Json& entry = comparison.json["fields"][field];
        EXPECT_EQ(entry["brenvik"], entry["google"]);
        EXPECT_TRUE(entry["google_hash"].is_string());
    }
}

// The comparison is read both before and after the change on Google, which gives one stale hash
// and one current hash for the same field.
TEST_F(CloudStandinGoogleHoursTest, GoogleChangingABrenvikFieldIsAConflictSettledByTheChoice) {
    const QString owner = access("acct_owner");
    const Json before = send("GET", QStringLiteral("conflicts"), owner).json;
    lay(Json{{"google", {{"regular_hours", kGoogleOpensSunday}}}});
    const Json conflict = send("GET", QStringLiteral("conflicts"), owner).json;
    EXPECT_EQ(conflict["status"], "conflict");
    EXPECT_EQ(conflict["conflicts"], Json::array({"regular_hours"}));
    EXPECT_EQ(conflict["fields"]["regular_hours"]["google"], kGoogleOpensSunday);
    // The hash follows Google's value. The refusal of the stale choice below depends on this
    // difference.
    EXPECT_NE(conflict["fields"]["regular_hours"]["google_hash"],
              before["fields"]["regular_hours"]["google_hash"]);
    // A check now leaves the conflict for the owner.
    EXPECT_EQ(send("POST", QStringLiteral("sync"), owner).json["status"], "conflict");
    // A choice made on an older comparison is refused and changes nothing.
    const Answer stale =
        send("POST", QStringLiteral("resolve"), owner, resolveBody(before, "regular_hours", "brenvik"));
    EXPECT_EQ(stale.status, 409) << stale.body.constData();
    EXPECT_EQ(send("GET", {}, owner).json["status"], "conflict");
    const Answer chosen =
        send("POST", QStringLiteral("resolve"), owner, resolveBody(conflict, "regular_hours", "brenvik"));
    ASSERT_EQ(chosen.status, 200) << chosen.body.constData();
    EXPECT_EQ(chosen.json["status"], "up_to_date");
    EXPECT_TRUE(chosen.json["conflicts"].empty());
    // The newest entry of the history comes first and names the field that was settled.
    EXPECT_EQ(chosen.json["history"][0]["fields"], Json::array({"regular_hours"}));
    const Json after = send("GET", QStringLiteral("conflicts"), owner).json;
    // Choosing "brenvik" overwrites the value on Google, so both sides are equal again.
    EXPECT_EQ(after["fields"]["regular_hours"]["google"], after["fields"]["regular_hours"]["brenvik"]);
}

// The choice "google" does more than accept one value: it moves the authority over the field, so
// the next change there is taken over without a question. An admin may make the choice too.
TEST_F(CloudStandinGoogleHoursTest, KeepingGooglesValueHandsTheFieldToGoogle) {
    const QString admin = access("acct_admin");
    lay(Json{{"google", {{"open_info", {{"status", "CLOSED_TEMPORARILY"}}}}}});
    const Json conflict = send("GET", QStringLiteral("conflicts"), admin).json;
    const Answer kept =
        send("POST", QStringLiteral("resolve"), admin, resolveBody(conflict, "open_info", "google"));
    ASSERT_EQ(kept.status, 200) << kept.body.constData();
    EXPECT_EQ(kept.json["authority"]["open_info"], "google");
    EXPECT_EQ(kept.json["status"], "up_to_date");
    // Google's value stays, and later changes on Google no longer conflict.
    lay(Json{{"google", {{"open_info", {{"status", "OPEN"}}}}}});
    const Json later = send("GET", QStringLiteral("conflicts"), admin).json;
    EXPECT_EQ(later["status"], "up_to_date");
    EXPECT_EQ(later["fields"]["open_info"]["google"]["status"], "OPEN");
}

TEST_F(CloudStandinGoogleHoursTest, SyncPutsBrenvikHoursOnGoogleAndRecordsIt) {
    const QString owner = access("acct_owner");
    // This change is on Brenvik's own side, so the sync can carry it to Google without asking for
    // a choice.
    lay(Json{{"brenvik", {{"special_hours", Json::object()}}}});
    const Answer synced = send("POST", QStringLiteral("sync"), owner);
    ASSERT_EQ(synced.status, 200) << synced.body.constData();
    EXPECT_EQ(synced.json["status"], "up_to_date");
    EXPECT_EQ(synced.json["history"][0]["fields"], Json::array({"special_hours"}));
    // One entry was there from the start and the sync added the other.
    EXPECT_EQ(synced.json["history"].size(), 2u);
    // A status Google set stays until it moves.
    lay(Json{{"status", "retry"}, {"next_attempt_at", "2025-03-07T10:00:00Z"}});
    const Answer busy = send("POST", QStringLiteral("sync"), owner);
    EXPECT_EQ(busy.json["status"], "retry");
    EXPECT_EQ(busy.json["next_attempt_at"], "2025-03-07T10:00:00Z");
    // The attempt is written to the history even though it left the status as it was.
    EXPECT_EQ(busy.json["history"][0]["status"], "retry");
}

// Malformed choices give 400, a member without the right to change gets 403, and a call without a
// token gets 401.
TEST_F(CloudStandinGoogleHoursTest, RefusesBadChoicesAndNonChangers) {
    const QString owner = access("acct_owner");
    const Json comparison = send("GET", QStringLiteral("conflicts"), owner).json;
    struct Case {
        const char* name;
        Json body;
        int status;
    };
    // The second row carries a current hash, so only its choice is wrong. The last row has a valid
    // field and choice and fails for want of a hash.
    const Case cases[] = {
        {"unknown field", Json{{"field", "menu"}, {"choice", "brenvik"}, {"google_hash", "x"}}, 400},
        {"unknown choice", resolveBody(comparison, "open_info", "both"), 400},
        {"choice not text", Json{{"field", "open_info"}, {"choice", 1}}, 400},
        {"no hash", Json{{"field", "open_info"}, {"choice", "brenvik"}}, 400},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(send("POST", QStringLiteral("resolve"), owner, test.body).status, test.status);
    }
    const QString viewer = access("acct_viewer");
    EXPECT_EQ(send("POST", QStringLiteral("sync"), viewer).status, 403);
    // The body is one that the owner could send, so the refusal rests on the viewer's role.
    EXPECT_EQ(send("POST", QStringLiteral("resolve"), viewer, resolveBody(comparison, "open_info", "brenvik"))
                  .status,
              403);
    EXPECT_EQ(calls.call("GET", kHours).status, 401);
    // The control route refuses malformed lays.
    for (const Json& body : {Json{{"google", "x"}}, Json{{"google", {{"hours", Json::object()}}}},
                             Json{{"history", 3}}, Json{{"status", 3}}}) {
        SCOPED_TRACE(body.dump());
        // The helper adds a valid business to each body, which leaves the laid member itself as
        // the reason for the refusal.
        EXPECT_THROW(lay(body), std::runtime_error);
    }
}

} // namespace
