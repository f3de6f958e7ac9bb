#include "tools/standins/cloud/tests/standin_calls.h"

#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using cloud_standin::testing::accessTokenOf;
using cloud_standin::testing::Answer;
using cloud_standin::testing::StandinCalls;
using platform::testing::CloudStandin;

// Prefix of the routes scoped to one business; account-wide routes such as
// /api/auth/purchase-browser name the business in the body as "tenant" instead.
const QString kMoneyBakery = QStringLiteral("/api/t/biz_bakery");

// Starts from the shared seeded options and changes only the TLS switch. The fixture uses the
// default, true, because the checkout pages need TLS; the last test passes false to see what
// happens without it.
CloudStandin::Options moneyStandin(bool tls = true) {
    CloudStandin::Options options = cloud_standin::testing::seededStandin();
    options.tls = tls;
    return options;
}

// What a browser gets from a page over TLS, trusting only the certificate the stand-in wrote.
struct PageAnswer {
    // Stays 0 when no HTTP answer arrived, for example after a failed TLS handshake, because the
    // missing reply attribute converts to 0.
    int status = 0;
    QByteArray body;
    // The raw redirect target, filled because page() does not follow redirects; empty when the
    // reply has no such header.
    QByteArray location;
    QByteArray cacheControl;
    // Qt also reports HTTP statuses such as 404 as errors here, so tests that expect a refusal
    // compare the status, and this field is for telling whether the connection itself worked.
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// GoogleTest builds a new object of this class for every TEST_F, so balances, limits, checkouts
// and the moved clock do not carry over from one test to the next.
class CloudStandinMoneyTest : public ::testing::Test {
protected:
    QString access(const char* account) { return accessTokenOf(cloud, calls, QLatin1String(account)); }
    Answer get(const QString& path, const QString& bearer) {
        return calls.call("GET", path, std::nullopt, bearer);
    }
    Answer post(const QString& path, const Json& body, const QString& bearer) {
        return calls.call("POST", path, body, bearer);
    }
    Json control(const char* path, const Json& body) {
        return cloud.control("POST", QLatin1String(path), body);
    }

    // A checkout made through the control prefix, of the bakery.
    QString madeCheckout(const char* kind, const char* item, qint64 amount, const char* currency = "gbp") {
        // The same control path does three jobs, told apart by the body: a business with item and
        // amount makes a checkout, an id with "settle" settles one, and the answer counts alone
        // set how slowly results arrive.
        const Json made = control("/_standin/checkouts", Json{{"business", "biz_bakery"},
                                                              {"kind", kind},
                                                              {"item", item},
                                                              {"amountCents", amount},
                                                              {"currency", currency}});
        return platform::stringOf(made["id"]);
    }
    // Asking is not free of effect: once a checkout is paid, each call uses up one of the
    // configured pending or processing answers. An extra call added to a test that sets those
    // counts shifts the states seen after it. The status check is an EXPECT because the method
    // returns a value, which ASSERT macros do not allow.
    Json result(const QString& id, const QString& bearer) {
        const Answer answer = get(kMoneyBakery + QStringLiteral("/billing/checkout/") + id, bearer);
        EXPECT_EQ(answer.status, 200) << answer.body.constData();
        return answer.json;
    }
    // The words used are "pay", "decline" and "cancel". Settling an already settled checkout
    // raises nothing and changes nothing, whereas an unknown id or word makes control() throw.
    void settle(const QString& id, const char* how) {
        control("/_standin/checkouts", Json{{"id", platform::toStdString(id)}, {"settle", how}});
    }
    // The checkout id at the end of a checkout page address.
    static QString idOf(const QString& url) { return QUrl(url).path().section(u'/', -1); }

    // Fetches one page and waits for it, with a POST carrying an empty body. Any method other than
    // "POST" is sent as a GET.
    PageAnswer page(const QByteArray& method, const QUrl& url) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(
            QSslCertificate::fromPath(cloud.dataDir() + QStringLiteral("/tls-certificate.pem")));
        QNetworkRequest request(url);
        request.setSslConfiguration(tls);
        // Qt would otherwise follow the redirect by itself, and the tests could not see the 302 or
        // read the checkout address from its Location header.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> reply(method == "POST" ? browser.post(request, QByteArray())
                                                              : browser.get(request));
        // qWaitFor keeps the event loop running, which the network access manager needs to make
        // progress; a plain sleep would leave the reply unfinished. After ten seconds the check
        // fails but the method goes on and returns whatever the reply holds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10'000));
        PageAnswer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.location = reply->rawHeader("Location");
        answer.cacheControl = reply->rawHeader("Cache-Control");
        answer.error = reply->error();
        return answer;
    }

    CloudStandin cloud{moneyStandin()};
    StandinCalls calls{cloud.url()};
    QNetworkAccessManager browser;
};

