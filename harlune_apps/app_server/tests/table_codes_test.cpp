/*
 * Checks table keys, the links that carry them and the pages those links lead to. Keys are
 * compared with ones worked out by openssl, so the tests don't rest on the code they test. The
 * entry fixture runs the route on a local HTTP server, fetches it with curl and reads the raw
 * answer, so headers are checked as they were sent. The fixture's layout and secret are read again
 * at each request to that route, which lets a test change them midway. The page tests add a whole
 * app server on the same data, and that server has to go before the data is replaced.
 */
#include "harlune_apps/app_server/table_codes.h"

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/site_reply.h"
#include "harlune_apps/app_server/tests/openssl_hmac.h"
#include "platform/http/http_server.h"
#include "platform/http/router.h"
#include "platform/process/run_and_capture.h"
#include "platform/testing/run_task.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace harlune::testing::table_codes_test {
namespace {

using platform::http::HttpServer;
using platform::http::Request;
using platform::http::Response;
using platform::http::Router;
using platform::testing::runTask;

const QString kSecret = QStringLiteral("Zm4tKAMht8UnXP2xtSt6BUOtyBExtUNxk8NzqhG9AUfcxJ");

// A restaurant that orders at its tables; its site name is markup, and its order form is on the second page.
const char* const kRestaurant = R"({"name": "<b>Luigi's</b> & Co",
  "site": {"table_qr": "yes"},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "type": "text"},
     {"id": "price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "order_type", "type": "choice", "options": ["Collection", "Dine in"]},
     {"id": "table_no", "type": "link", "link": "tables"},
     {"id": "status", "type": "choice", "manager_only": true, "options": ["New", "Done"]}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"},
     {"id": "seats", "type": "number"}]}],
  "pages": [{"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Luigi"}]},
    {"id": "kitchen", "title": "Kitchen", "manager": true, "blocks": [{"type": "form", "table": "orders"}]},
    {"id": "order", "title": "Order", "blocks": [{"type": "form", "table": "orders"}]}]})";

// The HMAC of the label and number as openssl computes it, in the table key's encoding.
QString opensslKey(const QString& secret, const QString& number) {
    // Nothing is trimmed here: the message is the label's bytes followed at once by the number's
    // UTF-8 bytes, so callers pass the number as it should look after trimming.
    return openssl_hmac::opensslKey22(secret, QByteArray(kTableCodeLabel) + number.toUtf8());
}

// The name also becomes part of the gtest test name, so it may hold only letters, digits and
// underscores.
struct KeyCase {
    const char* name;
    QString number;
    QString hashed; // what the HMAC covers after the label
};

class TableKeyOpenssl : public ::testing::TestWithParam<KeyCase> {};

