// The partner requests on the cloud stand-in: what reaches it (method, path, body members in order), the
// tenant and ids kept to one path segment, refusals passed on unchanged, and nothing personal in the logs.

#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/tests/standin_client.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::runTask;

namespace {

// Lists the keys in the order the Json object iterates them, which the wire tests compare as an
// order, not as a set. A null, an array or a text gives an empty list instead of a failure.
std::vector<std::string> partnerBodyKeys(const Json& object) {
    std::vector<std::string> keys;
    // is_object() stands first in the condition because key() is only valid on an iterator of an
    // object.
    for (auto entry = object.begin(); object.is_object() && entry != object.end(); ++entry)
        keys.push_back(entry.key());
    return keys;
}

// Every message Qt logs while it lives, debug ones included.
class PartnerLogCapture {
public:
    // The list is static and outlives each capture, so it is emptied here, before the handler goes
    // in; otherwise lines from an earlier capture would be judged again. Qt takes a plain function
    // pointer as its handler, so the lambda can capture nothing and has to reach the list through
    // lines().
    PartnerLogCapture() {
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        lines().clear();
        _previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { lines().append(text); });
    }
    // Hands the message handler back to whoever had it before and empties the filter rules, so
    // that later tests don't run with every debug category on.
    ~PartnerLogCapture() {
        qInstallMessageHandler(_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // A copy would put the handler back a second time when it is destroyed, so there is one owner
    // per capture.
    PartnerLogCapture(const PartnerLogCapture&) = delete;
    PartnerLogCapture& operator=(const PartnerLogCapture&) = delete;

    static QStringList& lines() {
        static QStringList seen;
        return seen;
    }

private:
    // What qInstallMessageHandler returned on construction; the destructor reinstalls it.
    QtMessageHandler _previous = nullptr;
};

class PartnerApiStandin : public StandinClientTest {
protected:
    // A business whose id needs every kind of encoding: a space, a slash, a hash, a query mark, a per cent
    // sign and a letter outside ASCII, beside the marks a URI component keeps.
    static inline const QString oddTenant = QStringLiteral("biz odd/1#?%2F é!*'()");

    // The order matters: the business and the owner's membership must be there before the requests
    // run, and the record of requests is cleared last so that nothing from signing in is counted
    // as a partner request.
    void SetUp() override {
        cloud->seed(
            Json{{"businesses", Json::array({Json{{"id", oddTenant.toStdString()}, {"name", "Odd"}}})},
                 {"memberships", Json::array({Json{{"account", ownerId.toStdString()},
                                                   {"business", oddTenant.toStdString()},
                                                   {"role", "owner"}}})}},
            false);
        owner = signedInApi(ownerId);
        partner = std::make_unique<PartnerApi>(*owner);
        cloud->clearRequests();
    }

    // Runs one request to its end from a test that is not itself a coroutine. An ApiException
    // thrown by the task comes out here, which is what the catch in EachRequestOnTheWire relies
    // on.
    Json run(QCoro::Task<Json> task) { return runTask(std::move(task), std::chrono::seconds(20)); }

    // Declared before partner, which is built on it, so that it is destroyed after partner.
    std::unique_ptr<ControlApi> owner;
    std::unique_ptr<PartnerApi> partner;
};

// Checks partnerTenantPath alone, without a request. Letters, digits and the marks - _ . ! ~ * ' (
// ) stay as they are, and the rest becomes per cent codes of its UTF-8 bytes: "a b/c" gives
// a%20b%2Fc, and the two bytes of é give %C3%A9.
TEST(PartnerApiPaths, TheTenantIsOneUriComponent) {
    const struct {
        const char* tenant;
        const char* path;
    } cases[] = {
        {"biz_bakery", "/api/t/biz_bakery/partner"},
        {"a b/c", "/api/t/a%20b%2Fc/partner"},
        {"keep-_.!~*'()", "/api/t/keep-_.!~*'()/partner"},
        {"x#y?z&w=%", "/api/t/x%23y%3Fz%26w%3D%25/partner"},
        {"caf\xc3\xa9", "/api/t/caf%C3%A9/partner"},
        {"..x", "/api/t/..x/partner"},
    };
    // The tenant is read as UTF-8, since Latin-1 would turn the two bytes of é into two letters;
    // the expected paths are plain ASCII.
    for (const auto& item : cases)
        EXPECT_EQ(partnerTenantPath(QString::fromUtf8(item.tenant), QStringLiteral("/partner")),
                  QString::fromLatin1(item.path))
            << item.tenant;
    // These would reach another route.
    for (const char* tenant : {"", ".", ".."})
        EXPECT_THROW(partnerTenantPath(QString::fromLatin1(tenant), QStringLiteral("/partner")), ApiException)
            << tenant;
}

TEST_F(PartnerApiStandin, EachRequestOnTheWire) {
    // The tenant stands here unencoded because the recorded path is compared in its decoded form.
    // If the slash or the hash had gone out bare, the path would not come back whole.
    const QString base = QStringLiteral("/api/t/") + oddTenant;
    // update() passes these members on in the order they are set here, unlike addBranch() below.
    Json fields = Json::object();
    fields["tradingName"] = "Odd's";
    fields["legalName"] = "Odd Ltd";
    fields["repAuthority"] = true;
    fields["step"] = "identity";
    Json branch = Json::object();
    // The caller's order is not the wire's: the request puts the keys in its own order.
    branch["registrationConfirmed"] = false;
    branch["postcode"] = "NN1 1AA";
    branch["name"] = "Shop";
    branch["fhrsId"] = 42;
    // Absent from the expected keys: addBranch() sends the four members it knows and leaves this
    // one behind.
    branch["other"] = "dropped";
    const struct {
        const char* name;
        // A function rather than a ready task, because a QCoro task starts running as soon as it
        // is made: a table of tasks would send all the requests at once and their records could
        // not be told apart.
        std::function<QCoro::Task<Json>()> call;
        const char* method;
        QString path;
        // The body members in the order sent; null: no body.
        Json body;
    } cases[] = {
        {"load", [&] { return partner->load(oddTenant); }, "GET", base + "/partner", nullptr},
        {"update", [&] { return partner->update(oddTenant, fields); }, "PUT", base + "/partner",
         Json::array({"tradingName", "legalName", "repAuthority", "step"})},
        {"submit", [&] { return partner->submit(oddTenant); }, "POST", base + "/partner/submit", nullptr},
        {"use company", [&] { return partner->useCompany(oddTenant, QStringLiteral("12345678")); }, "POST",
         base + "/partner/company", Json::array({"number"})},
        {"add branch", [&] { return partner->addBranch(oddTenant, branch); }, "POST",
         base + "/partner/branches", Json::array({"name", "postcode", "fhrsId", "registrationConfirmed"})},
        {"agreement", [&] { return partner->agreement(oddTenant); }, "GET", base + "/partner/agreement",
         nullptr},
        {"accept",
         [&] { return partner->acceptAgreement(oddTenant, "Olivia Owen", "Director", "agr_2026_1"); }, "POST",
         base + "/partner/agreement/accept",
         Json::array({"versionId", "name", "role", "authority", "agree"})},
        {"ownership", [&] { return partner->ownership(oddTenant); }, "GET", base + "/ownership", nullptr},
        {"recheck", [&] { return partner->recheckOwnership(oddTenant); }, "POST", base + "/ownership/recheck",
         nullptr},
    };
    for (const auto& item : cases) {
        try {
            run(item.call());
        } catch (const ApiException& refusal) {
            // The submit is refused for what is missing: the request still went out as it should.
            EXPECT_STREQ(item.name, "submit") << refusal.message().toStdString();
        }
        // Looked at right after each call, so that the record holds this row's request and no
        // other.
        const Json sent = onlyRecorded();
        EXPECT_EQ(sent.value("method", std::string()), item.method) << item.name;
        EXPECT_EQ(sent.value("path", std::string()), item.path.toStdString()) << item.name;
        EXPECT_EQ(sent.value("query", Json::object()), Json::object()) << item.name;
        // The record carries a body member even when nothing was sent, as null. Since sent is
        // const, reading sent["body"] depends on that member being there.
        if (item.body.is_null()) {
            EXPECT_TRUE(sent["body"].is_null()) << item.name << ": " << sent["body"].dump();
        } else {
            std::vector<std::string> expected;
            for (const Json& key : item.body)
                expected.push_back(key.get<std::string>());
            EXPECT_EQ(partnerBodyKeys(sent["body"]), expected) << item.name;
        }
    }
}

// The caller passes a tenant, a name, a role and a version; the two true values are added by
// acceptAgreement() itself. The whole body is compared, so an extra member would fail the test
// too.
TEST_F(PartnerApiStandin, AcceptanceAlwaysStatesAuthorityAndAgreement) {
    run(partner->acceptAgreement(oddTenant, "Olivia Owen", "Director", "agr_2026_1"));
    const Json sent = onlyRecorded();
    EXPECT_EQ(sent["body"], (Json{{"versionId", "agr_2026_1"},
                                  {"name", "Olivia Owen"},
                                  {"role", "Director"},
                                  {"authority", true},
                                  {"agree", true}}));
}

TEST_F(PartnerApiStandin, IdsWithMarksStayOneSegmentAndTheSignedCopyIsItsObject) {
    const QString base = QStringLiteral("/api/t/") + oddTenant;
    // The last id is the hardest: its per cent sign must itself be encoded, giving %252F, or one
    // decoding on the other side would turn the id into a slash.
    const struct { const char* id; } ids[] = {{"a/b"}, {"c#d"}, {"e?f=g"}, {"%2F"}};
    for (const auto& item : ids) {
        const QString id = QString::fromLatin1(item.id);
        // The route for one branch answered, not a route further down the path.
        const ApiException missing = standinRefusal(partner->removeBranch(oddTenant, id));
        // The status alone proves little, as an unknown route could answer 404 as well. The
        // sentence about the branch shows which route was reached.
        EXPECT_EQ(missing.status(), 404) << item.id;
        EXPECT_EQ(missing.message(), QStringLiteral("That branch isn't there.")) << item.id;
        EXPECT_EQ(onlyRecorded().value("path", std::string()),
                  (base + "/partner/branches/" + id).toStdString());
        // The same ids on the signed copy's route, recognised again by its own sentence.
        const ApiException noCopy = standinRefusal(partner->signedAgreement(oddTenant, id));
        EXPECT_EQ(noCopy.message(), QStringLiteral("That signed copy isn't there.")) << item.id;
        EXPECT_EQ(onlyRecorded().value("path", std::string()),
                  (base + "/partner/agreement/" + id).toStdString());
    }
    // An empty or dotted id would change the path itself, as ".." names the parent. These are
    // refused as client_error, not answered as a missing branch.
    for (const char* id : {"", ".", ".."})
        EXPECT_EQ(standinRefusal(partner->removeBranch(oddTenant, QString::fromLatin1(id))).code(),
                  QStringLiteral("client_error"))
            << id;

    // A signed copy exists only after an acceptance, and its id is learnt from the agreement
    // answer, so the three calls must run in this order.
    run(partner->acceptAgreement(oddTenant, "Olivia Owen", "Director", "agr_2026_1"));
    const AgreementAnswer agreement = AgreementAnswer::fromJson(run(partner->agreement(oddTenant)));
    ASSERT_EQ(agreement.signedVersions.size(), 1u);
    // signedAgreement() returns the object found under the answer's "signed" member, so
    // signatoryName is read straight from the result.
    const Json copy = run(partner->signedAgreement(oddTenant, agreement.signedVersions[0].id));
    EXPECT_EQ(copy.value("signatoryName", std::string()), "Olivia Owen");
    // A SHA-256 digest is 32 bytes, so 64 characters when written in hexadecimal.
    EXPECT_EQ(SignedCopy::fromJson(copy).sha256.size(), 64);
}

// Takes four different failures through the same ApiException: a refusal for the person, a refusal
// for the input, an answer of the wrong shape, and no answer at all.
TEST_F(PartnerApiStandin, FailuresArriveAsTheCloudsApiException) {
    const QString bakery = QStringLiteral("biz_bakery");
    // The driver belongs to another business.
    auto driver = signedInApi(driverId);
    PartnerApi stranger(*driver);
    const ApiException forbidden = standinRefusal(stranger.load(bakery));
    EXPECT_EQ(forbidden.status(), 403);
    EXPECT_EQ(forbidden.code(), QStringLiteral("forbidden"));

    // The number travels in the body, so its slash can't disturb the path and the service gets to
    // judge it.
    const ApiException refused = standinRefusal(partner->useCompany(bakery, QStringLiteral("12/34")));
    EXPECT_EQ(refused.status(), 400);
    EXPECT_EQ(refused.code(), QStringLiteral("invalid_company_number"));
    EXPECT_EQ(refused.message(), QStringLiteral("That company number doesn't look right."));

    // A signed copy answer without its object is malformed.
    platform::testing::CloudStandin::Fault fault;
    // The fault takes the place of the answer to this one GET, and count 1 uses it up with the
    // first match.
    fault.method = "GET";
    fault.path = QStringLiteral("/api/t/biz_bakery/partner/agreement/sig_1");
    fault.kind = platform::testing::CloudStandin::FaultKind::answer;
    fault.body = R"({"signed":"text"})";
    fault.count = 1;
    cloud->fault(fault);
    const ApiException malformed = standinRefusal(partner->signedAgreement(bakery, QStringLiteral("sig_1")));
    EXPECT_EQ(malformed.code(), SignedIn::invalidAnswer().code());

    // Nothing answers at all: a transport failure with status 0.
    ControlApi gone(QUrl(QStringLiteral("http://127.0.0.1:1")), apiOptions(std::chrono::seconds(2)));
    PartnerApi unreachable(gone);
    EXPECT_EQ(standinRefusal(unreachable.ownership(bakery)).status(), 0);
}

// Sends recognisable values through saving, accepting, reading back and a refusal, then searches
// every captured line for them. The capture has to be there before the first request, or that
// request's lines would be missed.
TEST_F(PartnerApiStandin, LogsHoldNoIdentityVatNumberOrSignature) {
    PartnerLogCapture capture;
    Json identity = Json::object();
    identity["repName"] = "Peregrine Quill";
    identity["repEmail"] = "peregrine.quill@example.test";
    identity["repPhone"] = "+447700900555";
    identity["vatNumber"] = "GB987654321";
    run(partner->update(oddTenant, identity));
    run(partner->acceptAgreement(oddTenant, "Peregrine Quill", "Director", "agr_2026_1"));
    const AgreementAnswer agreement = AgreementAnswer::fromJson(run(partner->agreement(oddTenant)));
    ASSERT_FALSE(agreement.signedVersions.empty());
    const SignedCopy copy =
        SignedCopy::fromJson(run(partner->signedAgreement(oddTenant, agreement.signedVersions[0].id)));
    // An empty text is contained in every line, so an empty digest would make the search below
    // fail for the wrong reason.
    ASSERT_FALSE(copy.sha256.isEmpty());
    // A refusal's path is logged by some layers: it must not carry the secrets either.
    standinRefusal(partner->update(oddTenant, Json{{"repAuthority", "GB987654321"}}));
    for (const QString& line : PartnerLogCapture::lines()) {
        // The phone number is searched without its plus sign and country code, and the e-mail
        // without its @ and domain, so a line that has those marks encoded is still found.
        for (const QString& secret :
             {QStringLiteral("Peregrine"), QStringLiteral("peregrine.quill"), QStringLiteral("7700900555"),
              QStringLiteral("GB987654321"), copy.sha256})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}

} // namespace
