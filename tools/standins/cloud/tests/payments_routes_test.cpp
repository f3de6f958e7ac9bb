#include "tools/standins/cloud/tests/standin_calls.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {
// Named apart: the tests share translation units.
namespace payments_routes_testing {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// Reading this path itself gives the account; the tests append /connect, /dashboard, /website,
// /list and /<payment>/refund to it.
const QString kBakeryPayments = QStringLiteral("/api/t/biz_bakery/payments");

// TLS is switched on over the seeded options because the connect and dashboard links are https
// addresses that page() has to open.
CloudStandin::Options paymentsStandin() {
    CloudStandin::Options options = cloud_standin::testing::seededStandin();
    options.tls = true;
    return options;
}

// A status of 0 means that no HTTP status came back, for example after a failed TLS handshake.
struct ProviderPage {
    int status = 0;
    QString body;
};

class CloudStandinPaymentsTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer call(const char* method, const QString& path, const QString& bearer,
                std::optional<Json> body = std::nullopt) {
        return calls.call(method, path, std::move(body), bearer);
    }
    // Fills in the bakery only where the body names no business, so a test can still aim at
    // another one. The body is taken by value because it is changed here.
    Json control(Json body) {
        if (!body.contains("business"))
            body["business"] = "biz_bakery";
        return cloud.control("POST", QStringLiteral("/_standin/payments"), body);
    }
    // Gives the id of the new payment, which is the path segment its refund needs. An answer
    // without a payment member falls back to a null Json rather than throwing.
    QString recordPayment(qint64 order, qint64 amount, const char* currency = "gbp") {
        const Json made = control(Json{{"order", order}, {"amount", amount}, {"currency", currency}});
        return platform::stringOf(made.value("payment", Json()));
    }