// The key is made from the raw number and the expected one from the trimmed form. For "  7 \t"
// both must cover "7", while the inner spaces of "Patio 2 B" and the zero of "07" stay.
TEST_P(TableKeyOpenssl, IsTheHmacOfLabelAndTrimmedNumber) {
    const KeyCase& c = GetParam();
    const QString key = tableKey(kSecret, c.number);
    EXPECT_EQ(key, opensslKey(kSecret, c.hashed));
    // Each of these characters can stand in a query string as it is, which is why enter() and the
    // expected links append keys without encoding them.
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]{22}$"));
    EXPECT_TRUE(alphabet.match(key).hasMatch()) << key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TableKeyOpenssl,
    ::testing::Values(
        KeyCase{"seven", QStringLiteral("7"), QStringLiteral("7")},
        KeyCase{"leading_zero", QStringLiteral("07"), QStringLiteral("07")},
        KeyCase{"persian_twelve", QStringLiteral("\u06f1\u06f2"), QStringLiteral("\u06f1\u06f2")},
        KeyCase{"inner_space", QStringLiteral("Patio 2 B"), QStringLiteral("Patio 2 B")},
        KeyCase{"surrounding_space", QStringLiteral("  7 \t"), QStringLiteral("7")},
        KeyCase{"unicode_spaces", QStringLiteral("\u3000\ufeff\u06f7\u00a0"), QStringLiteral("\u06f7")},
        KeyCase{"empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<KeyCase>& caseInfo) { return std::string(caseInfo.param.name); });

// The first check fails if the secret is turned into bytes by anything but UTF-8. The others show
// that "7", "07" and the Persian seven are three different numbers, and that one more character in
// the secret changes the key.
TEST(TableKey, UsesTheSecretsUtf8BytesAndTellsNumbersApart) {
    const QString persianSecret = QStringLiteral("\u06a9\u0644\u06cc\u062f-caf\u00e9-secret-key");
    EXPECT_EQ(tableKey(persianSecret, QStringLiteral("7")), opensslKey(persianSecret, QStringLiteral("7")));
    EXPECT_NE(tableKey(kSecret, QStringLiteral("7")), tableKey(kSecret, QStringLiteral("07")));
    EXPECT_NE(tableKey(kSecret, QStringLiteral("7")), tableKey(kSecret, QStringLiteral("\u06f7")));
    EXPECT_NE(tableKey(kSecret, QStringLiteral("7")), tableKey(kSecret + u'x', QStringLiteral("7")));
}

// One answer as it came over the wire.
struct RawAnswer {
    int status = 0;
    // A list of pairs, not a map, so that a field sent twice stays visible as two entries.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Field names are compared without regard to case, as HTTP does, and the values keep the order
    // in which they arrived.
    std::vector<QByteArray> all(const QByteArray& name) const {
        std::vector<QByteArray> values;
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                values.push_back(value);
        return values;
    }
    // With no field or several, the result is a text such as "(0 fields)" or "(2 fields)". It
    // matches no expected value, so one comparison checks both the value and that the field came
    // exactly once.
    QByteArray one(const QByteArray& name) const {
        const std::vector<QByteArray> values = all(name);
        return values.size() == 1 ? values.front()
                                  : QByteArray("(" + QByteArray::number(values.size()) + " fields)");
    }
};

// Without a blank line after the headers, left(-1) is empty, so the answer has status 0, no
// headers and no body, and the caller's status check fails.
RawAnswer parseRaw(const QByteArray& raw) {
    RawAnswer answer;
    const qsizetype end = raw.indexOf("\r\n\r\n");
    // Splitting at '\n' alone means a bare line feed inside a value also starts a new field, just
    // as a full CRLF would; the '\r' is cut off line by line below.
    const QList<QByteArray> lines = raw.left(end).split('\n');
    // "HTTP/1.1 302 Found" gives "302" as its second word. value() returns an empty default where
    // a word is missing, so a malformed line ends as 0 rather than reading out of range.
    answer.status = lines.value(0).split(' ').value(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        // Only the first colon separates name from value, so later colons stay in the value.
        const qsizetype colon = line.indexOf(':');
        answer.headers.emplace_back(line.left(colon), line.mid(colon + 1).trimmed());
    }
    // The 4 skips the "\r\n\r\n" that ends the headers.
    answer.body = end < 0 ? QByteArray() : raw.mid(end + 4);
    return answer;
}

// The entry route on a real server: "/t/…" as the site dispatches it (the decoded rest of the path), and
// "/by-query?n=…" for numbers a path cannot carry (a NUL), handed over just the same.
class TableEntryTest : public AppDataTest {
protected:
    // The layout comes first because the handlers dereference data at each request, so it must
    // hold a value before the server listens.
    void SetUp() override {
        AppDataTest::SetUp();
        useLayout(Json::parse(kRestaurant));
        Router router;
        // mid(3) drops the "/t/": "/t/7" leaves "7".
        router.get(QStringLiteral("/t/{rest...}"),
                   [this](Request request) { return answerEntry(request, request.path().mid(3)); });
        router.get(QStringLiteral("/by-query"), [this](Request request) {
            return answerEntry(request, request.queryValue(QStringLiteral("n")));
        });
        server = std::make_unique<HttpServer>(std::move(router));
        // Port 0 lets the system pick a free port, so parallel runs don't collide; get() asks the
        // server which one it was.
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0));
    }

    // The request and number are taken by value so that they live in the coroutine's frame while
    // it is suspended.
    QCoro::Task<Response> answerEntry(Request request, QString number) {
        SiteReply reply;
        co_await tableEntry(request, reply, std::move(number), *data, secret);
        // EXPECT and not ASSERT: a failed ASSERT does a plain return, which a coroutine may not
        // contain.
        EXPECT_TRUE(reply.sent());
        co_return reply.response();
    }

    // emplace() destroys the old AppData before the new one stands, so nothing may still be using
    // it. Records added before the change remain; the link test counts on that.
    void useLayout(const Json& layout) { data.emplace(dataOf(layout.dump().c_str())); }

    // Takes JSON rather than text so that a test can also store a real number or a null.
    qint64 addTable(const Json& number) { return store(QStringLiteral("tables"), Json{{"number", number}}); }

    // GET of a raw request-target, sent exactly as written, to the entry route's server or another port.
    RawAnswer get(const QString& target, const QStringList& headers = {}, quint16 port = 0) {
        // The target is appended after arg() has run, so its percent escapes, such as "%20", are
        // never taken for place markers.
        const QString url = QStringLiteral("http://127.0.0.1:%1").arg(port ? port : server->port()) + target;
        platform::ProcessCommand command;
        command.program = QStringLiteral("curl");
        // "-i" puts the status line and headers in the output for parseRaw(), "-g" keeps curl from
        // expanding brackets and braces, and "--path-as-is" stops it from tidying dot segments.
        // Without "-L" a redirect is not followed, so the tests see the 302 itself.
        command.arguments =
            QStringList{QStringLiteral("-sS"),          QStringLiteral("-i"),         QStringLiteral("-g"),
                        QStringLiteral("--path-as-is"), QStringLiteral("--max-time"), QStringLiteral("15")};
        for (const QString& header : headers)
            command.arguments << QStringLiteral("-H") << header;
        command.arguments << url;
        // curl's own limit of 15 seconds runs out before this one of 20, so a hanging request ends
        // with curl's error message, which the check below prints.
        const platform::CapturedRun run = runTask(platform::runAndCapture(command, std::chrono::seconds(20)));
        // curl also succeeds on a 404, since "-f" is not given; this fails only when no proper
        // answer came.
        EXPECT_TRUE(run.exit.succeeded()) << run.standardError.toStdString();
        return parseRaw(run.standardOutput);
    }
    RawAnswer enter(const QString& encodedNumber, const QString& key) {
        return get(QStringLiteral("/t/") + encodedNumber + QStringLiteral("?k=") + key);
    }

    static QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
    // Builds the whole expected header value. It is compared byte for byte, so "n" has to come
    // before "k" in the ticket.
    static QByteArray cookieFor(const QString& number, const QString& key) {
        const Json ticket{{"n", number.toStdString()}, {"k", key.toStdString()}};
        return "hl_table=" + QUrl::toPercentEncoding(QString::fromStdString(ticket.dump())) +
               "; Max-Age=120; Path=/; HttpOnly; SameSite=Lax";
    }

    // Besides the page itself, this checks that a refusal sets no ticket and redirects nowhere.
    void expectBadCode(const RawAnswer& answer) {
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.one("Content-Type"), "text/html; charset=utf-8");
        EXPECT_TRUE(answer.all("Set-Cookie").empty());
        EXPECT_TRUE(answer.all("Location").empty());
        const QString page = QString::fromUtf8(answer.body);
        EXPECT_TRUE(page.contains(QStringLiteral("<title>&lt;b&gt;Luigi's&lt;/b&gt; &amp; Co</title>")))
            << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("<h1>This table code doesn\u2019t work</h1>")));
        EXPECT_TRUE(page.contains(
            QStringLiteral("<p>Please ask a member of staff, or <a href=\"/\">see our website</a>.</p>")));
        EXPECT_TRUE(page.contains(QStringLiteral("name=\"viewport\"")));
        EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
        // badPage starts empty in each test, so the first refusal records the page and later ones
        // in the same test must equal it.
        if (badPage.isEmpty())
            badPage = answer.body;
        // Every failed check gives the same page, so a guest can't tell which one failed.
        EXPECT_EQ(answer.body, badPage);
    }

    // Optional because useLayout() builds it, first in SetUp() and again whenever a test changes
    // the layout.
    std::optional<AppData> data;
    // A copy of the constant, so a test can clear it; the next request to the entry route sees the
    // change.
    QString secret = kSecret;
    // Declared after data and secret so that it is destroyed before them: its handlers use both.
    std::unique_ptr<HttpServer> server;
    QByteArray badPage;
};

