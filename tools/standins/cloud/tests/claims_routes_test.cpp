#include "tools/standins/cloud/tests/standin_calls.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

class CloudStandinClaimsTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    // Leaving the account out reads as acct_owner, which the tests here use on both biz_bakery and
    // biz_cafe.
    Answer get(const QString& path, const char* account = "acct_owner") {
        return calls.call("GET", path, std::nullopt, access(account));
    }
    // The business, claim and account are fixed, so the evidence tests differ in the body alone; a
    // post by anyone else has to go through calls directly.
    Answer sendEvidence(const Json& body) {
        return calls.post(QStringLiteral("/api/t/biz_bakery/claims/clm_bakery_002/evidence"), body,
                          access("acct_owner"));
    }

    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
};

TEST_F(CloudStandinClaimsTest, ClaimsComeAHundredAPageFromTheOffset) {
    struct PageCase {
        const char* path;
        std::size_t count;
        const char* first;
    };
    // The two seeds sit on either side of the page limit. The bakery has exactly 100 claims, so
    // offset 100 gives an empty page with status 200, not an error. The cafe has 101: offset 100
    // leaves one, and offset 99 leaves two, starting at clm_cafe_100, which shows that the offset
    // counts claims and not pages.
    const std::vector<PageCase> cases{
        {"/api/t/biz_bakery/claims?offset=0", 100, "clm_bakery_001"},
        {"/api/t/biz_bakery/claims?offset=100", 0, ""},
        {"/api/t/biz_cafe/claims?offset=0", 100, "clm_cafe_001"},
        {"/api/t/biz_cafe/claims?offset=100", 1, "clm_cafe_101"},
        {"/api/t/biz_cafe/claims?offset=99", 2, "clm_cafe_100"},
    };
    for (const PageCase& each : cases) {
        const Answer answer = get(QLatin1String(each.path));
        ASSERT_EQ(answer.status, 200) << each.path << " " << answer.body.constData();
        ASSERT_EQ(answer.json["claims"].size(), each.count) << each.path;
        // An empty page has no element 0 to compare, so its first id is left blank in the table
        // and skipped.
        if (each.count > 0) {
            EXPECT_EQ(answer.json["claims"][0]["id"], each.first) << each.path;
        }
    }
    // A negative offset and one that is not a number are refused, not read as 0.
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_cafe/claims?offset=-1")).status, 400);
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_cafe/claims?offset=ten")).status, 400);
}

TEST_F(CloudStandinClaimsTest, TheSeededClaimsCoverEveryReasonAndStatus) {
    // One page is enough, since the bakery's 100 claims fit in it. The list is copied because the
    // answer it comes from is gone after this statement.
    const Json claims = get(QStringLiteral("/api/t/biz_bakery/claims?offset=0")).json["claims"];
    std::set<std::string> reasons;
    std::set<std::string> statuses;
    for (const Json& claim : claims) {
        reasons.insert(claim["reason"].get<std::string>());
        statuses.insert(claim["status"].get<std::string>());
        // The amount must be a JSON integer; a value written with a fraction, such as 12.0, would
        // fail here.
        EXPECT_TRUE(claim["amount_pence"].is_number_integer());
        // Qt gives back an invalid date for text it can't parse, so this fails on a malformed or
        // empty time.
        EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(claim["response_until"].get<std::string>()),
                                          Qt::ISODate)
                        .isValid());
    }
    // Comparing whole sets fails both ways: when a listed reason has no seeded claim, and when a
    // claim brings a reason not listed. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(reasons,
              (std::set<std::string>{"not_delivered", "missing", "wrong", "damaged", "late", "food_safety"}));
    EXPECT_EQ(statuses, (std::set<std::string>{"review", "appealed", "rejected", "redelivery",
                                               "refund_pending", "refunded", "refund_failed"}));
}

