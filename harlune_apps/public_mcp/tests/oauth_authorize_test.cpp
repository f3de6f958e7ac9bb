/*
 * Drives the OAuth authorization endpoint through requests and compares status, headers, page
 * text, stored rows and audit lines with exact expected values. Most tests follow one path: build
 * the authorize fields, GET the page, read its csrf token, then post the same fields back with
 * that token and a decision. The token is bound to the request's fields, so a page and the
 * decision made from it must come from the same field list. The registered client, the database
 * and the clock are shared through the fixture, and the row count shows whether a code was issued.
 * The expected HTML is assembled from the small helpers at the top, so a change to the endpoint's
 * markup or wording has to be repeated here.
 */
#include "harlune_apps/public_mcp/oauth_authorize.h"

#include "harlune_apps/public_mcp/tests/oauth_fixture.h"
#include "platform/process/end_with_application.h"

#include <QProcess>

namespace harlune::testing::oauth_authorize_test {
namespace {

using namespace oauth_fixture;

// The marker %1 stands in both the title element and the heading. One arg() call replaces both, so
// the two texts are the same on each page.
const QString kPageHead =
    QStringLiteral("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                   "content=\"width=device-width,initial-scale=1\"><title>%1</title><link rel=\"stylesheet\" "
                   "href=\"/app.css\"><script src=\"/oauth/authorize.js\" defer></script></head><body><div "
                   "class=\"login\"><div class=\"panel\"><h1>%1</h1>");
const QString kPageTail = QStringLiteral("</div></div></body></html>");
const QByteArray kPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' "
    "https: data:; connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self'";

// The inner HTML is joined on after the title is filled in, so a percent sign in it is not taken
// for a marker. Neither argument is escaped, so callers pass text that is already HTML.
QString page(const QString& title, const QString& inner) {
    return kPageHead.arg(title) + inner + kPageTail;
}

// Adds a registered client to the OAuth fixture, plus helpers for the two halves of the exchange:
// showing the page and posting a decision.
class OAuthAuthorizeTest : public OAuthTest {
protected:
    // The base set-up has to run first, because registering needs the fixture it prepares. The
    // registration is also why later tests expect 1 stored row when no code was issued, and 2
    // after an allow.
    void SetUp() override {
        OAuthTest::SetUp();
        client = registerClient();
    }
    // An empty cookie sends no Cookie header at all, which is how the tests ask for the page as a
    // signed-out visitor.
    Answer consentPage(const FormFields& fields, const QByteArray& cookie = {}) {
        Headers headers;
        if (!cookie.isEmpty())
            headers.emplace_back("Cookie", cookie);
        return send("GET", queryOf(fields), headers);
    }
    // The decision form's fields for a page, with the csrf it showed.
    FormFields decisionOf(const FormFields& fields, const Answer& shown, const char* decision) {
        // The fields must be the ones that produced the shown page, otherwise the token does not
        // match them and the post gets 403. The list is copied, so one set of fields can serve for
        // several decisions.
        FormFields decided = fields;
        decided.append({QStringLiteral("csrf"), csrfOf(shown)});
        decided.append({QStringLiteral("decision"), QString::fromLatin1(decision)});
        return decided;
    }
    // Names and values go in unescaped, so this fits just fields without HTML special characters;
    // the escaping test spells out its expected text instead. The two-argument arg() fills both
    // markers in one pass, so a value that itself contains %2 is not filled in again.
    QString hidden(const FormFields& fields, const QString& csrf) {
        QString html;
        for (const auto& [name, value] : fields)
            html += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, value);
        return html + QStringLiteral("<input type=\"hidden\" name=\"csrf\" value=\"%1\">").arg(csrf);
    }
    // Ordering by id gives the lines in the order of their ids, so a test can compare the whole
    // list. Each line reads "who: what".
    std::vector<QString> auditLines() {
        std::vector<QString> lines;
        for (const DbRow& row : db->select(QStringLiteral("SELECT who, what FROM audit ORDER BY id")))
            lines.push_back(row.text(QStringLiteral("who")) + QStringLiteral(": ") +
                            row.text(QStringLiteral("what")));
        return lines;
    }