TEST_F(TableEntryTest, RightKeySetsTheTicketAndSendsTheGuestToTheOrderPage) {
    // Table 6 is stored first, so taking the first record instead of the matching one would show.
    addTable("6");
    addTable("7");
    const QString key = tableKey(secret, QStringLiteral("7"));
    const RawAnswer answer = enter(QStringLiteral("7"), key);
    EXPECT_EQ(answer.status, 302);
    // The first public page with the orders form; the manager's kitchen page comes earlier but is not it.
    EXPECT_EQ(answer.one("Location"), "/p/order");
    EXPECT_EQ(answer.one("Cache-Control"), "no-store");
    EXPECT_EQ(answer.one("Set-Cookie"), cookieFor(QStringLiteral("7"), key));
    // The same value written out by hand, so that cookieFor(), which many other checks rely on, is
    // itself checked once.
    EXPECT_EQ(answer.one("Set-Cookie"), "hl_table=%7B%22n%22%3A%227%22%2C%22k%22%3A%22" + key.toLatin1() +
                                            "%22%7D; Max-Age=120; Path=/; HttpOnly; SameSite=Lax");
    EXPECT_TRUE(answer.body.isEmpty());
}

// Trimming works from both sides: "%207%20" arrives as " 7 " and finds the stored number 7, and
// "12" finds the stored " 12 ". The ticket holds the trimmed text, not the one in the link.
TEST_F(TableEntryTest, NumberIsDecodedAndTrimmedAndMatchesNumericRecords) {
    addTable(7); // a number, not a text
    addTable(" 12 ");
    const QString seven = tableKey(secret, QStringLiteral("7"));
    const RawAnswer padded = enter(QStringLiteral("%207%20"), seven);
    EXPECT_EQ(padded.status, 302);
    EXPECT_EQ(padded.one("Set-Cookie"), cookieFor(QStringLiteral("7"), seven));

    const QString twelve = tableKey(secret, QStringLiteral("12"));
    EXPECT_EQ(enter(QStringLiteral("12"), twelve).one("Set-Cookie"), cookieFor(QStringLiteral("12"), twelve));
}

