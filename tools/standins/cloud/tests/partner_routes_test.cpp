#include "tools/standins/cloud/tests/standin_calls.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// Routes are made by adding to this prefix. The ownership routes sit beside /partner, not under
// it.
const QString kPartnerBakery = QStringLiteral("/api/t/biz_bakery");

// Gives an empty string when the answer has no error or no code, so a request that unexpectedly
// succeeds fails the comparison instead of throwing. The answer must still be a JSON object, since
// value() throws on any other kind.
std::string errorCode(const Answer& answer) {
    return answer.json.value("error", Json::object()).value("code", std::string());
}

TEST(CloudStandinPartner, TheRecordKeepsChangesPerBusinessAndSaysWhoMayManage) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString kitchen = accessTokenOf(cloud, calls, "acct_section");

    // The record can be read before anything was saved: it starts as a draft with no branches and
    // with payments not allowed.
    const Json first = calls.call("GET", kPartnerBakery + "/partner", std::nullopt, owner).json;
    EXPECT_EQ(first["canManage"], true);
    EXPECT_EQ(first["profile"]["state"], "draft");
    EXPECT_EQ(first["branches"], Json::array());
    EXPECT_EQ(first["capabilities"]["paymentsAllowed"], false);

    // One PUT mixes a text, a flag, a null and a step. The text is trimmed, so " Olivia's " comes
    // back as "Olivia's", and the null is accepted and answered as null.
    const Answer saved = calls.call("PUT", kPartnerBakery + "/partner",
                                    Json{{"tradingName", " Olivia's "},
                                         {"repAuthority", true},
                                         {"companyNumber", nullptr},
                                         {"step", "branches"}},
                                    owner);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    EXPECT_EQ(saved.json["profile"]["tradingName"], "Olivia's");
    EXPECT_EQ(saved.json["profile"]["step"], "branches");
    EXPECT_EQ(saved.json["profile"]["companyNumber"], nullptr);

    // A member who is not a manager reads the same record but may not change it.
    const Answer read = calls.call("GET", kPartnerBakery + "/partner", std::nullopt, kitchen);
    ASSERT_EQ(read.status, 200);
    EXPECT_EQ(read.json["canManage"], false);
    EXPECT_EQ(read.json["profile"]["tradingName"], "Olivia's");
    // Even the step, the least of the fields, may not be changed by this account. Its reading
    // rights and the owner's changes are untouched by the refusal.
    EXPECT_EQ(errorCode(calls.call("PUT", kPartnerBakery + "/partner", Json{{"step", "identity"}}, kitchen)),
              "forbidden");
    // Another business keeps its own.
    EXPECT_FALSE(calls.call("GET", QStringLiteral("/api/t/biz_cafe/partner"), std::nullopt, owner)
                     .json["profile"]
                     .contains("tradingName"));
}

TEST(CloudStandinPartner, RefusalsComeInTheCloudsErrorForm) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString driver = accessTokenOf(cloud, calls, "acct_driver");
    // Each row carries its own token, method and optional body, since the refusals span several
    // routes. Wrong values answer 400, a foreign business 403, ids that were never made 404, and a
    // clash with the record's present state 409. The old agreement row is complete but for its
    // versionId, so agreement_changed can only come from that. The state is refused as a key: it
    // is answered in the profile but not set by a PUT.
    const struct {
        const char* name;
        QString token;
        QByteArray method;
        QString path;
        std::optional<Json> body;
        int status;
        const char* code;
    } cases[] = {
        {"someone else's business", driver, "GET", kPartnerBakery + "/partner", std::nullopt, 403,
         "forbidden"},
        {"a key that is no detail", owner, "PUT", kPartnerBakery + "/partner", Json{{"state", "approved"}},
         400, "invalid_request"},
        {"a step that names no step", owner, "PUT", kPartnerBakery + "/partner", Json{{"step", "done"}}, 400,
         "invalid_request"},
        {"a flag as text", owner, "PUT", kPartnerBakery + "/partner", Json{{"repAuthority", "yes"}}, 400,
         "invalid_request"},
        {"a company number with a slash", owner, "POST", kPartnerBakery + "/partner/company",
         Json{{"number", "12/34"}}, 400, "invalid_company_number"},
        {"a branch without a postcode", owner, "POST", kPartnerBakery + "/partner/branches",
         Json{{"name", "Shop"}, {"postcode", "  "}}, 400, "invalid_request"},
        {"a branch that isn't there", owner, "DELETE", kPartnerBakery + "/partner/branches/br_9",
         std::nullopt, 404, "not_found"},
        {"a signed copy that isn't there", owner, "GET", kPartnerBakery + "/partner/agreement/sig_9",
         std::nullopt, 404, "not_found"},
        {"an old agreement version", owner, "POST", kPartnerBakery + "/partner/agreement/accept",
         Json{{"versionId", "agr_old"},
              {"name", "Olivia Owen"},
              {"role", "Owner"},
              {"authority", true},
              {"agree", true}},
         409, "agreement_changed"},
        {"a submit with details missing", owner, "POST", kPartnerBakery + "/partner/submit", std::nullopt,
         409, "verification_missing"},
        {"a recheck by someone else", driver, "POST", kPartnerBakery + "/ownership/recheck", std::nullopt,
         403, "forbidden"},
    };
    // All the rows expect a refusal, so none should change the record for the next, and submit
    // still finds its details missing near the end.
    for (const auto& item : cases) {
        const Answer answer = calls.call(item.method, item.path, item.body, item.token);
        EXPECT_EQ(answer.status, item.status) << item.name << ": " << answer.body.constData();
        EXPECT_EQ(errorCode(answer), item.code) << item.name;
        // A missing message falls back to an empty string and fails here, so an error must carry
        // some text as well as its code.
        EXPECT_TRUE(answer.json["error"].value("message", std::string()).size() > 0) << item.name;
    }
}

