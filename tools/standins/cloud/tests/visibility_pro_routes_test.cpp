#include "tools/standins/cloud/tests/standin_calls.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <gtest/gtest.h>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

const QString kProBase = QStringLiteral("/api/t/biz_bakery/visibility/pro");

// The request key marks one press of the button: the same key again returns the search already
// made, so a test that wants a new search must pass a new key.
Json proSearchBody(const char* key, const char* name = "Olivia's Bakery") {
    return Json{{"name", name}, {"area", "N1 7GU"}, {"cuisine", "bakery"}, {"request_key", key}};
}

// Follows one search to its end: lookup at 0 seconds, select at 31, running once a place is
// chosen, complete after 61 more. The single free credit is still there while choosing and gone
// after the choice.
TEST(CloudStandinVisibilityPro, ASearchMovesOnByTheClockAndSpendsACreditOnlyWhenTheListingIsChosen) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const Json first = calls.call("GET", kProBase, std::nullopt, owner).json;
    EXPECT_EQ(first["status"], "available");
    EXPECT_EQ(first["free_credits"], 1);
    EXPECT_EQ(first["pack_size"], 3);
    EXPECT_EQ(first["history"], Json::array());
    EXPECT_EQ(first["profile"]["name"], "Olivia's Bakery");

    const Answer started = calls.call("POST", kProBase + QStringLiteral("/searches"),
                                      proSearchBody("1700000000000000-42"), owner);
    // An ASSERT, since the id read from this answer is part of the later select and cancel paths.
    ASSERT_EQ(started.status, 200) << started.body.constData();
    EXPECT_EQ(started.json["state"], "lookup");
    const QString id = started.text("id");
    // The same press sent again is the same search.
    const Answer again = calls.call("POST", kProBase + QStringLiteral("/searches"),
                                    proSearchBody("1700000000000000-42"), owner);
    EXPECT_EQ(again.text("id"), id);
    EXPECT_EQ(calls.call("GET", kProBase, std::nullopt, owner).json["history"].size(), 1u);

    // Only the clock moves here; the next GET already shows the new state, with no request in
    // between to push the search on.
    cloud.advanceClock(31);
    const Json selecting = calls.call("GET", kProBase, std::nullopt, owner).json;
    ASSERT_EQ(selecting["history"][0]["state"], "select");
    EXPECT_EQ(selecting["history"][0]["places"]["candidates"].size(), 2u);
    EXPECT_EQ(selecting["free_credits"], 1);

    const QString select = kProBase + QStringLiteral("/searches/") + id + QStringLiteral("/select");
    // A place that is not among the candidates is refused and leaves the search waiting, so the
    // valid choice after it still works.
    EXPECT_EQ(calls.call("POST", select, Json{{"place_id", "pl_elsewhere"}}, owner).status, 400);
    const Answer chosen = calls.call("POST", select, Json{{"place_id", "pl_main"}}, owner);
    ASSERT_EQ(chosen.status, 200) << chosen.body.constData();
    EXPECT_EQ(chosen.json["state"], "running");
    EXPECT_EQ(chosen.json["places"]["restaurant"]["name"], "Olivia's Bakery");
    // Choosing the same place again conflicts with the running search. That keeps a repeated press
    // from being taken as a second choice.
    EXPECT_EQ(calls.call("POST", select, Json{{"place_id", "pl_main"}}, owner).status, 409);
    // Once chosen, it can no longer be cancelled.
    EXPECT_EQ(calls
                  .call("POST", kProBase + QStringLiteral("/searches/") + id + QStringLiteral("/cancel"),
                        Json::object(), owner)
                  .status,
              409);
    EXPECT_EQ(calls.call("GET", kProBase, std::nullopt, owner).json["free_credits"], 0);

    cloud.advanceClock(61);
    const Json done = calls.call("GET", kProBase, std::nullopt, owner).json["history"][0];
    EXPECT_EQ(done["state"], "complete");
    EXPECT_TRUE(done["checked_at"].is_string());
    EXPECT_EQ(done["result"]["ai"]["gemini"]["answers"].size(), 2u);
    EXPECT_EQ(done["places"]["ranking"].size(), 3u);

    // No credit is left: a new search is refused.
    EXPECT_EQ(calls.call("POST", kProBase + QStringLiteral("/searches"), proSearchBody("1-2"), owner).status,
              402);
}

