/*
 * Tests three manager routes over HTTP: the table links with their QR pictures, the website update
 * and the dashboard numbers. The fixture serves a small restaurant with a known table secret, so
 * the expected links can be worked out here without asking the server. Each request is sent as a
 * chosen kind of user. Update results are steered through hooks that a test puts on the server,
 * and the captured log shows which failures were treated as internal. The dashboard answer is
 * compared with the same numbers computed directly from the data.
 */
#include "harlune_apps/app_server/overview_routes.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/tests/family_server.h"
#include "harlune_apps/qr_cards/qr_svg.h"
#include "harlune_apps/reports/overview_numbers.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace harlune::testing::overview_routes_test {
namespace {

using family_server::Answer;
using family_server::FamilyServerTest;
using family_server::Who;
using platform::testing::runTask;

// A trattoria that takes orders at its tables (switched on or off), and a notice board with no tables.
std::string trattoria(const char* tableQr) {
    // The argument is pasted into the JSON text unescaped, so it must not hold quotes or
    // backslashes; the tests pass "yes" and "no".
    return std::string(R"({"name": "Trattoria", "features": {"website": true}, "site": {"table_qr": ")") +
           tableQr +
           R"("}, "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "type": "text"},
     {"id": "price", "type": "money"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "order_type", "type": "choice", "options": ["Collection", "Dine in"]},
     {"id": "table_no", "type": "link", "link": "tables"},
     {"id": "status", "type": "choice", "manager_only": true, "options": ["New", "Done"]}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"},
     {"id": "seats", "type": "number"}]}]})";
}

const char* const kBoard = R"({"name": "Board", "features": {"website": true}, "tables": [
  {"id": "notes", "title": "Notes", "access": "see", "fields": [{"id": "note", "type": "text"}]}]})";

// useLayout() gives this to the server and keyOf() hashes with it, so the keys on both sides agree
// only while they share it.
const QString kTableSecret = QStringLiteral("trattoria-table-secret-0123456789abcdef");

// The table key worked out here: HMAC-SHA256 of "table|" and the number, base64url, 22 characters.
QString keyOf(const QString& number) {
    // Table "1" is hashed as "table|1". The 32 bytes of the hash make 43 base64url characters, of
    // which the first 22 are kept. The number is used exactly as given, so callers pass it already
    // trimmed.
    const QByteArray mac = QMessageAuthenticationCode::hash("table|" + number.toUtf8(), kTableSecret.toUtf8(),
                                                            QCryptographicHash::Sha256);
    return QString::fromLatin1(
        mac.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).left(22));
}

class OverviewRoutesTest : public FamilyServerTest {
protected:
    void useLayout(const std::string& layout) {
        // Kept in a member because serve() is handed a bare pointer to the text; it stays valid
        // until the next useLayout().
        layoutText = layout;
        serve(layoutText.c_str());
        // Set after serve(), on the server that is then in place, and again for each change of
        // layout.
        server->tableSecret = kTableSecret;
    }
    void SetUp() override {
        FamilyServerTest::SetUp();
        useLayout(trattoria("yes"));
    }

    // Encodes the whole origin, so that characters such as '#', '?' and '%' reach the route inside
    // the parameter instead of ending it or changing the address.
    Answer tableQr(const QString& origin, Who who = Who::Pin) {
        return send("GET",
                    QStringLiteral("/api/_tableqr?origin=") +
                        QString::fromLatin1(QUrl::toPercentEncoding(origin)),
                    who);
    }

    std::string layoutText;
};

TEST_F(OverviewRoutesTest, OnlyTheManagerReachesTheThreeRoutes) {
    // With an update available, a refused POST can only be due to who is asking, not to the "Not
    // available here." answer given without this hook.
    server->hooks.updateWebsite = []() -> QCoro::Task<QStringList> { co_return QStringList{"Updated"}; };
    const char* const paths[] = {"/api/_tableqr?origin=http://a.local", "/api/_update", "/api/_stats"};
    for (const char* path : paths) {
        for (const Who who : {Who::Kitchen, Who::Counter, Who::Waiter, Who::Driver, Who::Visitor}) {
            // Both methods must meet the same refusal, for staff of every role listed and for
            // visitors.
            for (const QByteArray& method : {QByteArray("GET"), QByteArray("POST")}) {
                const Answer answer = send(method, QString::fromLatin1(path), who, "{}");
                EXPECT_EQ(answer.status, 403) << path << " " << nameOf(who) << " " << method.constData();
                EXPECT_EQ(answer.json(), (Json{{"error", "Only the manager can do that."}})) << path;
            }
        }
        // The manager gets in by either way, as a signed-in member or with the PIN.
        EXPECT_EQ(send("GET", QString::fromLatin1(path), Who::ManagerMember).status, 200) << path;
        EXPECT_EQ(send("GET", QString::fromLatin1(path), Who::Pin).status, 200) << path;
    }
}