TEST(CloudStandinPartner, BranchesAreAddedAndRemovedWhileTheDetailsMayChange) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // The name may be empty, while the blank postcode in the refusal table is not accepted. The
    // address, authority and registration fields go along to show that a full branch is taken.
    const Answer added = calls.call("POST", kPartnerBakery + "/partner/branches",
                                    Json{{"name", ""},
                                         {"address", "1 Market St"},
                                         {"postcode", "NN1 1AA"},
                                         {"localAuthority", "West Northamptonshire"},
                                         {"fhrsId", 123456},
                                         {"registrationConfirmed", true}},
                                    owner);
    ASSERT_EQ(added.status, 200) << added.body.constData();
    const std::string id = added.json["branch"]["id"].get<std::string>();
    // The branch is read from the whole record and not from the answer to the POST, which shows
    // that it was stored. The fhrsId stays a number and the confirmation a boolean.
    const Json branches =
        calls.call("GET", kPartnerBakery + "/partner", std::nullopt, owner).json["branches"];
    ASSERT_EQ(branches.size(), 1u);
    EXPECT_EQ(branches[0]["postcode"], "NN1 1AA");
    EXPECT_EQ(branches[0]["fhrsId"], 123456);
    EXPECT_EQ(branches[0]["registrationConfirmed"], true);
    EXPECT_EQ(calls
                  .call("DELETE", kPartnerBakery + "/partner/branches/" + QString::fromStdString(id),
                        std::nullopt, owner)
                  .status,
              200);
    EXPECT_EQ(calls.call("GET", kPartnerBakery + "/partner", std::nullopt, owner).json["branches"],
              Json::array());

    // Once sent for verification the details are locked, but the step may still be recorded.
    ASSERT_EQ(calls
                  .call("PUT", kPartnerBakery + "/partner",
                        Json{{"legalName", "Olivia's Bakery Ltd"},
                             {"tradingAddress", "1 Market St"},
                             {"repName", "Olivia Owen"},
                             {"repAuthority", true}},
                        owner)
                  .status,
              200);
    // Submitting works now because the PUT above gave the legal name, trading address,
    // representative and authority. The same call on an empty record answers verification_missing.
    // No branch is needed, as the only one has just been removed.
    const Answer submitted = calls.call("POST", kPartnerBakery + "/partner/submit", std::nullopt, owner);
    ASSERT_EQ(submitted.status, 200) << submitted.body.constData();
    EXPECT_EQ(submitted.json["profile"]["state"], "submitted");
    // The body has a postcode, so the lock is what refuses it and not a missing field.
    EXPECT_EQ(errorCode(calls.call("POST", kPartnerBakery + "/partner/branches",
                                   Json{{"postcode", "NN1 2BB"}}, owner)),
              "partner_locked");
    EXPECT_EQ(errorCode(calls.call("PUT", kPartnerBakery + "/partner", Json{{"repName", "X"}}, owner)),
              "partner_locked");
    // The same route that refused repName takes a step, so the lock goes by field and not by
    // route.
    EXPECT_EQ(calls.call("PUT", kPartnerBakery + "/partner", Json{{"step", "agreement"}}, owner).status, 200);
}

