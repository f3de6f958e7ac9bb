#include "tools/standins/cloud/tests/standin_calls.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::kBakeryNumbers;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kBackups = QStringLiteral("/api/t/biz_bakery/backups");
const QString kLine = QStringLiteral("/api/t/biz_bakery/phone/lines/line_main/answer");

class CloudStandinBackupsTest : public ::testing::Test {
protected:
    QString owner() { return accessTokenOf(cloud, calls, QStringLiteral("acct_owner")); }

    // The helpers use EXPECT because ASSERT needs a function returning void. After a failed status
    // they still return, and the caller carries on with whatever the body held.
    Json list(const QString& access) {
        const Answer answer = calls.call("GET", kBackups, std::nullopt, access);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json;
    }
    // Finds the number attached to "line_main" and gives its answering mode. If no number matches,
    // the result is an empty string, which equals no mode a test expects, so the comparison fails
    // with a readable message.
    std::string mainLineMode(const QString& access) {
        const Answer answer = calls.call("GET", kBakeryNumbers, std::nullopt, access);
        for (const Json& number : answer.json.value("numbers", Json::array())) {
            // The id is read as Json and not as text, so a number whose id is missing or null is
            // passed over instead of throwing.
            if (number.value("runtime_line_id", Json()) == "line_main")
                return number.value("answer_mode", std::string());
        }
        return {};
    }
    Json backUp(const QString& access) {
        const Answer answer = calls.call("POST", kBackups, std::nullopt, access);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json.value("backup", Json());
    }

    // Members are constructed in the order they are declared, and calls takes its address from
    // cloud.url(), so cloud has to stay first.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinBackupsTest, ARestorePutsTheCopiedRowsBackAfterBackingUpWhatIsThere) {
    const QString access = owner();
    ASSERT_EQ(mainLineMode(access), "ring_then_ai");
    const Json first = backUp(access);
    EXPECT_EQ(first["kind"], "manual");
    EXPECT_EQ(first["state"], "stored");
    EXPECT_GT(first.value("sizeBytes", 0), 0);

    // The mode is changed after the backup; without this step a restore that did nothing would
    // pass unnoticed.
    ASSERT_EQ(calls.call("PUT", kLine, Json{{"mode", "off"}}, access).status, 200);
    ASSERT_EQ(mainLineMode(access), "off");

    const QString restorePath =
        kBackups + u'/' + platform::stringOf(first["id"]) + QStringLiteral("/restore");
    // Without the explicit confirmation nothing changes.
    const Answer unconfirmed = calls.call("POST", restorePath, Json{{"confirm", false}}, access);
    EXPECT_EQ(unconfirmed.code(), "confirm_required");
    EXPECT_EQ(mainLineMode(access), "off");

    const Answer restored = calls.call("POST", restorePath, Json{{"confirm", true}}, access);
    ASSERT_EQ(restored.status, 200) << restored.body.constData();
    EXPECT_EQ(restored.json["restore"]["state"], "done");
    EXPECT_EQ(restored.json["restore"]["backupId"], first["id"]);
    EXPECT_EQ(mainLineMode(access), "ring_then_ai");

    // The "pre_restore" backup holds the state before the restore: putting it back undoes the restore.
    const Json listed = list(access);
    // The list runs from newest to oldest: the restore made its own backup after the manual one,
    // so that one is at index 0.
    ASSERT_EQ(listed["backups"].size(), 2u) << listed.dump();
    EXPECT_EQ(listed["backups"][0]["kind"], "pre_restore");
    EXPECT_EQ(listed["restore"]["state"], "done");
    const QString undo =
        kBackups + u'/' + platform::stringOf(listed["backups"][0]["id"]) + QStringLiteral("/restore");
    ASSERT_EQ(calls.call("POST", undo, Json{{"confirm", true}}, access).status, 200);
    // "off" was the mode just before the first restore, so getting it back proves that the
    // automatic backup was taken before the copied rows were written.
    EXPECT_EQ(mainLineMode(access), "off");
}

