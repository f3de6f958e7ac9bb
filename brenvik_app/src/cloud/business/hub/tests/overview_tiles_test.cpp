/*
 * Checks how the hub's overview tiles are built from three inputs: today's counts as the engine's
 * JSON, the hub's scope with its board, drivers and overview, and the facts that say which groups
 * may be shown. overviewTiles returns a plain list, which the helpers search by tile id, so no
 * window is needed. The rule behind most cases is that a missing number reads as unavailable or
 * unknown, never as zero. The other tests cover the small functions behind the tiles: closed
 * reasons, opening hours, sales access and the count of drivers out.
 */
#include "brenvik_app/src/cloud/business/hub/overview_tiles.h"

#include "brenvik_app/src/workspace.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace brenvik {
namespace {

// Shows the status, orders, drivers and website groups and allows sales figures. A test that needs
// less changes a copy or starts from empty facts.
const OverviewFacts kAll{.statusShown = true,
                         .ordersShown = true,
                         .driversShown = true,
                         .websitesShown = true,
                         .salesAllowed = true};

// Returns a copy of the tile with this id. A missing tile is recorded as a failure and an empty
// one is returned, so the test runs on and its other checks still report.
OverviewTile tileOf(const std::vector<OverviewTile>& tiles, const char* id) {
    for (const OverviewTile& tile : tiles) {
        if (tile.id == QLatin1String(id))
            return tile;
    }
    ADD_FAILURE() << "no tile " << id;
    return {};
}

// Keeps the tiles' order, so comparing the result checks their sequence as well as their presence.
QStringList idsOf(const std::vector<OverviewTile>& tiles) {
    QStringList ids;
    for (const OverviewTile& tile : tiles)
        ids.append(tile.id);
    return ids;
}

// Goes through fromJson like a real answer, so missing fields and wrong types are tested there
// too.
OverviewToday todayOf(const char* json) {
    return OverviewToday::fromJson(Json::parse(json));
}

// Every driver gets the same name, so only the id tells them apart. Without a driver id the
// delivery has no driver at all.
Delivery delivery(const char* id, const char* status, std::optional<QString> driver,
                  std::optional<QString> pickedAt = std::nullopt) {
    Delivery d;
    d.id = Json(id);
    d.status = QString::fromLatin1(status);
    d.pickedAt = std::move(pickedAt);
    if (driver)
        d.driver = Driver{.id = *driver, .name = QStringLiteral("Sam")};
    return d;
}

// No answer has come yet. The tiles are all there in their usual order, and only their texts say
// what isn't known.
TEST(OverviewTiles, WithoutTodaysNumbersEveryCountIsUnavailableAndTheStatusUnknown) {
    const std::vector<OverviewTile> tiles = overviewTiles(HubScope{}, kAll, std::nullopt, false, "en");
    EXPECT_EQ(idsOf(tiles), (QStringList{"status", "waiting", "kitchen", "ready", "out", "unpaid", "problems",
                                         "drivers", "visibility"}));
    const OverviewTile status = tileOf(tiles, "status");
    EXPECT_EQ(status.title, QStringLiteral("Status unknown"));
    EXPECT_EQ(status.text, QStringLiteral("Hours unavailable\nTaking orders: Unknown"));
    for (const char* id : {"waiting", "kitchen", "ready", "out"})
        EXPECT_EQ(tileOf(tiles, id).text, QStringLiteral("Unavailable")) << id;
    EXPECT_EQ(tileOf(tiles, "unpaid").text,
              QStringLiteral("Unavailable orders\nUnavailable payment unknown"));
    EXPECT_EQ(tileOf(tiles, "problems").text, QStringLiteral("Unavailable failed payments"));
    EXPECT_EQ(tileOf(tiles, "drivers").text, QStringLiteral("Duty status unavailable"));
    EXPECT_EQ(tileOf(tiles, "visibility").text, QStringLiteral("Visibility unavailable"));
    // An answer with orders but without the newer counts: only those read "Unavailable".
    const std::vector<OverviewTile> older = overviewTiles(
        HubScope{}, kAll, todayOf(R"({"orders": {"waiting": 2, "kitchen": "x"}})"), false, "en");
    EXPECT_EQ(tileOf(older, "waiting").text, QStringLiteral("2"));
    EXPECT_EQ(tileOf(older, "kitchen").text, QStringLiteral("Unavailable"));
}

// open_now decides the title. The text holds the hours, whether orders are taken and, only when
// there is one, the closed reason on a third line. The text "yes" is not a true flag, so the
// status is unknown rather than open or closed.
TEST(OverviewTiles, TheStatusTileReadsFlagsHoursAndTheClosedReason) {
    struct Case {
        const char* name;
        const char* answer;
        const char* title;
        const char* text;
    };
    // The raw strings use the delimiter j because one answer contains a bracket followed by a
    // quote, which would end a plain raw string early.
    const std::vector<Case> cases = {
        {"open and taking orders",
         R"j({"status": {"open_now": true, "taking_orders": true, "today_hours": "09:00–17:00"}})j",
         "Open now", "09:00–17:00\nTaking orders: On"},
        {"a holiday",
         R"j({"status": {"open_now": false, "taking_orders": false, "today_hours": "Closed today",
              "closed_reason": "closed today (Boxing Day)"}})j",
         "Closed now", "Closed today\nTaking orders: Off\nClosed today (Boxing Day)"},
        {"flags of the wrong kind",
         R"j({"status": {"open_now": "yes", "closed_reason": "Not taking orders"}})j", "Status unknown",
         "Hours unavailable\nTaking orders: Unknown\nNot taking orders"},
        {"a status that is no object", R"j({"status": "answering"})j", "Status unknown",
         "Hours unavailable\nTaking orders: Unknown"},
    };
    for (const Case& c : cases) {
        const OverviewTile status =
            tileOf(overviewTiles(HubScope{}, kAll, todayOf(c.answer), false, "en"), "status");
        EXPECT_EQ(status.title, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(status.text, QString::fromUtf8(c.text)) << c.name;
    }
}

