/*
 * Checks the exact status, body and header fields that the site's answer writers put on a
 * response, first by calling them on a bare SiteReply and then through an HttpServer on loopback.
 * The direct tests mostly compare whole header maps, so an extra field fails just as a missing one
 * does. In the server tests a request goes from the router into answerGuarded, which runs a
 * handler chosen by path, turns a thrown error or an absent answer into a JSON reply and reports
 * through a log callback. Handlers, asset writer and log share the fixture object, so a test that
 * loops over failing requests empties the log before each one.
 */
#include "harlune_apps/app_server/answer_guard.h"
#include "harlune_apps/app_server/site_responses.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "platform/http/http_error.h"
#include "platform/http/http_server.h"
#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/http/response_stream.h"
#include "platform/http/router.h"
#include "platform/json/json.h"
#include "platform/process/end_with_application.h"
#include "platform/text/html_escape.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace harlune::testing::site_responses_test {
namespace {

using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Response;
using platform::http::Router;

using Fields = std::map<std::string, std::string>;

// Compared as one string, so directive order and spacing count. The text `frame-ancestors 'self'`
// has to stay in it, because HtmlPolicyByThemeAndFraming replaces that piece to get the variant
// that allows other framing.
const char kStandardPolicySelf[] =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
    "font-src 'self' https://fonts.gstatic.com; img-src 'self' https: data: blob:; connect-src 'self'; "
    "frame-src https://www.google.com https://maps.google.com; worker-src 'self'; manifest-src 'self'; "
    "object-src 'none'; base-uri 'none'; form-action 'self'; frame-ancestors 'self'";

QString noncePolicyWith(const QString& nonce) {
    // The same nonce fills each %1, so a policy whose script-src and style-src carried different
    // nonces would not match. Unlike the standard policy, this one starts from 'none' and also
    // forbids framing.
    return QStringLiteral(
               "default-src 'none'; script-src 'nonce-%1'; style-src 'self' 'nonce-%1'; "
               "style-src-attr 'unsafe-inline'; font-src 'self'; img-src 'self' https: data: blob:; "
               "connect-src 'self'; frame-src https://www.google.com https://maps.google.com; "
               "worker-src 'self'; manifest-src 'self'; object-src 'none'; base-uri 'none'; "
               "form-action 'self'; frame-ancestors 'none'")
        .arg(nonce);
}

// The header fields by lower-case name; a name sent twice shows up as a failure.
Fields fieldsOf(const platform::http::HeaderList& headers) {
    Fields fields;
    for (const auto& [name, value] : headers) {
        const std::string key = name.toLower().toStdString();
        EXPECT_FALSE(fields.count(key)) << "field sent twice: " << key;
        // The expectation above does not stop the loop: after a repeated name the map holds the
        // later value and the caller's comparison still runs. Cookies may repeat their field name,
        // which is why CookiesAreByteExact reads the raw list instead of using this helper.
        fields[key] = value.toStdString();
    }
    return fields;
}

// The base set that tests extend with content type, caching and policy, or trim with erase. Keys
// are lower case because fieldsOf produces lower-case keys; a mixed-case key added here would
// never match.
Fields securityFields(const char* permissions) {
    return {
        {"x-frame-options", "SAMEORIGIN"},
        {"x-content-type-options", "nosniff"},
        {"x-xss-protection", "1; mode=block"},
        {"strict-transport-security", "max-age=31536000; includeSubDomains"},
        {"referrer-policy", "strict-origin-when-cross-origin"},
        {"permissions-policy", permissions},
    };
}

const char kNoMic[] = "camera=(), microphone=(), geolocation=()";
const char kMic[] = "camera=(), microphone=(self), geolocation=()";

// Returns an empty string when script-src has no nonce. The class admits URL-safe base64 without
// padding and the closing quote must follow directly, so a nonce containing '+', '/' or '=' also
// counts as not found.
QString nonceOfPolicy(const QByteArray& policy) {
    static const QRegularExpression pattern(QStringLiteral("script-src 'nonce-([A-Za-z0-9_-]+)'"));
    const auto match = pattern.match(QString::fromLatin1(policy));
    return match.hasMatch() ? match.captured(1) : QString();
}

// A restaurant page with the tags the writer rewrites, tags it must leave alone, and hostile business
// text escaped the way the page builders escape it.
QString restaurantPage(const QString& businessText) {
    // Three tags here have a form that gets a nonce: the bare lower-case `<style>`, `<script src=`
    // and `<script type=` with a single space. The others differ by upper case, a tab, a missing
    // attribute or an extra one. Tests count exactly three nonces, so adding a tag in a rewritten
    // form means changing those counts.
    return QStringLiteral("<!doctype html><html data-restaurant-theme=\"3\"><head><style>body{}</style>"
                          "<script src=\"/app.js\"></script><script type=\"module\">run()</script></head>"
                          "<body><p>") +
           platform::htmlEscape(businessText) +
           QStringLiteral("</p><SCRIPT src=\"/upper.js\"></SCRIPT><script>bare()</script>"
                          "<script\tsrc=\"/tab.js\"></script><style media=\"print\">p{}</style>"
                          "<STYLE>q{}</STYLE></body></html>");
}

TEST(SiteResponsesTest, JsonAnswerCarriesSecurityHeadersAndNoPolicy) {
    const SiteReply reply;
    sendJson(reply, 400, Json{{"error", "That table is full."}});
    const Response& response = reply.response();
    EXPECT_EQ(response.status(), 400);
    EXPECT_EQ(response.body(), QByteArray(R"({"error":"That table is full."})"));
    // Because the whole map is compared, a Content-Security-Policy field on a JSON answer would be
    // an unexpected key and fail the test, which is how the absence of a policy is checked.
    Fields expected = securityFields(kNoMic);
    expected["content-type"] = "application/json; charset=utf-8";
    expected["cache-control"] = "no-store";
    EXPECT_EQ(fieldsOf(response.headers()), expected);
}

TEST(SiteResponsesTest, HtmlPolicyByThemeAndFraming) {
    struct Case {
        const char* name;
        QString body;
        bool draftPreview; // the handler asked for framing by anyone first
        bool nonce;
        QString framing;
    };
    const QString plain = QStringLiteral("<html><head><script src=\"/app.js\"></script></head></html>");
    const QString themed = restaurantPage(QStringLiteral("Fish"));
    // The framing request made before sendPage is kept for a standard page, which ends in
    // `frame-ancestors *`, but is overruled for a restaurant page, which ends in `'none'` either
    // way.
    const Case cases[] = {
        {"standard page", plain, false, false, QStringLiteral("'self'")},
        {"standard page as draft preview", plain, true, false, QStringLiteral("*")},
        {"restaurant page", themed, false, true, QStringLiteral("'none'")},
        {"restaurant page never framed", themed, true, true, QStringLiteral("'none'")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SiteReply reply;
        // These calls must come before sendPage, since that call finishes the answer. They leave a
        // policy holding a single directive, and sendPage has to turn it into the full policy
        // without restoring the removed X-Frame-Options.
        if (c.draftPreview) {
            reply.removeHeader("x-frame-options");
            reply.response().setHeader("Content-Security-Policy", "frame-ancestors *");
        }
        sendPage(reply, 200, c.body, "text/html");
        const QByteArray policy = reply.response().header("Content-Security-Policy");
        EXPECT_TRUE(policy.endsWith("frame-ancestors " + c.framing.toLatin1())) << policy.toStdString();
        if (c.nonce) {
            // The nonce differs from run to run, so it is read out of the policy and put into the
            // expected text. What this compares is everything around it, including the second use
            // in style-src.
            EXPECT_EQ(QString::fromLatin1(policy), noncePolicyWith(nonceOfPolicy(policy)));
        } else {
            QString standard = QString::fromLatin1(kStandardPolicySelf);
            // For `'self'` the replacement changes nothing; for `*` only the last directive
            // differs from the standard text. A standard page must also leave with its body
            // unchanged, as no tag is given a nonce.
            standard.replace(QStringLiteral("frame-ancestors 'self'"),
                             QStringLiteral("frame-ancestors ") + c.framing);
            EXPECT_EQ(QString::fromLatin1(policy), standard);
            EXPECT_EQ(reply.response().body(), c.body.toUtf8());
        }
        Fields expected = securityFields(kNoMic);
        // This holds for the restaurant page too: its policy still says `'none'`, but the
        // X-Frame-Options field that the handler removed stays away.
        if (c.draftPreview)
            expected.erase("x-frame-options");
        expected["content-type"] = "text/html; charset=utf-8";
        expected["cache-control"] = "no-store";
        // The policy has been checked above, so the actual value is copied in and the map
        // comparison is left to judge the remaining fields.
        expected["content-security-policy"] = policy.toStdString();
        EXPECT_EQ(fieldsOf(reply.response().headers()), expected);
    }
}

TEST(SiteResponsesTest, RestaurantNonceIsFreshAndOnlyOnTheRewrittenTags) {
    // The text imitates the tags that get rewritten and even brings a nonce attribute of its own.
    // Since restaurantPage escapes it, none of it may be taken for real markup, and it must arrive
    // exactly as escaped.
    const QString hostile = QStringLiteral("</script><script src=\"//evil.example/x.js\"></script><style>"
                                           "<script nonce=\"AAAAAAAAAAAAAAAA\" src=x> nonce-");
    const QString body = restaurantPage(hostile);
    QSet<QString> seen;
    for (int i = 0; i < 3; ++i) {
        const SiteReply reply;
        sendPage(reply, 200, body, "text/html");
        const QString nonce = nonceOfPolicy(reply.response().header("Content-Security-Policy"));
        // Twelve random-looking bytes encode to 16 base64 characters with no padding, as 12 * 8 /
        // 6 = 16. The assertion ends the test on a wrong size, because the counts below would mean
        // nothing with an empty nonce.
        ASSERT_EQ(nonce.size(), 16);
        EXPECT_EQ(QByteArray::fromBase64(nonce.toLatin1(), QByteArray::Base64UrlEncoding).size(), 12);
        EXPECT_FALSE(seen.contains(nonce)) << "nonce repeated";
        seen.insert(nonce);

        const QString sent = QString::fromUtf8(reply.response().body());
        const QString attribute = QStringLiteral(" nonce=\"") + nonce + QLatin1Char('"');
        // Exactly the three tags written the rewritten way, and the nonce nowhere else.
        EXPECT_EQ(sent.count(nonce), 3);
        EXPECT_TRUE(sent.contains(QStringLiteral("<style") + attribute + QStringLiteral(">body{}</style>")));
        EXPECT_TRUE(
            sent.contains(QStringLiteral("<script") + attribute + QStringLiteral(" src=\"/app.js\">")));
        EXPECT_TRUE(
            sent.contains(QStringLiteral("<script") + attribute + QStringLiteral(" type=\"module\">")));
        // Tags written any other way and the escaped business text pass unchanged.
        for (const char* untouched : {"<SCRIPT src=\"/upper.js\">", "<script>bare()",
                                      "<script\tsrc=\"/tab.js\">", "<style media=\"print\">", "<STYLE>q{}"})
            EXPECT_TRUE(sent.contains(QString::fromLatin1(untouched))) << untouched;
        EXPECT_TRUE(sent.contains(platform::htmlEscape(hostile)));
        // The attribute is 25 characters long: 8 for the space, name, equals sign and opening
        // quote, 16 for the nonce and 1 for the closing quote. The page must therefore grow by
        // exactly 75, which catches an added or lost character that the contains checks would
        // miss.
        EXPECT_EQ(sent.size(), body.size() + 3 * attribute.size());
    }
}

TEST(SiteResponsesTest, MicrophoneOnlyForHtmlLoadingTheTableChat) {
    struct Case {
        const char* name;
        QString body;
        QByteArray type;
        const char* permissions;
        bool policy;
    };
    const QString chat =
        QStringLiteral("<script src=\"/app.js\"></script><script src=\"/table-chat.js\"></script>");
    // Permission depends on both the content type and the way the tag is written. The same body
    // sent as text/plain stays without microphone, and so do a tag with an added `defer` and an
    // escaped mention of the script, even though both name the file.
    const Case cases[] = {
        {"html with the table chat", chat, "text/html", kMic, true},
        {"same body as plain text", chat, "text/plain", kNoMic, false},
        {"html without it", QStringLiteral("<script src=\"/app.js\"></script>"), "text/html", kNoMic, true},
        {"tag written another way", QStringLiteral("<script src=\"/table-chat.js\" defer></script>"),
         "text/html", kNoMic, true},
        {"escaped business text naming it",
         platform::htmlEscape(QStringLiteral("<script src=\"/table-chat.js\">")), "text/html", kNoMic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SiteReply reply;
        sendPage(reply, 200, c.body, c.type);
        EXPECT_EQ(reply.response().header("Permissions-Policy"), QByteArray(c.permissions));
        // The policy follows the content type alone: the text/html cases have one whatever they
        // load, and the text/plain case has none.
        EXPECT_EQ(!reply.response().header("Content-Security-Policy").isEmpty(), c.policy);
        EXPECT_EQ(reply.response().header("Content-Type"), c.type + "; charset=utf-8");
    }
}

TEST(SiteResponsesTest, SecureHeadersReplaceEarlierValues) {
    // Both fields are planted with other values first. If secureHeaders appended instead of
    // replacing, fieldsOf would report a field sent twice.
    Response response(200);
    response.addHeader("X-Content-Type-Options", "sniff");
    response.addHeader("Permissions-Policy", "camera=*");
    secureHeaders(response, true);
    // The second call uses the default argument and has the last word, so the result must be the
    // closed microphone setting whatever the first call left behind.
    secureHeaders(response);
    Fields expected = securityFields(kNoMic);
    // On a bare Response, secureHeaders alone yields four fields; X-Frame-Options and
    // X-XSS-Protection are not among them.
    expected.erase("x-frame-options");
    expected.erase("x-xss-protection");
    EXPECT_EQ(fieldsOf(response.headers()), expected);
}

TEST(SiteResponsesTest, CookiesAreByteExact) {
    const SiteReply reply;
    customerCookie(reply, QStringLiteral("7.2.1766000000000.sig-_A"), kCustomerCookieSeconds);
    // An empty token is accepted here, unlike an empty redirect location. With a lifetime of 0 it
    // gives the line that makes a browser drop the cookie.
    customerCookie(reply, QString(), 0);
    staffCookie(reply, QStringLiteral("s.1.2.x"), kStaffCookieSeconds);
    staffCookie(reply, QString(), 0);
    sendJson(reply, 200, Json{{"ok", true}});
    QList<QByteArray> lines;
    // Reads the raw list, since four fields share one name. The order must be that of the calls,
    // and sendJson, which runs last, must leave the earlier cookies in place.
    for (const auto& [name, value] : reply.response().headers()) {
        if (name == "Set-Cookie")
            lines.append(value);
    }
    // The two lifetimes are 60 days (60 * 86400 = 5184000) for the customer cookie and 14 days (14
    // * 86400 = 1209600) for the staff cookie. The staff cookie is also Strict where the customer
    // one is Lax.
    const QList<QByteArray> expected = {
        "hl_cust=7.2.1766000000000.sig-_A; Path=/; Max-Age=5184000; HttpOnly; SameSite=Lax",
        "hl_cust=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax",
        "hl_staff=s.1.2.x; Path=/; Max-Age=1209600; HttpOnly; SameSite=Strict",
        "hl_staff=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict",
    };
    EXPECT_EQ(lines, expected);
}

TEST(SiteResponsesTest, UnsafeCookieTokensAndLocationsAreRefused) {
    // Covers line breaks, NUL, the separators a cookie value may not hold, quotes, backslash and a
    // non-ASCII letter. The NUL case passes its length of 3 explicitly, since otherwise the string
    // would end at the NUL and become a plain "a".
    const QString tokens[] = {
        QStringLiteral("a\r\nSet-Cookie: admin=1"),
        QStringLiteral("a\nb"),
        QString::fromUtf16(u"a\u0000b", 3),
        QStringLiteral("a; Domain=evil.example"),
        QStringLiteral("a b"),
        QStringLiteral("a,b"),
        QStringLiteral("\"a\""),
        QStringLiteral("caf\u00e9"),
        QStringLiteral("a\\b"),
    };
    for (const QString& token : tokens) {
        SCOPED_TRACE(token.toStdString());
        const SiteReply reply;
        EXPECT_THROW(customerCookie(reply, token, 60), std::invalid_argument);
        EXPECT_THROW(staffCookie(reply, token, 60), std::invalid_argument);
        // The token has to be checked before the reply is touched, so that a refused cookie leaves
        // no partial field behind.
        EXPECT_TRUE(reply.response().header("Set-Cookie").isEmpty());
    }
    // A location is refused for control characters, spaces and non-ASCII letters, and also when
    // empty. The explicit length 4 keeps the NUL inside the third entry.
    const QString locations[] = {
        QStringLiteral("/me\r\nSet-Cookie: admin=1"),
        QStringLiteral("/me\n"),
        QString::fromUtf16(u"/a\u0000b", 4),
        QStringLiteral("/a b"),
        QStringLiteral("/a\tb"),
        QStringLiteral("/caf\u00e9"),
        QString(),
    };
    for (const QString& location : locations) {
        SCOPED_TRACE(location.toStdString());
        const SiteReply reply;
        EXPECT_THROW(redirect(reply, location), std::invalid_argument);
        // The reply must still count as unsent after the refusal, which is what lets a caller
        // answer with an error on the same reply.
        EXPECT_FALSE(reply.sent());
        EXPECT_TRUE(reply.response().header("Location").isEmpty());
    }
    const SiteReply reply;
    // The content type ends up in a header line as well, so a line break in it is refused the same
    // way, before anything is sent.
    EXPECT_THROW(sendPage(reply, 200, QStringLiteral("x"), "text/html\r\nX-Evil: 1"), std::invalid_argument);
    EXPECT_FALSE(reply.sent());
}

TEST(SiteResponsesTest, RedirectCarriesOnlyItsOwnFields) {
    const SiteReply reply;
    redirect(reply, QStringLiteral("/p/account?signed=1"));
    EXPECT_EQ(reply.response().status(), 302);
    EXPECT_TRUE(reply.response().body().isEmpty());
    // A redirect does not carry the shared set from securityFields: Permissions-Policy and
    // Strict-Transport-Security are absent, and the referrer policy is no-referrer.
    const Fields expected = {
        {"x-frame-options", "SAMEORIGIN"},     {"x-content-type-options", "nosniff"},
        {"x-xss-protection", "1; mode=block"}, {"content-type", "text/plain; charset=utf-8"},
        {"location", "/p/account?signed=1"},   {"cache-control", "no-store"},
        {"referrer-policy", "no-referrer"},
    };
    EXPECT_EQ(fieldsOf(reply.response().headers()), expected);
}

TEST(SiteResponsesTest, EveryWriterRefusesAFinishedAnswer) {
    SiteAssetWriter assets;
    const std::pair<const char*, std::function<void(const SiteReply&)>> writers[] = {
        {"sendPage", [](const SiteReply& r) { sendPage(r, 500, QStringLiteral("late"), "text/html"); }},
        {"sendJson",
         [](const SiteReply& r) {
             sendJson(r, 500, Json{{"error", "late"}});
         }},
        {"redirect", [](const SiteReply& r) { redirect(r, QStringLiteral("/")); }},
        {"customerCookie", [](const SiteReply& r) { customerCookie(r, QStringLiteral("t"), 1); }},
        {"staffCookie", [](const SiteReply& r) { staffCookie(r, QStringLiteral("t"), 1); }},
        {"sendAsset",
         [&assets](const SiteReply& r) {
             // The default Request and the text hardly matter, because the writer has to throw on
             // the finished reply before either could shape an answer.
             assets.sendAsset(Request(), r, QStringLiteral("late"), "text/css");
         }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        const SiteReply reply;
        sendPage(reply, 200, QStringLiteral("<p>first</p>"), "text/html");
        // Taken after the first answer, so the comparison at the end of the loop shows that a
        // refused writer changed no field. A cookie writer that appended first and threw
        // afterwards would be caught here.
        const platform::http::HeaderList before = reply.response().headers();
        try {
            write(reply);
            // Reached when a writer returns normally. An exception of another type is not caught
            // here and fails the test through the framework.
            ADD_FAILURE() << "no error";
        } catch (const HeaderSentError& error) {
            // The wording matters beyond this test: the server tests expect the same text at the
            // end of their log lines.
            EXPECT_STREQ(error.what(), "Header already sent");
        }
        EXPECT_EQ(reply.response().status(), 200);
        EXPECT_EQ(reply.response().body(), QByteArray("<p>first</p>"));
        EXPECT_EQ(reply.response().headers(), before);
    }
}

TEST(SiteResponsesTest, AssetTagsAreShortDigestsAndTheMemoryIsBounded) {
    SiteAssetWriter assets;
    // SHA-256 of "abc" begins ba7816bf8f01cfea4141.
    EXPECT_EQ(assets.etagOf(QStringLiteral("abc")), QByteArray("\"ba7816bf8f01cfea4141\""));
    // "abc" is already remembered, so the 63 texts from 1 to 63 bring the total to 64.
    for (int i = 1; i < 64; ++i)
        (void)assets.etagOf(QStringLiteral("text %1").arg(i));
    EXPECT_EQ(assets.remembered(), 64);
    (void)assets.etagOf(QStringLiteral("abc"));
    EXPECT_EQ(assets.remembered(), 64) << "a known text is not added again";
    // This is the 65th different text. The tag must still be right, while the count falls from 64
    // to 1: a full memory is emptied before the new text is stored, not trimmed by one entry.
    EXPECT_EQ(assets.etagOf(QStringLiteral("one more")),
              QByteArray("\"") +
                  QCryptographicHash::hash("one more", QCryptographicHash::Sha256).toHex().left(20) + "\"");
    EXPECT_EQ(assets.remembered(), 1);
}

// A real server on loopback whose routes run through the request wrapper.
class SiteResponsesServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Router router;
        // One route serves all tests, and the path segment selects the handler. A path with no
        // handler of its own, such as /silent, gets the one that never writes an answer.
        router.get(QStringLiteral("/{what}"), [this](Request request) -> QCoro::Task<Response> {
            SiteHandler handler = handlerFor(request.param(QStringLiteral("what")));
            FailureLog log = [this](const QString& line) { logLines.append(line); };
            // The accented letter is deliberate test data in effect: the name returns in the log
            // lines, so those comparisons also cover non-ASCII text.
            QString site = QStringLiteral("Harbour Café");
            co_return co_await answerGuarded(request, std::move(handler), std::move(site), std::move(log));
        });
        server = std::make_unique<HttpServer>(std::move(router));
        // Port 0 lets the system choose a free port, so the URLs are built from server->port().
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }

    // By-value parameters are copied into the coroutine frame, but captures stay in the closure
    // object, which must outlive the running task. The app.css handler is the one that captures,
    // and it needs the fixture for the shared asset writer.
    SiteHandler handlerFor(const QString& what) {
        if (what == QStringLiteral("json"))
            return [](Request, SiteReply reply) -> QCoro::Task<void> {
                sendJson(reply, 200, Json{{"name", "Café"}});
                co_return;
            };
        if (what == QStringLiteral("page"))
            return [](Request, SiteReply reply) -> QCoro::Task<void> {
                sendPage(reply, 200, QStringLiteral("<html><script src=\"/app.js\"></script></html>"),
                         "text/html");
                co_return;
            };
        if (what == QStringLiteral("theme"))
            return [](Request, SiteReply reply) -> QCoro::Task<void> {
                sendPage(reply, 200, restaurantPage(QStringLiteral("</script>")), "text/html");
                co_return;
            };
        if (what == QStringLiteral("app.css"))
            return [this](Request request, SiteReply reply) -> QCoro::Task<void> {
                assets.sendAsset(request, reply, QStringLiteral("body { color: #123; }"), "text/css");
                co_return;
            };
        if (what == QStringLiteral("refused"))
            return [](Request, SiteReply) -> QCoro::Task<void> {
                // The co_return after the throw is never reached, yet it makes the lambda a
                // coroutine. The exception is therefore held by the task and surfaces where the
                // task is awaited. The other throwing handlers rely on this too.
                throw AppDataError(QStringLiteral("That table is full \u2014 offer another time."));
                co_return;
            };
        if (what == QStringLiteral("too-big"))
            return [](Request, SiteReply) -> QCoro::Task<void> {
                throw platform::http::HttpError(413, QStringLiteral("That’s too much to send at once."));
                co_return;
            };
        if (what == QStringLiteral("crash"))
            return [](Request, SiteReply) -> QCoro::Task<void> {
                // The line break is there for the log: CR and LF must each become a space, so the
                // expected line has two spaces between "fire" and "second" and stays a single
                // line.
                throw std::runtime_error("disk on fire\r\nsecond line");
                co_return;
            };
        if (what == QStringLiteral("bad-cookie"))
            return [](Request, SiteReply reply) -> QCoro::Task<void> {
                // This call throws, so the sendJson below never runs and the guard finds an
                // unanswered reply that it can still fill with a 500.
                customerCookie(reply, QStringLiteral("t\r\nSet-Cookie: admin=1"), 60);
                sendJson(reply, 200, Json{{"ok", true}});
                co_return;
            };
        if (what == QStringLiteral("refused-late"))
            return [](Request, SiteReply reply) -> QCoro::Task<void> {
                sendPage(reply, 200, QStringLiteral("already answered"), "text/plain");
                throw AppDataError(QStringLiteral("Too late to refuse."));
                co_return;
            };
        if (what == QStringLiteral("crash-late"))
            return [](Request, SiteReply reply) -> QCoro::Task<void> {
                sendJson(reply, 200, Json{{"ok", true}});
                throw std::runtime_error("after the answer");
                co_return;
            };
        if (what == QStringLiteral("stream-then-refuse"))
            return [](Request request, SiteReply reply) -> QCoro::Task<void> {
                Response head(200, {}, "text/event-stream");
                // The stream sends this separate head, so the security fields have to be set on it
                // before startStream is called.
                secureHeaders(head);
                const auto stream = reply.startStream(request, head);
                if (stream)
                    stream->write("data: hi\n\n");
                throw AppDataError(QStringLiteral("Refused mid-stream."));
                co_return;
            };
        // Returns normally without touching the reply. The guard has to notice this itself and
        // answer 500 with "no answer was written" in the log.
        return [](Request, SiteReply) -> QCoro::Task<void> { co_return; };
    }

    struct Fetched {
        // Stays 0 when no HTTP status arrived, for example after a timeout, so a status comparison
        // fails clearly.
        int status = 0;
        QByteArray body;
        Fields fields;
    };
    Fetched fetch(const QString& path, const QList<QPair<QByteArray, QByteArray>>& headers = {}) {
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(path)));
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        std::unique_ptr<QNetworkReply> reply(nam.get(request));
        // Waiting this way keeps the event loop turning, which the network client needs to make
        // progress. On a timeout the failure is recorded, but the function carries on and returns
        // what it has.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        Fetched fetched;
        fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        fetched.body = reply->readAll();
        for (const auto& [name, value] : reply->rawHeaderPairs()) {
            const std::string key = name.toLower().toStdString();
            // The transport's own fields are not the writers' business.
            if (key != "date" && key != "content-length" && key != "connection" && key != "keep-alive")
                fetched.fields[key] = value.toStdString();
        }
        return fetched;
    }

