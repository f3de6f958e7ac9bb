// The business's and the account's smaller request functions against the cloud stand-in: what reaches it
// (method, path, query, body members in order), what the client makes of its answers, refusals passed on
// unchanged, the "business" contract kept, and an authenticator secret that shows up nowhere else.

#include "brenvik_app/src/cloud/tests/standin_client.h"

#include "brenvik_app/src/cloud/business_requests.h"
#include "platform/testing/checkout_paths.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::standin_client;
using platform::testing::runTask;

namespace {

// Turns calls with different answer types into one type, so that they fit in the same table. T
// cannot be deduced from a lambda, so callers spell it out; void works too, because the awaited
// result is simply dropped.
template <typename T>
std::function<QCoro::Task<void>()> ignoringAnswer(std::function<QCoro::Task<T>()> call) {
    // The captured call belongs to the closure and not to the coroutine, so the returned function
    // has to stay alive while its task runs. The tables below hold their functions until the loop
    // is over.
    return [call]() -> QCoro::Task<void> {
        auto running = call();
        co_await std::move(running);
    };
}

// Gives the keys in the order the object iterates them. Anything but an object, such as the null
// of a request without a body, gives an empty list, so two missing bodies compare equal.
std::vector<std::string> businessBodyKeys(const Json& object) {
    std::vector<std::string> keys;
    if (object.is_object()) {
        for (auto entry = object.begin(); entry != object.end(); ++entry)
            keys.push_back(entry.key());
    }
    return keys;
}

class StandinBusinessRequests : public StandinClientTest {
protected:
    // A business whose id holds every character that would break out of its path segment.
    static inline const QString oddTenantId = QStringLiteral("biz/odd? #1&x=%2F");
    static inline const QString bakeryId = QStringLiteral("biz_bakery");

    // The odd business and the owner's membership are seeded before the sign-in, and the request
    // log is emptied last, so that a test starts with a log free of what the set-up sent.
    void SetUp() override {
        cloud->seed(
            Json{{"businesses", Json::array({Json{{"id", oddTenantId.toStdString()}, {"name", "Odd Id"}}})},
                 {"memberships", Json::array({Json{{"account", ownerId.toStdString()},
                                                   {"business", oddTenantId.toStdString()},
                                                   {"role", "owner"}}})}},
            false);
        owner = signedInApi(ownerId);
        cloud->clearRequests();
    }

    std::unique_ptr<ControlApi> owner;
};

// Gives every call the same limit of 20 seconds. The task is moved on because a QCoro task cannot
// be copied.
template <typename T>
T runBusiness(QCoro::Task<T> task) {
    return runTask(std::move(task), std::chrono::seconds(20));
}

} // namespace

