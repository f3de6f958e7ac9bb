/*
 * Checks which requests SiteAnswerCache gives a key, which answers it keeps, when it drops them
 * and what a hit returns. Some tests call keep and find directly with hand-built keys and
 * responses; others send requests to a loopback server whose handler derives the key. The last
 * test joins both halves: look up, build on a miss, then keep what was sent. Gzip bodies are
 * inflated before they are compared, and nonces are read back from the policy header.
 */
#include "harlune_apps/app_server/site_answer_cache.h"

#include "harlune_apps/app_server/site_reply.h"
#include "harlune_apps/app_server/site_responses.h"
#include "harlune_apps/app_server/tests/site_test_server.h"
#include "platform/http/http_server.h"
#include "platform/http/router.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::site_answer_cache_test {
namespace {

using platform::http::Request;
using platform::http::Response;
using Key = SiteAnswerCache::Key;
using Fields = QList<QPair<QByteArray, QByteArray>>;

// The base that the direct tests vary. Theme, palette and gzip stay at their defaults, so setting
// one of them makes a different key.
Key homeKey() {
    Key key;
    key.revision = 1000;
    key.path = QStringLiteral("/");
    key.view = QStringLiteral("visitor");
    // Counted in minutes since the Unix epoch: 29559600 * 60 = 1773576000 seconds.
    key.minute = 29559600; // 2026-03-15 12:00 UTC
    key.origin = QStringLiteral("http://127.0.0.1:8080");
    return key;
}

// The policy has no nonce, so such a page can come back unchanged on every hit.
Response htmlAnswer(const QByteArray& body, int status = 200) {
    Response response(status, body, "text/html; charset=utf-8");
    response.setHeader("Cache-Control", "no-store");
    response.setHeader("Content-Security-Policy", "default-src 'self'; frame-ancestors 'self'");
    return response;
}

// About 12 KB of repeating text, which gzip shrinks well.
QByteArray longPage() {
    QByteArray body = "<!doctype html><ul>";
    for (int n = 1; n <= 200; ++n)
        body += "<li>Dish " + QByteArray::number(n) + ": slow-cooked with herbs, served with bread</li>";
    return body + "</ul>";
}

// A restaurant-design page as it is first sent: the same nonce in the policy and on its tags.
Response nonceAnswer(const QByteArray& nonce) {
    // The nonce stands in the body exactly twice, on the style tag and on the script tag; the
    // nonce test counts on that.
    const QByteArray body = "<!doctype html><html data-restaurant-theme=\"3\"><style nonce=\"" + nonce +
                            "\">b{}</style><p>Dish 1</p><script nonce=\"" + nonce +
                            "\" src=\"/a.js\"></script>" + longPage();
    Response response = htmlAnswer(body);
    response.setHeader("Content-Security-Policy", "default-src 'none'; script-src 'nonce-" + nonce +
                                                      "'; style-src 'self' 'nonce-" + nonce +
                                                      "'; frame-ancestors 'none'");
    return response;
}

// Returns an empty array when the policy has no script nonce, so callers check for that before
// they compare. For example, "script-src 'nonce-Ab_1'" gives "Ab_1".
QByteArray policyNonce(const QByteArray& policy) {
    static const QRegularExpression pattern(QStringLiteral("script-src 'nonce-([A-Za-z0-9_-]+)'"));
    return pattern.match(QString::fromLatin1(policy)).captured(1).toLatin1();
}

QByteArray gunzipped(const QByteArray& data) {
    z_stream stream{};
    // 15 is the largest window, and adding 16 makes zlib accept only the gzip wrapper, so a body
    // that is not gzip fails here rather than passing as plain text.
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    // Room for 1 MiB. A larger page would not fit in the single inflate call, and the Z_STREAM_END
    // check would fail.
    QByteArray out(1 << 20, Qt::Uninitialized);
    // zlib declares its input pointer without const by default, but inflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    inflateEnd(&stream);
    // Z_STREAM_END is reached only after the checksum and length in the gzip trailer match, so a
    // cut or damaged body is caught.
    EXPECT_EQ(result, Z_STREAM_END);
    return out;
}

using TestHandler = std::function<QCoro::Task<void>(Request request, SiteReply reply)>;

// The handler receives its own SiteReply, yet the response is read from the local one afterwards,
// so the two must share one response. Taking both parameters by value keeps them in the coroutine
// frame while the handler is awaited.
QCoro::Task<Response> answerThrough(TestHandler handler, Request request) {
    SiteReply reply;
    co_await handler(std::move(request), reply);
    co_return reply.response();
}

// A loopback server that compresses as the app server does and hands every request to one handler.
class CompressingServer {
public:
    explicit CompressingServer(TestHandler handler) {
        platform::http::Router router;
        for (const char* method : {"GET", "HEAD", "POST"}) {
            // The handler is copied into each route, because the constructor's parameter is gone
            // by the time a request arrives.
            router.add(method, QStringLiteral("/{path...}"),
                       [handler](Request request) { return answerThrough(handler, std::move(request)); });
        }
        _server = std::make_unique<platform::http::HttpServer>(std::move(router));
        _server->setCompression(true);
        EXPECT_TRUE(_server->listen(QHostAddress::LocalHost, 0));
    }
    quint16 port() const { return _server->port(); }

private:
    std::unique_ptr<platform::http::HttpServer> _server;
};

// Lets a handler be an ordinary lambda that does its work and returns a finished task. A lambda
// that was itself a coroutine would need its closure to outlive each suspension.
QCoro::Task<void> answeredAtOnce() {
    co_return;
}

TEST(SiteAnswerCacheTest, KeyOfARequestTakesItsMethodPathAndPageHeaders) {
    struct Case {
        const char* name;
        QByteArray method;
        Fields fields;
        bool serverCompresses;
        bool keyed;
        std::optional<QByteArray> theme;
        std::optional<QByteArray> palette;
        bool gzip;
    };
    // The values stand in field order: name, method, request fields, whether the server
    // compresses, whether a key is expected, then the expected theme, palette and gzip. A theme of
    // "07" must stay "07" and not become 7, and its mixed-case field name must still be found.
    const std::vector<Case> cases = {
        {"plain GET", "GET", {}, true, true, std::nullopt, std::nullopt, false},
        {"POST is never kept", "POST", {}, true, false, std::nullopt, std::nullopt, false},
        {"theme and palette kept raw",
         "GET",
         {{"X-HL-Site-Theme", "07"}, {"x-hl-site-palette", "x"}},
         true,
         true,
         QByteArray("07"),
         QByteArray("x"),
         false},
        {"an empty palette is not an absent one",
         "GET",
         {{"x-hl-site-palette", ""}},
         true,
         true,
         std::nullopt,
         QByteArray(""),
         false},
        {"gzip taken",
         "GET",
         {{"Accept-Encoding", "br, gzip"}},
         true,
         true,
         std::nullopt,
         std::nullopt,
         true},
        {"gzip refused by q=0",
         "GET",
         {{"Accept-Encoding", "gzip;q=0"}},
         true,
         true,
         std::nullopt,
         std::nullopt,
         false},
        {"gzip in a second field",
         "GET",
         {{"Accept-Encoding", "br"}, {"Accept-Encoding", "gzip"}},
         true,
         true,
         std::nullopt,
         std::nullopt,
         true},
        {"a server that does not compress",
         "GET",
         {{"Accept-Encoding", "gzip"}},
         false,
         true,
         std::nullopt,
         std::nullopt,
         false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Declared inside the loop and before the server, so each case starts empty and the
        // handler's references stay valid for as long as the server lives.
        std::optional<Key> seen;
        bool answered = false;
        SiteTestServer server{[&](Request request, SiteReply reply) {
            seen = SiteAnswerCache::keyOf(request, 42, QStringLiteral("visitor"), 29559600,
                                          QStringLiteral("http://localhost"), each.serverCompresses);
            answered = true;
            sendPage(reply, 200, QStringLiteral("ok"), "text/plain");
            return answeredAtOnce();
        }};
        exchange(server.port(), "/p/menu?x=1", each.method, each.fields, each.method == "POST" ? "{}" : "");
        // Tells a request that got no key from one that never reached the handler; both would
        // leave seen empty.
        ASSERT_TRUE(answered);
        ASSERT_EQ(seen.has_value(), each.keyed);
        if (!seen)
            continue;
        EXPECT_EQ(seen->revision, 42);
        // The query is left out of the path: "/p/menu?x=1" gives "/p/menu".
        EXPECT_EQ(seen->path, QStringLiteral("/p/menu"));
        EXPECT_EQ(seen->minute, 29559600);
        EXPECT_EQ(seen->theme, each.theme);
        // Comparing optionals checks presence first, so an absent palette differs from an empty
        // one, even though QByteArray treats null and empty arrays as equal.
        EXPECT_EQ(seen->palette, each.palette);
        EXPECT_EQ(seen->gzip, each.gzip);
    }
}

TEST(SiteAnswerCacheTest, HeadIsKeyedAndOtherWritesAreNot) {
    std::vector<std::pair<QByteArray, bool>> seen;
    CompressingServer server{[&](Request request, SiteReply reply) {
        const auto key = SiteAnswerCache::keyOf(request, 1, QStringLiteral("visitor"), 0,
                                                QStringLiteral("http://localhost"), true);
        seen.emplace_back(request.method(), key.has_value());
        sendPage(reply, 200, QStringLiteral("ok"), "text/plain");
        return answeredAtOnce();
    }};
    exchange(server.port(), "/", "HEAD");
    exchange(server.port(), "/", "POST", {}, "{}");
    // Must hold before seen is indexed, and shows that each request reached the handler exactly
    // once.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(QByteArray("HEAD"), true));
    EXPECT_EQ(seen[1], std::make_pair(QByteArray("POST"), false));
}

// Revision and minute are absent from this list because a newer value there also drops kept
// answers, which has a test of its own.
TEST(SiteAnswerCacheTest, AKeyDifferingInAnyPartMisses) {
    const std::vector<std::pair<const char*, std::function<void(Key&)>>> changes = {
        {"path", [](Key& key) { key.path = QStringLiteral("/p/menu"); }},
        {"view", [](Key& key) { key.view = QStringLiteral("manager"); }},
        {"origin", [](Key& key) { key.origin = QStringLiteral("https://rosa.example"); }},
        {"theme given", [](Key& key) { key.theme = QByteArray("1"); }},
        {"palette given", [](Key& key) { key.palette = QByteArray("1"); }},
        {"empty palette", [](Key& key) { key.palette = QByteArray(); }},
        {"gzip", [](Key& key) { key.gzip = true; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        SiteAnswerCache cache;
        ASSERT_TRUE(cache.keep(homeKey(), htmlAnswer("<p>home</p>")));
        Key other = homeKey();
        change(other);
        EXPECT_FALSE(cache.find(other));
        // The original key must still hit, which shows that a miss on another variant does not
        // drop this answer.
        const std::optional<Response> same = cache.find(homeKey());
        ASSERT_TRUE(same);
        EXPECT_EQ(same->body(), "<p>home</p>");
    }
}

TEST(SiteAnswerCacheTest, KeptAnswerComesBackWithItsHeaders) {
    SiteAnswerCache cache;
    Response page = htmlAnswer("<p>home</p>");
    page.setHeader("X-Frame-Options", "SAMEORIGIN");
    ASSERT_TRUE(cache.keep(homeKey(), page));
    const std::optional<Response> found = cache.find(homeKey());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->status(), 200);
    // Compares the whole header list, so a header lost, added or reordered by the cache fails the
    // test.
    EXPECT_EQ(found->headers(), page.headers());
    EXPECT_EQ(found->body(), page.body());
}

// The keys move through (revision, minute) pairs: (1000, 29559600), then (1000, 29559601), (1001,
// 29559601) and last (1002, 29559599). Revision is the stronger of the two, and minute decides
// only within one revision.
TEST(SiteAnswerCacheTest, ANewerRevisionOrMinuteDropsOlderAnswersAndOlderOnesAreNotKept) {
    SiteAnswerCache cache;
    ASSERT_TRUE(cache.keep(homeKey(), htmlAnswer("<p>rev 1000</p>")));

    Key nextMinute = homeKey();
    nextMinute.minute += 1;
    // The lookup alone is enough to empty the cache: asking with a newer minute misses and drops
    // what was kept for the older one. The refusal that follows shows that the newest minute is
    // remembered even with no entries left.
    EXPECT_FALSE(cache.find(nextMinute));
    EXPECT_EQ(cache.size(), 0);
    // A page built before the minute turned cannot come back.
    EXPECT_FALSE(cache.keep(homeKey(), htmlAnswer("<p>late</p>")));
    EXPECT_FALSE(cache.find(homeKey()));

    ASSERT_TRUE(cache.keep(nextMinute, htmlAnswer("<p>next day</p>")));
    Key changed = nextMinute;
    changed.revision += 1;
    EXPECT_FALSE(cache.find(changed));
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.bytes(), 0);
    // The same rule for revisions: find(changed) has already moved the cache to 1001, so an answer
    // built under 1000 comes too late.
    EXPECT_FALSE(cache.keep(nextMinute, htmlAnswer("<p>stale</p>")));

    // A newer revision wins even when its minute reads earlier (the clock was put back).
    Key backwards = changed;
    backwards.revision += 1;
    backwards.minute -= 2;
    ASSERT_TRUE(cache.keep(backwards, htmlAnswer("<p>new</p>")));
    ASSERT_TRUE(cache.find(backwards));
    EXPECT_EQ(cache.find(backwards)->body(), "<p>new</p>");
}

TEST(SiteAnswerCacheTest, AnswersThatMustNotBeSharedAreNotKept) {
    Response withCookie = htmlAnswer("<p>signed in</p>");
    // A cookie belongs to one visitor, and replaying the answer would hand it to others. The
    // lower-case name shows that the spelling of the field does not matter.
    withCookie.addHeader("set-cookie", "hl_cust=abc; Path=/; HttpOnly");
    const std::vector<std::pair<const char*, Response>> answers = {
        {"not found", htmlAnswer("<p>no page</p>", 404)},
        {"failure", htmlAnswer("{}", 500)},
        {"moved", htmlAnswer({}, 302)},
        {"sets a cookie", withCookie},
        {"larger than a quarter of the room", htmlAnswer(QByteArray(300, 'x'))},
    };
    for (const auto& [name, answer] : answers) {
        SCOPED_TRACE(name);
        // A quarter of 1024 bytes is 256, so the 300-byte body alone is too large. The other
        // answers are small and must be refused for their status or cookie.
        SiteAnswerCache cache(8, 1024);
        EXPECT_FALSE(cache.keep(homeKey(), answer));
        EXPECT_FALSE(cache.find(homeKey()));
        EXPECT_EQ(cache.bytes(), 0);
    }
}

TEST(SiteAnswerCacheTest, FullCacheDropsTheLeastRecentlyUsedAnswer) {
    // Two entries with 1 MiB of room, so only the entry count can force a drop.
    SiteAnswerCache cache(2, 1 << 20);
    Key a = homeKey();
    Key b = homeKey();
    b.path = QStringLiteral("/p/b");
    Key c = homeKey();
    c.path = QStringLiteral("/p/c");
    ASSERT_TRUE(cache.keep(a, htmlAnswer("a")));
    ASSERT_TRUE(cache.keep(b, htmlAnswer("b")));
    // This lookup counts as a use. It makes b the oldest, so keeping c drops b; without it a would
    // go.
    ASSERT_TRUE(cache.find(a));
    ASSERT_TRUE(cache.keep(c, htmlAnswer("c")));
    EXPECT_EQ(cache.size(), 2);
    EXPECT_TRUE(cache.find(a));
    EXPECT_FALSE(cache.find(b));
    EXPECT_TRUE(cache.find(c));
    // Keeping a key again replaces its answer rather than adding a second one.
    ASSERT_TRUE(cache.keep(c, htmlAnswer("c2")));
    EXPECT_EQ(cache.size(), 2);
    EXPECT_EQ(cache.find(c)->body(), "c2");
}

TEST(SiteAnswerCacheTest, ByteBudgetIsKept) {
    const qsizetype room = 4000;
    // 64 entries are more than the 20 kept here, so only the byte limit can drop answers. Twenty
    // bodies of 800 bytes make 16000, four times the room, while each one is under the 1000-byte
    // quarter that a single answer may take.
    SiteAnswerCache cache(64, room);
    for (int n = 0; n < 20; ++n) {
        Key key = homeKey();
        key.path = QStringLiteral("/p/%1").arg(n);
        // Each page is filled with its own letter, from 'a' for 0 to 't' for 19, so a mix-up
        // between entries would show in the body.
        ASSERT_TRUE(cache.keep(key, htmlAnswer(QByteArray(800, 'a' + char(n)))));
        EXPECT_LE(cache.bytes(), room);
    }
    Key last = homeKey();
    last.path = QStringLiteral("/p/19");
    // The newest answer must survive; making room drops older ones, not the one just added.
    ASSERT_TRUE(cache.find(last));
    EXPECT_EQ(cache.find(last)->body(), QByteArray(800, 'a' + 19));
    EXPECT_LT(cache.size(), 20);
    cache.clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_EQ(cache.bytes(), 0);
}

TEST(SiteAnswerCacheTest, NoncePageGetsAFreshNonceInPolicyAndBodyEachTime) {
    SiteAnswerCache cache;
    const QByteArray first = "AAAAAAAAAAAAAAAAAAAAAAAA";
    const Response sent = nonceAnswer(first);
    ASSERT_TRUE(cache.keep(homeKey(), sent));
    std::vector<QByteArray> nonces;
    // Two hits on one kept answer, to show that the nonce changes on every find and not just once
    // after keep. A nonce protects a page only if it is not used again.
    for (int n = 0; n < 2; ++n) {
        const std::optional<Response> found = cache.find(homeKey());
        ASSERT_TRUE(found);
        const QByteArray nonce = policyNonce(found->header("Content-Security-Policy"));
        ASSERT_FALSE(nonce.isEmpty());
        EXPECT_NE(nonce, first);
        EXPECT_FALSE(found->header("Content-Security-Policy").contains(first));
        EXPECT_FALSE(found->body().contains(first));
        // Both tags must carry the very nonce the policy names, or a browser would block the style
        // or the script.
        EXPECT_EQ(found->body().count("nonce=\"" + nonce + "\""), 2);
        // Swapping the nonce in the sent body by hand gives the exact bytes expected, so nothing
        // else in the page may change.
        QByteArray expected = sent.body();
        expected.replace(first, nonce);
        EXPECT_EQ(found->body(), expected);
        nonces.push_back(nonce);
    }
    EXPECT_NE(nonces[0], nonces[1]);
}

TEST(SiteAnswerCacheTest, GzipKeyKeepsTheGzipFormOnlyWithoutANonce) {
    SiteAnswerCache cache;
    Key zipped = homeKey();
    zipped.gzip = true;
    const QByteArray page = longPage();
    // The same page goes in under two keys that differ only in gzip, and the second keep must not
    // replace the first.
    ASSERT_TRUE(cache.keep(zipped, htmlAnswer(page)));
    ASSERT_TRUE(cache.keep(homeKey(), htmlAnswer(page)));

    const std::optional<Response> gzipForm = cache.find(zipped);
    ASSERT_TRUE(gzipForm);
    EXPECT_EQ(gzipForm->header("Content-Encoding"), "gzip");
    // Tells caches on the way that the body depends on Accept-Encoding, so they do not give gzip
    // bytes to a client that did not ask for them.
    EXPECT_EQ(gzipForm->header("Vary"), "Accept-Encoding");
    EXPECT_EQ(gunzipped(gzipForm->body()), page);
    const std::optional<Response> plain = cache.find(homeKey());
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->header("Content-Encoding").isEmpty());
    EXPECT_EQ(plain->body(), page);

    Key zippedNonce = zipped;
    zippedNonce.path = QStringLiteral("/p/themed");
    // A nonce has to be replaced in the text on each hit, which cannot be done inside compressed
    // bytes, so this page is kept plain although its key asks for gzip.
    ASSERT_TRUE(cache.keep(zippedNonce, nonceAnswer("BBBBBBBBBBBBBBBB")));
    const std::optional<Response> themed = cache.find(zippedNonce);
    ASSERT_TRUE(themed);
    EXPECT_TRUE(themed->header("Content-Encoding").isEmpty());
    EXPECT_TRUE(themed->body().startsWith("<!doctype html>"));
}

// Through a compressing server, as the app server would use it: a page is built once per variant, comes back
// byte for byte, is never gzipped twice, and a themed page's nonce is fresh and matches its policy.
TEST(SiteAnswerCacheTest, ServedFromACompressingServer) {
    SiteAnswerCache cache;
    int built = 0;
    const QString plainPage = QString::fromUtf8(longPage());
    // The tags carry no nonce here. The checks at the end expect one on each, so it is added when
    // the page is sent.
    const QString themedPage =
        QStringLiteral("<!doctype html><html data-restaurant-theme=\"2\"><style>b{}</style>"
                       "<script src=\"/app.js\"></script>") +
        plainPage;
    // The handler holds cache, built and both pages by reference, so they are declared before the
    // server and outlive it.
    CompressingServer server{[&](Request request, SiteReply reply) {
        // Revision and minute are fixed, so nothing expires between requests and only the path and
        // gzip tell the keys apart.
        const std::optional<Key> key = SiteAnswerCache::keyOf(request, 7, QStringLiteral("visitor"), 29559600,
                                                              QStringLiteral("http://x"), true);
        if (key) {
            if (std::optional<Response> kept = cache.find(*key)) {
                reply.response() = std::move(*kept);
                // A hit bypasses sendPage, so the reply has to be marked as answered by hand.
                reply.markSent();
                return answeredAtOnce();
            }
        }
        // Reached only on a miss, so built counts the pages that did not come from the cache.
        ++built;
        sendPage(reply, 200, request.path() == QStringLiteral("/themed") ? themedPage : plainPage,
                 "text/html");
        // Keeping must follow sendPage, since only then does the reply hold the finished body and
        // headers.
        if (key)
            cache.keep(*key, reply.response());
        return answeredAtOnce();
    }};
    const Fields gzip = {{"Accept-Encoding", "gzip"}};

    const WireAnswer plainFirst = exchange(server.port(), "/", "GET");
    const WireAnswer plainAgain = exchange(server.port(), "/", "GET");
    EXPECT_EQ(built, 1);
    EXPECT_EQ(plainAgain.status, 200);
    EXPECT_EQ(plainAgain.body, plainFirst.body);
    EXPECT_EQ(plainAgain.headers, plainFirst.headers);

    const WireAnswer zippedFirst = exchange(server.port(), "/", "GET", gzip);
    const WireAnswer zippedAgain = exchange(server.port(), "/", "GET", gzip);
    // Gzip is part of the key, so the first gzip request builds the page again and the count goes
    // from 1 to 2; the second is a hit.
    EXPECT_EQ(built, 2);
    EXPECT_EQ(zippedAgain.header("Content-Encoding"), "gzip");
    // Inflating once must give the page itself. A body compressed twice would give another gzip
    // stream here.
    EXPECT_EQ(gunzipped(zippedAgain.body), plainPage.toUtf8());
    EXPECT_EQ(zippedAgain.headers, zippedFirst.headers);

    const WireAnswer themedFirst = exchange(server.port(), "/themed", "GET", gzip);
    const WireAnswer themedAgain = exchange(server.port(), "/themed", "GET", gzip);
    EXPECT_EQ(built, 3);
    // The kept themed page is plain, so the server compresses it on the way out, after the fresh
    // nonce has been put in.
    EXPECT_EQ(themedAgain.header("Content-Encoding"), "gzip");
    const QByteArray firstNonce = policyNonce(themedFirst.header("Content-Security-Policy"));
    const QByteArray againNonce = policyNonce(themedAgain.header("Content-Security-Policy"));
    ASSERT_FALSE(againNonce.isEmpty());
    EXPECT_NE(againNonce, firstNonce);
    const QByteArray themedBody = gunzipped(themedAgain.body);
    EXPECT_TRUE(themedBody.contains("<style nonce=\"" + againNonce + "\">"));
    EXPECT_TRUE(themedBody.contains("<script nonce=\"" + againNonce + "\" src=\"/app.js\">"));
    // The first visitor's nonce must not remain anywhere in the page sent to the second.
    EXPECT_FALSE(themedBody.contains(firstNonce));
}

} // namespace
} // namespace harlune::testing::site_answer_cache_test