// Only complete, known phrases are worded, and the note in brackets is kept as written. "closed
// today (" has no closing bracket and "Kitchen fire" is not a known phrase, so both come back
// unchanged.
TEST(OverviewTiles, ClosedReasonsAreWorded) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"closed today (Nowruz)", "Closed today (Nowruz)"},
        {"closed today", "Closed today"},
        {"Closed today", "Closed today"},
        {"closed now", "Closed now"},
        {"Not taking orders", "Not taking orders"},
        {"closed today (", "closed today ("},
        {"Kitchen fire", "Kitchen fire"},
    };
    for (const auto& [reason, shown] : cases)
        EXPECT_EQ(closedReasonWords("en", QString::fromUtf8(reason)), QString::fromUtf8(shown)) << reason;
    EXPECT_EQ(closedReasonWords("fa", QStringLiteral("closed today (Nowruz)")),
              QString::fromUtf8("امروز تعطیل است (Nowruz)"));
}

// The count of unpaid orders is for everyone who sees the tile, but the amount needs sales access.
// Without it the separator goes too: "3 orders · £24.50" becomes "3 orders". The total 24.5 is
// written with two decimals.
TEST(OverviewTiles, TheUnpaidAmountShowsOnlyWithSalesAccess) {
    const OverviewToday today =
        todayOf(R"({"currency": "£", "orders": {"unpaid": 3, "unknown_payment": 1, "unpaid_total": 24.5,
                    "failed_payments": 2}})");
    OverviewFacts noSales = kAll;
    noSales.salesAllowed = false;
    EXPECT_EQ(tileOf(overviewTiles(HubScope{}, kAll, today, false, "en"), "unpaid").text,
              QString::fromUtf8("3 orders · £24.50\n1 payment unknown"));
    EXPECT_EQ(tileOf(overviewTiles(HubScope{}, noSales, today, false, "en"), "unpaid").text,
              QStringLiteral("3 orders\n1 payment unknown"));
    EXPECT_EQ(tileOf(overviewTiles(HubScope{}, kAll, today, false, "en"), "problems").text,
              QStringLiteral("2 failed payments"));
    // Persian: the amount between isolates after the Persian separator, digits Persian under "faDigits".
    EXPECT_EQ(tileOf(overviewTiles(HubScope{}, kAll, today, false, "faDigits"), "unpaid").text,
              QString::fromUtf8("۳ سفارش ، \u2066£۲۴٫۵۰\u2069\n۱ پرداخت نامشخص"));
}