    // Raw header block as curl receives it, to see lines the client library would merge or hide.
    QByteArray curlHead(const QString& path) {
        QProcess process;
        platform::endWithApplication(process);
        // The header block goes to standard output and the body to /dev/null, so the result holds
        // nothing but headers. Curl gives up after 5 seconds, before the 8-second wait below ends.
        // If curl cannot start, the output is empty and the callers' counts fail.
        process.start(QStringLiteral("curl"),
                      {QStringLiteral("-sS"), QStringLiteral("--max-time"), QStringLiteral("5"),
                       QStringLiteral("-D"), QStringLiteral("-"), QStringLiteral("-o"),
                       QStringLiteral("/dev/null"),
                       QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(path)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 8000));
        return process.readAllStandardOutput();
    }

    QNetworkAccessManager nam;
    SiteAssetWriter assets;
    QStringList logLines;
    // Declared last and so destroyed first: the routes point back to this fixture, and logLines
    // and assets must still exist while the server goes down.
    std::unique_ptr<HttpServer> server;
};

TEST_F(SiteResponsesServerTest, JsonAndPagesArriveWithTheirExactFields) {
    const Fetched json = fetch(QStringLiteral("/json"));
    EXPECT_EQ(json.status, 200);
    EXPECT_EQ(json.body, QByteArray("{\"name\":\"Caf\xc3\xa9\"}"));
    Fields expected = securityFields(kNoMic);
    expected["content-type"] = "application/json; charset=utf-8";
    expected["cache-control"] = "no-store";
    EXPECT_EQ(json.fields, expected);

    const Fetched page = fetch(QStringLiteral("/page"));
    EXPECT_EQ(page.status, 200);
    // Continues from the JSON expectation: a standard page differs from it by its content type and
    // the added policy.
    expected["content-type"] = "text/html; charset=utf-8";
    expected["content-security-policy"] = kStandardPolicySelf;
    EXPECT_EQ(page.fields, expected);

    const Fetched themed = fetch(QStringLiteral("/theme"));
    const QString nonce =
        nonceOfPolicy(QByteArray::fromStdString(themed.fields.at("content-security-policy")));
    ASSERT_EQ(nonce.size(), 16);
    EXPECT_EQ(QString::fromStdString(themed.fields.at("content-security-policy")), noncePolicyWith(nonce));
    EXPECT_EQ(QString::fromUtf8(themed.body).count(QStringLiteral(" nonce=\"") + nonce + QLatin1Char('"')),
              3);
    // The same page asked for twice must carry different nonces, which shows that the nonce
    // belongs to the answer and not to the server or the text.
    const Fetched again = fetch(QStringLiteral("/theme"));
    EXPECT_NE(nonceOfPolicy(QByteArray::fromStdString(again.fields.at("content-security-policy"))), nonce);

    // Counts the field lines as sent, because the client library joins repeated fields and would
    // hide a policy written twice.
    const QByteArray head = curlHead(QStringLiteral("/page"));
    EXPECT_EQ(head.count("Content-Security-Policy:"), 1) << head.toStdString();
    EXPECT_EQ(head.count("X-Content-Type-Options:"), 1) << head.toStdString();
    EXPECT_TRUE(logLines.isEmpty());
}