// A cancelled search disappears from the history instead of staying there with an end state. The
// credit is still 1, because it is spent by choosing a place and this search never got that far.
TEST(CloudStandinVisibilityPro, CancellingWhileChoosingDropsTheSearchAndKeepsTheCredit) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const QString id =
        calls.call("POST", kProBase + QStringLiteral("/searches"), proSearchBody("5-6"), owner).text("id");
    // Moves the search past its lookup, so the cancel arrives while a choice is awaited.
    cloud.advanceClock(31);
    const Answer cancelled =
        calls.call("POST", kProBase + QStringLiteral("/searches/") + id + QStringLiteral("/cancel"),
                   Json::object(), owner);
    ASSERT_EQ(cancelled.status, 200) << cancelled.body.constData();
    const Json status = calls.call("GET", kProBase, std::nullopt, owner).json;
    EXPECT_EQ(status["history"], Json::array());
    EXPECT_EQ(status["free_credits"], 1);
    // Another business's search, or an unknown id, is not found.
    EXPECT_EQ(
        calls
            .call("POST",
                  QStringLiteral("/api/t/biz_cafe/visibility/pro/searches/") + id + QStringLiteral("/cancel"),
                  Json::object(), owner)
            .status,
        404);
}

// None of the refused requests may leave a trace: the history read at the end must still be an
// empty array.
TEST(CloudStandinVisibilityPro, BadInputIsRefusedAndNothingIsKept) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const std::string longName(201, 'a');
    // Each row breaks one rule: a blank name, a name of 201 characters, no cuisine, a key without
    // its dash, a key with text after its digits, and a name that is a number.
    const Json cases[] = {
        Json{{"name", "  "}, {"area", "N1"}, {"cuisine", "x"}, {"request_key", "1-2"}},
        Json{{"name", longName}, {"area", "N1"}, {"cuisine", "x"}, {"request_key", "1-2"}},
        Json{{"name", "A"}, {"area", "N1"}, {"request_key", "1-2"}},
        Json{{"name", "A"}, {"area", "N1"}, {"cuisine", "x"}, {"request_key", "12"}},
        Json{{"name", "A"}, {"area", "N1"}, {"cuisine", "x"}, {"request_key", "1-2; DROP"}},
        Json{{"name", 5}, {"area", "N1"}, {"cuisine", "x"}, {"request_key", "1-2"}},
    };
    for (const Json& body : cases)
        EXPECT_EQ(calls.call("POST", kProBase + QStringLiteral("/searches"), body, owner).status, 400)
            << body.dump();
    // No search was started, so a well-formed id is as unknown as the odd ones. The path step and
    // the encoded apostrophe (%27) must end in a plain 404 as well.
    for (const char* id : {"ps_999", "../x", "ps_1%27"})
        EXPECT_EQ(
            calls
                .call("POST",
                      kProBase + QStringLiteral("/searches/") + QLatin1String(id) + QStringLiteral("/select"),
                      Json{{"place_id", "pl_main"}}, owner)
                .status,
            404)
            << id;
    EXPECT_EQ(calls.call("POST", QStringLiteral("/api/visibility/pro/notify"), Json{{"email", "nope"}}, owner)
                  .status,
              400);
    // The address is well formed, but no access token is sent, so the answer is 401 and not the
    // 400 given for a bad address.
    EXPECT_EQ(calls
                  .call("POST", QStringLiteral("/api/visibility/pro/notify"),
                        Json{{"email", "olivia.owen@example.test"}}, QString())
                  .status,
              401);
    EXPECT_EQ(calls.call("GET", kProBase, std::nullopt, owner).json["history"], Json::array());
}