// Nothing is laid over the seeded figures here, so this pins the shapes a client can count on for
// a business without activity: numbers where numbers belong and empty lists instead of missing
// ones.
TEST_F(CloudStandinMoneyTest, ABusinessWithoutFiguresAnswersUsableDefaults) {
    const QString owner = access("acct_owner");
    const qint64 now = cloud.advanceClock(0);
    const QString month = QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString(QStringLiteral("yyyy-MM"));

    const Answer usage = get(kMoneyBakery + QStringLiteral("/billing/usage"), owner);
    ASSERT_EQ(usage.status, 200) << usage.body.constData();
    EXPECT_EQ(usage.text("month"), month);
    EXPECT_TRUE(usage.json["callMinutes"].is_number());
    EXPECT_TRUE(usage.json["extraMinutes"].is_number());

    const Answer report =
        get(kMoneyBakery + QStringLiteral("/billing/usage/report?from=2026-01-01&to=2026-01-31"), owner);
    ASSERT_EQ(report.status, 200) << report.body.constData();
    EXPECT_EQ(report.text("from"), "2026-01-01");
    EXPECT_EQ(report.text("to"), "2026-01-31");
    EXPECT_EQ(report.json["calls"], 0);
    EXPECT_EQ(report.json["callList"], Json::array());

    const Answer purchases = get(kMoneyBakery + QStringLiteral("/billing/purchases"), owner);
    ASSERT_EQ(purchases.status, 200) << purchases.body.constData();
    EXPECT_EQ(purchases.json["purchases"], Json::array());

    const Answer wallet = get(kMoneyBakery + QStringLiteral("/wallet"), owner);
    ASSERT_EQ(wallet.status, 200) << wallet.body.constData();
    // A reference into the named wallet answer, which stays alive to the end of the test; binding
    // it to a temporary answer would leave it dangling.
    const Json& balances = wallet.json["wallet"]["balances"];
    ASSERT_GE(balances.size(), 2u);
    EXPECT_EQ(balances.begin().key(), "tokens");
    EXPECT_EQ(std::next(balances.begin()).key(), "minute_seconds");
    EXPECT_TRUE(wallet.json["wallet"]["revision"].is_number());
    const QDateTime asOf =
        QDateTime::fromString(platform::stringOf(wallet.json["wallet"]["asOf"]), Qt::ISODateWithMs);
    // At or after, not equal: the clock may have moved on between reading now and the wallet
    // request.
    EXPECT_GE(asOf.toMSecsSinceEpoch(), now);
    EXPECT_TRUE(wallet.json["controls"].contains("purchaseLimitPence"));
}

// Owners and admins read; only the owner writes, buys and cancels; the area "billing" asks a fresh
// confirmation where the account's fixture protects it.
TEST_F(CloudStandinMoneyTest, EachRouteChecksTheRoleItself) {
    const QString owner = access("acct_owner");
    const QString admin = access("acct_admin");
    const QString section = access("acct_section");
    const QString viewer = access("acct_viewer");
    const QString driver = access("acct_driver");
    const QString guarded = access("acct_guarded");
    // Made before the table because its id goes into several paths. It belongs to biz_bakery,
    // which is what lets the biz_cafe row expect 404 although the same owner is asking.
    const QString id = madeCheckout("minutes", "100 minutes", 1500);
    const Json limits{
        {"purchaseLimitPence", nullptr}, {"tokenLimit", nullptr}, {"minuteSecondLimit", nullptr}};
    const struct {
        const char* method;
        QString path;
        std::optional<Json> body;
        QString bearer;
        int status;
        const char* code;
    } cases[] = {
        {"GET", kMoneyBakery + QStringLiteral("/billing/usage"), {}, admin, 200, ""},
        {"GET", kMoneyBakery + QStringLiteral("/billing/usage?x=1"), {}, section, 403, "forbidden"},
        {"GET",
         kMoneyBakery + QStringLiteral("/billing/usage/report?from=2026-01-01&to=2026-01-01"),
         {},
         admin,
         200,
         ""},
        {"GET",
         kMoneyBakery + QStringLiteral("/billing/usage/report?from=2026-01-01&to=2026-01-01"),
         {},
         viewer,
         403,
         "forbidden"},
        {"GET", kMoneyBakery + QStringLiteral("/billing/purchases"), {}, admin, 200, ""},
        {"GET", kMoneyBakery + QStringLiteral("/billing/purchases"), {}, driver, 403, "forbidden"},
        {"GET", kMoneyBakery + QStringLiteral("/wallet"), {}, admin, 200, ""},
        {"GET", kMoneyBakery + QStringLiteral("/wallet"), {}, section, 403, "forbidden"},
        {"GET", kMoneyBakery + QStringLiteral("/wallet"), {}, {}, 401, "unauthorized"},
        {"GET", QStringLiteral("/api/t/biz_guarded/wallet"), {}, guarded, 403, "stepup_required"},
        {"GET", kMoneyBakery + QStringLiteral("/billing/checkout/") + id, {}, admin, 200, ""},
        {"GET", kMoneyBakery + QStringLiteral("/billing/checkout/") + id, {}, section, 403, "forbidden"},
        // Another business's checkout is not there for this one.
        {"GET", QStringLiteral("/api/t/biz_cafe/billing/checkout/") + id, {}, owner, 404, "not_found"},
        {"PUT", kMoneyBakery + QStringLiteral("/wallet/controls"), limits, admin, 403, "forbidden"},
        {"PUT", kMoneyBakery + QStringLiteral("/wallet/controls"), limits, owner, 200, ""},
        {"POST", kMoneyBakery + QStringLiteral("/billing/minutes"), Json{{"pack", "minutes_100"}}, admin, 403,
         "forbidden"},
        {"POST", kMoneyBakery + QStringLiteral("/billing/cancel"), Json{{"what", "package"}}, admin, 403,
         "forbidden"},
        {"POST", QStringLiteral("/api/auth/purchase-browser"),
         Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "starter"}}, admin, 403, "forbidden"},
        {"POST", QStringLiteral("/api/auth/purchase-browser"),
         Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "starter"}}, driver, 403, "forbidden"},
        {"POST", QStringLiteral("/api/auth/purchase-browser"),
         Json{{"tenant", "biz_nowhere"}, {"kind", "plan"}, {"plan", "starter"}}, owner, 404, "not_found"},
        {"POST",
         QStringLiteral("/api/auth/purchase-browser"),
         Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "starter"}},
         {},
         401,
         "unauthorized"},
    };
    for (const auto& c : cases) {
        // Names the method and path in any failure, since the checks below share the same source
        // lines for all rows.
        SCOPED_TRACE(c.method + (u' ' + c.path).toStdString());
        const Answer answer = calls.call(c.method, c.path, c.body, c.bearer);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code));
    }
}

