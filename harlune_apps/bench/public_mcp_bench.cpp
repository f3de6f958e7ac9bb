// A customer's own assistant on a restaurant's public endpoint "/mcp": the menu, the customer's own orders
// among a thousand of the last two days, and a dish's allergens, called through a real server with a
// bearer token got once through the site's OAuth flow, beside the same calls made in process. The
// difference is what the endpoint adds to every request: finding the token (its hash through the grants'
// unique index), reading the customer it stands for and building their tool list. Loopback figures carry
// their median and 99th percentile per round trip. Compare with
// --benchmark_enable_random_interleaving=true --benchmark_repetitions=4, as the engine's endpoints bench.
//
// The endpoint allows a token 120 calls a minute and the token lives an hour: the site's clock moves one
// second per loopback call, and the token is refreshed (outside the timing) before it runs out.

#include "harlune_apps/app_data/customer.h"
#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/bench/bench_site.h"
#include "harlune_apps/bench/kept_alive_client.h"
#include "harlune_apps/public_mcp/customer_tools.h"
#include "harlune_apps/public_mcp/public_routes.h"
#include "platform/http/form_encode.h"
#include "platform/testing/run_task.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using harlune::bench::KeptAliveClient;
using platform::http::FormFields;

// The PKCE pair of RFC 7636, Appendix B.
const QString kVerifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
// The S256 challenge is the unpadded base64url form of the verifier's SHA-256 hash. grant() sends
// this one with the consent request and the verifier with the code, so the two constants must
// change together.
const QString kChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
// Sent unchanged at registration, consent and code exchange. Nothing is fetched from it: send()
// does not follow redirects, and the code is read from the Location header.
const QString kRedirect = QStringLiteral("https://assistant.example/cb");
// Stands both on the customer's record and on their own orders.
const char* const kPhone = "07700 900123";
// Every fourth dish is a pizza, so the menu runs to "Pizza 40" and includes the "Pizza 20" that
// kCalls looks for.
constexpr int kDishes = 40;
// With one in every hundred the customer's own, 1000 orders give 10, the number in the "Found 10 "
// that kCalls expects. Changing either constant means changing that text.
constexpr int kOrders = 1000;
// Every this many orders one is the customer's own.
constexpr int kOwnEvery = 100;

// The field ids are the keys of the records that PublicSite writes. The orders also carry
// "_customer", which is not a field of the layout.
const char* const kLayout = R"j({"name": "Bench Bistro", "summary": "Pizza and pasta in Leeds.",
  "site": {"mcp": "customers", "phone": "0113 496 0000"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [
     {"id": "name", "label": "Dish", "required": true},
     {"id": "price", "label": "Price", "type": "money"},
     {"id": "allergens", "label": "Allergens"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [
     {"id": "name", "label": "Your name", "required": true},
     {"id": "phone", "label": "Phone", "type": "phone", "required": true},
     {"id": "items", "label": "Items", "type": "links", "link": "menu", "qty": true, "required": true},
     {"id": "notes", "label": "Notes", "type": "longtext"},
     {"id": "status", "label": "Status", "type": "choice", "options": ["New", "Cooking", "Done"],
      "manager_only": true}]},
  {"id": "hours", "title": "Opening hours", "kind": "single", "access": "see", "fields": [
     {"id": "opens", "label": "Opens", "type": "time"}, {"id": "closes", "label": "Closes", "type": "time"}]}]})j";

// The status stays 0 when no HTTP answer came, as after a timeout, so every check for a certain
// status fails then too.
struct HttpAnswer {
    int status = 0;
    QByteArray body;
    QByteArray location;
};