// A member with an empty set of permissions may not see sales. An owner may by role alone, since
// no permissions are set for the second workspace.
TEST(OverviewTiles, SalesAccessComesFromTheWorkspace) {
    HubScope scope;
    auto member = std::make_shared<Workspace>();
    member->role = QStringLiteral("member");
    member->permissions = QSet<QString>{};
    scope.seenWorkspace = member;
    EXPECT_FALSE(OverviewFacts::of(scope).salesAllowed);
    auto owner = std::make_shared<Workspace>();
    owner->role = QStringLiteral("owner");
    scope.seenWorkspace = owner;
    EXPECT_TRUE(OverviewFacts::of(scope).salesAllowed);
}

// The two numbers have different sources: on duty is the length of the scope's driver list, and
// out is counted from the board's deliveries. With a board but no list, the first is unknown while
// the second is a real 0.
TEST(OverviewTiles, DriversCountsOnDutyAndDistinctDriversOut) {
    HubScope scope;
    scope.board = DeliveryBoard{};
    EXPECT_EQ(tileOf(overviewTiles(scope, kAll, std::nullopt, false, "en"), "drivers").text,
              QString::fromUtf8("Unknown on duty · 0 out"));

    // Two drivers are out. d1 has two deliveries but counts once, and the status matches in any
    // case. d2 counts because the order was picked up, though it still says "preparing". The
    // delivered order, the one without a driver and the one that is ready but not picked up add
    // nobody.
    scope.board->orders = {
        delivery("1", "out for delivery", QStringLiteral("d1")),
        delivery("2", "Out For Delivery", QStringLiteral("d1")),
        delivery("3", "preparing", QStringLiteral("d2"), QStringLiteral("2026-01-01T12:00:00Z")),
        delivery("4", "delivered", QStringLiteral("d3"), QStringLiteral("2026-01-01T11:00:00Z")),
        delivery("5", "out for delivery", std::nullopt),
        delivery("6", "ready", QStringLiteral("d4")),
    };
    // d3 is on duty without being out, and d4 has an order without being in the list, so neither
    // number is derived from the other.
    scope.drivers = QStringList{"d1", "d2", "d3"};
    EXPECT_EQ(outDriverCount(*scope.board), 2);
    EXPECT_EQ(tileOf(overviewTiles(scope, kAll, std::nullopt, false, "en"), "drivers").text,
              QString::fromUtf8("3 on duty · 2 out"));
    EXPECT_EQ(tileOf(overviewTiles(scope, kAll, std::nullopt, false, "faDigits"), "drivers").text,
              QString::fromUtf8("۳ آمادهبهکار ، ۲ در مسیر"));
    // The fulfilment status decides before the status.
    Delivery fulfilled = delivery("7", "out for delivery", QStringLiteral("d5"));
    // Picked up or not, the driver's order would count by its status alone; "ready" here overrides
    // "out for delivery" and leaves 0.
    fulfilled.fulfilmentStatus = QStringLiteral("ready");
    DeliveryBoard board;
    board.orders = {fulfilled};
    EXPECT_EQ(outDriverCount(board), 0);
}

