// Reading market requests and their time rules on fixed clocks, in more than one device time zone.

#include "brenvik_app/src/cloud/market_requests.h"
#include "brenvik_app/src/workspace.h"

#include "brenvik_environment/api_exception.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

using namespace brenvik;

namespace {

// Parses the literal afresh on each call, so no case can affect another through a shared value.
MarketRequest read(const char* json) {
    return MarketRequest::fromJson(Json::parse(json));
}

// Turns a text ending in Z into a UTC time, with or without milliseconds. The fraction matters for
// the deadline rows that lie a single millisecond past the limit. A text that does not parse gives
// an invalid QDateTime and no error, so a typing mistake in a row would go unreported here.
QDateTime at(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// The device's time zone for the life of the object.
class DeviceZone {
public:
    // The old value is saved in the initialiser list, before the body overwrites TZ. The variable
    // belongs to the whole process, so other threads see the change as well while the object
    // lives.
    explicit DeviceZone(const char* zone)
        : _before(qgetenv("TZ"))
        , _had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // Makes the C library read TZ again; setting the variable alone may leave the earlier zone
        // in use.
        tzset();
    }
    // Puts the zone back even when a test leaves its scope early, so that later tests run in the
    // zone they started with.
    ~DeviceZone() {
        if (_had)
            qputenv("TZ", _before);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore the saved zone a second time, possibly over a zone set in between.
    DeviceZone(const DeviceZone&) = delete;
    DeviceZone& operator=(const DeviceZone&) = delete;

private:
    QByteArray _before;
    // qgetenv gives an empty array both for an unset variable and for an empty one. This flag
    // tells them apart, so an unset TZ is removed again and not left behind as an empty value.
    bool _had;
};

// The defaults fixed here are what a sparse answer turns into, and request serves as the reference
// for the two comparisons at the end.
TEST(MarketRequestRead, AnEmptyObjectTakesEveryDefault) {
    const MarketRequest request = read("{}");
    // A missing id becomes the text "null", not an empty one, so an empty check does not detect
    // it.
    EXPECT_EQ(request.id, "null");
    EXPECT_EQ(request.kind, "order");
    EXPECT_EQ(request.status, "");
    EXPECT_EQ(request.currency, "GBP");
    EXPECT_TRUE(request.items.empty());
    EXPECT_TRUE(request.offers.empty());
    EXPECT_EQ(request.totalPence, 0);
    EXPECT_FALSE(request.orderId.has_value());
    EXPECT_FALSE(request.guests.has_value());
    EXPECT_FALSE(request.address.has_value());
    EXPECT_FALSE(request.createdAt.has_value());
    EXPECT_FALSE(request.orderCancellationEnabled);
    EXPECT_FALSE(request.autoAccepted);
    // An empty status counts as waiting, so a request that arrives without one can still be
    // answered.
    EXPECT_TRUE(request.isWaiting());
    EXPECT_EQ(request.paymentText(), "NOT PAID / check payment");
    // A non-object reads the same; nulls are missing keys.
    EXPECT_EQ(MarketRequest::fromJson(Json::array()), request);
    EXPECT_EQ(read(R"({"id": null, "kind": null, "currency": null, "items": null, "offers": null,
                       "order_id": null, "guests": null, "total_pence": null})"),
              request);
}

// Several fields take their value from a key with another name: place fills placeName, requests
// fills notes, and answer_by fills expiresAt.
TEST(MarketRequestRead, FieldsAreReadByTheirKeys) {
    const MarketRequest request = read(R"({
        "id": 42, "order_id": "ord_1", "order_cancellation_enabled": true, "kind": "booking",
        "status": "Accepted", "place": "Olivia's", "type": "collection", "customer": {"name": "Ann"},
        "items": [{"name": "Bun", "price_pence": 250, "qty": 2}, {"name": "Tea"}, "stray", 7],
        "total_pence": 1250.9, "currency": "gbp", "date": "2026-06-01", "time": "19:30", "guests": 4.7,
        "requests": "Window seat", "created_at": "2026-06-01T12:00:00Z", "answer_by": "2026-06-01T12:10:00Z",
        "delivery_fee_pence": 199, "discount_pence": 300, "points_used": 10, "auto_accepted": true,
        "order_no": 17, "payment_label": "PAID by card"})");
    EXPECT_EQ(request.id, "42");
    EXPECT_EQ(request.orderId, "ord_1");
    EXPECT_TRUE(request.orderCancellationEnabled);
    EXPECT_EQ(request.kind, "booking");
    EXPECT_EQ(request.status, "accepted");
    EXPECT_EQ(request.placeName, "Olivia's");
    EXPECT_EQ(request.type, "collection");
    EXPECT_EQ(request.customerName, "Ann");
    // Entries that are not objects are skipped without failing the read. An item with nothing but
    // a name gets price 0 and quantity 1.
    EXPECT_EQ(request.items, (std::vector<MarketItem>{{"Bun", 250, 2}, {"Tea", 0, 1}}));
    // Fractions are cut off, not rounded: 1250.9 becomes 1250, and the 4.7 guests below become 4.
    EXPECT_EQ(request.totalPence, 1250);
    // The currency keeps the case it came in, while the status above was lower-cased;
    // cancellationRefundText does its own upper-casing.
    EXPECT_EQ(request.currency, "gbp");
    EXPECT_EQ(request.date, "2026-06-01");
    EXPECT_EQ(request.time, "19:30");
    EXPECT_EQ(request.guests, 4);
    EXPECT_EQ(request.notes, "Window seat");
    EXPECT_EQ(request.createdAt, at("2026-06-01T12:00:00Z"));
    EXPECT_EQ(request.expiresAt, at("2026-06-01T12:10:00Z"));
    EXPECT_EQ(request.deliveryFeePence, 199);
    EXPECT_EQ(request.orderNo, 17);
    EXPECT_TRUE(request.autoAccepted);
    EXPECT_EQ(request.paymentText(), "PAID by card");

