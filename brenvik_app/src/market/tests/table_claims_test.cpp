#include "brenvik_app/src/market/table_api.h"
#include "brenvik_app/src/market/table_claims.h"
#include "brenvik_app/src/market/table_receipt.h"
#include "brenvik_app/src/market/tests/market_api_fixture.h"

#include "brenvik_wire/wire_type_error.h"
#include "platform/testing/category_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using brenvik::market::TableApi;
using brenvik::market::TableClaims;
using brenvik::market::TableReceipt;
using brenvik::market::api_testing::MarketApiStandinTest;
using platform::testing::runTask;

const QString tableClaimsFixtureToken = QStringLiteral("tq_harbourTable12receipt01");

QString tableClaimsToken(char letter) {
    return QStringLiteral("tq_") + QString(24, QLatin1Char(letter));
}

TEST(TableReceiptTest, AFullReceiptReadsEveryKey) {
    // Mixes well-formed values with odd ones that must still read: a number as id, a fractional
    // price, a text among the items, a number as an item's name and a null amount.
    const Json answer = Json::parse(R"({"id": 7, "place_name": "Harbour Cafe", "place_id": "place_harbour",
        "restaurant_vat_number": "GB1", "table": "12", "order_ref": "T12",
        "items": [{"name": "Soup", "price_pence": 550.9, "qty": 2}, "a text", {"name": 5}],
        "total_pence": 1100, "pay": "card",
        "gratuities": {"staff_tip_pence": 100, "refunded_pence": null},
        "created_at": "2026-11-22T13:05:00Z"})");
    const TableReceipt receipt = TableReceipt::fromJson(answer);
    // The id may be a number and becomes text, as does the item name 5 below. A place name that is
    // a number makes the receipt unreadable instead.
    EXPECT_EQ(receipt.id, QStringLiteral("7"));
    EXPECT_EQ(receipt.placeId, QStringLiteral("place_harbour"));
    EXPECT_EQ(receipt.restaurantVatNumber, QStringLiteral("GB1"));
    EXPECT_EQ(receipt.orderRef, QStringLiteral("T12"));
    // The text among the items is skipped; a missing quantity is 1 and a missing price 0.
    EXPECT_EQ(receipt.items, (std::vector<TableReceipt::Item>{{QStringLiteral("Soup"), 550, 2},
                                                              {QStringLiteral("5"), 0, 1}}));
    EXPECT_EQ(receipt.totalPence, 1100);
    EXPECT_EQ(receipt.currency, QStringLiteral("gbp"));
    EXPECT_TRUE(receipt.paidByCard);
    ASSERT_TRUE(receipt.gratuities);
    EXPECT_EQ(receipt.gratuities->staffTipPence, 100);
    EXPECT_FALSE(receipt.gratuities->serviceChargePence);
    // QDateTime compares moments, so this holds in whatever time zone the test runs. The line
    // below therefore checks separately that the value was turned into local time.
    EXPECT_EQ(receipt.createdAt, QDateTime(QDate(2026, 11, 22), QTime(13, 5), Qt::UTC));
    EXPECT_EQ(receipt.createdAt->timeSpec(), Qt::LocalTime);
}

TEST(TableReceiptTest, MissingKeysTakeTheirDefaults) {
    // Items that are no list and a date that cannot be read count as missing here and do not fail
    // the receipt.
    const TableReceipt receipt = TableReceipt::fromJson(
        Json{{"id", "r1"}, {"items", "none"}, {"created_at", "yesterday"}, {"pay", "cash"}});
    EXPECT_EQ(receipt.placeName, QString());
    EXPECT_FALSE(receipt.placeId);
    EXPECT_TRUE(receipt.items.empty());
    EXPECT_FALSE(receipt.totalPence);
    EXPECT_EQ(receipt.currency, QStringLiteral("gbp"));
    EXPECT_FALSE(receipt.paidByCard);
    EXPECT_FALSE(receipt.gratuities);
    EXPECT_FALSE(receipt.createdAt);
}

TEST(TableReceiptTest, AValueOfTheWrongTypeMakesTheReceiptUnreadable) {
    struct UnreadableReceipt {
        const char* name = "";
        Json receipt{};
    };
    // Missing keys take defaults, but these keys with a value of the wrong type must throw.
    // Reading on could show a wrong amount or place, and the claims rely on the exception to keep
    // the token.
    const UnreadableReceipt cases[] = {
        {"place id a number", Json{{"place_id", 5}}},
        {"place name a number", Json{{"place_name", 5}}},
        {"table a list", Json{{"table", Json::array()}}},
        {"quantity a text", Json{{"items", Json::array({Json{{"qty", "2"}}})}}},
        {"price a text", Json{{"items", Json::array({Json{{"price_pence", "1"}}})}}},
        {"total a text", Json{{"total_pence", "1100"}}},
        {"gratuities a text", Json{{"gratuities", "none"}}},
        {"tip a text", Json{{"gratuities", Json{{"staff_tip_pence", "1"}}}}},
        {"no object", Json("receipt")},
    };
    for (const UnreadableReceipt& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_THROW(TableReceipt::fromJson(entry.receipt), brenvik::WireTypeError);
    }
}