TEST_F(SiteResponsesServerTest, AssetsRevalidateByTag) {
    const Fetched first = fetch(QStringLiteral("/app.css"));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.body, QByteArray("body { color: #123; }"));
    // Worked out here independently of the writer. The quotes are part of the tag and have to be
    // sent back in If-None-Match as well.
    const std::string tag = "\"" +
                            QCryptographicHash::hash("body { color: #123; }", QCryptographicHash::Sha256)
                                .toHex()
                                .left(20)
                                .toStdString() +
                            "\"";
    Fields expected = securityFields(kNoMic);
    expected["content-type"] = "text/css; charset=utf-8";
    // Assets use no-cache where pages and JSON use no-store: a browser may keep the copy but has
    // to ask again before using it, and that question is what the 304 below answers.
    expected["cache-control"] = "no-cache";
    expected["etag"] = tag;
    EXPECT_EQ(first.fields, expected);

    const Fetched same =
        fetch(QStringLiteral("/app.css"), {{"If-None-Match", QByteArray::fromStdString(tag)}});
    // A matching tag saves the body, while the tag and content type are still sent. With a tag
    // that does not match, the full text follows as on a first request.
    EXPECT_EQ(same.status, 304);
    EXPECT_TRUE(same.body.isEmpty());
    EXPECT_EQ(same.fields.at("etag"), tag);
    EXPECT_EQ(same.fields.at("content-type"), "text/css; charset=utf-8");

    const Fetched stale = fetch(QStringLiteral("/app.css"), {{"If-None-Match", "\"0000000000\""}});
    EXPECT_EQ(stale.status, 200);
    EXPECT_EQ(stale.body, first.body);
}