    // When both spellings are present the first one named here wins: place_name over place,
    // customer_name over customer, notes over requests, expires_at over answer_by. A customer may
    // be an object with a name or a plain text.
    EXPECT_EQ(read(R"({"place_name": "A", "place": "B"})").placeName, "A");
    EXPECT_EQ(read(R"({"customer_name": "Cy", "customer": "Di"})").customerName, "Cy");
    EXPECT_EQ(read(R"({"customer": "Di"})").customerName, "Di");
    EXPECT_EQ(read(R"({"notes": "N", "requests": "R"})").notes, "N");
    EXPECT_EQ(
        read(R"({"expires_at": "2026-06-01T12:01:00Z", "answer_by": "2026-06-01T12:10:00Z"})").expiresAt,
        at("2026-06-01T12:01:00Z"));
    // A time that does not parse counts as absent and does not fail the read, unlike the wrong
    // types in AWrongTypeFailsTheRead.
    EXPECT_FALSE(read(R"({"created_at": "yesterday"})").createdAt.has_value());
    EXPECT_EQ(read(R"({"payment_label": ""})").paymentText(), "NOT PAID / check payment");
}

// Lower-casing happens while reading, so isWaiting and other comparisons can use lower-case words
// whatever case the server sends.
TEST(MarketRequestRead, StatusIsLowerCased) {
    EXPECT_TRUE(read(R"({"status": "Waiting"})").isWaiting());
    EXPECT_EQ(read(R"({"status": "EXPIRED"})").status, "expired");
    EXPECT_FALSE(read(R"({"status": "EXPIRED"})").isWaiting());
}

TEST(MarketRequestRead, ACashTotalIncludesItsTips) {
    // Both tips are added for cash: 2000 + 150 + 50 = 2200. With card the same figures stay at
    // 2000.
    EXPECT_EQ(read(R"({"total_pence": 2000, "payment_method": "cash", "tip_pence": 150,
                       "staff_tip_pence": 50})")
                  .totalPence,
              2200);
    EXPECT_EQ(read(R"({"total_pence": 2000, "payment_method": "card", "tip_pence": 150,
                       "staff_tip_pence": 50})")
                  .totalPence,
              2000);
    // A missing staff tip counts as zero: 2000 + 150 = 2150.
    EXPECT_EQ(read(R"({"total_pence": 2000, "payment_method": "cash", "tip_pence": 150})").totalPence, 2150);
}

TEST(MarketRequestRead, TheAddressJoinsItsNonBlankParts) {
    struct Case {
        const char* json;
        std::optional<QString> address;
    };
    // Trimming decides only whether a part is blank; a part that is kept keeps its spaces. So " 1
    // High St " and "AB1" join to " 1 High St , AB1", with the space before the comma. When both
    // parts are blank the address is absent, not an empty text.
    const std::vector<Case> cases = {
        {R"({"address": "  ", "postcode": "AB1 2CD"})", QStringLiteral("AB1 2CD")},
        {R"({"address": " ", "postcode": "  "})", std::nullopt},
        {R"({"address": " 1 High St ", "postcode": "AB1"})", QStringLiteral(" 1 High St , AB1")},
        {R"({"address": "1 High St"})", QStringLiteral("1 High St")},
        {R"({"postcode": 12345})", QStringLiteral("12345")},
        {R"({"address": null, "postcode": null})", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.json).address, c.address) << c.json;
}

