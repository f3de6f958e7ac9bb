// The account-level agreements and the AI-training consent as the cloud stand-in receives and answers
// them: paths and body order, the readings of odd answers, and the tenant as one path segment.

#include "brenvik_app/src/cloud/account.h"
#include "brenvik_app/src/cloud/agreement_requests.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

// Has to stay equal to the business id seeded in SetUp, or the calls would name a business that
// does not exist.
const QString oddAgreementTenant = QStringLiteral("odd/..id?x#1");

class AgreementRequests : public StandinClientTest {
protected:
    void SetUp() override {
        cloud->seed(Json::parse(R"({
            "accounts": [
                {"id": "acct_outsider", "email": "otto.outsider@example.test", "apps": ["customer"],
                 "appTerms": {"customer": "2026-01-01"}},
                {"id": "acct_behind", "email": "bea.behind@example.test", "apps": ["business"],
                 "appTerms": {"business": "2025-05-01"}},
                {"id": "acct_odd", "email": "odd@example.test"}],
            "businesses": [{"id": "odd/..id?x#1", "slug": "odd-slug", "name": "Odd"}],
            "memberships": [{"account": "acct_odd", "business": "odd/..id?x#1", "role": "owner"}]})"),
                    false);
        cloud->clearRequests();
    }

    // Returns a client whose log starts empty: the sign-in is cleared away, so tests can count
    // requests from zero. The token is copied into the lambda because it must outlive this method.
    std::unique_ptr<ControlApi> apiAs(const QString& account) {
        ControlApi::Options options = apiOptions();
        options.app = QStringLiteral("business");
        auto api = std::make_unique<ControlApi>(cloud->url(), options);
        const QString token = signInAs(*api, account).tokens.accessToken;
        api->tokenSource = [token] { return standinAccessToken(token); };
        cloud->clearRequests();
        return api;
    }

    void answerWith(const QByteArray& method, const QString& path, int status, const QByteArray& body) {
        CloudStandin::Fault fault;
        fault.method = method;
        fault.path = path;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.body = body;
        cloud->fault(fault);
    }
};

TEST_F(AgreementRequests, TheConsentIsReadAndKeptPerBusiness) {
    auto owner = apiAs(ownerId);
    const AiTrainingConsent first = runTask(loadAiTraining(*owner, QStringLiteral("biz_bakery")));
    EXPECT_TRUE(first.allowed);
    EXPECT_TRUE(first.canChange);
    // The result is the consent as the cloud now reports it, not a success flag: false means that
    // training is off.
    EXPECT_FALSE(runTask(saveAiTraining(*owner, QStringLiteral("biz_bakery"), false)));
    // A copy of the log, taken before the consent is read once more below, so it keeps its two
    // entries.
    const Json requests = cloud->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["method"], "GET");
    EXPECT_EQ(requests[0]["path"], "/api/t/biz_bakery/ai-training");
    EXPECT_EQ(requests[1]["method"], "PUT");
    EXPECT_EQ(requests[1]["body"].dump(), R"({"allowed":false})");
    EXPECT_FALSE(runTask(loadAiTraining(*owner, QStringLiteral("biz_bakery"))).allowed);

    // A member reads it but cannot change it: the cloud's sentence comes through.
    auto member = apiAs(QStringLiteral("acct_section"));
    const AiTrainingConsent seen = runTask(loadAiTraining(*member, QStringLiteral("biz_bakery")));
    // The member sees the value the owner saved, which shows that the consent belongs to the
    // business and not to the account.
    EXPECT_FALSE(seen.allowed);
    EXPECT_FALSE(seen.canChange);
    const ApiException refused = standinRefusal(saveAiTraining(*member, QStringLiteral("biz_bakery"), true));
    EXPECT_EQ(refused.status(), 403);
    EXPECT_EQ(refused.message(), QStringLiteral("Only the business's owners and admins can change this."));
}