// Every row is sent as the owner, who may use all these routes, so a refusal can come only from
// the input and not from the role. The wallet and the purchase list are compared at the end to
// show that no row left a trace.
TEST_F(CloudStandinMoneyTest, BadInputIsRefusedWithTheFieldAndChangesNothing) {
    const QString owner = access("acct_owner");
    const QString report = kMoneyBakery + QStringLiteral("/billing/usage/report");
    const QString controls = kMoneyBakery + QStringLiteral("/wallet/controls");
    const QString buy = QStringLiteral("/api/auth/purchase-browser");
    const Json nulls{
        {"purchaseLimitPence", nullptr}, {"tokenLimit", nullptr}, {"minuteSecondLimit", nullptr}};
    // Copies the complete set of three limits and swaps one value, so limits(-5) sends -5 with two
    // nulls. The other two fields stay valid and present, which pins the refusal on
    // purchaseLimitPence.
    const auto limits = [&nulls](const Json& purchase) {
        Json body = nulls;
        body["purchaseLimitPence"] = purchase;
        return body;
    };
    // The quantity is a Json and not an integer so that rows can send fractions, huge numbers and
    // text, as in 100.5, 1e300 or "100".
    const auto topup = [](const char* asset, const Json& quantity) {
        return Json{{"tenant", "biz_bakery"}, {"kind", "topup"}, {"asset", asset}, {"quantity", quantity}};
    };
    // Ten thousand digits, used as a date, an asset and a checkout id, to show that overlong input
    // gets the same ordinary 400 or 404 as a short wrong value.
    const QString longText(10'000, u'9');
    // A null field means that the error's field is not checked. Where one fault could be blamed on
    // either end, the row fixes which is named: a range running backwards, 2026-02-02 to
    // 2026-02-01, is reported on "from", while 30 February in second place is reported on "to".
    // Leaving out a limit altogether differs from sending a bad one: it gets the code
    // "standin_contract" and not "invalid_request".
    const struct {
        const char* name;
        const char* method;
        QString path;
        std::optional<Json> body;
        int status;
        const char* code;
        const char* field;
    } cases[] = {
        {"report without dates", "GET", report, {}, 400, "invalid_request", "from"},
        {"report without to",
         "GET",
         report + QStringLiteral("?from=2026-01-01"),
         {},
         400,
         "invalid_request",
         "to"},
        {"a month 13",
         "GET",
         report + QStringLiteral("?from=2026-13-01&to=2026-12-01"),
         {},
         400,
         "invalid_request",
         "from"},
        {"an unpadded day",
         "GET",
         report + QStringLiteral("?from=2026-01-1&to=2026-01-02"),
         {},
         400,
         "invalid_request",
         "from"},
        {"30 February",
         "GET",
         report + QStringLiteral("?from=2026-01-01&to=2026-02-30"),
         {},
         400,
         "invalid_request",
         "to"},
        {"from after to",
         "GET",
         report + QStringLiteral("?from=2026-02-02&to=2026-02-01"),
         {},
         400,
         "invalid_request",
         "from"},
        {"a 10 kB date",
         "GET",
         report + QStringLiteral("?from=") + longText + QStringLiteral("&to=2026-01-01"),
         {},
         400,
         "invalid_request",
         "from"},
        {"a negative limit", "PUT", controls, limits(-5), 400, "invalid_request", "purchaseLimitPence"},
        {"a fraction", "PUT", controls, limits(0.29), 400, "invalid_request", "purchaseLimitPence"},
        {"a text limit", "PUT", controls, limits("£5"), 400, "invalid_request", "purchaseLimitPence"},
        {"an absurd limit", "PUT", controls, limits(1e30), 400, "invalid_request", "purchaseLimitPence"},
        {"a limit missing", "PUT", controls, Json{{"purchaseLimitPence", 5}, {"tokenLimit", 5}}, 400,
         "standin_contract", nullptr},
        {"an unknown pack", "POST", kMoneyBakery + QStringLiteral("/billing/minutes"),
         Json{{"pack", "minutes_7"}}, 400, "invalid_pack", "pack"},
        {"a pack that is a number", "POST", kMoneyBakery + QStringLiteral("/billing/minutes"),
         Json{{"pack", 100}}, 400, "invalid_request", "pack"},
        {"an unknown plan", "POST", buy, Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "gold"}},
         400, "invalid_plan", "plan"},
        {"a retired plan", "POST", buy,
         Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "website_legacy"}}, 400, "invalid_plan",
         "plan"},
        {"an unknown kind", "POST", buy, Json{{"tenant", "biz_bakery"}, {"kind", "gift"}}, 400,
         "invalid_request", "kind"},
        {"£2 of AI credit", "POST", buy, topup("tokens", 2), 400, "invalid_request", "quantity"},
        {"a fraction of a pack", "POST", buy, topup("sms_texts", 100.5), 400, "invalid_request", "quantity"},
        {"negative minutes", "POST", buy, topup("minute_seconds", -50), 400, "invalid_request", "quantity"},
        {"absurd texts", "POST", buy, topup("sms_texts", 1e300), 400, "invalid_request", "quantity"},
        {"a quantity as text", "POST", buy, topup("sms_texts", "100"), 400, "invalid_request", "quantity"},
        {"an asset not sold", "POST", buy, topup("plan_days", 1), 400, "invalid_request", "asset"},
        {"a 10 kB asset", "POST", buy, topup(longText.toLatin1().constData(), 1), 400, "invalid_request",
         "asset"},
        {"a cancel of nothing", "POST", kMoneyBakery + QStringLiteral("/billing/cancel"),
         Json{{"what", "everything"}}, 400, "invalid_request", "what"},
        {"a number without its id", "POST", kMoneyBakery + QStringLiteral("/billing/cancel"),
         Json{{"what", "number"}}, 400, "invalid_request", "id"},
        {"an unknown number", "POST", kMoneyBakery + QStringLiteral("/billing/cancel"),
         Json{{"what", "number"}, {"id", "num_x"}}, 404, "not_found", nullptr},
        {"a package that cannot be cancelled", "POST", kMoneyBakery + QStringLiteral("/billing/cancel"),
         Json{{"what", "package"}}, 409, "not_cancellable", nullptr},
        {"an unknown checkout",
         "GET",
         kMoneyBakery + QStringLiteral("/billing/checkout/cs_test_a1b2c3d4"),
         {},
         404,
         "not_found",
         nullptr},
        {"a 10 kB checkout id",
         "GET",
         kMoneyBakery + QStringLiteral("/billing/checkout/") + longText,
         {},
         404,
         "not_found",
         nullptr},
    };
    // Only the balances are kept, as a copy, because the wallet also carries the time "asOf",
    // which can differ between two reads without anything having been bought.
    const Json walletBefore = get(kMoneyBakery + QStringLiteral("/wallet"), owner).json["wallet"]["balances"];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = calls.call(c.method, c.path, c.body, owner);
        EXPECT_EQ(answer.status, c.status) << answer.body.constData();
        EXPECT_EQ(answer.code(), QLatin1String(c.code));
        if (c.field) {
            // The default makes a missing field compare as null against the expected name, so the
            // row fails with a readable message instead of an exception.
            EXPECT_EQ(answer.json["error"].value("field", Json()), c.field);
        }
    }
    EXPECT_EQ(get(kMoneyBakery + QStringLiteral("/wallet"), owner).json["wallet"]["balances"], walletBefore);
    EXPECT_EQ(get(kMoneyBakery + QStringLiteral("/billing/purchases"), owner).json["purchases"],
              Json::array());
}