// What the flow's answers hold, or why the bench cannot go on.
Json jsonOf(const HttpAnswer& answer, int status, const char* step) {
    // With exceptions turned off, a body that is not JSON parses to a discarded value, which is no
    // object. It therefore ends in the error below, which names the step and shows the first 300
    // bytes of the answer.
    Json parsed = Json::parse(answer.body.toStdString(), nullptr, false);
    if (answer.status != status || !parsed.is_object())
        throw std::runtime_error(std::string(step) + " answered " + std::to_string(answer.status) + ": " +
                                 answer.body.left(300).toStdString());
    return parsed;
}

struct PublicSite : harlune::bench::BenchSite {
    // The site's clock starts at a fixed noon instead of the present, so the orders' times and the
    // token's expiry do not depend on the day of the run. Rows are written and committed first,
    // then the app is opened, the server started and the assistant connected.
    explicit PublicSite(qint64 orders)
        : BenchSite(QDateTime(QDate(2026, 12, 1), QTime(12, 0)).toMSecsSinceEpoch(),
                    QStringLiteral("Bistro")) {
        harlune::bench::RowWriter rows(*db);
        std::vector<qint64> dishes;
        // Counting from 1 puts the dish's number in its name: 20 gives "Pizza 20" at 8.5, 21 gives
        // "Pasta 21" at 9.5.
        for (int each = 1; each <= kDishes; ++each) {
            const std::string name = (each % 4 == 0 ? "Pizza " : "Pasta ") + std::to_string(each);
            dishes.push_back(rows.add(
                "menu", Json{{"name", name}, {"price", 8.5 + each % 5}, {"allergens", "gluten, milk"}}.dump(),
                0));
        }
        // The id is needed at once, because the customer's own orders below point to it.
        customerId = rows.add(
            "_customers",
            Json{{"name", "Cara Díaz"}, {"email", "cara@example.com"}, {"phone", kPhone}, {"v", 1}}.dump(),
            0);
        // Orders of the last two days, newest last; one in every hundred is the customer's, by account and
        // phone, the rest on other numbers.
        const qint64 now = clock.nowMs();
        // 172,800,000 ms. The 64-bit type matters further down, where this is multiplied by up to
        // 1000 before the division.
        const qint64 span = 2LL * 24 * 60 * 60 * 1000;
        for (qint64 each = 1; each <= orders; ++each) {
            const bool own = each % kOwnEvery == 0;
            // Guests get numbers from "07700 910001" to "07700 910999", so none can equal kPhone.
            // The dish index wraps at 40: order 100 takes dishes[20].
            Json order{
                {"name", own ? "Cara Díaz" : "Guest " + std::to_string(each)},
                {"phone", own ? std::string(kPhone) : "07700 9" + std::to_string(10000 + each)},
                {"items", Json::array({Json{{"id", dishes[std::size_t(each % kDishes)]}, {"qty", 1}}})},
                {"status", "New"}};
            if (own)
                order["_customer"] = customerId;
            // Spreads the orders evenly and strictly inside the two days. With 1000 orders the
            // step is about 173 seconds: the first lies that far after the start and the last that
            // far before now.
            rows.add("orders", order.dump(), now - span + span * each / (orders + 1));
        }
        rows.add("hours", R"({"opens":"12:00","closes":"22:00"})", 0);
        rows.commit();
        openApp(kLayout);
        // Takes *data, so openApp() has to come before it.
        server = std::make_unique<harlune::AppServer>(
            *data, QStringLiteral("4321"), QStringLiteral("tool-key"), QString(43, u's'), dir.path(), clock);
        // The public routes are added before the server starts to listen.
        harlune::installPublicMcp(*server);
        // Port 0 takes any free port; url() asks the server for the one it got.
        server->start(0, QHostAddress::LocalHost);
        // Ends a request that stalls for 30 seconds, which also ends the waiting loop in send().
        web.setTransferTimeout(30'000);

        // This record serves twice: grant() makes the session cookie from it, and InProcessCall
        // passes it straight to the tool.
        const std::optional<harlune::Customer> found =
            platform::testing::runTask(server->customers().get(customerId));
        if (!found)
            throw std::runtime_error("the customer's record cannot be read");
        customer = *found;
        // Registration comes first because grant() needs the client id it returns.
        registerAssistant();
        grant();
    }

    QUrl url(const QString& pathAndQuery) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port()) + pathAndQuery);
    }
    // The site's scheme, host and port without a path, in the form a browser sends as its Origin.
    QByteArray origin() const { return url(QString()).toString().toLatin1(); }

    // Makes a blocking call out of Qt's asynchronous one by running a local event loop until the
    // reply finishes. It serves the OAuth steps; the measured calls go through KeptAliveClient.
    HttpAnswer send(const QByteArray& method, const QString& pathAndQuery,
                    const KeptAliveClient::Headers& headers, const QByteArray& body = {}) {
        QNetworkRequest request(url(pathAndQuery));
        // The consent answers with a redirect to the assistant's address. Following it would leave
        // the site and lose the code held in Location.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        QNetworkReply* reply = web.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // If the reply has already finished, its signal has gone by and the loop would never be
        // told to quit.
        if (!reply->isFinished())
            loop.exec();
        HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                          reply->readAll(), reply->rawHeader("Location")};
        // Everything needed has been read into the answer by now. Deletion is left to the event
        // loop, as Qt asks for replies.
        reply->deleteLater();
        return answer;
    }
    HttpAnswer postForm(const QString& path, const FormFields& fields,
                        KeptAliveClient::Headers headers = {}) {
        // The headers are taken by value, so adding the form's type leaves the caller's list
        // alone.
        headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        return send("POST", path, headers, platform::http::formEncode(fields));
    }

    void registerAssistant() {
        const QByteArray body = QByteArray::fromStdString(Json{
            {"client_name", "Bench assistant"},
            {"redirect_uris",
             Json::array({kRedirect.toStdString()})}}.dump());
        // Registration has to answer 201. The client id is the one thing kept, and the consent,
        // code exchange and refresh all send it.
        const Json registered = jsonOf(
            send("POST", QStringLiteral("/oauth/register"), {{"Content-Type", "application/json"}}, body),
            201, "registration");
        clientId = QString::fromStdString(registered.value("client_id", std::string()));
    }

    // The customer's consent on the site's own page, then the code exchanged for tokens.
    void grant() {
        // A session made directly from the customer's record stands in for signing in, so the flow
        // starts at the consent page.
        const QByteArray cookie = "hl_cust=" + server->customers().session(customer).toLatin1();
        // Used twice: as the query that opens the consent page and, with two more fields, as the
        // form that answers it. Both requests thus name the same client, redirect and challenge.
        const FormFields asked{{QStringLiteral("client_id"), clientId},
                               {QStringLiteral("redirect_uri"), kRedirect},
                               {QStringLiteral("response_type"), QStringLiteral("code")},
                               {QStringLiteral("code_challenge"), kChallenge},
                               {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                               {QStringLiteral("state"), QStringLiteral("bench")}};
        const HttpAnswer page =
            send("GET",
                 QStringLiteral("/oauth/authorize?") + QString::fromLatin1(platform::http::formEncode(asked)),
                 {{"Cookie", cookie}});
        // Captures everything up to the closing quote of the hidden field's value. It depends on
        // name standing directly before value in the page's markup.
        static const QRegularExpression csrfField(QStringLiteral("name=\"csrf\" value=\"([^\"]*)\""));
        const QRegularExpressionMatch csrf = csrfField.match(QString::fromUtf8(page.body));
        // A page with status 200 but no csrf field is refused as well, since an error page could
        // look like that.
        if (page.status != 200 || !csrf.hasMatch())
            throw std::runtime_error("no consent page: " + page.body.left(300).toStdString());
        FormFields decision = asked;
        decision.append({QStringLiteral("csrf"), csrf.captured(1)});
        decision.append({QStringLiteral("decision"), QStringLiteral("allow")});
        // Sends the page's csrf value back with the same cookie and the site's own origin, as a
        // browser submitting the form would.
        const HttpAnswer allowed = postForm(QStringLiteral("/oauth/authorize"), decision,
                                            {{"Cookie", cookie}, {"Origin", origin()}});
        // The code arrives as a query parameter of the redirect's target; an error redirect has
        // none, hence the check for an empty code beside the 302.
        const QString code =
            QUrlQuery(QUrl(QString::fromLatin1(allowed.location))).queryItemValue(QStringLiteral("code"));
        if (allowed.status != 302 || code.isEmpty())
            throw std::runtime_error("the consent gave no code: " + allowed.body.left(300).toStdString());
        takeTokens(postForm(QStringLiteral("/oauth/token"),
                            {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                             {QStringLiteral("client_id"), clientId},
                             {QStringLiteral("code"), code},
                             {QStringLiteral("redirect_uri"), kRedirect},
                             {QStringLiteral("code_verifier"), kVerifier}}),
                   "the code exchange");
    }

    void takeTokens(const HttpAnswer& answer, const char* step) {
        // Serves both the first exchange and each refresh. Access token, refresh token, expiry and
        // client are replaced together, so the next refresh uses the newest refresh token.
        const Json tokens = jsonOf(answer, 200, step);
        access = QString::fromStdString(tokens.value("access_token", std::string()));
        refresh = QString::fromStdString(tokens.value("refresh_token", std::string()));
        // expires_in counts seconds and is added on the site's own clock: 3600 moves the expiry
        // 3,600,000 ms ahead.
        expiresAtMs = clock.nowMs() + tokens.value("expires_in", qint64(0)) * 1000;
        // A token with a minute or less left would make post() refresh before every call, so it is
        // refused here.
        if (access.isEmpty() || refresh.isEmpty() || expiresAtMs <= clock.nowMs() + 60'000)
            throw std::runtime_error(std::string(step) + " gave no usable tokens: " + tokens.dump());
        // The bearer header is fixed when the client is made, so a new token needs a new client
        // and with it a new connection.
        client = std::make_unique<KeptAliveClient>(
            server->httpServer->port(),
            KeptAliveClient::Headers{{"Authorization", "Bearer " + access.toLatin1()}});
    }

    // One message to "/mcp" as the customer's assistant. The site's clock moves on a second first, and a
    // token with less than a minute left is refreshed (outside the timing) as an assistant would.
    QByteArray post(benchmark::State& state, const QByteArray& body, std::vector<double>& micros) {
        // One second per call means 60 calls in a minute of the site's time, half of what a token
        // is allowed.
        clock.advance(std::chrono::seconds(1));
        // With a token of 3600 seconds this becomes true at the 3540th call after it was issued,
        // when exactly 60 seconds are left.
        if (clock.nowMs() + 60'000 >= expiresAtMs) {
            state.PauseTiming();
            takeTokens(postForm(QStringLiteral("/oauth/token"),
                                {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                                 {QStringLiteral("client_id"), clientId},
                                 {QStringLiteral("refresh_token"), refresh}}),
                       "the refresh");
            ++refreshes;
            state.ResumeTiming();
        }
        // Started after any refresh, so the recorded round trip holds just the call itself.
        // Pausing the benchmark's timer would not keep the refresh out of this separate
        // measurement.
        const auto begun = std::chrono::steady_clock::now();
        QByteArray answer = client->post("/mcp", body);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun).count());
        return answer;
    }

    qint64 customerId = 0;
    harlune::Customer customer;
    // A pointer because the server can be made only once the app is open. Being a member, it is
    // destroyed before the BenchSite base whose data it was given.
    std::unique_ptr<harlune::AppServer> server;
    QNetworkAccessManager web;
    QString clientId;
    QString access;
    QString refresh;
    // In the site's time, which post() moves on, not the computer's.
    qint64 expiresAtMs = 0;
    int refreshes = 0;
    // Declared after the server, so the connection is dropped before the server goes.
    std::unique_ptr<KeptAliveClient> client;
};