struct RefusalCase {
    const char* name;
    const char* number; // percent-encoded, as in the link
    const char* keyOf;  // the number whose key the link carries as "?k="; nullptr: none
    int chop;           // characters cut off the key's end
    const char* suffix; // written after the key
};

// TableEntryTest has no parameter of its own, so WithParamInterface adds one to the same fixture.
class TableEntryRefusal : public TableEntryTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(TableEntryRefusal, GivesTheBadCodePage) {
    const RefusalCase& c = GetParam();
    addTable("7");
    addTable("8");
    // For the "07" case: one stored number begins with "07" and another has the same numeric
    // value, but neither is equal to it.
    addTable("07x");
    QString target = QStringLiteral("/t/") + QString::fromLatin1(c.number);
    // With keyOf null the suffix writes the whole query, or none. Otherwise chop and suffix change
    // the key's length: a chop of 1 leaves 21 of its 22 characters, and the suffix "A" makes 23.
    if (c.keyOf)
        target += QStringLiteral("?k=") + tableKey(secret, QString::fromUtf8(c.keyOf)).chopped(c.chop);
    target += QString::fromLatin1(c.suffix);
    expectBadCode(get(target));
}

// Cases such as "99" and the line break carry the right key for their own number, so they are
// refused only because no such table is stored.
INSTANTIATE_TEST_SUITE_P(
    Links, TableEntryRefusal,
    ::testing::Values(
        RefusalCase{"key_of_another_table", "7", "8", 0, ""}, RefusalCase{"no_key", "7", nullptr, 0, ""},
        RefusalCase{"empty_key", "7", nullptr, 0, "?k="}, RefusalCase{"key_too_long", "7", "7", 0, "A"},
        RefusalCase{"key_cut_short", "7", "7", 1, ""},
        RefusalCase{"key_in_another_parameter", "7", nullptr, 0, "?key=KEY"},
        RefusalCase{"unknown_table_with_its_own_key", "99", "99", 0, ""},
        RefusalCase{"leading_zero_is_another_table", "07", "07", 0, ""},
        RefusalCase{"script_number", "%3Cscript%3Ealert(1)%3C%2Fscript%3E", "<script>alert(1)</script>", 0,
                    ""},
        RefusalCase{"line_break_number", "7%0D%0ASet-Cookie:%20evil=1", "7\r\nSet-Cookie: evil=1", 0, ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& caseInfo) { return std::string(caseInfo.param.name); });

// Both halves use the key that fits the secret of the moment, so a comparison of keys alone would
// let the guest in.
TEST_F(TableEntryTest, SwitchedOffOrWithoutASecretNothingGetsIn) {
    addTable("7");
    // Without a secret, anyone could work out the keys.
    secret.clear();
    expectBadCode(enter(QStringLiteral("7"), tableKey(QString(), QStringLiteral("7"))));

    // Put back so that the second refusal can come only from the missing "table_qr" switch.
    secret = kSecret;
    Json layout = Json::parse(kRestaurant);
    layout["site"].erase("table_qr");
    useLayout(layout);
    expectBadCode(enter(QStringLiteral("7"), tableKey(secret, QStringLiteral("7"))));
}

TEST_F(TableEntryTest, HostileTableNumbersNeverSplitTheHeader) {
    // The business's own table names may hold anything; with the right key they get in, percent-encoded.
    const std::vector<QString> numbers{QStringLiteral("7\r\nSet-Cookie: evil=1"),
                                       QStringLiteral("<script>x</script>"), QStringLiteral("a\"b;c,d\\e"),
                                       QStringLiteral("8\u00009")};
    // The last number is three characters long, "8", NUL and "9", since the escape takes exactly
    // four hex digits. toStdString() keeps the NUL because it copies by length.
    for (const QString& number : numbers)
        addTable(number.toStdString());
    for (const QString& number : numbers) {
        SCOPED_TRACE(number.toStdString());
        const QString key = tableKey(secret, number);
        const RawAnswer answer =
            number.contains(QChar(0))
                ? get(QStringLiteral("/by-query?n=") + encoded(number) + QStringLiteral("&k=") + key)
                : enter(encoded(number), key);
        EXPECT_EQ(answer.status, 302);
        // If a line break in the number got through, its "Set-Cookie" would arrive as a second
        // field and one() would return "(2 fields)".
        const QByteArray cookie = answer.one("Set-Cookie");
        EXPECT_EQ(cookie, cookieFor(number, key));
        // The value's character set leaves out quotes, commas, semicolons, backslashes, spaces and
        // control characters, so each of these must arrive percent-encoded.
        static const QRegularExpression urlSafe(
            QStringLiteral("^hl_table=[A-Za-z0-9%._~-]+; Max-Age=120; Path=/; "
                           "HttpOnly; SameSite=Lax$"));
        EXPECT_TRUE(urlSafe.match(QString::fromLatin1(cookie)).hasMatch()) << cookie.toStdString();
        // Decoded, it gives the number back whole.
        const Json ticket = Json::parse(
            QByteArray::fromPercentEncoding(cookie.mid(9, cookie.indexOf(';') - 9)).toStdString());
        // The ticket was cut from position 9, the length of "hl_table=", up to the first
        // semicolon. That one ends the value, because a semicolon within the number is encoded as
        // "%3B".
        EXPECT_EQ(QString::fromStdString(ticket.at("n").get<std::string>()), number);
        for (const auto& [name, value] : answer.headers)
            EXPECT_NE(name.toLower(), "evil") << value.toStdString();
        EXPECT_TRUE(answer.body.isEmpty());
    }
}

// "start" is second in the list but the first page that isn't the manager's, so it is the site's
// root, and the guest goes to "/" rather than "/p/start".
TEST_F(TableEntryTest, HomePageOrderFormSendsToTheRoot) {
    Json layout = Json::parse(kRestaurant);
    layout["pages"] = Json::parse(R"([{"id": "staff", "title": "Staff", "manager": true, "blocks": []},
      {"id": "start", "title": "Start", "blocks": [{"type": "form", "table": "orders"}]},
      {"id": "order", "title": "Order", "blocks": [{"type": "form", "table": "orders"}]}])");
    useLayout(layout);
    addTable("3");
    EXPECT_EQ(enter(QStringLiteral("3"), tableKey(secret, QStringLiteral("3"))).one("Location"), "/");

    // With no order form on any page, the guest is still let in and sent to the root.
    layout["pages"] = Json::parse(R"([{"id": "start", "title": "Start", "blocks": []}])");
    useLayout(layout);
    EXPECT_EQ(enter(QStringLiteral("3"), tableKey(secret, QStringLiteral("3"))).one("Location"), "/");
}