// Follows one business through two kinds of write, the owner's PUT of limits and the control
// route's figures, and checks that the second leaves the first in place.
TEST_F(CloudStandinMoneyTest, LimitsAreSavedWholeAndTheControlRouteLaysFiguresOver) {
    const QString owner = access("acct_owner");
    const Answer saved = calls.call(
        "PUT", kMoneyBakery + QStringLiteral("/wallet/controls"),
        Json{{"purchaseLimitPence", 2500}, {"tokenLimit", 0}, {"minuteSecondLimit", nullptr}}, owner);
    ASSERT_EQ(saved.status, 200) << saved.body.constData();
    EXPECT_EQ(saved.json["controls"]["purchaseLimitPence"], 2500);
    // Zero and null are different limits and have to come back as sent: 0 stays the number 0, null
    // stays null.
    EXPECT_EQ(saved.json["controls"]["tokenLimit"], 0);
    EXPECT_TRUE(saved.json["controls"]["minuteSecondLimit"].is_null());

    // Balances keep the order given; lists are replaced, objects laid over.
    Json balances = Json::object();
    // Put in ahead of tokens on purpose. The default wallet starts with tokens, so finding
    // sms_texts first later on proves that the given order was used.
    balances["sms_texts"] = Json{{"available", 1}, {"reserved", 0}};
    balances["tokens"] = Json{{"available", 4999}, {"reserved", 0}};
    const Json laid =
        control("/_standin/money", Json{{"business", "biz_bakery"},
                                        {"billing", Json{{"topupsLive", true}}},
                                        {"usage", Json{{"extraMinutes", 12.5}, {"minutesLeft", nullptr}}},
                                        {"report", Json{{"calls", 7}}},
                                        {"wallet", Json{{"balances", balances}}},
                                        {"activity", Json::array()}});
    EXPECT_EQ(laid["billing"]["topupsLive"], true);
    const Json wallet = get(kMoneyBakery + QStringLiteral("/wallet"), owner).json;
    EXPECT_EQ(wallet["wallet"]["balances"].begin().key(), "sms_texts");
    EXPECT_EQ(wallet["activity"], Json::array());
    // The control body had no "controls", so the limit saved by the PUT at the start must still be
    // there.
    EXPECT_EQ(wallet["controls"]["purchaseLimitPence"], 2500);
    const Json usage = get(kMoneyBakery + QStringLiteral("/billing/usage"), owner).json;
    EXPECT_EQ(usage["extraMinutes"], 12.5);
    // A null laid over a figure removes it from the answer: "minutesLeft" is absent, not present
    // with the value null.
    EXPECT_FALSE(usage.contains("minutesLeft"));
    EXPECT_EQ(get(kMoneyBakery + QStringLiteral("/billing/usage/report?from=2026-01-01&to=2026-01-02"), owner)
                  .json["calls"],
              7);
    EXPECT_EQ(get(kMoneyBakery + QStringLiteral("/billing"), owner).json["topupsLive"], true);
    // The other business keeps its own.
    EXPECT_EQ(get(QStringLiteral("/api/t/biz_cafe/wallet"), owner).json["wallet"]["balances"].begin().key(),
              "tokens");

    // One body for each kind of mistake: an unknown business, a number where an object of figures
    // belongs, and an object where the activity list belongs.
    for (const Json& bad : {Json{{"business", "biz_nowhere"}}, Json{{"business", "biz_bakery"}, {"usage", 5}},
                            Json{{"business", "biz_bakery"}, {"activity", Json::object()}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(control("/_standin/money", bad), std::runtime_error);
    }
}

// The subscription, the website and the number are each made cancellable first, as the seeded
// package is not. The package and the number end on different days, the 20th and the 15th, so an
// answer that took the date from the wrong one would be caught.
TEST_F(CloudStandinMoneyTest, CancellingSetsTheEndAndNothingElse) {
    const QString owner = access("acct_owner");
    // Json::array keeps the single object inside a list, which is the shape the "numbers" figure
    // has when it is read back by index.
    const Json numbers = Json::array({Json{
        {"id", "num_1"}, {"number", "+442079460123"}, {"currentPeriodEnd", "2027-01-15T00:00:00.000Z"}}});
    control("/_standin/money",
            Json{{"business", "biz_bakery"},
                 {"billing", Json{{"subscription", Json{{"status", "active"},
                                                        {"cancellable", true},
                                                        {"cancelAtPeriodEnd", false},
                                                        {"currentPeriodEnd", "2027-01-20T00:00:00.000Z"}}},
                                  {"website", Json{{"cancellable", true}}},
                                  {"numbers", numbers}}}});
    const QString cancel = kMoneyBakery + QStringLiteral("/billing/cancel");
    const Answer package = post(cancel, Json{{"what", "package"}}, owner);
    ASSERT_EQ(package.status, 200) << package.body.constData();
    EXPECT_EQ(package.json["ok"], true);
    EXPECT_EQ(package.json["endsAt"], "2027-01-20T00:00:00.000Z");
    // A website without a period end: no "endsAt".
    const Answer website = post(cancel, Json{{"what", "website"}}, owner);
    ASSERT_EQ(website.status, 200) << website.body.constData();
    EXPECT_FALSE(website.json.contains("endsAt"));
    const Answer number = post(cancel, Json{{"what", "number"}, {"id", "num_1"}}, owner);
    ASSERT_EQ(number.status, 200) << number.body.constData();
    EXPECT_EQ(number.json["endsAt"], "2027-01-15T00:00:00.000Z");

    const Json billing = get(kMoneyBakery + QStringLiteral("/billing"), owner).json;
    EXPECT_EQ(billing["subscription"]["cancelAtPeriodEnd"], true);
    // Cancelling marks the end of the period and leaves the subscription running until then, so
    // the status must not have changed along with the flag. The plan's name and the empty purchase
    // list below guard the same rule.
    EXPECT_EQ(billing["subscription"]["status"], "active");
    EXPECT_EQ(billing["website"]["cancelAtPeriodEnd"], true);
    EXPECT_EQ(billing["numbers"][0]["cancelAtPeriodEnd"], true);
    EXPECT_EQ(billing["plan"]["name"], "Growth");
    EXPECT_EQ(get(kMoneyBakery + QStringLiteral("/billing/purchases"), owner).json["purchases"],
              Json::array());
    // The backups add-on is still the backups area's.
    EXPECT_EQ(post(cancel, Json{{"what", "backups"}}, owner).status, 200);
}

// Shows how a client that polls sees a checkout move on. The two counts are the numbers of answers
// given as pending and then as processing after payment, before complete is reached.
TEST_F(CloudStandinMoneyTest, ACheckoutIsPendingThenProcessingThenCompleteAsSet) {
    const QString owner = access("acct_owner");
    control("/_standin/checkouts", Json{{"pendingAnswers", 2}, {"processingAnswers", 1}});
    const QString id = madeCheckout("number", "+44 20 7946 0000", 500);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^cs_test_[A-Za-z0-9]{24}$")).match(id).hasMatch())
        << id.toStdString();
    // Unpaid, it stays pending however often it is asked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(result(id, owner)["state"], "pending");
    settle(id, "pay");
    // With 2 pending and 1 processing answers, calls one and two after payment say pending, the
    // third says processing, and from the fourth on it is complete. The four calls made before
    // payment did not use up any of the count, or the list would start further along.
    const char* expected[] = {"pending", "pending", "processing", "complete", "complete"};
    for (const char* state : expected)
        EXPECT_EQ(result(id, owner)["state"], state);
    const Json done = result(id, owner);
    EXPECT_EQ(done["kind"], "number");
    EXPECT_EQ(done["item"], "+44 20 7946 0000");
    EXPECT_EQ(done["next"], "numbers");

    // A negative count, a fractional count, an unknown id, an unknown settle word and a negative
    // amount; the fourth uses a real id so that only the word "refund" can be at fault.
    for (const Json& bad : {Json{{"pendingAnswers", -1}}, Json{{"processingAnswers", 1.5}},
                            Json{{"id", "cs_test_nothing"}, {"settle", "pay"}},
                            Json{{"id", platform::toStdString(id)}, {"settle", "refund"}},
                            Json{{"business", "biz_bakery"},
                                 {"kind", "minutes"},
                                 {"item", "x"},
                                 {"amountCents", -1},
                                 {"currency", "gbp"}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(control("/_standin/checkouts", bad), std::runtime_error);
    }
}

// Three checkouts are settled in three ways, and the results and the purchase list are compared.
// No answer counts are set here, so the first result after settling already shows the final state.
TEST_F(CloudStandinMoneyTest, DecliningRefundsInItsCurrencyAndCancellingRecordsNothing) {
    const QString owner = access("acct_owner");
    const QString declined = madeCheckout("domain", "bakery.example", 1299, "eur");
    const QString cancelled = madeCheckout("minutes", "100 minutes", 1500);
    const QString paid = madeCheckout("minutes", "500 minutes", 6000);
    settle(declined, "decline");
    settle(cancelled, "cancel");
    settle(paid, "pay");
    // Settled once: a later word changes nothing.
    settle(declined, "pay");
    settle(paid, "decline");

    const Json failed = result(declined, owner);
    EXPECT_EQ(failed["state"], "failed");
    EXPECT_EQ(failed["reason"], "Your card was declined.");
    EXPECT_EQ(failed["refunded"], true);
    EXPECT_EQ(failed["refunded_cents"], 1299);
    EXPECT_EQ(failed["currency"], "eur");
    EXPECT_EQ(result(cancelled, owner)["state"], "cancelled");
    EXPECT_EQ(result(paid, owner)["state"], "complete");

    const Json purchases = get(kMoneyBakery + QStringLiteral("/billing/purchases"), owner).json["purchases"];
    // Two rows from three checkouts, as the cancelled one leaves none. This is an ASSERT because
    // the lines below index into the list.
    ASSERT_EQ(purchases.size(), 2u) << purchases.dump();
    // The newest purchase comes first: the 500 minutes were made and settled last and stand at
    // index 0, and the declined domain follows at index 1.
    EXPECT_EQ(purchases[0]["what"], "500 minutes");
    EXPECT_EQ(purchases[0]["status"], "completed");
    EXPECT_EQ(purchases[0]["amount_cents"], 6000);
    EXPECT_EQ(purchases[0]["references"]["checkout"], platform::toStdString(paid));
    EXPECT_EQ(purchases[1]["status"], "failed");
    EXPECT_EQ(purchases[1]["refunded_cents"], 1299);
    EXPECT_EQ(purchases[1]["currency"], "eur");
    EXPECT_TRUE(purchases[1].contains("refunded_at"));
}

// The usage figures are read before and after, and only the difference is checked, so the test
// does not depend on what the seeded business starts with.
TEST_F(CloudStandinMoneyTest, AMinutePackAddsItsMinutesOnceWhenPaid) {
    const QString owner = access("acct_owner");
    const Json before = get(kMoneyBakery + QStringLiteral("/billing/usage"), owner).json;
    const Answer bought =
        post(kMoneyBakery + QStringLiteral("/billing/minutes"), Json{{"pack", "minutes_100"}}, owner);
    ASSERT_EQ(bought.status, 200) << bought.body.constData();
    const QUrl url(bought.text("url"));
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.host(), "127.0.0.1");
    // The checkout address has to point at the TLS listener, which has its own port, and not at
    // the one that answers the API calls.
    EXPECT_EQ(url.port(), cloud.tlsUrl().port());
    EXPECT_TRUE(url.path().startsWith(QStringLiteral("/pay/checkout/cs_test_")));
    const QString id = idOf(bought.text("url"));
    EXPECT_EQ(result(id, owner)["kind"], "minutes");
    settle(id, "pay");
    // Paying a second time is deliberate: the figures below must rise by 100, not by 200.
    settle(id, "pay");
    const Json after = get(kMoneyBakery + QStringLiteral("/billing/usage"), owner).json;
    // Read as double because minute figures may hold fractions, such as the 12.5 another test lays
    // over.
    EXPECT_EQ(after["extraMinutes"].get<double>(), before["extraMinutes"].get<double>() + 100);
    EXPECT_EQ(after["minutesLeft"].get<double>(), before["minutesLeft"].get<double>() + 100);
    const Json done = result(id, owner);
    EXPECT_EQ(done["state"], "complete");
    EXPECT_EQ(done["item"], "100 minutes");
}

// Each top-up the client offers, at its price, adding exact units with an activity row.
TEST_F(CloudStandinMoneyTest, TopUpsAddExactUnitsAtTheOfferedPrices) {
    const QString owner = access("acct_owner");
    // The meaning of a quantity depends on the asset. For tokens it is pounds: 5 costs 500 pence
    // and adds 5,000,000 units. For minute_seconds it is minutes, while the wallet counts seconds:
    // 50 minutes add 50 * 60 = 3000 units. For sms_texts a unit is one text, and the price per
    // text falls with size, from 7p at 1,000 to 5.5p at 100,000.
    const struct {
        const char* asset;
        qint64 quantity;
        qint64 pence;
        qint64 units;
        const char* item;
    } cases[] = {
        {"tokens", 5, 500, 5'000'000, "£5 AI credit"},
        {"minute_seconds", 50, 1500, 3000, "50 minutes"},
        {"sms_texts", 1000, 7000, 1000, "1,000 texts"},
        {"sms_texts", 100000, 550000, 100000, "100,000 texts"},
    };
    // Running total over the rows, since all of them fall in one month: 500, then 2000, 9000 and
    // 559000 pence.
    qint64 committed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const Json walletBefore = get(kMoneyBakery + QStringLiteral("/wallet"), owner).json;
        // An asset missing from the wallet counts as 0. The fourth row starts from the texts
        // bought by the third, so the check has to be on what was added and not on a fixed
        // balance.
        const qint64 had =
            walletBefore["wallet"]["balances"].value(c.asset, Json::object()).value("available", qint64(0));
        const Answer link = post(
            QStringLiteral("/api/auth/purchase-browser"),
            Json{{"tenant", "biz_bakery"}, {"kind", "topup"}, {"asset", c.asset}, {"quantity", c.quantity}},
            owner);
        ASSERT_EQ(link.status, 200) << link.body.constData();
        // The link is only a first hop: visiting it answers with a redirect to the checkout page,
        // and the checkout's id is the last part of that page's path.
        const PageAnswer hop = page("GET", QUrl(link.text("url")));
        ASSERT_EQ(hop.status, 302) << hop.body.constData();
        const QString id = idOf(QString::fromUtf8(hop.location));
        const Json open = result(id, owner);
        EXPECT_EQ(open["kind"], "wallet_topup");
        EXPECT_EQ(open["item"], c.item);
        settle(id, "pay");
        committed += c.pence;
        const Json wallet = get(kMoneyBakery + QStringLiteral("/wallet"), owner).json;
        EXPECT_EQ(wallet["wallet"]["balances"][c.asset]["available"], had + c.units);
        // The latest activity comes first, so index 0 is the top-up just paid for, even though
        // earlier rows have left entries of their own.
        EXPECT_EQ(wallet["activity"][0]["kind"], "added");
        EXPECT_EQ(wallet["activity"][0]["source"], "purchase");
        EXPECT_EQ(wallet["activity"][0]["units"], c.units);
        EXPECT_EQ(wallet["activity"][0]["asset"], c.asset);
        EXPECT_EQ(wallet["controls"]["purchaseCommittedPence"], committed);
        const Json purchases =
            get(kMoneyBakery + QStringLiteral("/billing/purchases"), owner).json["purchases"];
        EXPECT_EQ(purchases[0]["amount_cents"], c.pence);
    }
}

// Sets a limit of 1000 pence, spends most of it, then asks for one top-up that just fits and one
// that does not.
TEST_F(CloudStandinMoneyTest, TheMonthsPurchaseLimitRefusesATopUpThatWouldPassIt) {
    const QString owner = access("acct_owner");
    ASSERT_EQ(
        calls
            .call("PUT", kMoneyBakery + QStringLiteral("/wallet/controls"),
                  Json{{"purchaseLimitPence", 1000}, {"tokenLimit", nullptr}, {"minuteSecondLimit", nullptr}},
                  owner)
            .status,
        200);
    const auto buy = [&](const char* asset, qint64 quantity) {
        return post(
            QStringLiteral("/api/auth/purchase-browser"),
            Json{{"tenant", "biz_bakery"}, {"kind", "topup"}, {"asset", asset}, {"quantity", quantity}},
            owner);
    };
    // 900p fits; paid, it leaves 100p of the limit.
    const Answer texts = buy("sms_texts", 100);
    ASSERT_EQ(texts.status, 200) << texts.body.constData();
    const QString id = idOf(QString::fromUtf8(page("GET", QUrl(texts.text("url"))).location));
    settle(id, "pay");
    // One pound is 100 pence, and 900 + 100 = 1000 meets the limit exactly, which is allowed. This
    // link is not visited or paid.
    EXPECT_EQ(buy("tokens", 1).status, 200);
    // Five pounds would bring the month to 900 + 500 = 1400 pence, over the 1000 allowed, so it is
    // refused before a link is made.
    const Answer over = buy("tokens", 5);
    EXPECT_EQ(over.status, 409) << over.body.constData();
    EXPECT_EQ(over.code(), "purchase_limit");
    EXPECT_EQ(platform::stringOf(over.json["error"]["message"]),
              "This top-up would go over your monthly purchase limit.");
    // A plan is no top-up: the limit does not hold it back.
    EXPECT_EQ(post(QStringLiteral("/api/auth/purchase-browser"),
                   Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "growth_year"}}, owner)
                  .status,
              200);
    // A new month starts from nothing committed.
    cloud.advanceClock(32 * 24 * 3600);
    // The clock has just jumped 32 days, longer than any month, so a later month has begun
    // whatever the starting day. Signing in again keeps the check from depending on whether the
    // earlier token lasts that long.
    const QString fresh = access("acct_owner");
    EXPECT_EQ(get(kMoneyBakery + QStringLiteral("/wallet"), fresh).json["controls"]["purchaseCommittedPence"],
              0);
}

