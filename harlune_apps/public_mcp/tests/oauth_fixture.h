#pragma once

#include "harlune_apps/app_data/customer_store.h"
#include "harlune_apps/app_server/mcp/tests/mcp_fixture.h"
#include "harlune_apps/app_server/tests/api_loopback.h"
#include "harlune_apps/orders/staff_store.h"
#include "harlune_apps/public_mcp/public_routes.h"
#include "harlune_apps/store/sqlite_oauth_store.h"
#include "harlune_core/data/db.h"
#include "platform/http/form_encode.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace harlune::testing::oauth_fixture {

using api_loopback::Answer;
using Headers = std::vector<std::pair<QByteArray, QByteArray>>;
using platform::http::FormFields;

// The verifier and challenge of RFC 7636, Appendix B.
inline const QString kVerifier = QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
inline const QString kChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
inline const QString kRedirect = QStringLiteral("https://assistant.example/cb?from=app");

// Starts one request through a real client; the caller waits for it.
inline QNetworkReply* startRequest(QNetworkAccessManager& client, const QUrl& url, const QByteArray& method,
                                   const Headers& headers, const QByteArray& body) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);
    return client.sendCustomRequest(request, method, body);
}

inline Answer answerOf(QNetworkReply* reply) {
    if (!reply->isFinished()) {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        EXPECT_TRUE(finished.wait(30'000)) << "no answer from " << reply->url().toString().toStdString();
    }
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return answer;
}

inline Json jsonOf(const Answer& answer) {
    return Json::parse(answer.body.toStdString(), nullptr, false);
}

// One row of app_oauth as stored.
struct GrantRow {
    QString kind;
    QString hash;
    QString data;
    qint64 expires = 0;
    bool operator==(const GrantRow&) const = default;
};

// A restaurant with both assistant audiences on, its server on loopback with the public routes
// installed, a real client, a customer and two staff members.
class OAuthTest : public mcp_fixture::McpTest {
protected:
    void SetUp() override {
        McpTest::SetUp();
        useData(dataOf(layoutWith("customers,team").c_str()));
        serve();
        cara = store(QStringLiteral("_customers"),
                     Json{{"name", "Cara Díaz"}, {"email", "cara@example.com"}, {"v", 1}});
        Json members = Json::array();
        members.push_back(member(3, "Kim", "kitchen", true, 2));
        members.push_back(member(4, "Max", "manager", true, 1));
        db->setSetting(StaffStore::settingKey(1), QString::fromStdString(members.dump()));
    }

    static std::string layoutWith(const char* audiences, const char* name = nullptr) {
        Json layout = Json::parse(mcp_fixture::kRestaurant);
        if (audiences)
            layout["site"]["mcp"] = audiences;
        if (name)
            layout["name"] = name;
        return layout.dump();
    }
    void setAudiences(const char* audiences) {
        data->setSpec(AppSpec::fromJson(Json::parse(layoutWith(audiences))));
    }
    void serve() {
        AppServer* own = server.get();
        server->publicMcpRoutes = [own](platform::http::Request request, SiteReply reply) {
            return publicRoutes(*own, std::move(request), std::move(reply));
        };
        server->start(0, QHostAddress::LocalHost);
    }

    static Json member(qint64 id, const char* name, const char* role, bool active, qint64 version) {
        StaffMember made;
        made.id = id;
        made.name = QString::fromUtf8(name);
        made.email = QString::fromUtf8(name).toLower() + QStringLiteral("@example.com");
        made.role = QString::fromUtf8(role);
        made.sections = {made.role};
        made.active = active;
        made.version = version;
        return made.toJson();
    }

    QUrl url(const QString& pathAndQuery) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port()) + pathAndQuery);
    }
    Answer send(const QByteArray& method, const QString& pathAndQuery, const Headers& headers = {},
                const QByteArray& body = {}) {
        QNetworkAccessManager client;
        return answerOf(startRequest(client, url(pathAndQuery), method, headers, body));
    }
    // The request exactly as written, for targets a client library would correct; the raw answer text.
    QByteArray sendRaw(const QByteArray& method, const QByteArray& target) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->httpServer->port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray text;
        QSignalSpy closed(&socket, &QTcpSocket::disconnected);
        while (socket.state() == QAbstractSocket::ConnectedState && closed.isEmpty()) {
            if (!closed.wait(10'000))
                break;
        }
        text += socket.readAll();
        return text;
    }
    Answer postForm(const QString& path, const FormFields& fields, Headers headers = {}) {
        headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
        return send("POST", path, headers, platform::http::formEncode(fields));
    }
    Answer postJson(const QString& path, const Json& body, Headers headers = {}) {
        headers.emplace_back("Content-Type", "application/json");
        return send("POST", path, headers, QByteArray::fromStdString(body.dump()));
    }

    // A registered client's id.
    QString registerClient(const Json& redirects = Json::array({kRedirect.toStdString()}),
                           const char* name = "Claude") {
        const Answer answer = postJson(QStringLiteral("/oauth/register"),
                                       Json{{"client_name", name}, {"redirect_uris", redirects}});
        EXPECT_EQ(answer.status, 201) << answer.body.toStdString();
        return QString::fromStdString(jsonOf(answer).value("client_id", std::string()));
    }

    QByteArray customerCookie(qint64 id) {
        const std::optional<Customer> customer = platform::testing::runTask(server->customers().get(id));
        EXPECT_TRUE(customer);
        return "hl_cust=" + server->customers().session(*customer).toLatin1();
    }
    QByteArray staffCookie(qint64 id) {
        const std::vector<StaffMember> members = platform::testing::runTask(server->team().all());
        for (const StaffMember& each : members)
            if (each.id == id)
                return "hl_staff=" + server->team().token(each).toLatin1();
        ADD_FAILURE() << "no member " << id;
        return {};
    }

    // The authorization request's parameters; `team` asks for the staff audience.
    FormFields authorizeFields(const QString& client, bool team = false, const QString& state = "st-1",
                               const QString& challenge = kChallenge) {
        FormFields fields{{QStringLiteral("client_id"), client},
                          {QStringLiteral("redirect_uri"), kRedirect},
                          {QStringLiteral("response_type"), QStringLiteral("code")},
                          {QStringLiteral("code_challenge"), challenge},
                          {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                          {QStringLiteral("state"), state}};
        if (team)
            fields.append({QStringLiteral("resource"), url(QStringLiteral("/mcp/team")).toString()});
        return fields;
    }
    static QString queryOf(const FormFields& fields) {
        return QStringLiteral("/oauth/authorize?") + QString::fromLatin1(platform::http::formEncode(fields));
    }
    static QString csrfOf(const Answer& page) {
        static const QRegularExpression csrf(QStringLiteral("name=\"csrf\" value=\"([^\"]*)\""));
        const QRegularExpressionMatch match = csrf.match(QString::fromUtf8(page.body));
        EXPECT_TRUE(match.hasMatch()) << page.body.toStdString();
        return match.captured(1);
    }
    QByteArray ownOrigin() const { return url(QString()).toString().toLatin1(); }

    // The code of a consent: the page for the signed-in person, then "Allow" from the site's own origin.
    QString consent(const QString& client, const QByteArray& cookie, bool team = false,
                    const QString& challenge = kChallenge) {
        const FormFields fields = authorizeFields(client, team, QStringLiteral("st-1"), challenge);
        const Answer page = send("GET", queryOf(fields), {{"Cookie", cookie}});
        EXPECT_EQ(page.status, 200) << page.body.toStdString();
        FormFields decision = fields;
        decision.append({QStringLiteral("csrf"), csrfOf(page)});
        decision.append({QStringLiteral("decision"), QStringLiteral("allow")});
        const Answer allowed = postForm(QStringLiteral("/oauth/authorize"), decision,
                                        {{"Cookie", cookie}, {"Origin", ownOrigin()}});
        EXPECT_EQ(allowed.status, 302) << allowed.body.toStdString();
        return QUrlQuery(QUrl(QString::fromLatin1(allowed.header("Location"))))
            .queryItemValue(QStringLiteral("code"));
    }

    FormFields codeFields(const QString& client, const QString& code, const QString& verifier = kVerifier) {
        return {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                {QStringLiteral("client_id"), client},
                {QStringLiteral("code"), code},
                {QStringLiteral("redirect_uri"), kRedirect},
                {QStringLiteral("code_verifier"), verifier}};
    }
    static FormFields refreshFields(const QString& client, const QString& refresh) {
        return {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                {QStringLiteral("client_id"), client},
                {QStringLiteral("refresh_token"), refresh}};
    }
    Answer token(const FormFields& fields) { return postForm(QStringLiteral("/oauth/token"), fields); }
    // A successful exchange's answer.
    Json tokensFor(const QString& client, const QByteArray& cookie, bool team = false) {
        const Answer answer = token(codeFields(client, consent(client, cookie, team)));
        EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
        return jsonOf(answer);
    }

    std::vector<GrantRow> rows() {
        std::vector<GrantRow> all;
        for (const DbRow& row : db->select(
                 QStringLiteral("SELECT kind, hash, data, expires FROM app_oauth ORDER BY kind, hash")))
            all.push_back({row.text(QStringLiteral("kind")), row.text(QStringLiteral("hash")),
                           row.text(QStringLiteral("data")), row.integer(QStringLiteral("expires"))});
        return all;
    }
    // The rows without the one kept under the hash of `value`.
    std::vector<GrantRow> without(std::vector<GrantRow> all, const QString& value) {
        const QString hash = SqliteOAuthStore::hashOf(value);
        std::erase_if(all, [&](const GrantRow& row) { return row.hash == hash; });
        return all;
    }

    qint64 cara = 0;
};

} // namespace harlune::testing::oauth_fixture