    // The id that registerClient() returned in SetUp. It is part of the text the consent token is
    // computed from.
    QString client;
};

// The policy header, security headers and no framing or caching of every page of the endpoint.
void expectPageHeaders(const Answer& answer, const QByteArray& policy, const char* label) {
    // These are EXPECT checks, so one run reports each header that differs. The label tells which
    // row of a table failed.
    EXPECT_EQ(answer.header("Content-Type"), "text/html; charset=utf-8") << label;
    EXPECT_EQ(answer.header("Cache-Control"), "no-store") << label;
    EXPECT_EQ(answer.header("X-Frame-Options"), "DENY") << label;
    EXPECT_EQ(answer.header("Content-Security-Policy"), policy) << label;
    EXPECT_EQ(answer.header("Strict-Transport-Security"), "max-age=31536000; includeSubDomains") << label;
    EXPECT_EQ(answer.header("Referrer-Policy"), "strict-origin-when-cross-origin") << label;
    EXPECT_EQ(answer.header("Permissions-Policy"), "camera=(), microphone=(), geolocation=()") << label;
    EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), "*") << label;
    // A page must not carry a redirect target, even when the request named a redirect_uri.
    EXPECT_TRUE(answer.header("Location").isEmpty()) << label;
}

// The signed-in view: the page names the person and offers Allow and Cancel in one form.
TEST_F(OAuthAuthorizeTest, ASignedInCustomerSeesWhoTheyAreAndBothButtons) {
    const FormFields fields = authorizeFields(client);
    const Answer shown = consentPage(fields, customerCookie(cara));
    ASSERT_EQ(shown.status, 200);
    // The form's answer is a redirect to the assistant, so this page's form-action names the
    // assistant's origin beside 'self'. The error pages have no form and keep 'self' alone.
    expectPageHeaders(shown, kPolicy + " https://assistant.example; frame-ancestors 'none'", "consent");
    // The token is read from the page and put back into the expected text, so this comparison
    // proves where it stands but not its value. The HMAC test below checks the value.
    const QString csrf = csrfOf(shown);
    EXPECT_EQ(
        QString::fromUtf8(shown.body),
        page(QStringLiteral("Connect Bella Cucina"),
             QStringLiteral(
                 "<p class=\"muted\"><b>Claude</b> wants to use Bella Cucina for you.</p><p>It will "
                 "be able to: Look at Bella Cucina’s menu or services, prices and opening times; book "
                 "or order for you; see, change or cancel your own bookings and orders; and give you "
                 "a secure page to pay by card. It never sees your password or card.</p>"
                 "<p>Signed in as <b>Cara Díaz</b> (cara@example.com).</p>"
                 "<form method=\"post\" action=\"/oauth/authorize\">") +
                 hidden(fields, csrf) +
                 QStringLiteral(
                     "<button type=\"submit\" name=\"decision\" value=\"allow\">Allow</button>"
                     "<button type=\"submit\" name=\"decision\" value=\"deny\">Cancel</button></form>")));
}