// Six records give four links: the empty text and the null have no number to link to. The number 2
// is listed as the text "2", and " Patio 3 " is trimmed.
TEST_F(TableEntryTest, LinksListEveryNumberedTableInRecordOrder) {
    addTable("1");
    addTable(2);
    addTable(" Patio 3 ");
    addTable("");
    addTable(nullptr);
    addTable("\u06f7");
    const QString origin = QStringLiteral("http://casa.local:8080");
    const auto expectLinks = [&](const QrLinkSet& links) {
        EXPECT_FALSE(links.collection);
        EXPECT_FALSE(links.menu.collection);
        EXPECT_FALSE(links.menu.number);
        EXPECT_EQ(links.menu.url, origin + u'/');
        std::vector<QString> numbers;
        std::vector<QString> urls;
        for (const QrLink& link : links.tables) {
            EXPECT_FALSE(link.collection);
            numbers.push_back(link.number.value_or(QStringLiteral("(none)")));
            urls.push_back(link.url);
        }
        const std::vector<QString> wanted{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Patio 3"),
                                          QStringLiteral("\u06f7")};
        EXPECT_EQ(numbers, wanted);
        // The size must be right before urls is indexed; a failed ASSERT leaves only this lambda,
        // not the test.
        ASSERT_EQ(urls.size(), 4u);
        EXPECT_EQ(urls[0], origin + "/t/1?k=" + tableKey(secret, QStringLiteral("1")));
        EXPECT_EQ(urls[2], origin + "/t/Patio%203?k=" + tableKey(secret, QStringLiteral("Patio 3")));
        // The Persian seven is the two UTF-8 bytes DB B7, hence "%DB%B7"; the key covers the
        // number before encoding.
        EXPECT_EQ(urls[3], origin + "/t/%DB%B7?k=" + tableKey(secret, QStringLiteral("\u06f7")));
    };
    // The call after this one passes an empty origin, so its links are bare paths that get() can
    // send to the test server. It tries the link at index 2, the one with an encoded space.
    expectLinks(runTask(tableLinks(*data, secret, origin)));

    // Each link gets its guest in.
    EXPECT_EQ(get(runTask(tableLinks(*data, secret, QString())).tables[2].url).status, 302);

    // Still listed while table ordering is switched off.
    Json layout = Json::parse(kRestaurant);
    layout["site"].erase("table_qr");
    useLayout(layout);
    expectLinks(runTask(tableLinks(*data, secret, origin)));
}