TEST_F(StandinBusinessRequests, EachFunctionOnTheWire) {
    ControlApi& api = *owner;
    struct Case {
        const char* name;
        // Held as a function and not as a running task, so building the table sends nothing and
        // each request starts only in its turn of the loop.
        std::function<QCoro::Task<void>()> call;
        const char* method;
        // As the stand-in decoded it.
        QString path;
        Json query;
        // The body members in the order sent; null: no body.
        Json body;
    };
    // The id stands here undecorated because the path is compared after decoding. Sent unescaped,
    // the "?" would end the path at "biz/odd" and push the rest into the query or fragment, and
    // the "%2F" at the end of the id would come back as "/". It has to travel as "%252F" to arrive
    // as written.
    const QString tenantPath = QStringLiteral("/api/t/") + oddTenantId;
    const std::vector<Case> cases = {
        {"site design", ignoringAnswer<SiteDesign>([&] { return siteDesign(api, oddTenantId, 7); }), "GET",
         tenantPath + "/sites/7/design", Json::object(), nullptr},
        {"set site design", ignoringAnswer<void>([&] { return setSiteDesign(api, oddTenantId, 7, 203, 2); }),
         "PUT", tenantPath + "/sites/7/design", Json::object(), Json{{"theme", 203}, {"palette", 2}}},
        {"set site level", ignoringAnswer<void>([&] { return setSiteLevel(api, oddTenantId, 7, 2); }), "PUT",
         tenantPath + "/sites/7/level", Json::object(), Json{{"level", 2}}},
        {"site level", ignoringAnswer<qint64>([&] { return siteLevel(api, oddTenantId, 7); }), "GET",
         tenantPath + "/sites/7/level", Json::object(), nullptr},
        {"refund policy", ignoringAnswer<qint64>([&] { return refundPolicy(api, oddTenantId); }), "GET",
         tenantPath + "/market/refund-policy", Json::object(), nullptr},
        {"set refund policy", ignoringAnswer<qint64>([&] { return setRefundPolicy(api, oddTenantId, 25); }),
         "PUT", tenantPath + "/market/refund-policy", Json::object(), Json{{"preparing_percent", 25}}},
        {"talk with every member", ignoringAnswer<TalkRoom>([&] {
             // The number goes in with a space on either side and is expected without them, so
             // trimming is part of what this case checks. The name is sent as "as", after mode and
             // language.
             return talk(api, oddTenantId, QStringLiteral("Olivia"), QStringLiteral(" +447700900123 "),
                         QStringLiteral("staff"));
         }),
         "POST", tenantPath + "/talk", Json::object(),
         Json{{"mode", "staff"}, {"language", "auto"}, {"as", "Olivia"}, {"callerNumber", "+447700900123"}}},
        {"talk with a blank number", ignoringAnswer<TalkRoom>([&] {
             // A number of blanks only is trimmed to nothing, and the member is then left out
             // rather than sent empty. The absent name is left out in the same way.
             return talk(api, oddTenantId, std::nullopt, QStringLiteral("  "), QStringLiteral("caller"));
         }),
         "POST", tenantPath + "/talk", Json::object(), Json{{"mode", "caller"}, {"language", "auto"}}},
        {"transactions", ignoringAnswer<Transactions>([&] { return platformStatement(api, oddTenantId); }),
         "GET", tenantPath + "/transactions/brenvik", Json::object(), nullptr},
        {"transactions of a mode", ignoringAnswer<Transactions>([&] {
             return platformStatement(api, oddTenantId, QStringLiteral("live&all"));
         }),
         "GET", tenantPath + "/transactions/brenvik", Json{{"mode", "live&all"}}, nullptr},
        {"number hand-overs",
         ignoringAnswer<QMap<QString, Handover>>([&] { return numberHandovers(api, oddTenantId); }), "GET",
         tenantPath + "/handovers/numbers", Json::object(), nullptr},
        {"transfer offers",
         ignoringAnswer<std::vector<BusinessTransfer>>([&] { return transferOffers(api); }), "GET",
         QStringLiteral("/api/me/transfers"), Json::object(), nullptr},
        {"e-mail change", ignoringAnswer<std::optional<EmailChange>>([&] { return emailChange(api); }), "GET",
         QStringLiteral("/api/me/email-change"), Json::object(), nullptr},
        {"authenticator set-up", ignoringAnswer<TotpSetup>([&] { return totpSetup(api); }), "POST",
         QStringLiteral("/api/auth/totp/setup"), Json::object(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runBusiness(c.call());
        const Json seen = onlyRecorded();
        EXPECT_EQ(seen.value("method", std::string()), c.method);
        EXPECT_EQ(seen.value("path", std::string()), c.path.toStdString());
        EXPECT_EQ(seen.value("query", Json::object()), c.query);
        EXPECT_EQ(seen.value("status", 0), 200);
        // A record without a body member falls back to null, which equals the nullptr of the cases
        // that expect no body.
        const Json body = seen.value("body", Json());
        EXPECT_EQ(body, c.body);
        // The keys are compared as lists besides the values, so the order is checked even where
        // equality of two objects does not depend on it.
        EXPECT_EQ(businessBodyKeys(body), businessBodyKeys(c.body));
    }
    EXPECT_FALSE(cloud->output().contains("contract")) << cloud->output().toStdString();
}

TEST_F(StandinBusinessRequests, AnswersReadAsTheClientNeedsThem) {
    ControlApi& api = *owner;
    // A site without a saved design, then with one; the preview pages sit under the business and site.
    const SiteDesign unsaved = runBusiness(siteDesign(api, bakeryId, 7));
    // With nothing saved, the palette reads as 1 while the theme stays empty, so a caller can tell
    // a site without a design from one that has chosen its theme.
    EXPECT_EQ(unsaved.palette, 1);
    EXPECT_FALSE(unsaved.theme);
    QUrl preview = cloud->url();
    preview.setPath(QStringLiteral("/preview/olivias-bakery/7"));
    EXPECT_EQ(unsaved.previewUrl, preview.toString(QUrl::FullyEncoded));
    // Theme and palette get different values, so a mix-up of the two arguments or of the two
    // fields would show in the reads that follow.
    runBusiness(setSiteDesign(api, bakeryId, 7, 2, 3));
    const SiteDesign design = runBusiness(siteDesign(api, bakeryId, 7));
    EXPECT_EQ(design.palette, 3);
    EXPECT_EQ(design.theme, 2);
    EXPECT_EQ(design.previewUrl, unsaved.previewUrl);
    // Another site of the same business keeps its own.
    EXPECT_FALSE(runBusiness(siteDesign(api, bakeryId, 8)).theme);

    // The level starts at 1. After site 7 of the bakery is set to 3, site 8 of the same business
    // and site 7 of another one must both still read 1, which shows that the level is kept by
    // business and site together.
    EXPECT_EQ(runBusiness(siteLevel(api, bakeryId, 7)), 1);
    runBusiness(setSiteLevel(api, bakeryId, 7, 3));
    EXPECT_EQ(runBusiness(siteLevel(api, bakeryId, 7)), 3);
    EXPECT_EQ(runBusiness(siteLevel(api, bakeryId, 8)), 1);
    EXPECT_EQ(runBusiness(siteLevel(api, QStringLiteral("biz_cafe"), 7)), 1);

    EXPECT_EQ(runBusiness(refundPolicy(api, bakeryId)), 50);

    // Room name and address are checked by their beginning and the token only for being there, so
    // the test does not depend on the parts that may differ from call to call.
    const TalkRoom room =
        runBusiness(talk(api, bakeryId, std::nullopt, std::nullopt, QStringLiteral("staff")));
    EXPECT_EQ(room.mode, QStringLiteral("staff"));
    EXPECT_TRUE(room.room.startsWith(QStringLiteral("talk-olivias-bakery-")));
    EXPECT_FALSE(room.token.isEmpty());
    EXPECT_TRUE(room.url.startsWith(QStringLiteral("wss://")));

    const Transactions statement = runBusiness(platformStatement(api, bakeryId));
    EXPECT_TRUE(statement.complete);
    // The count is asserted before the rows are indexed, and further down the optional minimum
    // before it is dereferenced; going on after a failure would read what is not there.
    ASSERT_EQ(statement.rows.size(), 2u);
    // Amount and net differ by 98 (2450 against 2352), so a reader that filled both from the same
    // member would be caught.
    EXPECT_EQ(statement.rows[0].amount, 2450);
    EXPECT_EQ(statement.rows[0].net, 2352);
    EXPECT_EQ(statement.rows[1].order, 102);
    EXPECT_TRUE(statement.vat.charged);
    ASSERT_TRUE(statement.minimum);
    EXPECT_EQ(statement.minimum->charge, 1854);

    const QMap<QString, Handover> handovers = runBusiness(numberHandovers(api, bakeryId));
    ASSERT_EQ(handovers.size(), 1);
    // A reference into the local map, valid because the map is const and lives to the end of the
    // test. first() needs a map that is not empty, which the assertion above ensures.
    const Handover& handover = handovers.first();
    EXPECT_EQ(handovers.firstKey(), QStringLiteral("+447700900123"));
    EXPECT_EQ(handover.status, QStringLiteral("waiting"));
    ASSERT_TRUE(handover.port);
    EXPECT_EQ(handover.port->carrier, QStringLiteral("Twilio"));
    EXPECT_TRUE(handover.port->pinNeeded);

    // No change under way reads as an empty optional, not as an error.
    EXPECT_FALSE(runBusiness(emailChange(api)));
    EXPECT_TRUE(runBusiness(transferOffers(api)).empty());
    // Nobody is offered a business until its owner starts a transfer.
    auto admin = signedInApi(QStringLiteral("acct_admin"));
    EXPECT_TRUE(runBusiness(transferOffers(*admin)).empty());
}

TEST_F(StandinBusinessRequests, RefusalsReachTheCallerUnchanged) {
    auto section = signedInApi(QStringLiteral("acct_section"));
    // A client lives as long as the requests it started.
    auto signedOut = apiAt(cloud->url());
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> call;
        int status;
        const char* code;
    };
    // The pairs separate refusals that are easily confused: an existing business the account does
    // not belong to gives 403, an unknown one 404. Likewise a member without the right gets 403
    // for a level of 2, while the owner gets 400 for a level of 9.
    const std::vector<Case> cases = {
        {"a member may not change the level",
         ignoringAnswer<void>([&] { return setSiteLevel(*section, bakeryId, 7, 2); }), 403, "forbidden"},
        {"not a member",
         ignoringAnswer<qint64>([&] { return refundPolicy(*section, QStringLiteral("biz_cafe")); }), 403,
         "forbidden"},
        {"no such business", ignoringAnswer<Transactions>([&] {
             return platformStatement(*owner, QStringLiteral("biz_nowhere"));
         }),
         404, "not_found"},
        {"a member may not change the design",
         ignoringAnswer<void>([&] { return setSiteDesign(*section, bakeryId, 7, 203, 1); }), 403,
         "forbidden"},
        {"a design the cloud does not know",
         ignoringAnswer<void>([&] { return setSiteDesign(*owner, bakeryId, 7, 150, 1); }), 400,
         "invalid_request"},
        {"a palette the design does not have",
         ignoringAnswer<void>([&] { return setSiteDesign(*owner, bakeryId, 7, 208, 3); }), 400,
         "invalid_request"},
        {"a level the cloud refuses",
         ignoringAnswer<void>([&] { return setSiteLevel(*owner, bakeryId, 7, 9); }), 400, "invalid_request"},
        {"signed out", ignoringAnswer<TotpSetup>([&] { return totpSetup(*signedOut); }), 401, "unauthorized"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A call that succeeds does not fit here: each case has to end in an ApiException, whose
        // status and code are then compared with the table.
        const ApiException refused = standinRefusal(c.call());
        EXPECT_EQ(refused.status(), c.status);
        EXPECT_EQ(refused.code().toStdString(), c.code);
    }
}

TEST_F(StandinBusinessRequests, EveryRouteOfTheBusinessContractIsCalledAndKept) {
    // The plain bakery id is used here on purpose of the matching below: a placeholder stands for
    // one segment without a slash, and the decoded path of the odd id contains one.
    ControlApi& api = *owner;
    runBusiness(siteDesign(api, bakeryId, 1));
    runBusiness(setSiteLevel(api, bakeryId, 1, 2));
    runBusiness(siteLevel(api, bakeryId, 1));
    runBusiness(refundPolicy(api, bakeryId));
    // The setter hands back the percentage from the cloud's answer, so the value just sent is
    // expected in return.
    EXPECT_EQ(runBusiness(setRefundPolicy(api, bakeryId, 25)), 25);
    runBusiness(talk(api, bakeryId, QStringLiteral("Team"), QStringLiteral("+447700900999"),
                     QStringLiteral("staff")));
    runBusiness(platformStatement(api, bakeryId, QStringLiteral("live")));
    runBusiness(numberHandovers(api, bakeryId));
    runBusiness(transferOffers(api));
    runBusiness(emailChange(api));
    runBusiness(totpSetup(api));

    // Method and path are joined into one string, such as "GET /api/me/transfers", and repeated
    // requests fall together in the set. The query is left out, since routes are matched by path
    // alone.
    std::set<std::string> called;
    for (const Json& request : cloud->requests()) {
        called.insert(request.value("method", std::string()) + " " + request.value("path", std::string()));
        EXPECT_EQ(request.value("status", 0), 200) << request.dump();
    }
    // With exceptions off, a file that is missing or is not JSON gives a discarded value, which
    // the assertion below reports as a plain test failure.
    const Json contract = Json::parse(standinFileBytes(platform::testing::sourcePath(QStringLiteral(
                                                           CLOUD_STANDIN_CONTRACTS "/business.json")))
                                          .toStdString(),
                                      nullptr, false);
    ASSERT_TRUE(contract.is_object());
    const Json& routes = contract["requests"];
    // An empty list would let the loop below pass without checking a single route.
    ASSERT_FALSE(routes.empty());
    // Matches a placeholder after escaping, when its braces carry backslashes: "{tenant}" has by
    // then become "\{tenant\}".
    static const QRegularExpression segment(QStringLiteral("\\\\\\{[^/]*\\\\\\}"));
    for (const Json& route : routes) {
        const std::string method = route.value("method", std::string());
        const std::string path = route.value("path", std::string());
        // Escaping comes first, or it would also escape the "[^/]+" put in for each placeholder.
        // For "/api/t/{tenant}/talk" the finished pattern accepts "/api/t/biz_bakery/talk".
        QString pattern = QRegularExpression::escape(QString::fromStdString(path));
        pattern.replace(segment, QStringLiteral("[^/]+"));
        // Both ends are anchored, so a longer path that merely contains the route does not count
        // as a call of it.
        const QRegularExpression made(QStringLiteral("^") + QString::fromStdString(method) +
                                      QStringLiteral(" ") + pattern + QStringLiteral("$"));
        const bool reached = std::any_of(called.begin(), called.end(), [&made](const std::string& request) {
            return made.match(QString::fromStdString(request)).hasMatch();
        });
        EXPECT_TRUE(reached) << "no request function called " << method << " " << path;
    }
}

namespace {

// Every message of every category while it lives, debug ones included.
QStringList& secretWatchLines() {
    // A Qt message handler is a plain function and cannot capture anything, so the lines are kept
    // in a static that handler and test both reach. It outlives a single test, which is why the
    // test clears it first.
    static QStringList lines;
    return lines;
}

// Keeps the text without passing it on, so messages are collected but not printed while this
// handler is installed.
void keepSecretWatchLine(QtMsgType, const QMessageLogContext&, const QString& text) {
    secretWatchLines().append(text);
}

} // namespace

TEST_F(StandinBusinessRequests, TheAuthenticatorSecretGoesOnlyToTheCaller) {
    secretWatchLines().clear();
    // Switches on debug output for the categories, so that a secret written only at that level is
    // caught as well. The rules and the handler have to be in place before the first set-up is
    // requested.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(&keepSecretWatchLine);
    const TotpSetup first = runBusiness(totpSetup(*owner));
    const TotpSetup second = runBusiness(totpSetup(*owner));
    // The former handler and the default rules come back as soon as both set-ups are done; the
    // checks below work on the lines already kept.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    // Made for each set-up, for an authenticator app.
    EXPECT_EQ(first.secret.size(), 32);
    // Both set-ups are for the same account, so equal secrets would mean that the second call was
    // given the first one's secret again.
    EXPECT_NE(first.secret, second.secret);
    EXPECT_TRUE(first.uri.startsWith(QStringLiteral("otpauth://totp/")));
    EXPECT_TRUE(first.uri.contains(QStringLiteral("secret=") + first.secret));

    for (const QString& secret : {first.secret, second.secret}) {
        for (const QString& line : secretWatchLines())
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        // The whole record is searched as one text, so it does not matter which member might hold
        // the secret.
        EXPECT_FALSE(QString::fromStdString(cloud->requests().dump()).contains(secret));
        EXPECT_FALSE(cloud->output().contains(secret.toUtf8()));
    }
}