TEST(MarketRequestRead, OnlyOffersWithAmountsAreKept) {
    // An offer needs an amount above zero. Zero, negative and missing amounts are dropped along
    // with the stray text, the order of the rest is kept, and a missing title becomes empty.
    const MarketRequest request = read(R"({"offers": [{"pence": 0, "title": "zero"}, {"pence": -5},
        {"title": "no amount"}, "stray", {"pence": 100}, {"pence": 50, "title": "Meal deal"}]})");
    EXPECT_EQ(request.offers, (std::vector<MarketOffer>{{100, ""}, {50, "Meal deal"}}));
}

TEST(MarketRequestRead, PointsPayThePartOfTheDiscountOffersDoNot) {
    struct Case {
        const char* json;
        qint64 points;
    };
    // The points' share is the discount less the sum of the offers: 300 - (100 + 50) = 150. Offers
    // of 400 against 300 give 0, not -100. points_used acts as a switch, not a factor: one point
    // still covers the full 300, while zero or fewer cover nothing.
    const std::vector<Case> cases = {
        {R"({"points_used": 10, "discount_pence": 300, "offers": [{"pence": 100}, {"pence": 50}]})", 150},
        {R"({"points_used": 10, "discount_pence": 300, "offers": [{"pence": 300}, {"pence": 100}]})", 0},
        {R"({"points_used": 0, "discount_pence": 300})", 0},
        {R"({"points_used": 1, "discount_pence": 300})", 300},
        {R"({"points_used": -3, "discount_pence": 300})", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.json).pointsPence(), c.points) << c.json;
}

TEST(MarketRequestRead, AWrongTypeFailsTheRead) {
    // Numbers written as text are not converted, and one bad value inside an item or offer fails
    // the whole request. The tip row names cash, the method under which tips join the total.
    const std::vector<const char*> wrong = {
        R"({"order_id": 5})",
        R"({"date": 20260601})",
        R"({"time": true})",
        R"({"notes": ["a"]})",
        R"({"requests": {"a": 1}})",
        R"({"total_pence": "12"})",
        R"({"guests": "2"})",
        R"({"order_no": "7"})",
        R"({"points_used": true})",
        R"({"discount_pence": "1"})",
        R"({"items": {"a": 1}})",
        R"({"items": [{"qty": "2"}]})",
        R"({"items": [{"price_pence": "2"}]})",
        R"({"offers": "x"})",
        R"({"offers": [{"pence": "5"}]})",
        R"({"payment_method": "cash", "tip_pence": "1"})",
    };
    for (const char* json : wrong) {
        // Written out in place of EXPECT_THROW because the error's code matters too, not just its
        // type. ADD_FAILURE records a read that succeeded and lets the remaining rows run.
        try {
            (void)read(json);
            ADD_FAILURE() << "read " << json;
        } catch (const ApiException& error) {
            EXPECT_EQ(error.code(), "invalid_answer") << json;
        }
    }
    // Texts take any value's text form.
    EXPECT_EQ(read(R"({"kind": 1, "status": true, "currency": 2})").status, "true");
}