// Both lines of the tile come from the scope's overview, not from today's counts.
TEST(OverviewTiles, VisibilityReadsTheWebsiteAndTheListing) {
    HubScope scope;
    BusinessOverview live;
    live.website = true;
    live.websiteUrl = QStringLiteral("https://olivias.food.example");
    live.open = QStringLiteral("running");
    live.listed = true;
    live.app = 4;
    scope.overview = live;
    // The true argument marks the tiles that wait for today's numbers as busy. The visibility tile
    // doesn't depend on them and stays calm.
    std::vector<OverviewTile> tiles = overviewTiles(scope, kAll, std::nullopt, true, "en");
    EXPECT_EQ(tileOf(tiles, "visibility").text, QStringLiteral("Website: Live\nBrenvik app: Live"));
    EXPECT_FALSE(tileOf(tiles, "visibility").busy);
    EXPECT_TRUE(tileOf(tiles, "waiting").busy);
    // This tile is there while the overview has an app id; the second half of the test resets the
    // id and the tile goes.
    EXPECT_EQ(tileOf(tiles, "online-visibility").title, QStringLiteral("Online visibility"));

    BusinessOverview fixing = live;
    fixing.open = QStringLiteral("paused");
    // What is missing is listed by its words, so "place" reads "location". "photos" has no words
    // of its own and falls back to "Needs fixing".
    fixing.missing = QStringList{"menu", "place", "open", "hidden", "photos"};
    fixing.app.reset();
    scope.overview = fixing;
    tiles = overviewTiles(scope, kAll, std::nullopt, false, "en");
    EXPECT_EQ(tileOf(tiles, "visibility").text,
              QString::fromUtf8("Website: Needs fixing\nBrenvik app: Needs fixing\n"
                                "Check: Menu، location، Open، Hidden، Needs fixing"));
    EXPECT_FALSE(idsOf(tiles).contains(QStringLiteral("online-visibility")));
}

// Facts start with their groups off, so only the order tiles appear here. "fa" is enough to write
// a count in Persian digits.
TEST(OverviewTiles, GroupsFollowTheirSectionsAndCountsUseLocalDigits) {
    OverviewFacts onlyOrders;
    onlyOrders.ordersShown = true;
    const std::vector<OverviewTile> tiles =
        overviewTiles(HubScope{}, onlyOrders, todayOf(R"({"orders": {"waiting": 12}})"), false, "fa");
    EXPECT_EQ(idsOf(tiles), (QStringList{"waiting", "kitchen", "ready", "out", "unpaid", "problems"}));
    EXPECT_EQ(tileOf(tiles, "waiting").title, QString::fromUtf8("در انتظار تأیید"));
    EXPECT_EQ(tileOf(tiles, "waiting").text, QString::fromUtf8("۱۲"));
    // The answer holds only the waiting count, so the kitchen reads as unavailable in Persian as
    // well.
    EXPECT_EQ(tileOf(tiles, "kitchen").text, QString::fromUtf8("در دسترس نیست"));
}

// Known phrases are translated and times are kept. Here "fa" leaves the digits as they are and
// only "faDigits" changes them: "Until 02:00 (overnight)" keeps 02:00 under "fa", while 01:30
// becomes ۰۱:۳۰ under "faDigits".
TEST(OverviewTiles, TodayHoursAreWordedInPersian) {
    const std::vector<std::tuple<const char*, const char*, const char*>> cases = {
        {"en", "Open 24 hours", "Open 24 hours"},
        {"en", "Until 02:00 (overnight)", "Until 02:00 (overnight)"},
        {"fa", "Closed today", "امروز تعطیل است"},
        {"fa", "Hours not set", "ساعت کاری ثبت نشده"},
        {"fa", "Open 24 hours", "شبانه‌روزی"},
        {"fa", "Until 02:00 (overnight)", "تا 02:00 (از شب قبل)"},
        // Only the phrase is replaced inside a longer text.
        {"fa", "18:00–Until 02:00 (overnight), kitchen 22:00", "18:00–تا 02:00 (از شب قبل), kitchen 22:00"},
        {"faDigits", "09:00–17:00", "۰۹:۰۰–۱۷:۰۰"},
        {"faDigits", "Until 01:30 (overnight)", "تا ۰۱:۳۰ (از شب قبل)"},
    };
    for (const auto& [wording, hours, shown] : cases)
        EXPECT_EQ(todayHoursWords(QString::fromLatin1(wording), QString::fromUtf8(hours)),
                  QString::fromUtf8(shown))
            << wording << " " << hours;
}

} // namespace
} // namespace brenvik
