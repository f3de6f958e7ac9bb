// The order thread's client against the cloud stand-in: its paths, the client id a retried send keeps, and
// accepting a swap proposal.

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/order_contact/tests/order_contact_fixture.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace brenvik::order_contact_testing {
namespace {

using platform::testing::CloudStandin;

// Kept in step by hand with the fixture's tenant, app 1 and order 42. If it differed from the path
// the client builds, the refusals below would match nothing and the EXPECT_THROW checks would
// fail.
const QString contactMessagesPath = QStringLiteral("/api/t/biz_bakery/orders/1/42/messages");

// Refuses a single POST to the thread and lets the next one through, since count is 1. Queue one
// for each send that should fail; fetches are GETs and are not touched.
CloudStandin::Fault contactRefusal() {
    CloudStandin::Fault fault;
    fault.method = "POST";
    fault.path = contactMessagesPath;
    fault.kind = CloudStandin::FaultKind::answer;
    fault.status = 400;
    fault.count = 1;
    fault.body = R"({"error": {"code": "bad_request", "message": "Not now."}})";
    return fault;
}

// A request without a client_id gives an empty string, which then fails the UUID checks instead of
// throwing here. A recorded request without a body does throw.
std::string contactClientId(const Json& request) {
    return request.at("body").value("client_id", std::string());
}

TEST(OrderContactPaths, EveryIdIsOneEncodedSegmentAndTheTokenIsTheOnlyQuery) {
    // Nothing is sent in this test: the paths are built and compared as strings, so no service has
    // to listen at this address.
    ControlApi api(QUrl(QStringLiteral("http://127.0.0.1:9")));
    const HttpOrderContactApi plain(api, QStringLiteral("biz_cafe"), 12, 7);
    EXPECT_EQ(plain.basePath(), QStringLiteral("/api/t/biz_cafe/orders/12/7/messages"));
    EXPECT_EQ(plain.emailPath(), QStringLiteral("/api/t/biz_cafe/orders/12/7/message-email"));
    EXPECT_EQ(plain.phonePath(), QStringLiteral("/api/t/biz_cafe/orders/12/7/message-phone"));
    EXPECT_FALSE(plain.tokenQuery());

    const HttpOrderContactApi odd(api, QStringLiteral("biz/a?x#"), 1, 0, QStringLiteral("tok en"));
    // The slash, question mark and hash become %2F, %3F and %23, so an odd business id can neither
    // add a path segment nor start a query or fragment.
    EXPECT_EQ(odd.basePath(), QStringLiteral("/api/t/biz%2Fa%3Fx%23/orders/1/0/messages"));
    // The token stays as given, space included; it is not encoded in this map.
    EXPECT_EQ(odd.tokenQuery(), (QMap<QString, QString>{{QStringLiteral("t"), QStringLiteral("tok en")}}));

    // A dot segment would climb out of the business's path: refused before anything is sent.
    const HttpOrderContactApi climbing(api, QStringLiteral(".."), 1, 7);
    EXPECT_THROW(climbing.emailPath(), ApiException);
}

class OrderContactApiTest : public OrderContactTest {};

// Five POSTs leave three messages: a refused send and its retry, a repeat after success, then a
// refused template send and its retry. The refused ones store nothing.
TEST_F(OrderContactApiTest, ARetriedSendKeepsItsClientIdAndTheServiceKeepsOneMessage) {
    readyOwner();
    const auto api = contactApi();
    cloud->fault(contactRefusal());
    EXPECT_THROW(runTask(api->send(QStringLiteral("Ready at six"), std::nullopt)), ApiException);
    runTask(api->send(QStringLiteral("Ready at six"), std::nullopt));
    // After a success the same words are a new message.
    runTask(api->send(QStringLiteral("Ready at six"), std::nullopt));
    // The same words with a template are another send.
    cloud->fault(contactRefusal());
    EXPECT_THROW(runTask(api->send(QStringLiteral("Ready at six"), QStringLiteral("late"))), ApiException);
    runTask(api->send(QStringLiteral("Ready at six"), QStringLiteral("late")));

    // Oldest first, so indexes 0 to 4 follow the calls above: 0 and 1 are one message, 2 is a
    // second, 3 and 4 are the third.
    const std::vector<Json> sends = contactRequests("POST", "/orders/1/42/messages");
    ASSERT_EQ(sends.size(), 5u);
    EXPECT_EQ(contactClientId(sends[0]), contactClientId(sends[1]));
    EXPECT_NE(contactClientId(sends[1]), contactClientId(sends[2]));
    EXPECT_NE(contactClientId(sends[2]), contactClientId(sends[3]));
    EXPECT_EQ(contactClientId(sends[3]), contactClientId(sends[4]));
    for (const Json& sent : sends) {
        const QUuid id = QUuid::fromString(QString::fromStdString(contactClientId(sent)));
        EXPECT_EQ(id.version(), QUuid::Random) << sent.dump();
        // The round trip pins the spelling as well as the value: lower case, with hyphens and
        // without braces. An id that didn't parse would come back as the null UUID and fail.
        EXPECT_EQ(id.toString(QUuid::WithoutBraces).toStdString(), contactClientId(sent));
    }
    // A plain send leaves the key out altogether; a null template would fail here.
    EXPECT_FALSE(sends[0].at("body").contains("template"));
    EXPECT_EQ(sends[4].at("body").value("template", std::string()), "late");
    const Json thread = runTask(api->fetch());
    // An assertion, because the lookups below use operator[] on a const value, which must not be
    // given an index out of range.
    ASSERT_EQ(thread.at("messages").size(), 3u) << thread.dump();
    EXPECT_EQ(thread["messages"][2]["body"], "Your order will be about 10 minutes late. Ready at six");
}

TEST_F(OrderContactApiTest, AReadyMadeMessageWithAnEmptyFieldSendsAnEmptyBody) {
    readyOwner();
    runTask(contactApi()->send(QString(), QStringLiteral("allergies")));
    const std::vector<Json> sends = contactRequests("POST", "/messages");
    ASSERT_EQ(sends.size(), 1u);
    // The fallback "x" tells a missing body from an empty one: the key has to be present and hold
    // "".
    EXPECT_EQ(sends[0].at("body").value("body", std::string("x")), "");
    EXPECT_EQ(sends[0].at("body").value("template", std::string()), "allergies");
}

TEST_F(OrderContactApiTest, AcceptingAProposalAnswersTheStatusAndLinks) {
    readyOwner();
    const qint64 id = proposeSwap(Json{{"checkout_url", "https://pay.example.test/c"}});
    const Json answer = runTask(contactApi()->acceptProposal(id));
    // Compared as a whole, so an extra key in the answer fails as well as a missing one.
    EXPECT_EQ(answer, (Json{{"status", "payment_pending"}, {"checkout_url", "https://pay.example.test/c"}}));
    const std::vector<Json> accepts = contactRequests("POST", "/messages/" + std::to_string(id) + "/accept");
    ASSERT_EQ(accepts.size(), 1u);
    EXPECT_EQ(accepts[0].at("body"), Json::object());
    // The business's client sends no guest token.
    EXPECT_FALSE(accepts[0].at("query").contains("t")) << accepts[0].dump();
}

TEST_F(OrderContactApiTest, AGuestClientCarriesItsTokenOnEveryRequest) {
    readyOwner();
    const auto guest = contactApi(QStringLiteral("guest-token"));
    runTask(guest->fetch());
    runTask(guest->requestPhoneCode());
    const Json requests = cloud->requests();
    // readyOwner() cleared the sign-in's requests, so these two are the fetch and the phone code
    // request.
    ASSERT_EQ(requests.size(), 2u);
    for (const Json& request : requests)
        EXPECT_TRUE(request.at("query").contains("t")) << request.dump();
}

} // namespace
} // namespace brenvik::order_contact_testing