    // Opens a provider page the way a browser would, with no bearer token: whatever the page needs
    // to know is in its URL. A POST therefore sends an empty body, since the pressed button is
    // told apart by the form's own address.
    ProviderPage page(const QByteArray& method, const QUrl& url) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(
            QSslCertificate::fromPath(cloud.dataDir() + QStringLiteral("/tls-certificate.pem")));
        QNetworkRequest request(url);
        request.setSslConfiguration(tls);
        // Qt warns about a POST that has no content type, so it is set even though the body is
        // empty.
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        // The network manager leaves deleting a reply to its caller, so the unique_ptr owns it.
        std::unique_ptr<QNetworkReply> reply(method == "POST" ? browser.post(request, QByteArray())
                                                              : browser.get(request));
        // The reply only advances while the event loop runs, which qWaitFor does for up to 10
        // seconds. A timeout marks the test as failed but still returns whatever has arrived.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10'000));
        ProviderPage answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = QString::fromUtf8(reply->readAll());
        return answer;
    }

    // The address of the form holding the button, on the page's own host.
    static QUrl formOf(const QUrl& pageUrl, const QString& body, const QString& button) {
        // Capture 1 is the form's address and capture 2 the id of its button. The pattern depends
        // on the exact order of attributes and on the button following the form tag directly, so a
        // change to the page's markup must be repeated here.
        static const QRegularExpression forms(QString::fromLatin1(
            R"re(<form method="post" action="([^"]+)"><button type="submit" id="([^"]+)")re"));
        for (auto match = forms.globalMatch(body); match.hasNext();) {
            const QRegularExpressionMatch form = match.next();
            // The address comes out of HTML, where & is written as &amp;, so
            // action="/a?x=1&amp;y=2" becomes /a?x=1&y=2 before it is resolved against the page's
            // own address.
            if (form.captured(2) == button)
                return pageUrl.resolved(
                    QUrl(form.captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"))));
        }
        // An empty QUrl is not valid, which is how callers notice that the button is missing.
        return {};
    }

    QString accountState(const QString& bearer) { return call("GET", kBakeryPayments, bearer).text("state"); }

    CloudStandin cloud{paymentsStandin()};
    StandinCalls calls{cloud.url()};
    QNetworkAccessManager browser;
};

TEST_F(CloudStandinPaymentsTest, MembersReadTheAccountAndOnlyOwnersAndAdminsManageIt) {
    const QString owner = access("acct_owner");
    const QString admin = access("acct_admin");
    const QString viewer = access("acct_viewer");
    const Json mode{{"mode", "yes"}};
    // Rows with the same path show which check comes first: refunding py_none is 403 for a viewer
    // but 404 for the owner, so the role is judged before the payment is looked up.
    const struct {
        const char* method;
        QString path;
        QString bearer;
        std::optional<Json> body;
        int status;
        const char* code;
    } cases[] = {
        {"GET", kBakeryPayments, viewer, {}, 200, ""},
        {"GET", kBakeryPayments, {}, {}, 401, "unauthorized"},
        {"POST", kBakeryPayments + QStringLiteral("/connect"), viewer, {}, 403, "forbidden"},
        {"POST", kBakeryPayments + QStringLiteral("/connect"), admin, {}, 200, ""},
        {"POST", kBakeryPayments + QStringLiteral("/dashboard"), viewer, {}, 403, "forbidden"},
        {"POST", kBakeryPayments + QStringLiteral("/dashboard"), owner, {}, 409, "not_connected"},
        {"GET", kBakeryPayments + QStringLiteral("/website"), viewer, {}, 403, "forbidden"},
        {"PUT", kBakeryPayments + QStringLiteral("/website"), owner, mode, 409, "payments_not_ready"},
        {"GET", kBakeryPayments + QStringLiteral("/list"), viewer, {}, 403, "forbidden"},
        {"GET", kBakeryPayments + QStringLiteral("/list"), admin, {}, 200, ""},
        {"POST", kBakeryPayments + QStringLiteral("/py_none/refund"), viewer, Json::object(), 403,
         "forbidden"},
        {"POST", kBakeryPayments + QStringLiteral("/py_none/refund"), owner, Json::object(), 404,
         "not_found"},
        {"GET", QStringLiteral("/api/t/biz_bakery/market/fees"), viewer, {}, 200, ""},
        {"GET", QStringLiteral("/api/t/biz_bakery/market/links"), viewer, {}, 200, ""},
        {"GET", QStringLiteral("/api/t/biz_cafe/market/links"), admin, {}, 403, "forbidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + (u' ' + c.path).toStdString());
        const Answer answer = call(c.method, c.path, c.bearer, c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code));
    }
    // The account tells each member whether they may manage it, and this must agree with the roles
    // in the table above.
    EXPECT_EQ(call("GET", kBakeryPayments, viewer).json["canManage"], false);
    EXPECT_EQ(call("GET", kBakeryPayments, admin).json["canManage"], true);
}

// The onboarding page asks for no bank details; each of its choices leaves the account in its state, once.
TEST_F(CloudStandinPaymentsTest, EachOnboardingChoiceSetsTheAccountStateOnce) {
    const QString owner = access("acct_owner");
    const struct {
        const char* button;
        // The finish row has to stay last, because the payout and dashboard checks after the loop
        // need a ready account.
        const char* state;
    } cases[] = {{"more", "pending"}, {"restrict", "restricted"}, {"finish", "ready"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Each round needs a link of its own, as the round before has used up both its link and
        // its choice.
        const Answer link = call("POST", kBakeryPayments + QStringLiteral("/connect"), owner);
        ASSERT_EQ(link.status, 200) << link.body.constData();
        const QUrl url(link.text("url"));
        EXPECT_EQ(url.scheme(), "https");
        const ProviderPage onboarding = page("GET", url);
        ASSERT_EQ(onboarding.status, 200);
        EXPECT_FALSE(onboarding.body.contains(QStringLiteral("<input"))) << onboarding.body.toStdString();
        // Only the link is spent by the first load. The forms in the body already fetched still
        // work, so the POST below uses that copy.
        EXPECT_EQ(page("GET", url).status, 404) << "a one-time link";
        const QUrl form = formOf(url, onboarding.body, QLatin1String(c.button));
        ASSERT_TRUE(form.isValid()) << onboarding.body.toStdString();
        EXPECT_EQ(page("POST", form).status, 200);
        EXPECT_EQ(accountState(owner), QLatin1String(c.state));
        // Presses finish on the same page after another choice was made. Were it accepted, the
        // first round would move from pending to ready, which the state check after it would
        // catch.
        EXPECT_EQ(page("POST", formOf(url, onboarding.body, QStringLiteral("finish"))).status, 404)
            << "the page's choice is spent";
        EXPECT_EQ(accountState(owner), QLatin1String(c.state));
    }
    const Answer ready = call("GET", kBakeryPayments, owner);
    EXPECT_EQ(ready.json["payoutTo"]["last4"], "6789");

    const Answer dashboard = call("POST", kBakeryPayments + QStringLiteral("/dashboard"), owner);
    ASSERT_EQ(dashboard.status, 200) << dashboard.body.constData();
    const ProviderPage payouts = page("GET", QUrl(dashboard.text("url")));
    EXPECT_EQ(payouts.status, 200);
    EXPECT_TRUE(payouts.body.contains(QStringLiteral("Payouts and bank details")));
    // The pages are served over TLS only.
    QUrl plain(dashboard.text("url"));
    plain.setScheme(QStringLiteral("http"));
    plain.setPort(QUrl(cloud.url()).port());
    EXPECT_EQ(call("GET", plain.path() + u'?' + plain.query(), owner).status, 404);
}

// The account is laid as ready first, because setting a mode before that answers 409
// payments_not_ready.
TEST_F(CloudStandinPaymentsTest, TheWebsiteModeIsSavedAndReadBack) {
    const QString owner = access("acct_owner");
    control(Json{{"account", Json{{"state", "ready"}}}});
    const QString website = kBakeryPayments + QStringLiteral("/website");
    EXPECT_EQ(call("GET", website, owner).json["modes"], (Json{{"website", ""}}));
    // Each mode is checked in the answer and again in a separate read, which proves it was stored
    // and not just echoed.
    for (const char* mode : {"yes", "only", ""}) {
        SCOPED_TRACE(mode);
        const Answer saved = call("PUT", website, owner, Json{{"mode", mode}});
        ASSERT_EQ(saved.status, 200) << saved.body.constData();
        EXPECT_EQ(saved.json["modes"]["website"], mode);
        EXPECT_EQ(call("GET", website, owner).json["modes"]["website"], mode);
    }
    // Covers an unknown text, a number and a null: a wrong type gets the same 400 invalid_mode as
    // a wrong word.
    for (const Json& bad : {Json("card"), Json(1), Json(nullptr)}) {
        const Answer refused = call("PUT", website, owner, Json{{"mode", bad}});
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.code(), "invalid_mode");
    }
    // The refused writes must leave the last accepted mode in place.
    EXPECT_EQ(call("GET", website, owner).json["modes"]["website"], "");
}

// A refund gives back what is left, once; the balance falls by exactly that.
TEST_F(CloudStandinPaymentsTest, ARefundReturnsTheRestOnceAndTheBalanceFollows) {
    const QString owner = access("acct_owner");
    control(Json{{"account", Json{{"state", "ready"}}}});
    const QString first = recordPayment(42, 1250);
    const QString second = recordPayment(43, 999);
    ASSERT_TRUE(first.startsWith(QStringLiteral("py_")));
    // Both payments count towards the balance: 1250 + 999 = 2249.
    EXPECT_EQ(call("GET", kBakeryPayments, owner).json["balance"]["gbp"], 2249);

    const Answer list = call("GET", kBakeryPayments + QStringLiteral("/list"), owner);
    ASSERT_EQ(list.json["payments"].size(), 2u);
    // The list runs newest first, so order 42, recorded first, is at index 1.
    const Json& listed = list.json["payments"][1];
    EXPECT_EQ(listed["order"], 42);
    EXPECT_EQ(listed["amount"], 1250);
    EXPECT_EQ(listed["status"], "paid");

    const QString refund = kBakeryPayments + u'/' + first + QStringLiteral("/refund");
    // The body names no amount, so all that is left of the payment goes back, here 1250.
    const Answer refunded = call("POST", refund, owner, Json::object());
    ASSERT_EQ(refunded.status, 200) << refunded.body.constData();
    EXPECT_EQ(refunded.json["refunded"], 1250);
    EXPECT_EQ(refunded.json["payment"]["status"], "refunded");
    EXPECT_EQ(refunded.json["payment"]["refunded"], 1250);
    // 2249 - 1250 leaves 999, the second payment alone.
    EXPECT_EQ(call("GET", kBakeryPayments, owner).json["balance"]["gbp"], 999);

    // A repeat is refused with 409 and must not lower the balance a second time, so the balance is
    // read again below.
    const Answer again = call("POST", refund, owner, Json::object());
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.code(), "already_refunded");
    EXPECT_EQ(call("GET", kBakeryPayments, owner).json["balance"]["gbp"], 999);
    // Another business does not reach this one's payments.
    EXPECT_EQ(call("POST", QStringLiteral("/api/t/biz_cafe/payments/") + second + QStringLiteral("/refund"),
                   owner, Json::object())
                  .status,
              404);
}