class TableClaimsTest : public MarketApiStandinTest {
protected:
    // Declared before the claims, whose callback reads it, so that it has its value by the time
    // they are built.
    bool signedIn = false;
    // Built while the fixture is constructed, before SetUp() runs, so the base class must have its
    // control ready by then.
    std::unique_ptr<TableClaims> claims = makeClaims();

    std::unique_ptr<TableClaims> makeClaims() {
        return std::make_unique<TableClaims>(*control, prefs, [this] { return signedIn; });
    }
    // Replaces the claims object, so listeners must be added after this call. Tokens already in
    // the preferences stay there for the new object.
    void signInAs(const QString& account) {
        claims.reset();
        signIn(account);
        signedIn = true;
        claims = makeClaims();
    }
    std::vector<Json> claimRequests() { return sent("POST", "/api/market/receipts/claim"); }
    void faultOnce(int status) {
        answerOnce("POST", QStringLiteral("/api/market/receipts/claim"),
                   Json{{"error", Json{{"code", "refused"}, {"message", "No."}}}}, status);
    }
};

TEST_F(TableClaimsTest, SignedOutATableClaimIsKeptAtTheEndAndTheEleventhPushesOutTheOldest) {
    runTask(claims->claimTable(tableClaimsToken('a')));
    runTask(claims->claimTable(tableClaimsToken('b')));
    // Storing a token again moves it to the end and adds no second copy, so "a" is now newer than
    // "b".
    runTask(claims->claimTable(tableClaimsToken('a')));
    EXPECT_EQ(prefs.tableClaims(), (QStringList{tableClaimsToken('b'), tableClaimsToken('a')}));
    // Nine more tokens make eleven. The limit is ten, so "b", by now the oldest, falls out and "a"
    // becomes the first.
    for (char letter = 'c'; letter <= 'k'; ++letter)
        runTask(claims->claimTable(tableClaimsToken(letter)));
    const QStringList stored = prefs.tableClaims();
    ASSERT_EQ(stored.size(), 10);
    EXPECT_EQ(stored.first(), tableClaimsToken('a'));
    EXPECT_EQ(stored.last(), tableClaimsToken('k'));
    EXPECT_TRUE(claimRequests().empty());
}

TEST_F(TableClaimsTest, OnlyTheTokenThatMayStillSucceedStaysStored) {
    // In this order the stand-in answers 503, a real receipt, then 404 for a token it does not know.
    runTask(prefs.setTableClaims({tableClaimsToken('c'), tableClaimsFixtureToken, tableClaimsToken('b')}));
    signInAs(brenvik::standin_client::ownerId);
    int notified = 0;
    claims->addListener([&notified] { ++notified; });
    // Meets the first stored token, "c", which is why that token must stand first in the list.
    faultOnce(503);
    runTask(claims->claimReceipts());
    EXPECT_EQ(claimRequests().size(), 3u);
    EXPECT_EQ(claims->claimedReceipts(), 1);
    // One call for the whole run, in which one of three tokens brought a receipt.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(prefs.tableClaims(), QStringList{tableClaimsToken('c')});
    EXPECT_FALSE(claims->claimingReceipts());

    // The next run drops it once it is refused.
    runTask(claims->claimReceipts());
    EXPECT_TRUE(prefs.tableClaims().isEmpty());
    // An emptied list removes its key and leaves no empty value behind.
    EXPECT_FALSE(prefs.store().containsKey(QStringLiteral("brenvik.table.claims")));
}