// The page a table link leads to, served by the whole app server: the cookie that brought the guest is
// for the server alone, so the page names the table for the site script.
class TablePageTest : public TableEntryTest {
protected:
    // Two servers now run side by side on the same data and secret: the base fixture's gives out
    // the ticket and the app server serves the page.
    void SetUp() override {
        TableEntryTest::SetUp();
        serveSite(Json::parse(kRestaurant));
    }
    void TearDown() override {
        // The app server was built on *data, so it goes first, before the base fixture is torn
        // down.
        site.reset();
        TableEntryTest::TearDown();
    }

    void serveSite(Json layout) {
        // The old server must be gone before useLayout() destroys the AppData it was given.
        site.reset();
        // The layout is a copy, so the caller's stays as it was; operator[] creates "features"
        // where the layout has none.
        layout["features"]["website"] = true;
        useLayout(layout);
        site = std::make_unique<AppServer>(*data, QStringLiteral("4321"), QStringLiteral("tool-key"), secret,
                                           files.path(), clock);
        site->start(0, QHostAddress::LocalHost);
    }
    // The ordering page, with the cookie a table link set when there is one.
    RawAnswer orderPage(const QByteArray& cookie = {}) {
        // A browser sends back only the name and value, so everything from the first semicolon on,
        // such as "; Max-Age=120", is cut off.
        QStringList headers;
        if (!cookie.isEmpty())
            headers << QStringLiteral("Cookie: ") + QString::fromLatin1(cookie.split(';').first());
        return get(QStringLiteral("/p/order"), headers, site->httpServer->port());
    }
    // The script tag is part of the expected text because the block must stand directly before it.
    static QString ticketBlock(const QString& json) {
        return QStringLiteral("<script id=\"table-ticket\" type=\"application/json\">") + json +
               QStringLiteral("</script><script src=\"/app.js\"></script>");
    }

    // Declared before the site so that the directory is deleted only after the server that uses
    // it.
    QTemporaryDir files;
    std::unique_ptr<AppServer> site;
};