// With nobody signed in there is a sign-in form and no Allow button. The second form still carries
// the token and Cancel, so a visitor can refuse without an account.
TEST_F(OAuthAuthorizeTest, NobodySignedInGetsTheSignInFormOfTheAudience) {
    const FormFields customers = authorizeFields(client);
    const Answer shown = consentPage(customers);
    ASSERT_EQ(shown.status, 200);
    EXPECT_EQ(
        QString::fromUtf8(shown.body),
        page(QStringLiteral("Connect Bella Cucina"),
             QStringLiteral(
                 "<p class=\"muted\"><b>Claude</b> wants to use Bella Cucina for you.</p><p>It will "
                 "be able to: Look at Bella Cucina’s menu or services, prices and opening times; book "
                 "or order for you; see, change or cancel your own bookings and orders; and give you "
                 "a secure page to pay by card. It never sees your password or card.</p>"
                 "<form id=\"signin\" data-team=\"0\"><p>Sign in with your Bella Cucina account, or "
                 "make one.</p><input name=\"name\" placeholder=\"Your name\" autocomplete=\"name\" "
                 "hidden><input name=\"email\" type=\"email\" autocomplete=\"email\" "
                 "placeholder=\"Email\" required><input name=\"phone\" type=\"tel\" "
                 "autocomplete=\"tel\" placeholder=\"Phone number\" hidden><input name=\"password\" "
                 "type=\"password\" placeholder=\"Password (8 or more letters)\" required><button "
                 "type=\"submit\">Sign in</button><div class=\"msg\"></div></form><p><a href=\"#\" "
                 "id=\"new\">New here? Make an account</a></p>"
                 "<form method=\"post\" action=\"/oauth/authorize\">") +
                 hidden(customers, csrfOf(shown)) +
                 QStringLiteral(
                     "<button type=\"submit\" name=\"decision\" value=\"deny\">Cancel</button></form>")));

    // A scope with the word "team" asks for staff; a customer's cookie does not sign anyone in there.
    FormFields staff = authorizeFields(client);
    // The scope is appended last, which is also where the page places it among the hidden inputs,
    // so hidden(staff, ...) matches without sorting.
    staff.append({QStringLiteral("scope"), QStringLiteral("mcp team")});
    const Answer staffPage = consentPage(staff, customerCookie(cara));
    ASSERT_EQ(staffPage.status, 200);
    EXPECT_EQ(
        QString::fromUtf8(staffPage.body),
        page(QStringLiteral("Connect Bella Cucina"),
             QStringLiteral(
                 "<p class=\"muted\"><b>Claude</b> wants to use Bella Cucina as you, on the team.</p>"
                 "<p>It will be able to: What you can see and do on Bella Cucina’s manager page: the "
                 "lists you were given (bookings, orders…), and changes where you may make them. "
                 "Nothing can be deleted this way.</p>"
                 "<form id=\"signin\" data-team=\"1\"><p>Sign in as on the manager page.</p><input "
                 "name=\"email\" type=\"text\" autocomplete=\"username\" placeholder=\"Email or "
                 "username\" required><input name=\"password\" type=\"password\" "
                 "autocomplete=\"current-password\" placeholder=\"Password\" required><button "
                 "type=\"submit\">Sign in</button><div class=\"msg\"></div></form>"
                 "<form method=\"post\" action=\"/oauth/authorize\">") +
                 hidden(staff, csrfOf(staffPage)) +
                 QStringLiteral(
                     "<button type=\"submit\" name=\"decision\" value=\"deny\">Cancel</button></form>")));

    // A signed-in member gets the team wording and their own name. Just the pieces that differ are
    // checked, as the staff page was compared whole above.
    const Answer member = consentPage(authorizeFields(client, true), staffCookie(3));
    EXPECT_TRUE(member.body.contains("as you, on the team.</p>"));
    EXPECT_TRUE(member.body.contains("<p>Signed in as <b>Kim</b> (kim@example.com).</p>"));
    EXPECT_FALSE(member.body.contains("id=\"signin\""));
}

// Puts special characters into the four texts that come from outside the page: the business name,
// the client's name, the person's details and the state.
TEST_F(OAuthAuthorizeTest, OutsideTextsAreEscapedEverywhereOnThePage) {
    data->setSpec(AppSpec::fromJson(Json::parse(layoutWith("customers,team", "Tom & Jo's"))));
    // The angle brackets of a client's name are dropped before escaping: "A&B's <i>" is shown as
    // "A&amp;B&#39;s i". The customer's name below keeps its brackets, in escaped form.
    const QString odd = registerClient(Json::array({kRedirect.toStdString()}), "A&B's <i>");
    // The row is changed directly in the database, and before the cookie is made and the page is
    // requested, so the page has the new name and email to show.
    db->execute(
        QStringLiteral("UPDATE app_rows SET data = json_set(data, '$.name', ?, '$.email', ?) WHERE id = ?"),
        {QStringLiteral("<b>Cara</b>"), QStringLiteral("c'a@x.example"), cara});
    // The state starts with a quote and a closing bracket, which would end the value attribute of
    // its hidden input if they were written out raw.
    const FormFields fields = authorizeFields(odd, false, QStringLiteral("\"><script>x('/')</script>&"));
    const Answer shown = consentPage(fields, customerCookie(cara));
    ASSERT_EQ(shown.status, 200);
    const QString body = QString::fromUtf8(shown.body);
    EXPECT_TRUE(body.contains(QStringLiteral("<title>Connect Tom &amp; Jo&#39;s</title>")));
    EXPECT_TRUE(body.contains(QStringLiteral("<h1>Connect Tom &amp; Jo&#39;s</h1>")));
    EXPECT_TRUE(
        body.contains(QStringLiteral("<b>A&amp;B&#39;s i</b> wants to use Tom &amp; Jo&#39;s for you.")));
    EXPECT_TRUE(body.contains(QStringLiteral("Look at Tom &amp; Jo&#39;s’s menu")));
    EXPECT_TRUE(
        body.contains(QStringLiteral("Signed in as <b>&lt;b&gt;Cara&lt;/b&gt;</b> (c&#39;a@x.example).")));
    EXPECT_TRUE(body.contains(QStringLiteral(
        "name=\"state\" value=\"&quot;&gt;&lt;script&gt;x(&#39;/&#39;)&lt;/script&gt;&amp;\">")));
    // The page head has a script element of its own, but that one has attributes, so the bare
    // "<script>" could come just from the state.
    EXPECT_FALSE(body.contains(QStringLiteral("<script>")));
}