TEST_F(CloudStandinClaimsTest, OneClaimAndItsPhotoBytes) {
    const Answer answer = get(QStringLiteral("/api/t/biz_bakery/claims/clm_bakery_001"));
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const Json& claim = answer.json["claim"];
    const QString text = QString::fromStdString(claim["text"].get<std::string>());
    // The seeded text carries markup and U+202E, the right-to-left override, and both must arrive
    // unchanged, so that a client can be tried against text it has to show with care.
    EXPECT_TRUE(text.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(text.contains(QChar(0x202E)));
    EXPECT_EQ(claim["events"][0]["kind"], "opened");
    ASSERT_EQ(claim["photos"].size(), 1u);

    // The photo's id is read from the claim, so the test follows the same path as a client and
    // doesn't depend on how ids are made.
    const Answer photo = get(QStringLiteral("/api/t/biz_bakery/claims/clm_bakery_001/photos/") +
                             QString::fromStdString(claim["photos"][0]["id"].get<std::string>()));
    ASSERT_EQ(photo.status, 200);
    // These eight bytes are the signature that opens a PNG file.
    EXPECT_TRUE(photo.body.startsWith("\x89PNG\r\n\x1A\n"));
    EXPECT_EQ(photo.contentType, "image/png");
}

TEST_F(CloudStandinClaimsTest, AcceptedEvidenceShowsInTheReloadedThread) {
    // The blank after \xE0 is needed: a hex escape runs on over following hex digits, so a "d"
    // right behind it would be taken into the escape.
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 door step");
    const Answer sent = sendEvidence(
        Json{{"text", "  The driver left it at the door.  "}, {"photo", jpeg.toBase64().toStdString()}});
    ASSERT_EQ(sent.status, 200) << sent.body.constData();

    const Json claim = get(QStringLiteral("/api/t/biz_bakery/claims/clm_bakery_002")).json["claim"];
    // One event was there before and the evidence adds the second, at index 1.
    ASSERT_EQ(claim["events"].size(), 2u);
    // The blanks at both ends of the text sent are trimmed off before it is stored.
    EXPECT_EQ(claim["events"][1]["text"], "The driver left it at the door.");
    EXPECT_EQ(claim["events"][1]["kind"], "business_challenge");
    ASSERT_EQ(claim["photos"].size(), 1u);
    const Answer photo = get(QStringLiteral("/api/t/biz_bakery/claims/clm_bakery_002/photos/") +
                             QString::fromStdString(claim["photos"][0]["id"].get<std::string>()));
    EXPECT_EQ(photo.body, jpeg);
    EXPECT_EQ(photo.contentType, "image/jpeg");
}

TEST_F(CloudStandinClaimsTest, BadEvidenceIsRefusedAndNothingIsRecorded) {
    struct EvidenceCase {
        const char* name;
        Json body;
    };
    // Apart from the fault in its name, a case is kept valid where it can be, so the 400 has one
    // cause. The size limit applies to the decoded photo: 3000001 bytes are one too many, although
    // their base64 form is 4000004 characters long.
    const std::vector<EvidenceCase> cases{
        {"blank text", Json{{"text", "   "}}},
        {"no text", Json{{"photo", QByteArray("\xFF\xD8\xFF").toBase64().toStdString()}}},
        {"text too long", Json{{"text", std::string(8001, 'a')}}},
        {"bad base64", Json{{"text", "Look"}, {"photo", "not*base64!"}}},
        {"photo not text", Json{{"text", "Look"}, {"photo", 12}}},
        {"photo too big",
         Json{{"text", "Look"}, {"photo", QByteArray(3000001, 'x').toBase64().toStdString()}}},
    };
    for (const EvidenceCase& each : cases) {
        const Answer refused = sendEvidence(each.body);
        EXPECT_EQ(refused.status, 400) << each.name;
        EXPECT_FALSE(refused.json["error"]["message"].get<std::string>().empty()) << each.name;
    }
    // The largest photo allowed still goes through.
    EXPECT_EQ(
        sendEvidence(Json{{"text", "Look"}, {"photo", QByteArray(3000000, 'x').toBase64().toStdString()}})
            .status,
        200);
    const Json claim = get(QStringLiteral("/api/t/biz_bakery/claims/clm_bakery_002")).json["claim"];
    // One event from the seed plus the accepted post makes 2; a refused post that left a trace
    // would push the count higher.
    EXPECT_EQ(claim["events"].size(), 2u);
}

TEST_F(CloudStandinClaimsTest, ClaimsAreTheirBusinesssAndItsMembersOnly) {
    struct AccessCase {
        const char* path;
        const char* account;
        int status;
    };
    // The owner can read the cafe's claims, so the first 404 comes from the claim belonging to
    // another business. Photos are looked up within their claim in the same way. An account
    // outside the business gets 403 instead, even for a claim that exists.
    const std::vector<AccessCase> cases{
        {"/api/t/biz_cafe/claims/clm_bakery_001", "acct_owner", 404},
        {"/api/t/biz_bakery/claims/clm_bakery_999", "acct_owner", 404},
        {"/api/t/biz_bakery/claims/clm_bakery_001/photos/ph_9", "acct_owner", 404},
        {"/api/t/biz_bakery/claims/clm_bakery_002/photos/ph_1", "acct_owner", 404},
        {"/api/t/biz_bakery/claims?offset=0", "acct_driver", 403},
        {"/api/t/biz_bakery/claims/clm_bakery_001", "acct_driver", 403},
    };
    for (const AccessCase& each : cases)
        EXPECT_EQ(get(QLatin1String(each.path), each.account).status, each.status) << each.path;
    // Writing is guarded as well as reading. sendEvidence isn't used because it posts with the
    // owner's token.
    const Answer stranger = calls.post(QStringLiteral("/api/t/biz_bakery/claims/clm_bakery_001/evidence"),
                                       Json{{"text", "Mine"}}, access("acct_driver"));
    EXPECT_EQ(stranger.status, 403);
}

TEST_F(CloudStandinClaimsTest, ASavedDropoffIsDeletedOnce) {
    const QString owner = access("acct_owner");
    const QString path = QStringLiteral("/api/t/biz_bakery/delivery-dropoffs/drop_bakery_1");
    // The refused attempts come first: the 200 further down then also proves that neither of them
    // removed the drop-off.
    EXPECT_EQ(calls.call("DELETE", path, std::nullopt, access("acct_driver")).status, 403);
    EXPECT_EQ(calls
                  .call("DELETE", QStringLiteral("/api/t/biz_cafe/delivery-dropoffs/drop_bakery_1"),
                        std::nullopt, owner)
                  .status,
              404);
    EXPECT_EQ(calls.call("DELETE", path, std::nullopt, owner).status, 200);
    // A repeated delete finds nothing and answers 404, not a second 200.
    EXPECT_EQ(calls.call("DELETE", path, std::nullopt, owner).status, 404);
    // The neighbouring drop-off is still there to delete, so the first delete took only the one it
    // named.
    EXPECT_EQ(calls
                  .call("DELETE", QStringLiteral("/api/t/biz_bakery/delivery-dropoffs/drop_bakery_2"),
                        std::nullopt, owner)
                  .status,
              200);
}

} // namespace