TEST(CloudStandinPartner, AcceptingKeepsASignedCopyWithItsDigestAndOpensPayments) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // The current version's id has to be read first, because accepting must name it: another id,
    // such as agr_old in the refusal table, answers agreement_changed. The text is kept for
    // comparison with the signed copy.
    const Json before = calls.call("GET", kPartnerBakery + "/partner/agreement", std::nullopt, owner).json;
    EXPECT_EQ(before["needed"], true);
    const std::string version = before["current"]["id"].get<std::string>();
    const Answer accepted = calls.call("POST", kPartnerBakery + "/partner/agreement/accept",
                                       Json{{"versionId", version},
                                            {"name", " Olivia Owen "},
                                            {"role", "Director"},
                                            {"authority", true},
                                            {"agree", true}},
                                       owner);
    ASSERT_EQ(accepted.status, 200) << accepted.body.constData();
    // Accepting changes two things in this answer: needed turns false and the signed list gains
    // its one entry, with the spaces around the signatory's name removed.
    const Json after = calls.call("GET", kPartnerBakery + "/partner/agreement", std::nullopt, owner).json;
    EXPECT_EQ(after["needed"], false);
    ASSERT_EQ(after["signed"].size(), 1u);
    EXPECT_EQ(after["signed"][0]["signatoryName"], "Olivia Owen");
    // This id is used twice below: the bakery can fetch the copy with it, while the cafe gets 404
    // although the same owner asks.
    const QString signedId = QString::fromStdString(after["signed"][0]["id"].get<std::string>());
    const Json copy =
        calls.call("GET", kPartnerBakery + "/partner/agreement/" + signedId, std::nullopt, owner)
            .json["signed"];
    // The signed copy holds the full text as it was offered before accepting, not just a reference
    // to a version.
    EXPECT_EQ(copy["text"], before["text"]);
    EXPECT_EQ(copy["signatoryRole"], "Director");
    // The time is compared between the list and the copy, since a fixed value could not be
    // expected of it.
    EXPECT_EQ(copy["acceptedAt"], after["signed"][0]["acceptedAt"]);
    const QString sha = QString::fromStdString(copy["sha256"].get<std::string>());
    // A SHA-256 digest has 256 bits, which makes 64 hexadecimal digits at four bits each. These
    // two checks cover the form, lower case included, and do not compute the digest again.
    EXPECT_EQ(sha.size(), 64);
    EXPECT_FALSE(sha.contains(QRegularExpression(QStringLiteral("[^0-9a-f]"))));
    // Payments open through accepting alone: this test never submits the details, and a fresh
    // record answers false here.
    EXPECT_EQ(calls.call("GET", kPartnerBakery + "/partner", std::nullopt, owner)
                  .json["capabilities"]["paymentsAllowed"],
              true);
    // Another business has signed nothing.
    EXPECT_EQ(
        calls
            .call("GET", QStringLiteral("/api/t/biz_cafe/partner/agreement/") + signedId, std::nullopt, owner)
            .status,
        404);
}

TEST(CloudStandinPartner, OwnershipMatchesTheRepresentativeToTheCompanysOfficers) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    // An empty warnings list does not mean that ownership is confirmed. Before any check it is
    // empty while confirmed is still false, so both have to be read.
    const Json unchecked = calls.call("GET", kPartnerBakery + "/ownership", std::nullopt, owner).json;
    EXPECT_EQ(unchecked["enabled"], true);
    EXPECT_EQ(unchecked["confirmed"], false);
    EXPECT_EQ(unchecked["warnings"], Json::array());

    // The lookup trims the number, stores it in the profile and answers the officers. It has to
    // come before the rechecks, which need officers to compare the representative with.
    const Answer company =
        calls.call("POST", kPartnerBakery + "/partner/company", Json{{"number", " 12345678 "}}, owner);
    ASSERT_EQ(company.status, 200) << company.body.constData();
    EXPECT_EQ(company.json["profile"]["companyNumber"], "12345678");
    EXPECT_EQ(company.json["officers"][0]["name"], "Olivia Owen");
    ASSERT_EQ(calls.call("PUT", kPartnerBakery + "/partner", Json{{"repName", "Someone Else"}}, owner).status,
              200);
    // "Someone Else" is not among the officers, so the check runs, confirms nothing and gives one
    // warning.
    const Json mismatch = calls.call("POST", kPartnerBakery + "/ownership/recheck", std::nullopt, owner).json;
    EXPECT_EQ(mismatch["confirmed"], false);
    EXPECT_EQ(mismatch["warnings"].size(), 1u);

    // Only the case differs from the officer's "Olivia Owen", and that must still count as a
    // match.
    ASSERT_EQ(calls.call("PUT", kPartnerBakery + "/partner", Json{{"repName", "olivia owen"}}, owner).status,
              200);
    const Json matched = calls.call("POST", kPartnerBakery + "/ownership/recheck", std::nullopt, owner).json;
    EXPECT_EQ(matched["confirmed"], true);
    // The earlier warning is gone: a recheck answers afresh and does not add to the last result.
    EXPECT_EQ(matched["warnings"], Json::array());
    // The count takes in the failed recheck as well as the matching one, but not the GET at the
    // start.
    EXPECT_EQ(matched["rechecks"], 2);
}

} // namespace