TEST_F(CloudStandinBackupsTest, BackingUpAgainTooSoonNamesWhenItMay) {
    const QString access = owner();
    backUp(access);
    const Answer again = calls.call("POST", kBackups, std::nullopt, access);
    EXPECT_EQ(again.status, 429);
    EXPECT_EQ(again.code(), "backup_too_soon");
    const QDateTime nextAt = QDateTime::fromString(
        platform::stringOf(again.json["error"].value("nextAt", Json())), Qt::ISODateWithMs);
    ASSERT_TRUE(nextAt.isValid()) << again.body.constData();
    // An hour after the first, as the stand-in's clock runs on meanwhile.
    const qint64 ahead = nextAt.toMSecsSinceEpoch() - cloud.now();
    EXPECT_GT(ahead, 59 * 60'000);
    EXPECT_LE(ahead, 60 * 60'000);
    // The list must name the same moment as the refusal, since a client may take it from either.
    EXPECT_EQ(list(access)["nextBackupNowAt"], again.json["error"]["nextAt"]);

    // One second more than the hour, so the wait is surely over. The token is fetched again after
    // the jump instead of reusing the earlier one.
    cloud.advanceClock(3601);
    EXPECT_EQ(calls.call("POST", kBackups, std::nullopt, owner()).status, 200);
}

TEST_F(CloudStandinBackupsTest, RolesDecideWhoListsRestoresAndCancels) {
    const QString admin = accessTokenOf(cloud, calls, QStringLiteral("acct_admin"));
    const QString staff = accessTokenOf(cloud, calls, QStringLiteral("acct_baker"));
    const QString viewer = accessTokenOf(cloud, calls, QStringLiteral("acct_viewer"));
    EXPECT_EQ(calls.call("GET", kBackups, std::nullopt, staff).status, 403);
    EXPECT_EQ(calls.call("GET", kBackups, std::nullopt, viewer).status, 403);
    EXPECT_EQ(calls.call("POST", kBackups, std::nullopt, staff).status, 403);
    // An admin may back up and list, so the refusals that follow mark where the admin's rights
    // end.
    const Json made = backUp(admin);
    const QString id = platform::stringOf(made["id"]);
    // Restoring and cancelling the add-on are the owner's.
    EXPECT_EQ(
        calls.call("POST", kBackups + u'/' + id + QStringLiteral("/restore"), Json{{"confirm", true}}, admin)
            .status,
        403);
    EXPECT_EQ(calls
                  .call("POST", QStringLiteral("/api/t/biz_bakery/billing/cancel"), Json{{"what", "backups"}},
                        admin)
                  .status,
              403);
    // Another business's backup is unknown here.
    EXPECT_EQ(calls
                  .call("POST", QStringLiteral("/api/t/biz_cafe/backups/") + id + QStringLiteral("/download"),
                        std::nullopt, owner())
                  .status,
              404);
    EXPECT_EQ(calls.call("POST", kBackups + QStringLiteral("/bk_none/download"), std::nullopt, admin).status,
              404);
}

// The link carries its own right to the file: the token in the query stands in for a sign-in,
// which is why it works once and must not show in the request log.
TEST_F(CloudStandinBackupsTest, ADownloadLinkServesTheFileOnceAndItsTokenIsMasked) {
    const QString access = owner();
    const Json made = backUp(access);
    const Answer link =
        calls.call("POST", kBackups + u'/' + platform::stringOf(made["id"]) + QStringLiteral("/download"),
                   std::nullopt, access);
    ASSERT_EQ(link.status, 200) << link.body.constData();
    const QUrl url(link.text("url"));
    ASSERT_EQ(url.host(), QStringLiteral("127.0.0.1"));
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("token"));
    ASSERT_FALSE(token.isEmpty());
    // The link is absolute but the call takes a path, so path and query are joined again.
    // FullyEncoded keeps percent-encoded characters as they are, so the token arrives unchanged.
    const QString page = url.path() + u'?' + url.query(QUrl::FullyEncoded);

    const Answer file = calls.raw("GET", page);
    ASSERT_EQ(file.status, 200);
    EXPECT_EQ(file.json["phoneNumbers"].size(), 3u) << file.body.constData();
    EXPECT_TRUE(file.header("content-disposition").startsWith("attachment"));
    // A spent token is answered with 410 and one never issued with 404, so a used link can be told
    // from a wrong one.
    EXPECT_EQ(calls.raw("GET", page).status, 410);
    EXPECT_EQ(calls.raw("GET", url.path() + QStringLiteral("?token=made-up")).status, 404);

    // The token was sent twice above, so an unmasked log would contain it.
    EXPECT_FALSE(QString::fromStdString(cloud.requests().dump()).contains(token));
}

TEST_F(CloudStandinBackupsTest, TheControlRouteSetsEachStateTheListShows) {
    const QString access = owner();
    Json listed = list(access);
    EXPECT_EQ(listed["available"], true);
    EXPECT_EQ(listed["entitled"], true);
    EXPECT_EQ(listed["via"], "addon");
    EXPECT_EQ(listed["addon"]["cancellable"], true);
    EXPECT_EQ(listed["backups"], Json::array());

    // "running" holds the next backup in that state, while "nightly" and "failed" add entries at
    // once, the latter with its text as the error. These entries do not start the hour's wait, as
    // the backup right after is accepted.
    cloud.control(
        "POST", QStringLiteral("/_standin/backups"),
        Json{{"business", "biz_bakery"}, {"running", true}, {"nightly", true}, {"failed", "Disk full"}});
    const Json running = backUp(access);
    EXPECT_EQ(running["state"], "running");
    listed = list(access);
    EXPECT_EQ(listed["running"], true);
    // Two entries laid by the control route and the one just asked for.
    ASSERT_EQ(listed["backups"].size(), 3u) << listed.dump();
    EXPECT_EQ(listed["backups"][1]["state"], "failed");
    EXPECT_EQ(listed["backups"][1]["error"], "Disk full");
    // A running backup cannot be downloaded or put back yet.
    const QString runningPath = kBackups + u'/' + platform::stringOf(running["id"]);
    EXPECT_EQ(calls.call("POST", runningPath + QStringLiteral("/download"), std::nullopt, access).code(),
              "backup_not_stored");

    // Clearing "running" turns the held backup into a stored one under the same id, so runningPath
    // can now be restored. "restoring" in turn holds the next restore unfinished, which makes a
    // second one collide with it.
    cloud.control("POST", QStringLiteral("/_standin/backups"),
                  Json{{"business", "biz_bakery"}, {"running", false}, {"restoring", true}});
    listed = list(access);
    EXPECT_EQ(listed["running"], false);
    EXPECT_EQ(listed["backups"][0]["state"], "stored");
    const Answer held =
        calls.call("POST", runningPath + QStringLiteral("/restore"), Json{{"confirm", true}}, access);
    EXPECT_EQ(held.json["restore"]["state"], "running");
    EXPECT_EQ(
        calls.call("POST", runningPath + QStringLiteral("/restore"), Json{{"confirm", true}}, access).code(),
        "restore_running");

    // Clearing "restoring" finishes the held restore, which is why the list now gives it an end
    // time. With "via" null there is no add-on to describe, so "addon" is null as well.
    cloud.control(
        "POST", QStringLiteral("/_standin/backups"),
        Json{{"business", "biz_bakery"}, {"restoring", false}, {"entitled", false}, {"via", nullptr}});
    listed = list(access);
    EXPECT_EQ(listed["restore"]["state"], "done");
    EXPECT_TRUE(listed["restore"]["finishedAt"].is_string());
    EXPECT_EQ(listed["entitled"], false);
    EXPECT_TRUE(listed["addon"].is_null());
    EXPECT_EQ(calls.call("POST", kBackups, std::nullopt, access).code(), "backups_not_entitled");

    cloud.control("POST", QStringLiteral("/_standin/backups"),
                  Json{{"business", "biz_bakery"}, {"available", false}});
    EXPECT_EQ(list(access)["available"], false);
}

TEST_F(CloudStandinBackupsTest, CancellingTheAddOnAnswersItsEndAndRefusesOtherKinds) {
    const QString access = owner();
    const QString cancel = QStringLiteral("/api/t/biz_bakery/billing/cancel");
    const Json before = list(access);

    const Answer other = calls.call("POST", cancel, Json{{"what", "plan"}}, access);
    EXPECT_EQ(other.status, 400);
    // "error" is an object with a message inside, not a plain text, so reading it as text gives
    // nothing.
    EXPECT_TRUE(other.text("error").isEmpty());
    EXPECT_TRUE(platform::stringOf(other.json["error"]["message"]).contains(QStringLiteral("\"backups\"")));
    EXPECT_EQ(calls.call("POST", cancel, Json::object(), access).status, 400);

    const Answer done = calls.call("POST", cancel, Json{{"what", "backups"}}, access);
    ASSERT_EQ(done.status, 200) << done.body.constData();
    EXPECT_EQ(done.json["endsAt"], before["addon"]["currentPeriodEnd"]);
    // The add-on stays in the list, marked to end with its period: cancelling stops the renewal
    // and does not take the backups away at once.
    EXPECT_EQ(list(access)["addon"]["cancelAtPeriodEnd"], true);
}

} // namespace