TEST_F(CloudStandinMoneyTest, TheCheckoutPageIsServedOverTlsAndPaysOnce) {
    const QString owner = access("acct_owner");
    // Sets known starting figures so that the totals after the purchase are exact: 0 + 500 extra
    // minutes and 10 + 500 = 510 minutes left.
    control("/_standin/money",
            Json{{"business", "biz_bakery"}, {"usage", Json{{"extraMinutes", 0}, {"minutesLeft", 10}}}});
    const Answer bought =
        post(kMoneyBakery + QStringLiteral("/billing/minutes"), Json{{"pack", "minutes_500"}}, owner);
    ASSERT_EQ(bought.status, 200) << bought.body.constData();
    const QUrl address(bought.text("url"));

    const PageAnswer shown = page("GET", address);
    // Checked ahead of the status, because a certificate that is not accepted shows up as a
    // network error with no HTTP status at all.
    ASSERT_EQ(shown.error, QNetworkReply::NoError) << shown.error;
    ASSERT_EQ(shown.status, 200);
    EXPECT_EQ(shown.cacheControl, "no-store");
    const QString html = QString::fromUtf8(shown.body);
    EXPECT_TRUE(html.contains(QStringLiteral("500 minutes")));
    EXPECT_TRUE(html.contains(QStringLiteral("£60.00")));
    for (const char* action : {"pay", "decline", "cancel"}) {
        // Each button has to post to the page's own path with the action added, the same addresses
        // that the requests below use.
        const QString form = QStringLiteral("action=\"%1/%2\"").arg(address.path(), QLatin1String(action));
        EXPECT_TRUE(html.contains(form)) << action;
    }
    EXPECT_FALSE(html.contains(QStringLiteral("card"), Qt::CaseInsensitive));

    const QUrl pay(address.toString() + QStringLiteral("/pay"));
    const PageAnswer first = page("POST", pay);
    EXPECT_EQ(first.status, 200);
    // A repeated payment is answered as a normal page saying so, not as an error, as after a
    // reload in the browser. The decline that follows also gets a 200, yet the totals, the state
    // and the single purchase show that only the first word counted.
    const PageAnswer second = page("POST", pay);
    EXPECT_EQ(second.status, 200);
    EXPECT_TRUE(QString::fromUtf8(second.body).contains(QStringLiteral("already paid")));
    EXPECT_EQ(page("POST", QUrl(address.toString() + QStringLiteral("/decline"))).status, 200);
    const Json usage = get(kMoneyBakery + QStringLiteral("/billing/usage"), owner).json;
    EXPECT_EQ(usage["extraMinutes"], 500);
    EXPECT_EQ(usage["minutesLeft"], 510);
    EXPECT_EQ(result(idOf(address.toString()), owner)["state"], "complete");
    EXPECT_EQ(get(kMoneyBakery + QStringLiteral("/billing/purchases"), owner).json["purchases"].size(), 1u);

    // Not over plain http, and not for an id that is not there.
    QUrl plain = address;
    plain.setScheme(QStringLiteral("http"));
    plain.setPort(cloud.url().port());
    // calls was built from the plain address, so asking it for the same path reaches the listener
    // without TLS, where the page does not exist.
    EXPECT_EQ(calls.raw("GET", plain.path()).status, 404);
    QUrl unknown = address;
    // The id contains markup, so an error page that repeated it as it came would have "<b>" in its
    // body.
    unknown.setPath(QStringLiteral("/pay/checkout/cs_test_<b>"));
    const PageAnswer missing = page("GET", unknown);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.body.contains("<b>"));
}

