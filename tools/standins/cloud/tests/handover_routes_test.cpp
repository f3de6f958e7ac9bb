#include "tools/standins/cloud/tests/standin_calls.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kProofPath = QStringLiteral("/api/t/biz_cafe/driver/proof");

// The defaults describe an accepted proof, so such a row needs just a name and a body. A refused
// row adds its status and the error code expected with it.
struct ProofCase {
    const char* name = "";
    const char* body = "";
    int status = 200;
    // The refusal's code when refused.
    const char* code = "";
};

class CloudStandinHandoverTest : public ::testing::TestWithParam<ProofCase> {
protected:
    Answer proof(const Json& body) {
        // Signs in once per test and keeps the token for later proofs. A test that uses token
        // directly must have called this first, or it would send an empty one.
        if (token.isEmpty())
            token = accessTokenOf(cloud, calls, QStringLiteral("acct_driver"));
        return calls.call("POST", kProofPath, body, token);
    }

    // Has to be declared before calls, which is built from its URL. Members are set up in the
    // order they are declared.
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    QString token;
};

TEST_P(CloudStandinHandoverTest, ChecksEachKindOfProof) {
    const Answer answer = proof(Json::parse(GetParam().body));
    EXPECT_EQ(answer.status, GetParam().status) << answer.body.toStdString();
    if (GetParam().status != 200) {
        EXPECT_EQ(answer.json["error"]["code"], Json(GetParam().code));
    }
    // The control route shows what was really stored, so a refusal that still kept the proof would
    // fail here. The fixture is new for each row, hence one proof or none.
    const Json kept = cloud.control("GET", QStringLiteral("/_standin/driver/proofs"));
    EXPECT_EQ(kept["proofs"].size(), GetParam().status == 200 ? 1u : 0u);
}

// The row names become part of the test names, so they must be unique and use just letters, digits
// and underscores. An order may be a number or a text such as "ord-9". A position may be left out
// of an arrival but not given in part. A missing "app" has its own code, "standin_contract", where
// the other refusals here carry "invalid_request".
INSTANTIATE_TEST_SUITE_P(
    Kinds, CloudStandinHandoverTest,
    ::testing::Values(
        ProofCase{"arrival", R"({"app": 7, "order": 41, "kind": "arrival"})"},
        ProofCase{"arrival_with_position",
                  R"({"app": 7, "order": 41, "kind": "arrival", "lat": 51.5, "lng": -0.1,
                   "accuracy": 8})"},
        ProofCase{"arrival_part_position", R"({"app": 7, "order": 41, "kind": "arrival", "lat": 51.5})", 400,
                  "invalid_request"},
        ProofCase{"pin", R"({"app": 7, "order": 41, "kind": "pin", "pin": "1234", "note": ""})"},
        ProofCase{"pin_without_note", R"({"app": 7, "order": 41, "kind": "pin", "pin": "1234"})", 400,
                  "invalid_request"},
        ProofCase{"pin_not_four_digits",
                  R"({"app": 7, "order": 41, "kind": "pin", "pin": "12a4", "note": ""})", 400,
                  "invalid_request"},
        ProofCase{"contact", R"({"app": 7, "order": "ord-9", "kind": "contact", "method": "doorbell",
                   "result": "No answer"})"},
        ProofCase{"contact_unknown_method", R"({"app": 7, "order": 41, "kind": "contact", "method": "fax"})",
                  400, "invalid_request"},
        ProofCase{"contactless", R"({"app": 7, "order": 41, "kind": "photo", "fix": {"lat": 51.5, "lng": -0.1,
                   "accuracy": 5, "at": "2027-01-02T10:00:00Z"}, "note": "On the step"})"},
        ProofCase{"without_code", R"({"app": 7, "order": 41, "kind": "without_code",
                   "accept_responsibility": true, "handover_note": "Neighbour", "note": ""})"},
        ProofCase{"without_code_unaccepted", R"({"app": 7, "order": 41, "kind": "without_code", "note": ""})",
                  400, "invalid_request"},
        ProofCase{"evidence", R"({"app": 7, "order": 41, "kind": "evidence", "photo": "/9j/4A=="})"},
        ProofCase{"evidence_not_base64", R"({"app": 7, "order": 41, "kind": "evidence", "photo": "%%%"})",
                  400, "invalid_request"},
        ProofCase{"no_app", R"({"order": 41, "kind": "arrival"})", 400, "standin_contract"},
        ProofCase{"unknown_kind", R"({"app": 7, "order": 41, "kind": "teleport"})", 400, "invalid_request"}),
    [](const auto& named) { return std::string(named.param.name); });

// Takes over the helper and members for tests that run once. They have no parameter, so they must
// not call GetParam().
class CloudStandinHandoverControl : public CloudStandinHandoverTest {};

TEST_F(CloudStandinHandoverControl, FailsTheNextUploadsThenRecovers) {
    // The count is used up by the next two uploads, and the third goes through without any further
    // control call. Both failures are counted under "refused" and leave no proof behind.
    cloud.control("POST", QStringLiteral("/_standin/driver/proofs/fail"), Json{{"count", 2}});
    const Json evidence{{"app", 7}, {"order", 41}, {"kind", "evidence"}, {"photo", "/9j/4A=="}};
    EXPECT_EQ(proof(evidence).status, 500);
    EXPECT_EQ(proof(evidence).status, 500);
    EXPECT_EQ(proof(evidence).status, 200);
    const Json kept = cloud.control("GET", QStringLiteral("/_standin/driver/proofs"));
    EXPECT_EQ(kept["refused"], Json(2));
    ASSERT_EQ(kept["proofs"].size(), 1u);
    // The size is that of the decoded photo: eight base64 characters stand for six bytes, less two
    // for the padding, which leaves 4.
    EXPECT_EQ(kept["proofs"][0]["photo_bytes"], Json(4));
}

TEST_F(CloudStandinHandoverControl, AWrongCodeIsRefusedAndAFinishedOrderAnswersProofUsed) {
    // The code belongs to one order of one app in one business, so these three must match what the
    // proofs below send.
    cloud.control("POST", QStringLiteral("/_standin/driver/codes"),
                  Json{{"business", "biz_cafe"}, {"app", 7}, {"order", 41}, {"code", "4821"}});
    const auto pin = [](const char* digits) {
        return Json{{"app", 7}, {"order", 41}, {"kind", "pin"}, {"pin", digits}, {"note", ""}};
    };
    // A wrong code gets 422 and does not use the order up, as the right code is still accepted
    // next. After that success even the right code answers 409.
    const Answer wrong = proof(pin("1111"));
    EXPECT_EQ(wrong.status, 422);
    EXPECT_EQ(wrong.json["error"]["code"], Json("incorrect_pin"));
    EXPECT_EQ(proof(pin("4821")).status, 200);
    const Answer again = proof(pin("4821"));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.json["error"]["code"], Json("proof_used"));

    // The hand-over now shows in the order's evidence, by whom and how.
    const Answer evidence = calls.call("POST", QStringLiteral("/api/t/biz_cafe/delivery-evidence"),
                                       Json{{"app", 7}, {"order", 41}}, token);
    ASSERT_EQ(evidence.status, 200);
    EXPECT_EQ(evidence.json["method"], Json("Customer PIN"));
    EXPECT_TRUE(evidence.json["at"].is_string());
    EXPECT_TRUE(evidence.json["driver"].is_string());
}

} // namespace