TEST_F(TableClaimsTest, EachStatusClassKeepsOrDropsTheToken) {
    struct TableClaimFailure {
        int status = 0;
        bool kept = false;
    };
    // Refusals such as 400, 403 and 409 are final, so the token goes. 429 is the exception among
    // the 4xx answers: like 500 and 502 it may pass, so the token waits for another run.
    const TableClaimFailure failures[] = {{400, false}, {403, false}, {409, false},
                                          {429, true},  {500, true},  {502, true}};
    signInAs(brenvik::standin_client::ownerId);
    platform::testing::CategoryMessages logged("brenvik.market.table");
    for (const TableClaimFailure& failure : failures) {
        SCOPED_TRACE(failure.status);
        // Fills the list anew for each status, since a row before may have dropped the token.
        runTask(prefs.setTableClaims({tableClaimsToken('d')}));
        faultOnce(failure.status);
        runTask(claims->claimReceipts());
        // Keeps a fault from one row out of the next.
        cloud->clearFaults();
        EXPECT_EQ(prefs.tableClaims().size(), failure.kept ? 1 : 0);
    }
    EXPECT_EQ(claims->claimedReceipts(), 0);
    // A claim token opens the receipt: the log names the status only.
    ASSERT_FALSE(logged.lines.filter(QStringLiteral("status 409")).isEmpty());
    for (const QString& line : logged.lines)
        EXPECT_FALSE(line.contains(QStringLiteral("tq_"))) << line.toStdString();
}

TEST_F(TableClaimsTest, NoAnswerOrAnUnreadableReceiptKeepsTheToken) {
    signInAs(brenvik::standin_client::ownerId);
    runTask(prefs.setTableClaims({tableClaimsFixtureToken}));
    platform::testing::CloudStandin::Fault reset;
    reset.method = "POST";
    reset.path = QStringLiteral("/api/market/receipts/claim");
    reset.kind = platform::testing::CloudStandin::FaultKind::reset;
    // The connection breaks without an answer, so whether the claim went through is unknown and
    // the token has to stay.
    cloud->fault(reset);
    runTask(claims->claimReceipts());
    // Must come before the second half, so that its run meets the prepared receipt and not another
    // reset.
    cloud->clearFaults();
    EXPECT_EQ(prefs.tableClaims(), QStringList{tableClaimsFixtureToken});

    // The place id is a number, so reading the receipt throws. The service did answer, but the
    // token is kept and nothing counts as claimed.
    answerOnce("POST", QStringLiteral("/api/market/receipts/claim"),
               Json{{"receipt", Json{{"id", "r1"}, {"place_id", 42}}}});
    runTask(claims->claimReceipts());
    EXPECT_EQ(prefs.tableClaims(), QStringList{tableClaimsFixtureToken});
    EXPECT_EQ(claims->claimedReceipts(), 0);
}

TEST_F(TableClaimsTest, SignedInATableClaimIsClaimedAtOnceAndReadsTheReceipt) {
    signInAs(brenvik::standin_client::ownerId);
    // Returns after the claim has been answered, so the count and the emptied list can be checked
    // right away.
    runTask(claims->claimTable(tableClaimsFixtureToken));
    EXPECT_EQ(claims->claimedReceipts(), 1);
    EXPECT_TRUE(prefs.tableClaims().isEmpty());
    const std::vector<Json> requests = claimRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(hasAuthorization(requests[0]));

    // Claimed already: the stand-in refuses it for good.
    EXPECT_EQ(
        brenvik::standin_client::standinRefusal(TableApi(*control).claimReceipt(tableClaimsFixtureToken))
            .status(),
        409);
}

TEST_F(TableClaimsTest, ATokenStoredWhileARunGoesOnSurvivesItsSave) {
    runTask(prefs.setTableClaims({tableClaimsToken('e')}));
    signInAs(brenvik::standin_client::ownerId);
    // The claim's answer waits, so the link's token is surely stored while the run goes on.
    platform::testing::CloudStandin::Fault slow;
    slow.method = "POST";
    slow.path = QStringLiteral("/api/market/receipts/claim");
    // Long enough for the second token to be stored before the first claim is answered.
    slow.delay = std::chrono::milliseconds(300);
    slow.count = 1;
    cloud->fault(slow);
    QCoro::Task<void> run = claims->claimReceipts();
    ASSERT_TRUE(claims->claimingReceipts());
    // Stored by the link handler meanwhile; the running claim does not start a second run.
    runTask(claims->claimTable(tableClaimsToken('f')));
    runTask(std::move(run));
    EXPECT_EQ(prefs.tableClaims(), QStringList{tableClaimsToken('f')});
    EXPECT_EQ(claimRequests().size(), 1u);
}

TEST_F(TableClaimsTest, SignedOutNothingIsClaimed) {
    // Uses the claims object the fixture began with, whose callback says signed out.
    runTask(prefs.setTableClaims({tableClaimsFixtureToken}));
    runTask(claims->claimReceipts());
    EXPECT_TRUE(claimRequests().empty());
    EXPECT_EQ(prefs.tableClaims().size(), 1);
}

} // namespace