// The hidden inputs follow the page's own order, not that of the query. Here scope is sent first
// and comes out last, while client_id is sent last and comes out first.
TEST_F(OAuthAuthorizeTest, OnlyTheParametersSentAreCarriedInTheirOrder) {
    // An unknown parameter is dropped, while a state that was sent empty is kept as an empty
    // input. Sent-but-empty and absent are therefore different cases.
    FormFields fields{{QStringLiteral("scope"), QStringLiteral("mcp")},
                      {QStringLiteral("state"), QString()},
                      {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                      {QStringLiteral("extra"), QStringLiteral("not carried")},
                      {QStringLiteral("code_challenge"), kChallenge},
                      {QStringLiteral("response_type"), QStringLiteral("code")},
                      {QStringLiteral("redirect_uri"), kRedirect},
                      {QStringLiteral("client_id"), client}};
    const Answer shown = consentPage(fields);
    ASSERT_EQ(shown.status, 200);
    const FormFields carried{{QStringLiteral("client_id"), client},
                             {QStringLiteral("redirect_uri"), kRedirect},
                             {QStringLiteral("response_type"), QStringLiteral("code")},
                             {QStringLiteral("code_challenge"), kChallenge},
                             {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                             {QStringLiteral("state"), QString()},
                             {QStringLiteral("scope"), QStringLiteral("mcp")}};
    // The inputs are searched for as one joined string, so this also proves that nothing stands
    // between them and that the token comes directly after scope.
    EXPECT_TRUE(QString::fromUtf8(shown.body).contains(hidden(carried, csrfOf(shown))));
}

// Computes the token with a separate program, so an error in the endpoint's own HMAC or encoding
// cannot hide in the expected value.
TEST_F(OAuthAuthorizeTest, TheConsentTokenIsTheHmacOpensslComputes) {
    // The accented letter shows that the text is hashed as UTF-8, where it takes two bytes. The
    // bar shows that the separator is not escaped inside a state.
    const QString state = QStringLiteral("é|st");
    const Answer shown = consentPage(authorizeFields(client, true, state), staffCookie(3));
    ASSERT_EQ(shown.status, 200);
    // The signed text is client, redirect, challenge, state and the team flag, joined by bars; the
    // order and the word "true" both count. Nothing about the signed-in person is in it.
    const QByteArray text = (client + QLatin1Char('|') + kRedirect + QLatin1Char('|') + kChallenge +
                             QLatin1Char('|') + state + QStringLiteral("|true"))
                                .toUtf8();
    const QString key = QStringLiteral("harlune-oauth-consent:1:") + QString(43, QLatin1Char('s'));
    QProcess openssl;
    platform::endWithApplication(openssl);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-hmac"), key});
    // The openssl program has to be on the path. Without it the test fails here and is not
    // skipped.
    ASSERT_TRUE(openssl.waitForStarted());
    openssl.write(text);
    // openssl reads its input until the end, so without closing the channel it would keep waiting
    // and waitForFinished() would time out.
    openssl.closeWriteChannel();
    ASSERT_TRUE(openssl.waitForFinished());
    const QByteArray output = openssl.readAllStandardOutput().trimmed();
    // openssl may print a label and a space before the digest, so the text after the last space is
    // taken. Without a space lastIndexOf() gives -1, and mid(0) keeps the whole output.
    const QByteArray hex = output.mid(output.lastIndexOf(' ') + 1);
    // SHA-256 gives 32 bytes, thus 64 hex digits. An error text or an empty output stops the test
    // here, before it is decoded as hex.
    ASSERT_EQ(hex.size(), 64) << output.toStdString();
    // The 32 bytes become 43 base64url characters; standard base64 would add one "=" to reach 44.
    const QByteArray expected =
        QByteArray::fromHex(hex).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    EXPECT_EQ(csrfOf(shown).toLatin1(), expected);
}

// Faults in the request are shown to the person on a page, because an address that has not been
// checked must not receive a redirect. The same holds here for faults found with a good address,
// such as a long state.
TEST_F(OAuthAuthorizeTest, ABadRequestGetsAPageAndNoRedirect) {
    const FormFields good = authorizeFields(client);
    // Replaces the value where the name is present and appends the pair where it is not, so a row
    // can change a field without knowing whether the good request has it.
    auto with = [&](const QString& name, const QString& value) {
        FormFields changed = good;
        bool found = false;
        for (auto& field : changed) {
            if (field.first == name) {
                field.second = value;
                found = true;
            }
        }
        if (!found)
            changed.append({name, value});
        return changed;
    };
    // Leaves the field out entirely, which is a different case from sending it empty.
    auto withoutField = [&](const QString& name) {
        FormFields changed;
        for (const auto& field : good)
            if (field.first != name)
                changed.append(field);
        return changed;
    };
    const QString unregistered =
        QStringLiteral("This assistant isn’t registered here. Connect it again from the assistant.");
    const QString elsewhere =
        QStringLiteral("The assistant asked to go back to an address it didn’t register.");
    const QString pkce = QStringLiteral("PKCE (S256) is required.");
    const QString rd = QStringLiteral("redirect_uri");
    // Each row spoils one thing in a good request. The redirect rows show that the address is
    // compared as exact text: another case of the host name, a trailing slash or a missing query
    // is refused, though some of these could lead to the same place. The challenge rows stand just
    // outside both ends of the accepted length, 42 and 129 characters, and add a dot, which
    // base64url text never has.
    const struct {
        const char* label;
        QString query;
        QString message;
    } cases[] = {
        {"no client", queryOf(withoutField(QStringLiteral("client_id"))), unregistered},
        {"unknown client", queryOf(with(QStringLiteral("client_id"), QStringLiteral("mcp_nobody"))),
         unregistered},
        {"client id of 301 characters",
         queryOf(with(QStringLiteral("client_id"), QString(301, QLatin1Char('m')))), unregistered},
        {"other host", queryOf(with(rd, QStringLiteral("https://evil.example/cb?from=app"))), elsewhere},
        {"other path", queryOf(with(rd, QStringLiteral("https://assistant.example/cb2?from=app"))),
         elsewhere},
        {"other query", queryOf(with(rd, QStringLiteral("https://assistant.example/cb?from=other"))),
         elsewhere},
        {"no query", queryOf(with(rd, QStringLiteral("https://assistant.example/cb"))), elsewhere},
        {"trailing slash", queryOf(with(rd, QStringLiteral("https://assistant.example/cb/?from=app"))),
         elsewhere},
        {"case", queryOf(with(rd, QStringLiteral("https://Assistant.example/cb?from=app"))), elsewhere},
        {"user info", queryOf(with(rd, QStringLiteral("https://me@assistant.example/cb?from=app"))),
         elsewhere},
        {"fragment", queryOf(with(rd, kRedirect + QStringLiteral("#x"))), elsewhere},
        {"no redirect", queryOf(withoutField(rd)), elsewhere},
        {"response_type token", queryOf(with(QStringLiteral("response_type"), QStringLiteral("token"))),
         QStringLiteral("Only response_type=code is supported.")},
        {"method plain", queryOf(with(QStringLiteral("code_challenge_method"), QStringLiteral("plain"))),
         pkce},
        {"method absent", queryOf(withoutField(QStringLiteral("code_challenge_method"))), pkce},
        {"challenge of 42", queryOf(with(QStringLiteral("code_challenge"), kChallenge.left(42))), pkce},
        {"challenge of 129", queryOf(with(QStringLiteral("code_challenge"), QString(129, QLatin1Char('a')))),
         pkce},
        {"challenge with a dot",
         queryOf(with(QStringLiteral("code_challenge"), kChallenge + QLatin1Char('.'))), pkce},
        {"state of 501", queryOf(with(QStringLiteral("state"), QString(501, QLatin1Char('s')))),
         QStringLiteral("state is too long.")},
    };
    for (const auto& c : cases) {
        const Answer answer = send("GET", c.query);
        EXPECT_EQ(answer.status, 400) << c.label;
        expectPageHeaders(answer, kPolicy + "; frame-ancestors 'none'", c.label);
        EXPECT_EQ(QString::fromUtf8(answer.body),
                  page(QStringLiteral("This link doesn’t work"),
                       QStringLiteral("<p>") + c.message + QStringLiteral("</p>")))
            << c.label;
        // Still just the client's registration: a refused request leaves no code behind.
        EXPECT_EQ(rows().size(), 1u) << c.label;
    }
    // The longest state that passes is 500 characters; the table above has 501 refused.
    EXPECT_EQ(send("GET", queryOf(with(QStringLiteral("state"), QString(500, QLatin1Char('s'))))).status,
              200);
    // Broken percent-encoding anywhere spoils the whole query.
    const QByteArray broken = sendRaw("GET", queryOf(good).toLatin1() + "&x=%ZZ");
    // The answer is the one for a missing client_id, although the query does contain a good one,
    // because none of the query's values are used.
    EXPECT_TRUE(broken.startsWith("HTTP/1.1 400")) << broken.toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(broken).contains(QStringLiteral("<p>") + unregistered + QStringLiteral("</p>")))
        << broken.toStdString();
    EXPECT_FALSE(broken.contains("Location:"));

    // With just the team audience switched on, the customer request that was good so far gets 400,
    // while the staff request at the end still gets its page.
    setAudiences("team");
    const Answer off = send("GET", queryOf(good));
    EXPECT_EQ(off.status, 400);
    EXPECT_TRUE(QString::fromUtf8(off.body).contains(
        QStringLiteral("<p>Bella Cucina hasn’t put these tools online.</p>")));
    EXPECT_EQ(send("GET", queryOf(authorizeFields(client, true))).status, 200);
}

// Follows an allow through its results: the redirect, the stored code and the audit line.
TEST_F(OAuthAuthorizeTest, AllowRedirectsWithTheCodeAndNotesIt) {
    const QByteArray cookie = customerCookie(cara);
    const FormFields fields = authorizeFields(client);
    const Answer shown = consentPage(fields, cookie);
    // Read before the post and later compared exactly with the stored expiry, so this relies on
    // the fixture's clock standing still between the two.
    const qint64 now = clock.nowMs();
    const Answer allowed = postForm(QStringLiteral("/oauth/authorize"), decisionOf(fields, shown, "allow"),
                                    {{"Cookie", cookie}, {"Origin", ownOrigin()}});
    ASSERT_EQ(allowed.status, 302) << allowed.body.toStdString();
    const QString location = QString::fromLatin1(allowed.header("Location"));
    // The query the client registered, from=app, stays in front, and code and state are added
    // after it. The code is captured because its hash is needed to check the stored row.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral("https://assistant\\.example/cb\\?from=app&code=([A-Za-z0-9_-]{43})&state=st-1")));
    const QRegularExpressionMatch match = shape.match(location);
    ASSERT_TRUE(match.hasMatch()) << location.toStdString();
    EXPECT_TRUE(allowed.body.isEmpty());
    EXPECT_EQ(allowed.header("Cache-Control"), "no-store");
    EXPECT_EQ(allowed.header("Strict-Transport-Security"), "max-age=31536000; includeSubDomains");
    const std::vector<GrantRow> stored = rows();
    // Must be an ASSERT, since the next check reads stored[1]. Row 0 is the registration and row 1
    // the new code.
    ASSERT_EQ(stored.size(), 2u);
    // The table holds the hash of the code, not the code that went out in the redirect. The data
    // ties it to the client, redirect and challenge, which a later exchange can compare, and it
    // expires after 300,000 ms, or five minutes.
    EXPECT_EQ(stored[1],
              (GrantRow{QStringLiteral("code"), SqliteOAuthStore::hashOf(match.captured(1)),
                        QStringLiteral(
                            R"({"client":"%1","redirect":"%2","challenge":"%3","team":false,)"
                            R"("who":{"k":"c","id":%4,"v":1,"name":"Cara Díaz","email":"cara@example.com"}})")
                            .arg(client, kRedirect, kChallenge)
                            .arg(cara),
                        now + 300'000}));
    EXPECT_EQ(auditLines(),
              std::vector<QString>{QStringLiteral(
                  "Website tools: allowed Claude to use the customer tools for Cara Díaz (Bella Cucina)")});
}

// Neither the page nor the post has a cookie here, so refusing needs no sign-in. It issues no code
// and writes no audit line.
TEST_F(OAuthAuthorizeTest, CancelRedirectsWithAccessDeniedAndTheState) {
    const FormFields fields = authorizeFields(client, false, QStringLiteral("a b&c"));
    const Answer shown = consentPage(fields);
    const Answer denied = postForm(QStringLiteral("/oauth/authorize"), decisionOf(fields, shown, "deny"));
    EXPECT_EQ(denied.status, 302);
    // The state is percent-encoded on its way back: a bare "&" would end the parameter early, so
    // "a b&c" returns as "a%20b%26c".
    EXPECT_EQ(denied.header("Location"),
              "https://assistant.example/cb?from=app&error=access_denied&state=a%20b%26c");
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_TRUE(auditLines().empty());
}

// A raw line break in the Location header would end it and let the rest of the state stand as a
// header of its own. Encoded as %0D%0A it remains part of the URL, and no Set-Cookie header
// appears.
TEST_F(OAuthAuthorizeTest, AStateWithLineBreaksCannotSplitTheRedirect) {
    const FormFields fields = authorizeFields(client, false, QStringLiteral("x\r\nSet-Cookie: hl_cust=evil"));
    const Answer shown = consentPage(fields);
    ASSERT_EQ(shown.status, 200);
    const Answer denied = postForm(QStringLiteral("/oauth/authorize"), decisionOf(fields, shown, "deny"));
    EXPECT_EQ(denied.status, 302);
    EXPECT_EQ(denied.header("Location"),
              "https://assistant.example/"
              "cb?from=app&error=access_denied&state=x%0D%0ASet-Cookie%3A%20hl_cust%3Devil");
    EXPECT_TRUE(denied.header("Set-Cookie").isEmpty());
}

// Posts an allow that is wrong in one respect at a time. Each try must leave no code and no audit
// line.
TEST_F(OAuthAuthorizeTest, AForgedOrStaleDecisionIsRefused) {
    const QByteArray cookie = customerCookie(cara);
    const FormFields fields = authorizeFields(client);
    const Answer shown = consentPage(fields, cookie);
    const FormFields allow = decisionOf(fields, shown, "allow");
    FormFields noCsrf = fields;
    noCsrf.append({QStringLiteral("decision"), QStringLiteral("allow")});
    // The token of another request (another state), and of the same request on another app.
    FormFields otherRequest = authorizeFields(client, false, QStringLiteral("st-2"));
    otherRequest.append({QStringLiteral("csrf"), csrfOf(shown)});
    otherRequest.append({QStringLiteral("decision"), QStringLiteral("allow")});
    // A second app with its own data but the same 43-character secret text as in the HMAC test's
    // key, so a difference between the tokens does not come from that text.
    AppData second = dataOf(layoutWith("customers,team").c_str(), 2);
    AppServer otherApp(second, QStringLiteral("4321"), QStringLiteral("tool-key"),
                       QString(43, QLatin1Char('s')), files.path(), clock);
    AuthorizationRequest same;
    same.client = client;
    same.redirect = kRedirect;
    same.challenge = kChallenge;
    same.state = QStringLiteral("st-1");
    FormFields otherApps = fields;
    otherApps.append({QStringLiteral("csrf"), publicCsrf(otherApp, same)});
    otherApps.append({QStringLiteral("decision"), QStringLiteral("allow")});
    // The first check proves that this hand-built request is the one the page signed. Only then
    // does the second one show that the app alone changes the token.
    ASSERT_EQ(publicCsrf(*server, same), csrfOf(shown));
    ASSERT_NE(publicCsrf(otherApp, same), csrfOf(shown));

    const QString forbidden =
        page(QStringLiteral("Not allowed"), QStringLiteral("<p>Please start again from the assistant.</p>"));
    // The two origin rows have a good token and cookie, so it is the Origin header that refuses
    // them; another port on the same host already counts as another origin. The last row has a
    // good token and no cookie, and gets 401 with its own text in place of 403.
    const struct {
        const char* label;
        FormFields form;
        Headers headers;
        int status;
        QString body;
    } cases[] = {
        {"another origin", allow, {{"Cookie", cookie}, {"Origin", "https://evil.example"}}, 403, forbidden},
        {"the origin with another port",
         allow,
         {{"Cookie", cookie}, {"Origin", "http://127.0.0.1:1"}},
         403,
         forbidden},
        {"no csrf", noCsrf, {{"Cookie", cookie}}, 403, forbidden},
        {"another request's csrf", otherRequest, {{"Cookie", cookie}}, 403, forbidden},
        {"another app's csrf", otherApps, {{"Cookie", cookie}}, 403, forbidden},
        {"allow signed out",
         allow,
         {{"Origin", ownOrigin()}},
         401,
         page(QStringLiteral("Sign in first"),
              QStringLiteral("<p>Your sign-in has ended. Go back and sign in again.</p>"))},
    };
    for (const auto& c : cases) {
        const Answer answer = postForm(QStringLiteral("/oauth/authorize"), c.form, c.headers);
        EXPECT_EQ(answer.status, c.status) << c.label;
        expectPageHeaders(answer, kPolicy + "; frame-ancestors 'none'", c.label);
        EXPECT_EQ(QString::fromUtf8(answer.body), c.body) << c.label;
        EXPECT_EQ(rows().size(), 1u) << c.label;
    }
    EXPECT_TRUE(auditLines().empty());
    // Without an Origin header the right token still passes.
    EXPECT_EQ(postForm(QStringLiteral("/oauth/authorize"), allow, {{"Cookie", cookie}}).status, 302);
}

// Covers the two limits on posting: the size of a form and the number of tries.
TEST_F(OAuthAuthorizeTest, OversizedFormsCountAsEmptyAndPostsAreLimited) {
    const FormFields fields = authorizeFields(client);
    const Answer shown = consentPage(fields);
    FormFields padded = decisionOf(fields, shown, "deny");
    // The padding alone is more than 16 KiB (16,384 bytes). The form is then treated as having no
    // fields, so even its good client_id is not seen and the answer is the one for an unregistered
    // client.
    padded.append({QStringLiteral("pad"), QString(16'400, QLatin1Char('p'))});
    const Answer big = postForm(QStringLiteral("/oauth/authorize"), padded);
    EXPECT_EQ(big.status, 400);
    EXPECT_TRUE(big.body.contains("This assistant isn’t registered here."));
    EXPECT_TRUE(big.header("Location").isEmpty());

    const FormFields deny = decisionOf(fields, shown, "deny");
    // The loop posts 59 times, and the oversized form before it counts too, which makes 60. The
    // next post is the 61st and gets 429. The same token is accepted each time, so a decision does
    // not use it up.
    for (int i = 1; i < 60; ++i)
        ASSERT_EQ(postForm(QStringLiteral("/oauth/authorize"), deny).status, 302) << i;
    const Answer limited = postForm(QStringLiteral("/oauth/authorize"), deny);
    EXPECT_EQ(limited.status, 429);
    expectPageHeaders(limited, kPolicy + "; frame-ancestors 'none'", "limited");
    EXPECT_EQ(QString::fromUtf8(limited.body),
              page(QStringLiteral("Too many tries"),
                   QStringLiteral("<p>Please wait a few minutes and try again.</p>")));
    // Showing the page is not limited.
    EXPECT_EQ(consentPage(fields).status, 200);
}

} // namespace
} // namespace harlune::testing::oauth_authorize_test