// Goes the whole way as a browser would, link, redirect, page and pay button, with no control call
// to settle the checkout.
TEST_F(CloudStandinMoneyTest, APlanBoughtInTheBrowserIsInForceOncePaid) {
    const QString owner = access("acct_owner");
    const Answer link =
        post(QStringLiteral("/api/auth/purchase-browser"),
             Json{{"tenant", "olivias-bakery"}, {"kind", "plan"}, {"plan", "starter"}}, owner);
    ASSERT_EQ(link.status, 200) << link.body.constData();
    const QUrl url(link.text("url"));
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.port(), cloud.tlsUrl().port());
    EXPECT_EQ(url.path(), "/pay/purchase");
    const PageAnswer hop = page("GET", url);
    ASSERT_EQ(hop.status, 302) << hop.body.constData();
    EXPECT_EQ(hop.cacheControl, "no-store");
    const QUrl checkoutPage(QString::fromUtf8(hop.location));
    EXPECT_EQ(checkoutPage.port(), cloud.tlsUrl().port());
    EXPECT_TRUE(checkoutPage.path().startsWith(QStringLiteral("/pay/checkout/cs_test_")));
    // One visit spends the link.
    EXPECT_EQ(page("GET", url).status, 404);

    ASSERT_EQ(page("POST", QUrl(checkoutPage.toString() + QStringLiteral("/pay"))).status, 200);
    const Json done = result(idOf(checkoutPage.toString()), owner);
    EXPECT_EQ(done["kind"], "plan");
    EXPECT_EQ(done["state"], "complete");
    const Json billing = get(kMoneyBakery + QStringLiteral("/billing"), owner).json;
    EXPECT_EQ(billing["plan"]["code"], "starter");
    EXPECT_EQ(billing["subscription"]["status"], "active");

    // A link left for more than five minutes is gone; one never made is not there.
    const Answer late = post(QStringLiteral("/api/auth/purchase-browser"),
                             Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "growth"}}, owner);
    ASSERT_EQ(late.status, 200);
    // 301 seconds is one more than five minutes. This link has not been visited before, so the 404
    // comes from its age and not from having been spent.
    cloud.advanceClock(301);
    EXPECT_EQ(page("GET", QUrl(late.text("url"))).status, 404);
    QUrl forged = url;
    // Only the query is replaced; the path stays that of a real link, so the token alone decides
    // the answer.
    forged.setQuery(QStringLiteral("token=forged"));
    EXPECT_EQ(page("GET", forged).status, 404);
}