// Starts from a payment of 1000 of which 400 has already gone back, so the amount refunded by a
// call and the payment's total can be told apart.
TEST_F(CloudStandinPaymentsTest, APaymentPartRefundedElsewhereRefundsOnlyItsRest) {
    const QString owner = access("acct_owner");
    control(Json{{"account", Json{{"state", "ready"}}}});
    const QString part =
        platform::stringOf(control(Json{{"order", 7}, {"amount", 1000}, {"refunded", 400}})["payment"]);
    const QString checked =
        platform::stringOf(control(Json{{"order", 8}, {"amount", 500}, {"status", "pending"}})["payment"]);
    const Answer list = call("GET", kBakeryPayments + QStringLiteral("/list"), owner);
    ASSERT_EQ(list.json["payments"].size(), 2u);
    // Payments are matched by id, so this check does not depend on the order of the list.
    for (const Json& payment : list.json["payments"]) {
        if (payment["id"] == part.toStdString()) {
            EXPECT_EQ(payment["status"], "part_refunded");
            EXPECT_EQ(payment["refunded"], 400);
        } else {
            EXPECT_EQ(payment["status"], "pending");
            EXPECT_EQ(payment["refunded"], 0);
        }
    }
    // (1000 - 400) + 500 = 1100: the part already refunded is left out, and the pending payment is
    // counted.
    EXPECT_EQ(call("GET", kBakeryPayments, owner).json["balance"]["gbp"], 1100);

    const Answer refunded =
        call("POST", kBakeryPayments + u'/' + part + QStringLiteral("/refund"), owner, Json::object());
    ASSERT_EQ(refunded.status, 200) << refunded.body.constData();
    // The outer refunded is what this call gave back, 1000 - 400 = 600; the one inside the payment
    // is the running total, 1000.
    EXPECT_EQ(refunded.json["refunded"], 600);
    EXPECT_EQ(refunded.json["payment"]["refunded"], 1000);
    // 1100 - 600 leaves the 500 of the pending payment.
    EXPECT_EQ(call("GET", kBakeryPayments, owner).json["balance"]["gbp"], 500);
    EXPECT_FALSE(checked.isEmpty());
}