// Live means the request can still be answered, and missed means an order ran out unanswered. They
// are not opposites: an accepted or declined order is neither.
TEST(MarketRequestTime, DeadlinesAndLivenessOnAFixedClock) {
    struct Case {
        const char* name;
        const char* json;
        const char* now;
        bool live;
        bool missed;
    };
    // An order without a time of its own lapses five minutes after creation: at 12:05:00.000 it is
    // live, at 12:05:00.001 missed. An answer_by replaces that limit, whether later or earlier.
    // Bookings and order changes that run out stop being live but do not count as missed. A
    // waiting cancellation stays live past its expires_at, and a creation time that does not parse
    // sets no limit.
    const std::vector<Case> cases = {
        {"order at its deadline", R"({"created_at": "2026-06-01T12:00:00Z"})", "2026-06-01T12:05:00.000Z",
         true, false},
        {"order just after", R"({"created_at": "2026-06-01T12:00:00Z"})", "2026-06-01T12:05:00.001Z", false,
         true},
        {"order change just after", R"({"kind": "order_change", "created_at": "2026-06-01T12:00:00Z"})",
         "2026-06-01T12:05:00.001Z", false, false},
        {"booking a week on", R"({"kind": "booking", "created_at": "2026-06-01T12:00:00Z"})",
         "2026-06-08T12:00:00Z", true, false},
        {"unparsable creation", R"({"created_at": "soon"})", "2030-01-01T00:00:00Z", true, false},
        {"answer_by kept", R"({"created_at": "2026-06-01T12:00:00Z", "answer_by": "2026-06-01T12:20:00Z"})",
         "2026-06-01T12:19:59Z", true, false},
        {"answer_by passed", R"({"created_at": "2026-06-01T12:00:00Z", "answer_by": "2026-06-01T12:01:00Z"})",
         "2026-06-01T12:01:00.001Z", false, true},
        {"booking with an expiry", R"({"kind": "booking", "expires_at": "2026-06-01T12:01:00Z"})",
         "2026-06-01T12:02:00Z", false, false},
        {"cancellation long after", R"({"kind": "order_cancellation", "created_at": "2026-06-01T12:00:00Z",
                                       "expires_at": "2026-06-01T12:01:00Z"})",
         "2026-07-01T00:00:00Z", true, false},
        {"answered cancellation", R"({"kind": "order_cancellation", "status": "accepted"})",
         "2026-06-01T12:00:00Z", false, false},
        {"accepted order", R"({"status": "accepted", "created_at": "2026-06-01T12:00:00Z"})",
         "2026-06-01T12:01:00Z", false, false},
        {"lapsed order", R"({"status": "lapsed", "created_at": "2026-06-01T12:00:00Z"})",
         "2026-06-01T12:01:00Z", false, true},
        {"expired order", R"({"status": "EXPIRED"})", "2026-06-01T12:01:00Z", false, true},
        {"declined order", R"({"status": "declined", "created_at": "2026-06-01T12:00:00Z"})",
         "2026-06-01T13:00:00Z", false, false},
        {"expired booking", R"({"kind": "booking", "status": "expired"})", "2026-06-01T12:00:00Z", false,
         false},
    };
    for (const Case& c : cases) {
        const MarketRequest request = read(c.json);
        EXPECT_EQ(request.isLive(at(c.now)), c.live) << c.name;
        EXPECT_EQ(request.isMissed(at(c.now)), c.missed) << c.name;
    }
    // The deadline rule on its own: 12:00 plus five minutes for an order, none for a booking
    // without an expiry, and none for a cancellation even when it carries one.
    EXPECT_EQ(read(R"({"created_at": "2026-06-01T12:00:00Z"})").deadline(), at("2026-06-01T12:05:00Z"));
    EXPECT_FALSE(read(R"({"kind": "booking", "created_at": "2026-06-01T12:00:00Z"})").deadline());
    EXPECT_FALSE(read(R"({"kind": "order_cancellation", "expires_at": "2026-06-01T12:00:00Z"})").deadline());
}