struct BenchCall {
    const char* name;
    const char* arguments;
    // A text every right answer holds: an answer without it measured some other path.
    const char* holds;
};

// The benchmark's argument is an index into this table, so a new entry also needs a wider
// DenseRange below. The space after "Found 10" keeps "Found 100" from passing. No dish is called
// just "pizza 3"; "Pizza 32" and "Pizza 36" begin with it, and every dish lists gluten.
const BenchCall kCalls[] = {
    {"list_menu", R"({"search":"Pizza 2"})", "Pizza 20"},
    {"find_my_orders", R"({})", "Found 10 "},
    {"dish_allergens", R"({"dish":"pizza 3"})", "gluten"},
};

// The baseline for LoopbackCall: the same tool and arguments, with the customer handed over
// directly, so no HTTP, JSON-RPC message or token is involved.
void InProcessCall(benchmark::State& state) {
    PublicSite& site = harlune::bench::onePerSize<PublicSite>(kOrders);
    const BenchCall& call = kCalls[state.range(0)];
    state.SetLabel(call.name);
    const QString name = QString::fromLatin1(call.name);
    const Json arguments = Json::parse(call.arguments);
    const QString holds = QString::fromLatin1(call.holds);
    for (auto _ : state) {
        const QString answer = platform::testing::runTask(
            harlune::runCustomerTool(*site.server, name, arguments, site.customer));
        if (!answer.contains(holds))
            state.SkipWithError(answer.left(200).toUtf8().constData());
        benchmark::DoNotOptimize(answer.size());
    }
}