TEST_F(SiteResponsesServerTest, FailuresBecomeJsonAnswers) {
    struct Case {
        const char* path;
        int status;
        QByteArray body;
        QStringList log;
    };
    // The first two errors are meant for the visitor: their own message is sent and nothing is
    // logged. For the rest the visitor gets one general sentence, and the detail goes to the log
    // alone.
    const Case cases[] = {
        {"/refused", 400, "{\"error\":\"That table is full \xe2\x80\x94 offer another time.\"}", {}},
        {"/too-big", 413, "{\"error\":\"That\xe2\x80\x99s too much to send at once.\"}", {}},
        {"/crash",
         500,
         "{\"error\":\"Something went wrong.\"}",
         {QStringLiteral("app Harbour Café: /crash failed: disk on fire  second line")}},
        {"/bad-cookie",
         500,
         "{\"error\":\"Something went wrong.\"}",
         {QStringLiteral(
             "app Harbour Café: /bad-cookie failed: A sign-in token holds characters a cookie may not "
             "carry")}},
        {"/silent",
         500,
         "{\"error\":\"Something went wrong.\"}",
         {QStringLiteral("app Harbour Café: /silent failed: no answer was written")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        logLines.clear();
        const Fetched fetched = fetch(QString::fromLatin1(c.path));
        EXPECT_EQ(fetched.status, c.status);
        EXPECT_EQ(fetched.body, c.body);
        EXPECT_EQ(fetched.fields.at("content-type"), "application/json; charset=utf-8");
        EXPECT_EQ(fetched.fields.at("cache-control"), "no-store");
        // Matters for /bad-cookie, where the refused token must not reach the client in any form.
        EXPECT_FALSE(fetched.fields.count("set-cookie"));
        EXPECT_EQ(logLines, c.log);
    }
}

TEST_F(SiteResponsesServerTest, AFailureAfterTheAnswerIsLoggedOnceAndClosesTheConnection) {
    struct Case {
        const char* path;
        QByteArray body;
        QString log;
    };
    // Each expected log entry is one line that joins two failures: the handler's error, then the
    // guard's own attempt to answer it, which meets the finished reply and gets HeaderSentError.
    const Case cases[] = {
        {"/refused-late", "already answered",
         QStringLiteral(
             "app Harbour Café: /refused-late failed: Too late to refuse.; answering it failed: Header "
             "already sent")},
        {"/crash-late", "{\"ok\":true}",
         QStringLiteral("app Harbour Café: /crash-late failed: after the answer; answering it failed: Header "
                        "already sent")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        logLines.clear();
        const QString url = QStringLiteral("http://127.0.0.1:%1%2").arg(server->port()).arg(c.path);
        // Does not use fetch, because fetch drops the Connection field and that field is checked
        // below.
        std::unique_ptr<QNetworkReply> reply(nam.get(QNetworkRequest(QUrl(url))));
        ASSERT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        EXPECT_EQ(reply->readAll(), c.body);
        EXPECT_EQ(reply->rawHeader("Connection").toLower(), QByteArray("close"));
        EXPECT_EQ(logLines, QStringList{c.log});
    }
}

TEST_F(SiteResponsesServerTest, AStartedStreamCountsAsTheAnswer) {
    const Fetched fetched = fetch(QStringLiteral("/stream-then-refuse"));
    EXPECT_EQ(fetched.status, 200);
    // The status and the chunk written before the throw stand, and the reply must also finish, or
    // the wait in fetch would time out. No JSON error may be appended to the stream.
    EXPECT_EQ(fetched.body, QByteArray("data: hi\n\n"));
    EXPECT_EQ(fetched.fields.at("content-type"), "text/event-stream");
    EXPECT_EQ(fetched.fields.at("permissions-policy"), kNoMic);
    EXPECT_EQ(logLines,
              QStringList{QStringLiteral("app Harbour Café: /stream-then-refuse failed: Refused mid-stream.; "
                                         "answering it failed: Header already sent")});
}

} // namespace
} // namespace harlune::testing::site_responses_test