TEST_F(AgreementRequests, OnlyExactValuesCountInTheConsentsAnswers) {
    auto owner = apiAs(ownerId);
    const QString path = QStringLiteral("/api/t/biz_bakery/ai-training");
    struct Case {
        const char* name;
        QByteArray body;
        bool allowed;
        bool canChange;
    };
    // Only a real JSON boolean counts. Otherwise allowed falls back to true and canChange to
    // false, so {"allowed": "false", "canChange": "true"} reads as allowed and not changeable. A
    // body that is not JSON reads the same as an empty object.
    const std::vector<Case> cases{
        {"nothing", "{}", true, false},
        {"refused and changeable", R"({"allowed": false, "canChange": true})", false, true},
        {"texts instead of flags", R"({"allowed": "false", "canChange": "true"})", true, false},
        {"nulls", R"({"allowed": null, "canChange": null})", true, false},
        {"not JSON", "<html>", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        answerWith("GET", path, 200, c.body);
        const AiTrainingConsent read = runTask(loadAiTraining(*owner, QStringLiteral("biz_bakery")));
        EXPECT_EQ(read.allowed, c.allowed);
        EXPECT_EQ(read.canChange, c.canChange);
        answerWith("PUT", path, 200, c.body);
        // Sends false each time but expects the answer's reading: for the body {} the result is
        // true, by the same fallback as in the GET.
        EXPECT_EQ(runTask(saveAiTraining(*owner, QStringLiteral("biz_bakery"), false)), c.allowed);
    }
    cloud->clearFaults();
    // The fallbacks apply to successful answers. A 500 is raised as an error and not read as
    // consent.
    answerWith("GET", path, 500, R"({"error": {"code": "internal_error", "message": "Something broke."}})");
    EXPECT_EQ(standinRefusal(loadAiTraining(*owner, QStringLiteral("biz_bakery"))).status(), 500);
}

TEST_F(AgreementRequests, TheTenantStaysOnePathSegment) {
    auto odd = apiAs(QStringLiteral("acct_odd"));
    EXPECT_TRUE(runTask(loadAiTraining(*odd, oddAgreementTenant)).canChange);
    EXPECT_FALSE(runTask(saveAiTraining(*odd, oddAgreementTenant, false)));
    const Json requests = cloud->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["path"], "/api/t/odd/..id?x#1/ai-training");
    EXPECT_EQ(requests[1]["path"], "/api/t/odd/..id?x#1/ai-training");
    cloud->clearRequests();
    // An empty or dot segment would alter the route even when escaped, so both calls fail on the
    // client and the log stays empty.
    for (const char* unsafe : {"", ".", ".."}) {
        SCOPED_TRACE(unsafe);
        EXPECT_EQ(standinRefusal(loadAiTraining(*odd, QString::fromLatin1(unsafe))).code(), "client_error");
        EXPECT_EQ(standinRefusal(saveAiTraining(*odd, QString::fromLatin1(unsafe), true)).code(),
                  "client_error");
    }
    EXPECT_TRUE(cloud->requests().empty());
}

TEST_F(AgreementRequests, AgreeingPostsTheTermsThenReadsTheAccountAgain) {
    auto behind = apiAs(QStringLiteral("acct_behind"));
    // Two requests in a fixed order: the POST records the agreement, then the GET fetches the
    // account that is returned. Read the other way round, the account would still carry the seeded
    // 2025-05-01.
    const Account account = runTask(agreeToTerms(*behind));
    ASSERT_TRUE(account.appTerms.has_value());
    EXPECT_EQ(account.appTerms->value(QStringLiteral("business")), std::optional<QString>("2026-10-26"));
    const Json requests = cloud->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["method"], "POST");
    EXPECT_EQ(requests[0]["path"], "/api/me/terms");
    EXPECT_EQ(requests[0]["body"].dump(), R"({"version":"2026-10-26","app":"business"})");
    EXPECT_EQ(requests[1]["method"], "GET");
    EXPECT_EQ(requests[1]["path"], "/api/me");

    // A refused acceptance reads nothing afterwards.
    cloud->clearRequests();
    answerWith("POST", QStringLiteral("/api/me/terms"), 409,
               R"({"error": {"code": "terms_version_mismatch", "message": "These terms have changed."}})");
    EXPECT_EQ(standinRefusal(agreeToTerms(*behind)).code(), "terms_version_mismatch");
    // Just the refused POST. The error ends the task before the account is read again.
    EXPECT_EQ(cloud->requests().size(), 1u);
}

TEST_F(AgreementRequests, JoiningAnswersTheAccountFromItsUserObject) {
    auto outsider = apiAs(QStringLiteral("acct_outsider"));
    const Account joined = runTask(joinBusinessApp(*outsider));
    EXPECT_EQ(joined.id, QStringLiteral("acct_outsider"));
    // The new app is added after the seeded one, and the comparison depends on that order.
    EXPECT_EQ(joined.apps, std::optional<QStringList>(QStringList{"customer", "business"}));
    const Json requests = cloud->requests();
    // A single request: the account comes from the user object in the answer, without the second
    // read that agreeToTerms makes.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"], "/api/me/apps");
    EXPECT_EQ(requests[0]["body"].dump(), R"({"app":"business","terms_version":"2026-10-26"})");

    struct Case {
        const char* name;
        int status;
        QByteArray body;
        QString code;
    };
    // A 200 answer must hold user as an object. A list is refused even when its one entry would
    // do. The 500 keeps the cloud's own code instead of becoming invalid_answer.
    const std::vector<Case> cases{
        {"no user", 200, R"({"ok": true})", "invalid_answer"},
        {"a user that is a text", 200, R"({"user": "acct_outsider"})", "invalid_answer"},
        {"a list of users", 200, R"({"user": [{"id": "acct_outsider"}]})", "invalid_answer"},
        {"not JSON", 200, "<html>", "invalid_answer"},
        {"a failure", 500, R"({"error": {"code": "internal_error", "message": "Broke."}})", "internal_error"},
    };
    // The account has already joined by now, which does not matter because each answer is replaced
    // before the call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cloud->clearFaults();
        answerWith("POST", QStringLiteral("/api/me/apps"), c.status, c.body);
        EXPECT_EQ(standinRefusal(joinBusinessApp(*outsider)).code(), c.code);
    }
}

} // namespace