TEST_F(OverviewRoutesTest, TableLinksCarryEachNumberedTablesKeyAndCode) {
    // Of these four rows only two can have a link: an empty number and a missing one are left out,
    // and the spaces around "Patio 3" are trimmed.
    store(QStringLiteral("tables"), {{"number", "1"}, {"seats", 2}});
    store(QStringLiteral("tables"), {{"number", ""}, {"seats", 2}});
    store(QStringLiteral("tables"), {{"number", " Patio 3 "}, {"seats", 6}});
    store(QStringLiteral("tables"), {{"seats", 4}});
    // Mixed case and a port, because the links must begin with the origin exactly as it was sent.
    const QString origin = QStringLiteral("https://Trattoria.Example:8443");
    const Answer answer = tableQr(origin);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    const QString one = origin + QStringLiteral("/t/1?k=") + keyOf(QStringLiteral("1"));
    // The space is written as %20 in the link, but the key is computed from the plain text "Patio
    // 3".
    const QString patio = origin + QStringLiteral("/t/Patio%203?k=") + keyOf(QStringLiteral("Patio 3"));
    const Json expected = {
        {"on", true},
        {"tables",
         {{{"number", "1"}, {"url", one.toStdString()}, {"svg", qrSvg(one).toStdString()}},
          {{"number", "Patio 3"}, {"url", patio.toStdString()}, {"svg", qrSvg(patio).toStdString()}}}}};
    // Compares the whole answer, so an extra table, a different order or a picture of some other
    // link would fail.
    EXPECT_EQ(answer.json(), expected);

    // Switched off, the links are still given, marked off.
    useLayout(trattoria("no"));
    const Answer off = tableQr(origin);
    EXPECT_EQ(off.status, 200);
    EXPECT_EQ(off.json()["on"], false);
    EXPECT_EQ(off.json()["tables"], expected["tables"]);

    // A layout without tables to order to gets an error sentence, not an empty list.
    useLayout(kBoard);
    EXPECT_EQ(tableQr(origin).json(), (Json{{"error", "This app has no tables to order to."}}));
}

TEST_F(OverviewRoutesTest, OriginsAreASchemeHostAndPortOnly) {
    store(QStringLiteral("tables"), {{"number", "1"}});
    struct Case {
        const char* origin;
        bool good;
    };
    // Most bad entries break one part: the scheme, the host, the port, or something added after
    // them. The trailing newline matters because a pattern ending in $ also matches just before a
    // final newline. The Kelvin sign literal is split in two since a hex escape takes in every hex
    // digit that follows, and "afe" would be read as part of it.
    const Case cases[] = {
        {"http://trattoria.local", true},
        {"HTTP://TRATTORIA.LOCAL:8080", true},
        {"https://192.168.1.20:443", true},
        {"http://my-cafe.example", true},
        {"", false},
        {"http://", false},
        {"trattoria.local", false},
        {"ftp://trattoria.local", false},
        {"http://trattoria.local/menu", false},
        {"http://trattoria.local?x=1", false},
        {"http://trattoria.local#top", false},
        {"http://trattoria.local:", false},
        {"http://trattoria.local:80a", false},
        {"http://user@trattoria.local", false},
        {"http://tratt oria.local", false},
        {"http://trattoria.local\n", false},
        {"http://caf\xC3\xA9.example", false},
        // The Kelvin sign and the long s fold to ASCII letters without case.
        {"http://\xE2\x84\xAA"
         "afe.example",
         false},
        {"http\xC5\xBF://cafe.example", false},
        {"javascript://x", false},
        {"http://trattoria.local\"><script>", false},
    };
    for (const Case& c : cases) {
        // Read as UTF-8, so the escaped bytes in the cases become the single characters they
        // encode.
        const Answer answer = tableQr(QString::fromUtf8(c.origin));
        EXPECT_EQ(answer.status, c.good ? 200 : 400) << c.origin;
        if (!c.good) {
            EXPECT_EQ(answer.json(), (Json{{"error", "Bad address."}})) << c.origin;
        }
    }
    // One without the parameter at all, and a broken escape.
    EXPECT_EQ(send("GET", QStringLiteral("/api/_tableqr"), Who::Pin).json(),
              (Json{{"error", "Bad address."}}));
    // Sent raw because tableQr() would encode the percent sign and so turn the broken escape into
    // a valid one.
    EXPECT_EQ(sendRaw("GET", "/api/_tableqr?origin=http%3A%2F%2Fa%zz", {{"x-key", "4321"}}).status, 400);
    // An address too long for any QR code is refused, not failed.
    const Answer huge = tableQr(QStringLiteral("http://") + QString(5000, QLatin1Char('a')));
    // The host is only letters, so its form is fine, but a QR code holds at most 2,953 bytes of
    // such text. The table stored at the start is what makes the route need a code.
    EXPECT_EQ(huge.status, 400);
    // Covers all the requests above: a refused address is an ordinary answer and leaves nothing in
    // the log.
    EXPECT_TRUE(logged.empty());
}