TEST(CloudStandinVisibilityPro, TheControlRouteLaysTheStatusAndTheComingSoonStateNamesTheAddress) {
    CloudStandin cloud{cloud_standin::testing::seededStandin()};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    cloud.control(
        "POST", QStringLiteral("/_standin/visibility-pro"),
        Json{{"business", "biz_bakery"},
             {"status", "coming_soon"},
             {"searches", Json::array({Json{{"state", "select"}, {"inputs", {{"name", "Laid"}}}}})}});
    const Json status = calls.call("GET", kProBase, std::nullopt, owner).json;
    EXPECT_EQ(status["status"], "coming_soon");
    EXPECT_EQ(status["email"], "olivia.owen@example.test");
    ASSERT_EQ(status["history"].size(), 1u);
    EXPECT_EQ(status["history"][0]["inputs"]["name"], "Laid");
    EXPECT_TRUE(status["history"][0]["id"].is_string());
    // The free credit is no help here: while the status is coming_soon a new search is a conflict,
    // 409, and not the 402 of an account without credits.
    EXPECT_EQ(calls.call("POST", kProBase + QStringLiteral("/searches"), proSearchBody("3-4"), owner).status,
              409);
    EXPECT_EQ(calls
                  .call("POST", QStringLiteral("/api/visibility/pro/notify"),
                        Json{{"email", "olivia.owen@example.test"}}, owner)
                  .status,
              200);
    // control() reports a refused request by throwing, here because checkout_url is a number and
    // not a string.
    EXPECT_THROW(cloud.control("POST", QStringLiteral("/_standin/visibility-pro"),
                               Json{{"business", "biz_bakery"}, {"checkout_url", 5}}),
                 std::runtime_error);
}

TEST(CloudStandinVisibilityPro, TheCheckoutIsAPaymentPageOverTlsAndPayingAddsAPack) {
    CloudStandin::Options options = cloud_standin::testing::seededStandin();
    options.tls = true;
    CloudStandin cloud{options};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, "acct_owner");
    const Answer checkout = calls.call("POST", kProBase + QStringLiteral("/checkout"), Json::object(), owner);
    ASSERT_EQ(checkout.status, 200) << checkout.body.constData();
    const QUrl page(checkout.text("checkout_url"));
    EXPECT_EQ(page.scheme(), "https");
    EXPECT_EQ(page.host(), "127.0.0.1");
    EXPECT_EQ(page.port(), cloud.tlsUrl().port());
    // acct_section is signed in but may not buy for this business, hence 403 and not 401.
    EXPECT_EQ(calls
                  .call("POST", kProBase + QStringLiteral("/checkout"), Json::object(),
                        accessTokenOf(cloud, calls, "acct_section"))
                  .status,
              403);

    // Paying on the page, as the browser would.
    QNetworkAccessManager browser;
    QNetworkRequest pay(QUrl(page.toString() + QStringLiteral("/pay")));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(
        QSslCertificate::fromPath(cloud.dataDir() + QStringLiteral("/tls-certificate.pem")));
    pay.setSslConfiguration(tls);
    pay.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = browser.post(pay, QByteArray());
    // The reply finishes only while events are processed, which qWaitFor does for up to ten
    // seconds. A plain loop on isFinished() would never end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10'000));
    // If the connection failed there is no status attribute and toInt() gives 0, so the check
    // fails and prints the network error.
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
        << reply->errorString().toStdString();
    reply->deleteLater();
    // One pack adds 3, the pack_size the first test reads. Paid credits are counted apart from the
    // free one.
    EXPECT_EQ(calls.call("GET", kProBase, std::nullopt, owner).json["paid_credits"], 3);
    // Read again: the pack counts once.
    EXPECT_EQ(calls.call("GET", kProBase, std::nullopt, owner).json["paid_credits"], 3);
}

} // namespace