void LoopbackCall(benchmark::State& state) {
    PublicSite& site = harlune::bench::onePerSize<PublicSite>(kOrders);
    const BenchCall& call = kCalls[state.range(0)];
    state.SetLabel(call.name);
    // Built once before the loop, so putting the message together is not part of the timing.
    const QByteArray body = QByteArray::fromStdString(
        Json{{"jsonrpc", "2.0"},
             {"id", 1},
             {"method", "tools/call"},
             {"params", Json{{"name", call.name}, {"arguments", Json::parse(call.arguments)}}}}
            .dump());
    std::vector<double> micros;
    for (auto _ : state) {
        const QByteArray answer = site.post(state, body, micros);
        // MCP reports a tool's failure inside an ordinary result with isError set, so finding
        // "result" is not enough. The expected text then shows that the right data came back.
        if (answer.contains("\"isError\":true") || !answer.contains("\"result\"") ||
            !answer.contains(call.holds))
            state.SkipWithError(answer.left(200).constData());
        benchmark::DoNotOptimize(answer.size());
    }
    harlune::bench::reportPercentiles(state, std::move(micros));
}

// Calls no tool, so it shows the cost of the endpoint and of building the tool list. The check for
// find_my_orders confirms that the list offers the customer's own orders.
void LoopbackToolsList(benchmark::State& state) {
    PublicSite& site = harlune::bench::onePerSize<PublicSite>(kOrders);
    const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";
    qsizetype bytes = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        const QByteArray answer = site.post(state, body, micros);
        if (!answer.contains("\"find_my_orders\"") || !answer.contains("\"result\""))
            state.SkipWithError(answer.left(200).constData());
        // Holds the size of the last answer, reported once after the loop.
        bytes = answer.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = double(bytes);
    harlune::bench::reportPercentiles(state, std::move(micros));
}

} // namespace

// Both ends of the range count, so 0 to 2 covers the three entries of kCalls.
BENCHMARK(InProcessCall)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoopbackCall)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoopbackToolsList)->Unit(benchmark::kMicrosecond);

HARLUNE_APPS_BENCHMARK_MAIN()