// Each body breaks one rule. The refunded cases mark both ends of the range: with an amount of
// 100, both 101 and -1 are refused.
TEST_F(CloudStandinPaymentsTest, TheControlRouteRefusesBadShapes) {
    const struct {
        const char* name;
        Json body;
    } cases[] = {
        {"no business", Json{{"business", 1}}},
        {"amount zero", Json{{"order", 1}, {"amount", 0}}},
        {"fractional amount", Json{{"order", 1}, {"amount", 1.5}}},
        {"negative order", Json{{"order", -1}, {"amount", 100}}},
        {"long currency", Json{{"order", 1}, {"amount", 100}, {"currency", "pounds"}}},
        {"account not an object", Json{{"account", "ready"}}},
        {"state not a text", Json{{"account", Json{{"state", 3}}}}},
        {"unknown account member", Json{{"account", Json{{"balance", 3}}}}},
        {"drop count too high", Json{{"dropRefundAnswers", 1000}}},
        {"refunded above the amount", Json{{"order", 1}, {"amount", 100}, {"refunded", 101}}},
        {"refunded below 0", Json{{"order", 1}, {"amount", 100}, {"refunded", -1}}},
        {"empty status", Json{{"order", 1}, {"amount", 100}, {"status", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json body = c.body;
        // The first case already has a business member, a number, so it keeps its bad value; the
        // others get the bakery and fail only for their own fault.
        if (!body.contains("business"))
            body["business"] = "biz_bakery";
        // Posts directly and not through control(), because the test needs the status of the
        // refusal. The control route takes no bearer token.
        const Answer answer = calls.call("POST", QStringLiteral("/_standin/payments"), body, {});
        EXPECT_EQ(answer.status, 400) << answer.body.constData();
    }
    const QString owner = access("acct_owner");
    // A refused body must change nothing, so the bakery's account is still in the state it started
    // with.
    EXPECT_EQ(call("GET", kBakeryPayments, owner).json["state"], "none");
}

} // namespace payments_routes_testing
} // namespace