TEST_F(CloudStandinMoneyTest, TheRequestRecordKeepsNoPurchaseLinkToken) {
    const QString owner = access("acct_owner");
    // Empties the record after signing in, so that it holds only the requests made from here on.
    cloud.clearRequests();
    const Answer link =
        post(QStringLiteral("/api/auth/purchase-browser"),
             Json{{"tenant", "biz_bakery"}, {"kind", "topup"}, {"asset", "tokens"}, {"quantity", 1}}, owner);
    ASSERT_EQ(link.status, 200) << link.body.constData();
    const QString token = QUrlQuery(QUrl(link.text("url"))).queryItemValue(QStringLiteral("token"));
    // A link without a token would give an empty string here, and the search below would then say
    // nothing about a real one.
    ASSERT_GE(token.size(), 43);
    // The visit is needed for the test: the token travels in this request's address, which is
    // where it could enter the record.
    ASSERT_EQ(page("GET", QUrl(link.text("url"))).status, 302);
    const std::string record = cloud.requests().dump();
    EXPECT_EQ(record.find(token.toStdString()), std::string::npos);
    // Proves that the visit was recorded at all; without it, the missing token could simply mean
    // an empty record.
    EXPECT_NE(record.find("/pay/purchase"), std::string::npos);
}

TEST(CloudStandinMoneyWithoutTls, MoneyCheckoutsAreUnavailable) {
    CloudStandin cloud{moneyStandin(false)};
    StandinCalls calls{cloud.url()};
    const QString owner = accessTokenOf(cloud, calls, QStringLiteral("acct_owner"));
    const Answer minutes = calls.call("POST", kMoneyBakery + QStringLiteral("/billing/minutes"),
                                      Json{{"pack", "minutes_100"}}, owner);
    EXPECT_EQ(minutes.status, 503) << minutes.body.constData();
    EXPECT_EQ(minutes.code(), "unavailable");
    const Answer browser =
        calls.call("POST", QStringLiteral("/api/auth/purchase-browser"),
                   Json{{"tenant", "biz_bakery"}, {"kind", "plan"}, {"plan", "starter"}}, owner);
    EXPECT_EQ(browser.code(), "unavailable");
    // A checkout made by the control prefix is still settled and answered, without a page.
    const Json made = cloud.control("POST", QStringLiteral("/_standin/checkouts"),
                                    Json{{"business", "biz_bakery"},
                                         {"kind", "minutes"},
                                         {"item", "100 minutes"},
                                         {"amountCents", 1500},
                                         {"currency", "gbp"}});
    // The address is null and not left out, as there is no page to point to; the id is all that
    // the settling and the result below need.
    EXPECT_TRUE(made["url"].is_null());
    cloud.control("POST", QStringLiteral("/_standin/checkouts"), Json{{"id", made["id"]}, {"settle", "pay"}});
    const Answer done = calls.call(
        "GET", kMoneyBakery + QStringLiteral("/billing/checkout/") + platform::stringOf(made["id"]),
        std::nullopt, owner);
    EXPECT_EQ(done.text("state"), "complete");
}

} // namespace