TEST_F(TablePageTest, ThePageTheLinkLeadsToNamesTheTableOnceAndClearsTheCookie) {
    addTable("7");
    const QString key = tableKey(secret, QStringLiteral("7"));
    const QByteArray cookie = enter(QStringLiteral("7"), key).one("Set-Cookie");
    // Stops here if no ticket was set, since the rest would only test a page without a cookie.
    ASSERT_TRUE(cookie.contains("; HttpOnly;")) << cookie.toStdString();
    const QString clear = QStringLiteral("hl_table=; Max-Age=0; Path=/; HttpOnly; SameSite=Lax");

    // The order of the three visits matters: without the cookie, with it, and without it again. A
    // page stored from one visit and served to the next would show up in either direction.
    EXPECT_FALSE(QString::fromUtf8(orderPage().body).contains(QStringLiteral("table-ticket")))
        << "a page without the cookie, kept for the next visitor";
    const RawAnswer page = orderPage(cookie);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(QString::fromUtf8(page.body).contains(
        ticketBlock(QStringLiteral(R"({"n":"7","k":")") + key + QStringLiteral("\"}"))))
        << page.body.toStdString();
    EXPECT_EQ(QString::fromLatin1(page.one("Set-Cookie")), clear);
    // The guest's page is not kept for anyone else.
    const RawAnswer next = orderPage();
    EXPECT_FALSE(QString::fromUtf8(next.body).contains(QStringLiteral("table-ticket")));
    // Clearing is sent only to a guest who brought the cookie.
    EXPECT_TRUE(next.all("Set-Cookie").empty());
}

TEST_F(TablePageTest, CookiesThatDoNotHoldATablesKeyNameNoTable) {
    addTable("7");
    addTable("8");
    // The right key for table 7, so the case whose "n" is a JSON number rather than a text fails
    // on its type alone.
    const QString seven = tableKey(secret, QStringLiteral("7"));
    const struct {
        const char* name;
        QByteArray cookie;
    } cases[] = {
        {"the key of another table", cookieFor(QStringLiteral("7"), tableKey(secret, QStringLiteral("8")))},
        {"a key cut short", cookieFor(QStringLiteral("7"), seven.chopped(1))},
        {"no key", "hl_table=" + QUrl::toPercentEncoding(QStringLiteral(R"({"n":"7"})"))},
        {"a number that is a number",
         "hl_table=" +
             QUrl::toPercentEncoding(QStringLiteral(R"({"n":7,"k":")") + seven + QStringLiteral("\"}"))},
        {"not JSON", "hl_table=7"},
        {"a list", "hl_table=%5B%5D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RawAnswer page = orderPage(c.cookie);
        EXPECT_EQ(page.status, 200);
        EXPECT_FALSE(QString::fromUtf8(page.body).contains(QStringLiteral("table-ticket")));
        // A ticket that names no table is cleared as well, so the browser does not keep sending
        // it, and the page itself still loads normally.
        EXPECT_EQ(page.one("Set-Cookie"), "hl_table=; Max-Age=0; Path=/; HttpOnly; SameSite=Lax");
    }
    // Switched off, no table is named even with the right key.
    Json layout = Json::parse(kRestaurant);
    layout["site"].erase("table_qr");
    // Starts a new app server with the changed layout; the stored tables and the key stay valid,
    // so only the switch makes the difference.
    serveSite(layout);
    EXPECT_FALSE(QString::fromUtf8(orderPage(cookieFor(QStringLiteral("7"), seven)).body)
                     .contains(QStringLiteral("table-ticket")));
}

TEST_F(TablePageTest, AHostileTableNumberCannotEndTheBlock) {
    const QString number = QStringLiteral("</script><script>alert(1)</script>");
    addTable(number.toStdString());
    const QString key = tableKey(secret, number);
    const QString body = QString::fromUtf8(orderPage(cookieFor(number, key)).body);
    EXPECT_TRUE(body.contains(
        ticketBlock(QStringLiteral(R"({"n":"\u003c/script>\u003cscript>alert(1)\u003c/script>","k":")") +
                    key + QStringLiteral("\"}"))))
        << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("<script>alert(1)")));
}

// This layout has no "tables" table at all, which must give an empty list and not an error.
TEST_F(TableEntryTest, LinksOfASiteWithoutTablesAreTheMenuAlone) {
    useLayout(Json::parse(R"({"name": "Shop", "tables": [{"id": "orders", "title": "Orders", "access": "add",
      "fields": [{"id": "name", "type": "text"}]}]})"));
    const QrLinkSet links = runTask(tableLinks(*data, secret, QStringLiteral("http://localhost:9000")));
    EXPECT_EQ(links.menu.url, QStringLiteral("http://localhost:9000/"));
    EXPECT_TRUE(links.tables.empty());
}

} // namespace
} // namespace harlune::testing::table_codes_test