TEST(MarketRequestTime, TodayIsTheUkCalendarDayInEveryDeviceZone) {
    struct Case {
        const char* name;
        const char* json;
        const char* now;
        bool today;
    };
    // Worked example: 21:00 UTC on 10 January is already 00:30 on the 11th in Tehran but still the
    // 10th in the UK, so it is not today on the 11th. In summer the UK is an hour ahead of UTC, so
    // 23:30 UTC on 10 June belongs to 11 June. The creation time decides first, then the deadline,
    // and a request with neither counts as today.
    const std::vector<Case> cases = {
        {"UK yesterday, same Tehran day", R"({"status": "lapsed", "created_at": "2026-01-10T21:00:00Z"})",
         "2026-01-11T08:00:00Z", false},
        {"UK yesterday, same Los Angeles day",
         R"({"status": "lapsed", "created_at": "2026-01-10T23:30:00Z"})", "2026-01-11T00:30:00Z", false},
        {"UK today, Los Angeles yesterday", R"({"created_at": "2026-01-11T00:30:00Z"})",
         "2026-01-11T12:00:00Z", true},
        {"offset written in the time", R"({"created_at": "2026-01-11T03:00:00+03:30"})",
         "2026-01-11T12:00:00Z", false},
        {"summer night after midnight UK", R"({"created_at": "2026-06-10T23:30:00Z"})",
         "2026-06-11T10:00:00Z", true},
        {"summer, UK day before", R"({"created_at": "2026-06-10T23:30:00Z"})", "2026-06-10T22:59:00Z", false},
        {"before the spring change", R"({"created_at": "2026-03-28T23:30:00Z"})", "2026-03-29T00:30:00Z",
         false},
        {"after the spring change", R"({"created_at": "2026-03-29T23:30:00Z"})", "2026-03-30T10:00:00Z",
         true},
        {"autumn change, still summer", R"({"created_at": "2026-10-24T23:30:00Z"})", "2026-10-25T12:00:00Z",
         true},
        {"autumn change, day before", R"({"created_at": "2026-10-24T22:30:00Z"})", "2026-10-25T12:00:00Z",
         false},
        {"deadline when no creation", R"({"expires_at": "2026-01-10T23:30:00Z"})", "2026-01-11T08:00:00Z",
         false},
        {"no time at all", R"({"kind": "booking"})", "2026-01-11T08:00:00Z", true},
        {"unparsable creation", R"({"created_at": "not a time"})", "2026-01-11T08:00:00Z", true},
    };
    // One zone ahead of the UK, one behind it and UTC itself, so that a day taken from the
    // device's clock would give a wrong answer in some row.
    for (const char* zone : {"Asia/Tehran", "America/Los_Angeles", "UTC"}) {
        // Lives for one pass of the loop, so the earlier zone is restored before the next one is
        // set.
        const DeviceZone device(zone);
        for (const Case& c : cases) {
            // The device reads its now as local time; the day must not depend on that.
            EXPECT_EQ(read(c.json).isToday(at(c.now).toLocalTime()), c.today) << zone << ": " << c.name;
        }
    }
}

TEST(MarketRequestsChangedCounter, EveryBumpNotifies) {
    MarketRequestsChanged& changed = marketRequestsChanged();
    // Every call returns the same counter, so its value may already have been raised elsewhere in
    // the process. The check below therefore compares with the value read beforehand, not with a
    // fixed number.
    EXPECT_EQ(&changed, &marketRequestsChanged());
    int heard = 0;
    // The listener holds a reference to the local heard, so it has to be removed before the test
    // returns; a later bump would otherwise write to a variable that is gone.
    const auto id = changed.notifier().addListener([&heard] { ++heard; });
    const qint64 before = changed.value();
    changed.bump();
    changed.bump();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(changed.value(), before + 2);
    changed.notifier().removeListener(id);
}

// The amount is in hundredths and the remainder is padded to two digits, so 7 gives 0.07, not 0.7.
// The code is upper-cased here whatever case the request kept.
TEST(MarketCancellationText, RefundTextIsTheCodeAndTwoDecimals) {
    EXPECT_EQ(cancellationRefundText(QStringLiteral("gbp"), 1250), "GBP 12.50");
    EXPECT_EQ(cancellationRefundText(QStringLiteral("GBP"), 0), "GBP 0.00");
    EXPECT_EQ(cancellationRefundText(QStringLiteral("eur"), 7), "EUR 0.07");
}

} // namespace

TEST(MarketRequestsGate, WebsiteOrdersAreSeenByAdminsAndThoseGrantedThem) {
    struct Case {
        const char* name;
        const char* workspace;
        bool sees;
    };
    // A section limits a member but not an admin: the driver is refused although the page was
    // granted, while the kitchen admin still sees the orders. sectionOnly is stronger than the
    // role and shuts out even an owner.
    const Case cases[] = {
        {"owner", R"({"id": "t", "role": "owner"})", true},
        {"admin even with a section", R"({"id": "t", "role": "admin", "section": "kitchen"})", true},
        {"member granted the page", R"({"id": "t", "role": "member", "permissions": ["website_orders"]})",
         true},
        {"member without it", R"({"id": "t", "role": "member", "permissions": ["menu"]})", false},
        {"limited to own sections", R"({"id": "t", "role": "member", "section": "driver",
                                        "permissions": ["website_orders"]})",
         false},
        {"owner marked section-only", R"({"id": "t", "role": "owner", "sectionOnly": true})", false},
    };
    for (const Case& each : cases) {
        const Workspace workspace = Workspace::fromJson(Json::parse(each.workspace));
        EXPECT_EQ(canSeeWebsiteOrders(&workspace), each.sees) << each.name;
    }
    // With no workspace the answer is a plain no, so callers may pass a null pointer.
    EXPECT_FALSE(canSeeWebsiteOrders(nullptr));
}