TEST_F(OverviewRoutesTest, UpdatesTellAndMakeWhatTheTemplateBrings) {
    // With no hooks set, reading gives an empty list of notes and updating is refused.
    EXPECT_EQ(send("GET", QStringLiteral("/api/_update"), Who::Pin).json(), (Json{{"notes", Json::array()}}));
    EXPECT_EQ(send("POST", QStringLiteral("/api/_update"), Who::Pin, "{}").json(),
              (Json{{"error", "Not available here."}}));
    server->hooks.updateNotes = []() -> QCoro::Task<QStringList> {
        co_return QStringList{QStringLiteral("New photo gallery"), QStringLiteral("Menu “specials” block")};
    };
    int updates = 0;
    enum class Throw { Nothing, Typed, Exception, Internal };
    // The hook below captures this by reference, so the loop further down can choose the outcome
    // of each request without installing a new hook.
    Throw next = Throw::Nothing;
    server->hooks.updateWebsite = [&]() -> QCoro::Task<QStringList> {
        ++updates;
        // As this is a coroutine, a throw comes out where the task is awaited, not where the hook
        // is called.
        switch (next) {
        case Throw::Nothing:
            break;
        case Throw::Typed:
            throw AppDataError(QStringLiteral("TemplateError: The latest template isn’t installed."));
        case Throw::Exception:
            throw AppDataError(QStringLiteral("RuntimeException: No template."));
        case Throw::Internal:
            throw std::runtime_error("git: fatal: /srv/templates locked");
        }
        co_return QStringList{QStringLiteral("Saved version “Before the update to the latest Bistro”")};
    };
    EXPECT_EQ(send("GET", QStringLiteral("/api/_update"), Who::Pin).json(),
              (Json{{"notes", {"New photo gallery", "Menu “specials” block"}}}));
    // Reading the notes must not start an update.
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(send("POST", QStringLiteral("/api/_update"), Who::ManagerMember, "{}").json(),
              (Json{{"done", {"Saved version “Before the update to the latest Bistro”"}}}));
    EXPECT_EQ(updates, 1);
    for (const QByteArray& method : {QByteArray("PUT"), QByteArray("DELETE")}) {
        const Answer answer = send(method, QStringLiteral("/api/_update"), Who::Pin, "{}");
        EXPECT_EQ(answer.status, 405) << method.constData();
        EXPECT_EQ(answer.json(), (Json{{"error", "Not allowed"}}));
    }
    // The refused methods never reached the hook, so the count stays at the one real update.
    EXPECT_EQ(updates, 1);

    struct Case {
        Throw thrown;
        const char* error;
        bool logs;
    };
    // The answer depends on the error thrown. An AppDataError is shown to the manager, losing its
    // "TemplateError: " prefix but keeping "RuntimeException: ". Any other exception, here the
    // runtime_error with a server path, is answered with a general sentence, and its detail goes
    // only to the log.
    const Case cases[] = {
        {Throw::Typed, "The latest template isn’t installed.", false},
        {Throw::Exception, "RuntimeException: No template.", false},
        {Throw::Internal, "The website couldn’t be updated just now. Please try again.", true},
    };
    for (const Case& c : cases) {
        next = c.thrown;
        // Emptied for each case, so the count below covers this request alone.
        logged.clear();
        const Answer answer = send("POST", QStringLiteral("/api/_update"), Who::Pin, "{}");
        EXPECT_EQ(answer.status, 400) << c.error;
        EXPECT_EQ(answer.json(), (Json{{"error", c.error}}));
        // An ASSERT, because front() below must not be called on an empty log.
        ASSERT_EQ(logged.size(), c.logs ? 1u : 0u) << c.error;
        if (c.logs) {
            EXPECT_TRUE(logged.front().contains("/srv/templates locked")) << logged.front().toStdString();
        }
    }
}

TEST_F(OverviewRoutesTest, StatsAreTheDashboardOverTheRoutesData) {
    store(QStringLiteral("orders"), {{"name", "Ada"}, {"status", "New"}});
    const Answer answer = send("GET", QStringLiteral("/api/_stats"), Who::Pin);
    ASSERT_EQ(answer.status, 200);
    // Works out the expected numbers from the same data the route reads. This checks that the
    // route passes them on whole, not that the sums themselves are right.
    OverviewNumbers numbers(*data);
    EXPECT_EQ(answer.json(), runTask(numbers.overview()));
    // Without this, two empty results would also count as equal.
    EXPECT_FALSE(answer.json().empty());
}

} // namespace
} // namespace harlune::testing::overview_routes_test
